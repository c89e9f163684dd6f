// The bulk-replace dialog linked to a query window whose result grid shows individuals
// of a real base: the rows it lists, the values and operators typed in, the statement,
// the question, the update and its report.
#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "editing/fields.h"
#include "query/components/bulk_replace.h"
#include "widgets/fieldcontrols/user_text.h"
#include "query_base_fixture.h"
#include "support/scripted_messages.h"

namespace {

using querytest::individualsStatement;

// A query window as the dialog knows it: its result grid.
class FakeQueryWindow : public QWidget, public windows::QueryWindow
{
public:
    // Keeps a non-owning pointer to the grid. Only Requete1() gives anything back; the other
    // members do nothing or return an empty key.
    explicit FakeQueryWindow(Requete* grid) : m_grid(grid) {}
    QWidget* widget() override { return this; }
    void LoadRequete(qint32&, QString&) override {}
    void LoadBase(qint32&, QString&) override {}
    void setModeRun(bool) override {}
    void setTextSQLSelect(const QString&) override {}
    void setTextSQLWhere(const QString&) override {}
    QString key() const override { return QString(); }
    void setKey(const QString&) override {}
    Requete* Requete1() override { return m_grid; }

private:
    Requete* m_grid;
};

class BulkReplace : public querytest::QueryBase
{
protected:
    // Swaps in a clock that always returns the same instant, so every DateModify the dialog writes
    // equals the stamp in the expected SQL. The previous clock is kept so TearDown can restore it.
    void SetUp() override
    {
        QueryBase::SetUp();
        previousClock = SetDateClock([] { return QDateTime(QDate(2026, 12, 14), QTime(3, 0, 0)); });
    }
    // The dialog goes first because it is linked to the window. Then the window goes, the clock is
    // restored, and only then is the base torn down.
    void TearDown() override
    {
        dialog.reset();
        window.reset();
        SetDateClock(previousClock);
        QueryBase::TearDown();
    }

    // The dialog linked to a window whose grid shows the statement, every row selected.
    Form4& link(const QString& sql)
    {
        // The grid runs the statement and selects every row before the window and dialog exist, so
        // LinkForm1 sees the full selection when it fills its rows and caption.
        Requete& requete = makeGrid();
        run(sql);
        requete.SelectAll();
        window = std::make_unique<FakeQueryWindow>(&requete);
        dialog = std::make_unique<Form4>();
        dialog->LinkForm1(window.get());
        return *dialog;
    }

    // Row 0 of the dialog's grid holds the headers, so the search starts at 1. A missing caption
    // records a failure but returns 1, so the test can go on with a valid row.
    int rowOf(const QString& caption) const
    {
        for (int r = 1; r < dialog->Rows(); ++r)
            if (dialog->TextMatrix(r, 0) == caption)
                return r;
        ADD_FAILURE() << "no row " << caption.toStdString();
        return 1;
    }

    // Gives the field of a row a value with an operator, as the user does.
    void give(const QString& caption, int op, const Variant& value)
    {
        // Follows the user's steps in order: make the caption cell current, select its row, then
        // pick the operator from the menu, which prepares the query field for that row.
        dialog->setCurrentCell(rowOf(caption), 0);
        dialog->SelectRow();
        dialog->mnuordre_Click(op);
        // An empty Variant skips setValue. The valid-taxon operator uses this because it takes no
        // value.
        if (value.hasValue())
            dialog->Query()->setValue(value);
    }

