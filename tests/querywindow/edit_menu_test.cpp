// The query window's Edit menu, closing entries and Help menu on a real base: copies to
// the clipboard, select all, the replace dialog, typed identifiers and the statistics.

#include <optional>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QTableView>
#include <QTest>

#include "mainwindow/about_box.h"
#include "mainwindow/progress_area.h"
#include "query/components/bulk_replace.h"
#include "query_window_fixture.h"

namespace querywindowtest {
namespace {

// Two column lines joined by CR LF, each split by tabs into a label, an empty part, the
// Table.Field path and 0; runQuery passes them to setTextSQLSelect.
const QString kColumns = QStringLiteral("Dominance\t\tIndividus.Dominance\t0\r\nRemarque\t\tIndividus.Remarque\t0");

// Keeps what the window asks the record editor to open.
class RecordingEditorOpener : public windows::RecordEditorOpener
{
public:
    // Records each call as module, IDs and template joined by '|' and always answers true; for
    // example, module Individus, IDs "12,15,3" and template 0 give "Individus|12,15,3|0", the
    // string GoToOpensTheTypedIdentifiersOnly expects.
    bool ShowObjectProperties(const QString& module, const QString& IDs, qint32 templateID) override
    {
        opened << module + QLatin1Char('|') + IDs + QLatin1Char('|') + QString::number(templateID);
        return true;
    }

    // Kept in call order; each case of a looping test clears it first, so it holds only that
    // case's calls.
    QStringList opened;
};

// Installs RecordingEditorOpener for each test, so a test can read which records the window asked
// to open.
class EditMenuTest : public QueryWindowTest
{
protected:
    // A query in run mode on the individuals with the columns Dominance and Remarque.
    Form1& runQuery()
    {
        // Adds a query window through the main window's command; newest() then gives that window.
        command(QStringLiteral("Requête"), QStringLiteral("add"));
        Form1& query = *newest();
        // Made the active subwindow because TheEditButtonOpensTheSelectedRecords triggers the main
        // window's toolbar button and expects this query's selected record.
        window->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(query.parentWidget()));
        // The columns are set before setModeRun(true), so the run shows Dominance and Remarque.
        query.setTextSQLSelect(kColumns);
        query.setModeRun(true);
        return query;
    }

    // Empties one individual's remark so its row ends in an empty cell; with dbFailOnError, a
    // failing update is reported instead of passing unnoticed.
    static void withoutRemark(qint32 id)
    {
        MainDB()->Execute(QStringLiteral("UPDATE [Individus] SET [Remarque] = Null WHERE [ID Individus] = %1").arg(id),
                          db::dbFailOnError);
    }

    // Triggers the Edit menu entry at that index. A failing ASSERT here only returns from the
    // helper; the calling test goes on with the failure recorded.
    static void edition(Form1& query, int index)
    {
        QAction* entry = query.Entry(QStringLiteral("mnuedition"), index);
        ASSERT_NE(entry, nullptr);
        entry->trigger();
    }

    // After the main window, which installs the program's own.
    void SetUp() override
    {
        QueryWindowTest::SetUp();
        editorsInstalled.emplace(&editors);
    }

    void TearDown() override
    {
        // Undone before the base teardown, the reverse of SetUp's order.
        editorsInstalled.reset();
        QueryWindowTest::TearDown();
    }

