// The links control on the offscreen platform: the linked records of the field's
// individual in a grid, the value's row marked, a row picked with the mouse, and the text
// box of a field without individual.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include "common/colours_units.h"
#include "editing/field.h"
#include "editing/field_services.h"
#include "editing/fields.h"
#include "widgets/dialogs/frm_popup.h"
#include "widgets/fieldcontrols/editor_controls.h"
#include "widgets/fieldcontrols/links_control.h"
#include "widgets/grids/grid_wrapper.h"

namespace {

// Three references of the individual 7; every item query answers them.
class LinkedRecords : public editing::RecordServices
{
public:
    qint32 RecordIndividu(const QString&, qint32) override { return 7; }
    QString RecordLabel(const QString&, qint32) override { return QString(); }
    QString GetProperty(const QString&, const QString&, const QString&) override { return QString(); }
    // Builds "SELECT * FROM [module]", e.g. "SELECT * FROM [Biblio]"; the first test expects the
    // control's query to end with "[ID Individus]=7", so the individual filter is added after this
    // text.
    QString SQLModuleSelect(const QString& module) override { return QStringLiteral("SELECT * FROM [%1]").arg(module); }
    // Stores each SQL string in queries, then answers a title row and three records, whatever the
    // SQL. The grid later shows 4 rows with the title row hidden and only 2 columns, while the
    // "_ID Biblio" values ride on the rows as data.
    bool QueryItems(const QString& sql, int, editing::ItemRows& rows) override
    {
        queries << sql;
        // The first title is far longer than its column would otherwise be, so the width checks
        // see the first column sized by its widest text.
        rows = {{QStringLiteral("Titre"), QStringLiteral("Année"), QStringLiteral("_ID Biblio")},
                {QStringLiteral("Flora Gallica, une flore de France bien plus longue que sa colonne"), 2014, 11},
                {QStringLiteral("Flore forestière"), 1989, 22},
                {QStringLiteral("Coste"), 1906, 33}};
        return true;
    }
    qint64 ActiveWindowHandle() override { return 0; }
    bool RaiseModuleEvent(const QString&, const QString&, Variant&, bool&) override { return false; }
    std::shared_ptr<Cl_Editions> RefreshTabEditions(const QString&, qint16) override { return nullptr; }
    QString ModuleObjectName(const QString&) override { return QString(); }
    bool SeekRecord(const QString&, qint32) override { return false; }
    Variant RecordFieldValue(const QString&, const QString&) override { return Variant::null(); }
    bool IsChampLocked(const QString&, qint32) override { return false; }
    bool IsRecordLocked(const QString&, qint32) override { return false; }

    // Every SQL string passed to QueryItems, in call order; the tests count and read them.
    QStringList queries;
};

class LinksTest : public ::testing::Test
{
protected:
    // The form is shown and the field is fully set up, with type ct_lsliens, module Biblio and
    // individual 7, before any control exists, because attach() builds the control from these
    // settings.
    LinksTest()
    {
        form.resize(400, 300);
        form.show();
        field.setCtype(ct_lsliens);
        field.setCaption(QStringLiteral("Référence"));
        field.setNomModule(QStringLiteral("Biblio"));
        field.setIDIndividu(7);
    }

    // Builds the control through the field and the installed factory, and gives it a known 300 by
    // 200 size that the column width checks measure against. Returns null if the field made
    // anything other than a Liens.
    Liens* attach()
    {
        QString name = QStringLiteral("QCtrl_17");
        field.CreateCtrl(&form, name);
        auto* control = qobject_cast<Liens*>(field.Control());
        if (control) {
            control->setGeometry(0, 0, 300, 200);
            control->show();
        }
        return control;
    }

    // The rows shown selected, each with the number of its selected cells.
    static QMap<int, int> selectedRows(const Liens& control)
    {
        // Counts the selected indexes of each row, so a whole row of the two-column grid comes out
        // as {row: 2}.
        QMap<int, int> rows;
        for (const QModelIndex& index : control.MSFlexGrid1()->selectionModel()->selectedIndexes())
            ++rows[index.row()];
        return rows;
    }