    // The clock in force before SetUp, restored in TearDown.
    DateClock previousClock;
    std::unique_ptr<FakeQueryWindow> window;
    std::unique_ptr<Form4> dialog;
};

// Three records, all selected: the caption counts 3 and the header row has the two column titles.
// Moving the grid to a single row makes the caption count 1.
TEST_F(BulkReplace, TheLinkListsTheModulesFieldsAndTheSelection)
{
    addIndividus(3);
    Form4& form = link(individualsStatement());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Remplacer dans la base Individus"));
    EXPECT_EQ(form.Label1(1)->text(), QStringLiteral("< Remplacer dans 3 Individus >"));
    EXPECT_EQ(form.TextMatrix(0, 0), QStringLiteral("Nom du champ"));
    EXPECT_EQ(form.TextMatrix(0, 1), QStringLiteral("Nouvelle Valeur"));
    rowOf(QStringLiteral("Remarque"));
    rowOf(QStringLiteral("Hauteur"));
    // The caption follows the grid's selection.
    grid->setRow(2);
    EXPECT_EQ(form.Label1(1)->text(), QStringLiteral("< Remplacer dans 1 Individus >"));
}

// Worked replacement: individuals 12 and 15 are selected, Hauteur gets + 5 and Remarque gets "vu"
// appended. The expected SQL lists Remarque before Hauteur although Hauteur was given first, so
// the items follow the dialog's rows, not the order of entry.
TEST_F(BulkReplace, TheWorkedReplacementAsksThenUpdatesTheSelectionAndReportsTheCount)
{
    addIndividus(15);
    Form4& form = link(individualsStatement(QStringLiteral(" WHERE [Individus].[ID Individus] IN (12,15)")));
    give(QStringLiteral("Hauteur"), 3, Variant(5.0));
    // The row text uses the formatted value, so it is read back here. Its number format is only
    // required to start with "5".
    const QString height = form.Query()->FormatedValue().toString();
    EXPECT_TRUE(height.startsWith(QStringLiteral("5"))) << height.toStdString();
    give(QStringLiteral("Remarque"), 2, Variant(QStringLiteral("vu")));
    EXPECT_EQ(form.TextMatrix(rowOf(QStringLiteral("Hauteur")), 1), QStringLiteral("< Hauteur > + ") + height);
    EXPECT_EQ(form.TextMatrix(rowOf(QStringLiteral("Remarque")), 1), QStringLiteral("< Remarque > & vu"));

    const query::ReplaceStatement statement = form.PendingStatement();
    EXPECT_EQ(statement.sql,
              QStringLiteral("UPDATE [Individus] SET [Individus].[Remarque] = [Remarque] & \"vu\", [Individus].[Hauteur] = "
                             "[Hauteur] + 5, [Individus].[DateModify]=\"2026/12/14 03:00:00\" WHERE "
                             "[Individus].[ID Individus] IN (12,15) AND [Individus].[Locked]=False"));

    // Answers Yes to the question and OK to the report. Releasing the mouse on Label1(1) starts
    // the replacement.
    support::ScriptedMessages messages;
    messages.answer(desktop::vbYes).answer(desktop::vbOK);
    QTest::mouseRelease(form.Label1(1), Qt::LeftButton);
    ASSERT_EQ(messages.messages().size(), 2);
    const desktop::MessageRequest& question = messages.messages().at(0);
    EXPECT_EQ(question.prompt, statement.question);
    EXPECT_TRUE(question.prompt.endsWith(QStringLiteral("\ndans la sélection en cours du module Individus")));
    EXPECT_EQ(question.title, QStringLiteral("Remplacement dans la table Individus"));
    EXPECT_EQ(question.buttons(), desktop::vbYesNo);
    EXPECT_EQ(question.icon(), desktop::vbQuestion);
    // The default button is the second one, No, so a bare Enter on the question declines.
    EXPECT_EQ(question.defaultButton(), desktop::vbDefaultButton2);
    EXPECT_EQ(messages.messages().at(1).prompt, QStringLiteral("2 enregistrement(s) mis à jour"));
    EXPECT_EQ(messages.messages().at(1).icon(), desktop::vbInformation);

    // Individual 12 reads 11 after + 5, so it held 6 before. Individual 11, outside the selection,
    // keeps 5.5. Remarque gains "vu" after "Note 12", and DateModify carries the fixed stamp.
    EXPECT_EQ(valueOf(12, QStringLiteral("Hauteur")).toDouble(), 11.0);
    EXPECT_EQ(valueOf(12, QStringLiteral("Remarque")).toString(), QStringLiteral("Note 12vu"));
    EXPECT_EQ(valueOf(12, QStringLiteral("DateModify")).toString(), QStringLiteral("2026/12/14 03:00:00"));
    EXPECT_EQ(valueOf(11, QStringLiteral("Hauteur")).toDouble(), 5.5);
    // The grid shows the new values of its selected rows.
    EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("Note 12vu"));
}