    RecordingEditorOpener editors;
    // Optional so the install starts in SetUp, after the base setup, and ends in TearDown, not at
    // construction.
    std::optional<services::Installed<windows::RecordEditorOpener>> editorsInstalled;
};

TEST_F(EditMenuTest, CopiesTheCellTheSelectionAndAll)
{
    const qint32 a = addIndividu(QStringLiteral("a"));
    const qint32 b = addIndividu(QStringLiteral("sans"));
    withoutRemark(b);
    Form1& query = runQuery();
    // Column 2 holds the remarks: "a" for the first row and an empty cell for b after
    // withoutRemark.
    ASSERT_EQ(column(query, 2), (QStringList{QStringLiteral("a"), QString()}));
    QClipboard* clipboard = QGuiApplication::clipboard();

    // The cell under the last press.
    QTableView* grid = query.Requete1()->MSGridRun();
    const QModelIndex cell = grid->model()->index(0, 2);
    // Scrolled first so the cell's visual rectangle lies inside the viewport the click goes to.
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    // Model row 0 is what Row() reports as 1.
    ASSERT_EQ(query.Requete1()->Row(), 1);
    // Entry 0 copies the single cell under the last press.
    edition(query, 0);
    EXPECT_EQ(clipboard->text(), QStringLiteral("a"));

    // Every row from the current one: empty cells at the row's end dropped, CR LF after each.
    edition(query, 5);
    ASSERT_EQ(query.Requete1()->CountSel(), 2);
    // Entry 1 copies the selection. With a = 7 and b = 8 the text is "7\t1\ta\r\n8\t1\r\n": b's
    // empty remark leaves no trailing tab.
    edition(query, 1);
    EXPECT_EQ(clipboard->text(), QStringLiteral("%1\t1\ta\r\n%2\t1\r\n").arg(a).arg(b));
}

TEST_F(EditMenuTest, CopiesThePictureViewsFileNames)
{
    addIndividu(QStringLiteral("a"), QVariant(), QStringLiteral("C:/a.jpg"));
    addIndividu(QStringLiteral("b"), QVariant(), QStringLiteral("C:/b.jpg"));
    Form1& query = runQuery();
    clickView(query, QStringLiteral("picture"));
    ASSERT_NE(thumbnailsOf(query), nullptr);
    // Every thumbnail selected through the menu, then their file names copied.
    edition(query, 5);
    edition(query, 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("C:/a.jpg\r\nC:/b.jpg"));
}

TEST_F(EditMenuTest, GoToOpensTheTypedIdentifiersOnly)
{
    Form1& query = runQuery();
    // Each case: the text typed into the input box, the expected "module|IDs|template" call, and
    // whether a message box reports the text.
    const struct
    {
        const char* typed;
        const char* opened; // empty: nothing opens
        bool told;
    } cases[] = {
        {"", "", false},
        {"   ", "", false},
        {"12,abc", "", true},
        {"12;13", "", true},
        {" 12, 15  3 ", "Individus|12,15,3|0", false},
    };
    // Empty or blank text opens nothing and reports nothing. A letter or a semicolon is reported.
    // Commas and runs of spaces both separate identifiers, so " 12, 15  3 " opens "12,15,3".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        editors.opened.clear();
        // The message count before the trigger, so only this case's messages are compared.
        const int told = int(messages.messages().size());
        // The input answer is queued before the entry is triggered, and the window reads it from
        // the input box.
        messages.answerInput(QString::fromUtf8(c.typed));
        // OK is queued only where a message box is expected to take it.
        if (c.told)
            messages.answer(desktop::vbOK);
        // Entry 8 asks for identifiers and opens them.
        edition(query, 8);
        ASSERT_FALSE(messages.inputs().isEmpty());
        EXPECT_EQ(messages.inputs().last().title, QStringLiteral("Edition d'une série de ID Individus"));
        EXPECT_TRUE(messages.inputs().last().prompt.endsWith(
            QStringLiteral(": Editer une série d'objet. Inscrivez les ID séparés par une virgule (ex: 1258,1245,3154,...)")));
        // An empty expected string means no call at all, not a call with empty IDs.
        EXPECT_EQ(editors.opened, *c.opened ? QStringList{QString::fromUtf8(c.opened)} : QStringList());
        EXPECT_EQ(int(messages.messages().size()), told + (c.told ? 1 : 0));
    }
    // The last message comes from the "12;13" case, the last reported case, and quotes the typed
    // text.
    EXPECT_TRUE(messages.messages().last().prompt.contains(QStringLiteral("12;13")));
}