    // The factory and record services are installed for as long as the test object lives. Members
    // are destroyed in reverse order, so field and form go before the services are removed.
    EditorControlFactory factory;
    services::Installed<editing::ControlFactory> installed{&factory};
    LinkedRecords records;
    services::Installed<editing::RecordServices> recordsInstalled{&records};
    QWidget form;
    Cl_Edition field;
};

TEST_F(LinksTest, TheIndividualsRecordsFillTheGridAndTheValuesRowIsMarked)
{
    // The value is set before the control exists, so the control marks the row of record 22 when
    // it is built.
    field.ChpEdition()->setValue(Variant(22));
    Liens* control = attach();
    ASSERT_NE(control, nullptr);
    QTableWidget* grid = control->MSFlexGrid1();
    // Building the control runs exactly one query.
    EXPECT_EQ(records.queries.size(), 1);
    EXPECT_TRUE(records.queries.first().endsWith(QStringLiteral("[ID Individus]=7")));
    ASSERT_EQ(grid->rowCount(), 4);
    ASSERT_EQ(grid->columnCount(), 2);
    // Row 0 holds the titles answered by QueryItems, so it is hidden, and the header is hidden
    // too.
    EXPECT_TRUE(grid->isRowHidden(0));
    EXPECT_FALSE(grid->horizontalHeader()->isVisible());
    EXPECT_EQ(grid->item(2, 0)->text(), QStringLiteral("Flore forestière"));
    EXPECT_EQ(grid->item(3, 1)->text(), QStringLiteral("1906"));
    // The ID column is not shown. Its value is stored on the row's first cell under RowDataRole:
    // row 3 is Coste, record 33.
    EXPECT_EQ(grid->item(3, 0)->data(RowDataRole).toInt(), 33);
    EXPECT_EQ(grid->item(1, 0)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
    // The value's row, across both columns.
    EXPECT_TRUE(control->HighLight());
    // Row 2 is Flore forestière, record 22. Both of its cells are selected, so the count is 2.
    EXPECT_EQ(selectedRows(*control), (QMap<int, int>{{2, 2}}));
    EXPECT_FALSE(control->Text2()->isVisible());
    // No busy pointer is left behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// ColData holds the column widths in twips, and each must be at least 500.
TEST_F(LinksTest, ColumnsAreAsWideAsTheirWidestTextAndTheFirstTakesTheRest)
{
    Liens* control = attach();
    ASSERT_NE(control, nullptr);
    QTableWidget* grid = control->MSFlexGrid1();
    const QList<qint32> widths = control->ColData();
    ASSERT_EQ(widths.size(), 2);
    for (qint32 width : widths)
        EXPECT_GE(width, 500);
    // The last column gets its twips width plus 400, converted to pixels and rounded. For example,
    // 600 twips at 15 twips per pixel gives qRound(1000 / 15) = 67.
    EXPECT_EQ(grid->columnWidth(1), qRound((widths.at(1) + 400) / TwipsPerPixelX()));
    // A narrow control: the first column keeps its widest text.
    control->resize(120, 100);
    // When the control is too narrow, the first column is not shrunk below its own text width.
    EXPECT_EQ(grid->columnWidth(0), qRound(widths.at(0) / TwipsPerPixelX()));
    EXPECT_GT(widths.at(0), 500);
    // A wide one: it takes what the others leave, the scroll bar's room aside.
    control->resize(3000, 100);
    // When the control is wide, the first column takes the contents width minus the other columns
    // and 19 pixels for the vertical scroll bar.
    EXPECT_EQ(grid->columnWidth(0), control->contentsRect().width() - grid->columnWidth(1) - 19);
    EXPECT_EQ(grid->geometry(), control->contentsRect());
}

TEST_F(LinksTest, NoRowIsMarkedForAMissingOrUnknownValue)
{
    // Record 99 is not among the answered IDs, so it is handled like Null. attach() is called for
    // each value and builds a fresh control each time.
    for (const Variant& value : {Variant::null(), Variant(99)}) {
        field.ChpEdition()->setValue(value);
        Liens* control = attach();
        ASSERT_NE(control, nullptr);
        EXPECT_FALSE(control->HighLight());
        EXPECT_TRUE(selectedRows(*control).isEmpty());
    }
}

TEST_F(LinksTest, ClickingARowMakesItsRecordTheValue)
{
    field.ChpEdition()->setValue(Variant(22));
    Liens* control = attach();
    ASSERT_NE(control, nullptr);
    QTableWidget* grid = control->MSFlexGrid1();
    // The click lands on the year cell of row 3, not the title, so a click on any cell of a row
    // picks that row.
    const QRect cell = grid->visualItemRect(grid->item(3, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    // The click sets the field's IDItem and its value to the row's ID, marks the field changed,
    // and selects the whole row.
    EXPECT_EQ(field.ChpEdition()->IDItem, 33);
    EXPECT_EQ(field.value().toQVariant().toInt(), 33);
    EXPECT_TRUE(field.Changed());
    EXPECT_EQ(selectedRows(*control), (QMap<int, int>{{3, 2}}));
    EXPECT_TRUE(control->HighLight());
}

TEST_F(LinksTest, AFieldWithoutIndividualIsTypedInTheTextBox)
{
    // With individual 0 nothing is queried, and the text box is shown in the grid's place.
    field.setIDIndividu(0);
    field.ChpEdition()->setValue(Variant(15));
    Liens* control = attach();
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(records.queries.isEmpty());
    ASSERT_TRUE(control->Text2()->isVisible());
    EXPECT_EQ(control->Text2()->text(), QStringLiteral("15"));
    EXPECT_EQ(control->Text2()->geometry(), control->MSFlexGrid1()->geometry());
    // The typed 9 goes after the existing "15", and the field's value follows the text box as it
    // is typed, giving "159".
    QTest::keyClicks(control->Text2(), QStringLiteral("9"));
    EXPECT_EQ(field.value().toQVariant().toString(), QStringLiteral("159"));
    // Nothing keeps the control from its field.
    control->setClParent(nullptr);
    EXPECT_EQ(control->ClParent(), &field);
}

TEST_F(LinksTest, TheFocusTellsTheWindowAndDrawsTheBorder)
{
    // The control is placed in a FrmPopup so that its ActivateClEd signal can be recorded.
    FrmPopup popup;
    popup.resize(400, 300);
    QString name = QStringLiteral("QCtrl_17");
    field.CreateCtrl(&popup, name);
    auto* control = qobject_cast<Liens*>(field.Control());
    ASSERT_NE(control, nullptr);
    control->setGeometry(0, 0, 300, 200);
    // A second widget gives the focus somewhere to go away from the control.
    auto* other = new QLineEdit(&popup);
    other->move(0, 220);
    QStringList reports;
    QObject::connect(&popup, &FrmPopup::ActivateClEd, [&](QString& key) { reports << key; });
    popup.show();
    popup.activateWindow();
    // Focus changes only reach widgets in the active window, so the test waits for the popup to
    // become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&popup));
    other->setFocus();
    // The box border is drawn only while the grid has the focus.
    EXPECT_EQ(control->frameShape(), QFrame::NoFrame);
    control->MSFlexGrid1()->setFocus();
    // Told once: the window hears only of another field.
    EXPECT_EQ(reports, QStringList{field.key()});
    EXPECT_EQ(control->frameShape(), QFrame::Box);
    other->setFocus();
    // When the focus moves to the line edit, the border goes away again, and ActivateClEd is not
    // emitted again.
    EXPECT_EQ(control->frameShape(), QFrame::NoFrame);
}

} // namespace