// Answering No shows only the question: no report follows, and the record keeps its initial
// Remarque.
TEST_F(BulkReplace, AnswerNoChangesNothing)
{
    addIndividus(2);
    link(individualsStatement());
    give(QStringLiteral("Remarque"), 0, Variant(QStringLiteral("x")));
    support::ScriptedMessages messages;
    messages.answer(desktop::vbNo);
    dialog->Replace();
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(valueOf(1, QStringLiteral("Remarque")).toString(), QStringLiteral("Note 1"));
}

// Taxon 2 has ID Valid 1, so it is a synonym; taxon 1 has no ID Valid. Remarque changes on all
// three rows, so the report counts three even where the taxon value stays as it was.
TEST_F(BulkReplace, TheValidTaxonReplacesSynonymsAndKeepsValidAndMissingTaxa)
{
    MainDB()->Execute(QStringLiteral("INSERT INTO [Taxons] ([ID Taxons], [Taxon], [Nom Complet]) VALUES (1, \"Fagus\", \"Fagus sylvatica\")"));
    MainDB()->Execute(QStringLiteral("INSERT INTO [Taxons] ([ID Taxons], [Taxon], [Nom Complet], [ID Valid]) VALUES (2, "
                                     "\"Fagus\", \"Fagus silvatica\", 1)"));
    const qint32 synonym = addIndividu({{QStringLiteral("Taxon Terrain"), 2}});
    const qint32 valid = addIndividu({{QStringLiteral("Taxon Terrain"), 1}});
    const qint32 none = addIndividu();
    link(individualsStatement());
    give(QStringLiteral("Taxon Terrain"), 9, Variant());
    give(QStringLiteral("Remarque"), 0, Variant(QStringLiteral("revu")));

    support::ScriptedMessages messages;
    messages.answer(desktop::vbYes).answer(desktop::vbOK);
    dialog->Replace();
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.messages().at(1).prompt, QStringLiteral("3 enregistrement(s) mis à jour"));
    // The synonym moves to 1, the valid taxon stays at 1, and the record without a taxon stays
    // null, because the IIf falls back to the current value.
    EXPECT_EQ(valueOf(synonym, QStringLiteral("Taxon Terrain")).toInt(), 1);
    EXPECT_EQ(valueOf(valid, QStringLiteral("Taxon Terrain")).toInt(), 1);
    EXPECT_TRUE(valueOf(none, QStringLiteral("Taxon Terrain")).isNull());
    EXPECT_EQ(valueOf(none, QStringLiteral("Remarque")).toString(), QStringLiteral("revu"));

    // Another operator clears the valid-taxon value: the row needs a new one.
    dialog->setCurrentCell(rowOf(QStringLiteral("Taxon Terrain")), 0);
    dialog->SelectRow();
    // Operator 0 drops the value held for the valid-taxon operator, so the query field reads null
    // until a new value is typed.
    dialog->mnuordre_Click(0);
    EXPECT_TRUE(dialog->Query()->value().isNull());
}

TEST_F(BulkReplace, QuotesAroundAValueGoAndQuotesInsideStay)
{
    addIndividus(1);
    link(individualsStatement());
    // The raw text starts and ends with quotes. What is stored shows the outer quotes removed and
    // the quote before A kept as a literal character.
    give(QStringLiteral("Remarque"), 0, Variant(QStringLiteral("\"l'herbier \"A\"\"")));
    support::ScriptedMessages messages;
    messages.answer(desktop::vbYes).answer(desktop::vbOK);
    dialog->Replace();
    EXPECT_EQ(valueOf(1, QStringLiteral("Remarque")).toString(), QStringLiteral("l'herbier \"A"));
}