// The toolbar's "Propriétés" opens the selected records and reads their rows again.
TEST_F(EditMenuTest, TheEditButtonOpensTheSelectedRecords)
{
    addIndividu(QStringLiteral("a"));
    const qint32 b = addIndividu(QStringLiteral("b"));
    Form1& query = runQuery();
    // Row 2 is b, the second individual added.
    query.Requete1()->setRow(2);
    // Refreshes the toolbar for the new row before the edit button is triggered.
    query.SetToolbarStates();
    // Checked non-empty first, so the emptiness afterwards shows the edit cleared it.
    ASSERT_FALSE(query.ResultStamp().isEmpty());
    window->tbform1Button(QStringLiteral("edit"))->trigger();
    EXPECT_EQ(editors.opened, QStringList{QStringLiteral("Individus|%1|0").arg(b)});
    // The rows read again may differ from the result: every view is built again.
    EXPECT_TRUE(query.ResultStamp().isEmpty());
}

TEST_F(EditMenuTest, StatisticsCountTheResultsDistinctValues)
{
    addIndividu(QStringLiteral("abc"));
    addIndividu(QStringLiteral("ABC"));
    // A third row with no remark, next to two remarks that differ only in case.
    withoutRemark(addIndividu(QStringLiteral("sans")));
    Form1& query = runQuery();
    // OK queued for the statistics box before the entry shows it.
    messages.answer(desktop::vbOK);
    edition(query, 10);
    ASSERT_EQ(messages.messages().size(), 1);
    const desktop::MessageRequest& shown = messages.messages().last();
    EXPECT_EQ(shown.title, QStringLiteral("Statistiques de la requête"));
    EXPECT_EQ(shown.style, desktop::vbInformation);
    const QStringList lines = shown.prompt.split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[2], QStringLiteral("Nombre de lignes").leftJustified(50) + QStringLiteral("\t\t3"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Remarque").leftJustified(50) + QStringLiteral("\t\t2")))
        << shown.prompt.toStdString();
    // Every row has Dominance 1, so it counts one distinct value.
    EXPECT_TRUE(lines.contains(QStringLiteral("Dominance").leftJustified(50) + QStringLiteral("\t\t1")));
    // Picture2 is not left visible once the statistics are shown.
    EXPECT_FALSE(window->Picture2()->isVisible());
}

TEST_F(EditMenuTest, ReplaceShowsTheDialogLinkedToTheWindow)
{
    // A replace service owned by the main window and installed only for this test.
    BulkReplaceService replace;
    replace.setOwner(window);
    services::Installed<windows::BulkReplace> installed{&replace};
    Form1& query = runQuery();
    // Entry 7 loads and shows the replace dialog.
    edition(query, 7);
    Form4* dialog = replace.DialogIfLoaded();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    // The dialog works on the query's own Requete1 and its module, Individus.
    EXPECT_EQ(dialog->ObjQuery(), query.Requete1());
    EXPECT_EQ(dialog->NomModule(), QStringLiteral("Individus"));
}

TEST_F(EditMenuTest, ClosingAndHelpEntries)
{
    Form1& first = runQuery();
    QPointer<Form1> query = &first;
    // Help entry 0 shows no splash window; entry 2 does.
    query->Entry(QStringLiteral("mnuhelp"), 0)->trigger();
    EXPECT_FALSE(window->findChild<frmSplash*>());
    query->Entry(QStringLiteral("mnuhelp"), 2)->trigger();
    ASSERT_TRUE(window->findChild<frmSplash*>());
    EXPECT_TRUE(window->findChild<frmSplash*>()->isVisible());

    // Quitting closes the main window, which asks about the changed query first.
    query->setTextSQLWhere(QStringLiteral("ET\tIndividus.Remarque\t=\tb"));
    // Cancel to that question stops the quit: the main window and the query both stay.
    messages.answer(desktop::vbCancel);
    query->Entry(QStringLiteral("mnuend"), 2)->trigger();
    // Exactly one question, about the changed query.
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(window->isVisible());
    ASSERT_FALSE(query.isNull());

    // No is queued for the question the changed query raises when its close entry is triggered.
    messages.answer(desktop::vbNo);
    query->Entry(QStringLiteral("mnuend"), 1)->trigger();
    // Flushed before the QPointer is read, since it turns null only once the window is destroyed.
    flush();
    EXPECT_TRUE(query.isNull());
    EXPECT_TRUE(window->isVisible());
}

} // namespace
} // namespace querywindowtest