TEST_F(BulkReplace, DeleteTakesARowOutAndKeepsItsValue)
{
    addIndividus(2);
    Form4& form = link(individualsStatement());
    give(QStringLiteral("Hauteur"), 0, Variant(9.0));
    give(QStringLiteral("Remarque"), 0, Variant(QStringLiteral("x")));
    // Delete on the value column clears the row's text and takes the row out of the statement.
    // Selecting the row again shows that its value, 9.0, was kept in the query field.
    form.setCurrentCell(rowOf(QStringLiteral("Hauteur")), 1);
    QTest::keyClick(form.MSFlexGrid1(), Qt::Key_Delete);
    EXPECT_TRUE(form.TextMatrix(rowOf(QStringLiteral("Hauteur")), 1).isEmpty());
    EXPECT_FALSE(form.PendingStatement().sql.contains(QStringLiteral("Hauteur")));
    EXPECT_TRUE(form.PendingStatement().sql.contains(QStringLiteral("[Remarque] = \"x\"")));
    form.setCurrentCell(rowOf(QStringLiteral("Hauteur")), 0);
    form.SelectRow();
    EXPECT_EQ(form.Query()->value().toDouble(), 9.0);
}

TEST_F(BulkReplace, AnEmptiedValueWritesNull)
{
    addIndividus(1);
    Form4& form = link(individualsStatement());
    give(QStringLiteral("Remarque"), 0, Variant(QStringLiteral("x")));
    // Clearing the value after it was given still leaves the row active. Its text is "=" followed
    // by the formatted empty value, and the update writes Null.
    form.Query()->setValue(Variant::null());
    EXPECT_EQ(form.TextMatrix(rowOf(QStringLiteral("Remarque")), 1), QStringLiteral("=") + form.Query()->FormatedValue().toString());
    support::ScriptedMessages messages;
    messages.answer(desktop::vbYes).answer(desktop::vbOK);
    form.Replace();
    EXPECT_TRUE(valueOf(1, QStringLiteral("Remarque")).isNull());
}

TEST_F(BulkReplace, AFailingUpdateIsReportedWithItsStatement)
{
    addIndividus(1);
    Form4& form = link(individualsStatement());
    // A 300-character text makes the update fail on this base. The report starts with the module
    // and a fixed message and ends with the statement after a newline, and the record keeps "Note
    // 1".
    give(QStringLiteral("Remarque"), 0, Variant(QString(300, QLatin1Char('a'))));
    const QString sql = form.PendingStatement().sql;
    support::ScriptedMessages messages;
    messages.answer(desktop::vbYes).answer(desktop::vbOK);
    form.Replace();
    ASSERT_EQ(messages.messages().size(), 2);
    const desktop::MessageRequest& failure = messages.messages().at(1);
    EXPECT_TRUE(failure.prompt.startsWith(QStringLiteral("Individus: Erreur dans la requête de mise à jour...!\n")));
    EXPECT_TRUE(failure.prompt.endsWith(QLatin1Char('\n') + sql));
    EXPECT_EQ(failure.icon(), desktop::vbCritical);
    EXPECT_EQ(failure.title, QStringLiteral("Erreur mise à jour "));
    EXPECT_EQ(valueOf(1, QStringLiteral("Remarque")).toString(), QStringLiteral("Note 1"));
}

TEST_F(BulkReplace, WithoutSelectionEveryUnlockedRecordOfTheModuleChanges)
{
    addIndividus(4);
    // Record 2 is locked before the grid is filled, so the update must leave it alone.
    MainDB()->Execute(QStringLiteral("UPDATE [Individus] SET [Locked]=True WHERE [ID Individus]=2"));
    Form4& form = link(individualsStatement());
    // A press on a header leaves no row selected.
    grid->setRow(1);
    // A right press on the header of column 2, inside the section's left edge, clears the grid's
    // row selection.
    QHeaderView* header = grid->MSGridRun()->horizontalHeader();
    const QPoint onHeader(header->sectionViewportPosition(2) + 4, 5);
    QTest::mousePress(header->viewport(), Qt::RightButton, {}, onHeader);
    // QTest remembers pressed buttons across tests: let go of it.
    QTest::mouseRelease(header->viewport(), Qt::RightButton, {}, onHeader);
    ASSERT_EQ(grid->CountSel(), 0);
    give(QStringLiteral("Remarque"), 0, Variant(QStringLiteral("tout")));

    support::ScriptedMessages messages;
    messages.answer(desktop::vbYes).answer(desktop::vbOK);
    // There are four records and one is locked, so three are reported updated and record 2 keeps
    // "Note 2".
    form.Replace();
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_TRUE(messages.messages().at(0).prompt.endsWith(QStringLiteral("\ndans le module Individus")));
    EXPECT_EQ(messages.messages().at(1).prompt, QStringLiteral("3 enregistrement(s) mis à jour"));
    EXPECT_EQ(valueOf(1, QStringLiteral("Remarque")).toString(), QStringLiteral("tout"));
    EXPECT_EQ(valueOf(2, QStringLiteral("Remarque")).toString(), QStringLiteral("Note 2"));
    EXPECT_EQ(valueOf(4, QStringLiteral("Remarque")).toString(), QStringLiteral("tout"));
}

// Shows the dialog so that mouse events and the visibility of the menu and editor are real.
TEST_F(BulkReplace, TheMouseOffersTheTypesOperatorsAndEditsTheValueInPlace)
{
    addIndividus(1);
    Form4& form = link(individualsStatement());
    form.show();
    QTableWidget* table = form.MSFlexGrid1();
    const int row = rowOf(QStringLiteral("Remarque"));
    // TextMatrix row 0 is the header, so the model index of dialog row r is r - 1.
    const QRect caption = table->visualRect(table->model()->index(row - 1, 0));
    QTest::mousePress(table->viewport(), Qt::LeftButton, {}, caption.center());
    EXPECT_EQ(form.Query()->Caption(), QStringLiteral("Remarque"));
    EXPECT_TRUE(form.MenuOrdre()->isVisible());
    // Visibility of the ten operator entries: a text field shows only 0 to 2, and 0 is checked as
    // the current operator. Triggering 2 stores 2 as the row's data.
    QList<bool> offered;
    for (int k = 0; k < 10; ++k)
        offered << form.mnuordre(k)->isVisible();
    EXPECT_EQ(offered, (QList<bool>{true, true, true, false, false, false, false, false, false, false}));
    EXPECT_TRUE(form.mnuordre(0)->isChecked());
    form.mnuordre(2)->trigger();
    form.MenuOrdre()->hide();
    EXPECT_EQ(form.RowData(row), 2);

    const QRect value = table->visualRect(table->model()->index(row - 1, 1));
    // A release on the value cell opens the in-place editor bound to the query field. Each typed
    // key updates the row text at once.
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, value.center());
    ASSERT_TRUE(form.UserText1()->isVisible());
    EXPECT_EQ(form.UserText1()->ClParent(), form.Query());
    QTest::keyClicks(form.UserText1()->Text1(), QStringLiteral("vu"));
    EXPECT_EQ(form.TextMatrix(row, 1), QStringLiteral("< Remarque > & vu"));
}

TEST_F(BulkReplace, TheServiceMakesOneHiddenDialog)
{
    BulkReplaceService service;
    // Installs the service for this scope only. No dialog exists until HideBulkReplace makes one;
    // that dialog stays hidden, and BulkReplaceDialog returns the same instance.
    services::Installed<windows::BulkReplace> installed(&service);
    EXPECT_EQ(service.DialogIfLoaded(), nullptr);
    windows::HideBulkReplace();
    Form4* made = service.DialogIfLoaded();
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->isVisible());
    EXPECT_EQ(BulkReplaceDialog(), made);
}

} // namespace
