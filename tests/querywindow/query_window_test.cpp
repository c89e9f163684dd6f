// The query window as the main window opens it, on a real base: opening, modes, closing,
// saving, the toolbar binding and the host's reading of the selection.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPointer>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

#include "query_window_fixture.h"
#include "registry/selections.h"

namespace querywindowtest {
namespace {

TEST_F(QueryWindowTest, MainTreeCommandsOpenRealWindows)
{
    // Individuals a and c share the remark "a", so the stored query below finds those two and not
    // b.
    const qint32 a = addIndividu(QStringLiteral("a"));
    const qint32 b = addIndividu(QStringLiteral("b"));
    const qint32 c = addIndividu(QStringLiteral("a"));

    // The add command on the query node opens a blank query in edit mode, with its design pane
    // shown and nothing yet to save.
    command(QStringLiteral("Requête"), QStringLiteral("add"));
    Form1* created = newest();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->windowTitle(), QStringLiteral("Requête < Nouvelle Requête >"));
    EXPECT_FALSE(created->ModeRun());
    EXPECT_TRUE(created->Frame1()->isVisible());
    EXPECT_EQ(created->QueryModule(), QStringLiteral("Individus"));
    EXPECT_FALSE(control<QCheckBox>(*created, "Check1")->isChecked());
    EXPECT_FALSE(created->ToSave());
    // The design grid has one row more than the definition has columns.
    EXPECT_EQ(created->MSFlexGrid1()->rowCount(), int(created->Definition().Columns().size()) + 1);
    EXPECT_GT(created->Definition().Columns().size(), 0u);
    // The data view, the thumbnails of the picture field and the map.
    EXPECT_EQ(control<QTabBar>(*created, "TabStrip2")->count(), 3);

    // The stored text is the remark column, the separator, then the condition remark = a.
    const qint32 id = storeQuery(QStringLiteral("Les a"), kRemarkColumn + kSeparator + remarkIs(QStringLiteral("a")));
    ASSERT_GT(id, 0);
    // Stored queries are reached in the tree by their row id followed by "-query"; they open
    // already run.
    command(QString::number(id) + QStringLiteral("-query"), QStringLiteral("open"));
    Form1* stored = newest();
    ASSERT_NE(stored, created);
    EXPECT_EQ(stored->windowTitle(), QStringLiteral("Requête < Les a >"));
    EXPECT_TRUE(stored->ModeRun());
    EXPECT_TRUE(control<QCheckBox>(*stored, "Check1")->isChecked());
    EXPECT_EQ(stored->Requete1()->HeaderColumn(1), QStringLiteral("Remarque"));
    // Column 0 holds the keys: a and c, in that order.
    EXPECT_EQ(column(*stored, 0), (QStringList{QString::number(a), QString::number(c)}));
    EXPECT_FALSE(stored->ToSave());

    command(QStringLiteral("Individus"), QStringLiteral("open"));
    Form1* base = newest();
    // Opening the module a second time brings back the same base window rather than a new one,
    // hence three windows in all.
    command(QStringLiteral("Individus"), QStringLiteral("open"));
    EXPECT_EQ(newest(), base);
    EXPECT_EQ(queryWindows().size(), 3);
    EXPECT_EQ(base->windowTitle(), QStringLiteral("Base < Individus >"));
    EXPECT_EQ(base->key(), QStringLiteral("Individus-Base"));
    EXPECT_TRUE(base->ModeRun());
    EXPECT_FALSE(control<QComboBox>(*base, "Combo1")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>(*base, "Check1")->isVisible());
    EXPECT_EQ(base->Requete1()->CountRow(), 3);
    // The base window is registered in ColQueries under its key.
    EXPECT_EQ(window->ColQueries.Item(QStringLiteral("Individus-Base")), base);

    // With b and c loaded as the module's selection, the self node opens a window that shows just
    // those two.
    LoadSelections(QStringLiteral("Individus"), QStringLiteral("%1,%2").arg(b).arg(c));
    command(QStringLiteral("Individus-self"), QStringLiteral("open"));
    Form1* selection = newest();
    ASSERT_EQ(queryWindows().size(), 4);
    EXPECT_TRUE(selection->ModeRun());
    EXPECT_EQ(column(*selection, 0), (QStringList{QString::number(b), QString::number(c)}));
}

// Stored rows that are gone, without separator, or only conditions open as new queries or
// columns; a base window on what is no module stays empty and can be closed.
TEST_F(QueryWindowTest, BadStoredRowsOpenAsTheyCan)
{
    addIndividu(QStringLiteral("a"));
    const struct {
        const char* name;
        QString text;
        const char* caption;
        int conditions;
        int columns; // -1: the module's base selection
    } cases[] = {
        {"colonnes", kRemarkColumn, "Requête < colonnes >", 0, 1},
        {"criteres", kSeparator + remarkIs(QStringLiteral("a")), "Requête < criteres >", 1, -1},
        {"inconnus", QStringLiteral("X\t\tIndividus.Inconnu\t0") + kSeparator + QStringLiteral("ET\tIndividus.Inconnu\t=\t1"),
         "Requête < inconnus >", 0, 0},
    };
    // A window loaded with id 0 gives the module's default column list; its size is what the
    // conditions-only case must end with.
    const std::size_t baseColumns = [&] {
        Form1 probe;
        qint32 none = 0;
        QString module = QStringLiteral("Individus");
        probe.LoadRequete(none, module);
        return probe.Definition().Columns().size();
    }();
    // The condition on an unknown field is not run silently: the run tells it once.
    messages.answer(desktop::vbOK);
    // Each case loads a fresh window that is never shown, then runs it so that the run can report
    // on what it read.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qint32 id = storeQuery(QString::fromUtf8(c.name), c.text);
        QString module = QStringLiteral("Individus");
        Form1 query;
        query.LoadRequete(id, module);
        query.setModeRun(true);
        EXPECT_EQ(query.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(query.Definition().Conditions().Rows(), c.conditions);
        // The unknown field leaves no column and no condition, yet its run still produced the one
        // message checked below.
        EXPECT_EQ(query.Definition().Columns().size(), c.columns < 0 ? baseColumns : std::size_t(c.columns));
    }
    // There is one message over all three cases, taken by the single vbOK queued before the loop.
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].prompt.contains(QStringLiteral("ET Individus.Inconnu = 1")));

    // No row has this id: the window opens as a new query and its id falls back to 0.
    qint32 gone = 9999;
    QString module = QStringLiteral("Individus");
    Form1 missing;
    missing.LoadRequete(gone, module);
    missing.setModeRun(true);
    EXPECT_EQ(missing.windowTitle(), QStringLiteral("Requête < Nouvelle Requête >"));
    EXPECT_EQ(missing.QueryID(), 0);

    // Made with new and not deleted here; flush() afterwards carries out any deletion that the
    // close posted.
    auto* stray = new Form1;
    qint32 none = 0;
    QString nowhere = QStringLiteral("Nulle part");
    // A name that is no module leaves the window out of base mode with no rows, and it still
    // closes.
    stray->LoadBase(none, nowhere);
    EXPECT_FALSE(stray->BaseMode());
    EXPECT_EQ(stray->Requete1()->CountRow(), 0);
    EXPECT_TRUE(stray->close());
    flush();
}

TEST_F(QueryWindowTest, RunsAStatementOnlyWhenTheQueryChanged)
{
    addIndividu(QStringLiteral("a"));
    addIndividu(QStringLiteral("b"));
    const qint32 id = storeQuery(QStringLiteral("Les a"), kRemarkColumn + kSeparator + remarkIs(QStringLiteral("a")));
    command(QString::number(id) + QStringLiteral("-query"), QStringLiteral("open"));
    Form1& query = *newest();
    // The data view's tag equals the stamp of the result it shows.
    const QString statement = query.CurrentStatement();
    const QString stamp = query.ResultStamp();
    ASSERT_FALSE(stamp.isEmpty());
    EXPECT_EQ(query.ViewTag(QStringLiteral("data")), stamp);

    // Running again with nothing changed keeps both the statement and the stamp, so no new result
    // was made.
    query.setModeRun(true);
    EXPECT_EQ(query.CurrentStatement(), statement);
    EXPECT_EQ(query.ResultStamp(), stamp);
    EXPECT_EQ(query.Requete1()->CountRow(), 1);

    // A condition that no record meets gives a new statement and stamp, and the data view takes
    // the new stamp.
    query.setTextSQLWhere(remarkIs(QStringLiteral("z")));
    query.setModeRun(true);
    EXPECT_NE(query.CurrentStatement(), statement);
    EXPECT_NE(query.ResultStamp(), stamp);
    EXPECT_EQ(query.ViewTag(QStringLiteral("data")), query.ResultStamp());
    EXPECT_EQ(query.Requete1()->CountRow(), 0);

    // Back to the first statement: a new stamp all the same, never one a view holds.
    const QString second = query.ResultStamp();
    query.setTextSQLWhere(remarkIs(QStringLiteral("a")));
    query.setModeRun(true);
    EXPECT_NE(query.ResultStamp(), second);
    EXPECT_NE(query.ResultStamp(), stamp);
    EXPECT_EQ(query.Requete1()->CountRow(), 1);
}

// Over forty conditions are refused: the result is empty, not every record.
TEST_F(QueryWindowTest, RefusedStatementShowsNoRecord)
{
    addIndividu(QStringLiteral("a"));
    QStringList conditions;
    // 45 conditions, one per line once joined with CRLF below, which is over the limit of forty.
    for (int i = 0; i < 45; ++i)
        conditions << remarkIs(QString::number(i));
    command(QStringLiteral("Individus"), QStringLiteral("open"));
    Form1& query = *newest();
    // There is one row before the run, so the empty grid after it comes from the refusal and not
    // from an empty table.
    ASSERT_EQ(query.Requete1()->CountRow(), 1);
    query.setTextSQLWhere(conditions.join(QStringLiteral("\r\n")));
    // One vbOK is queued for the one refusal message.
    messages.answer(desktop::vbOK);
    query.setModeRun(true);
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(query.Requete1()->CountRow(), 0);
}

TEST_F(QueryWindowTest, ClosingAsksOnlyForAChangedQuery)
{
    // The exact question asked on close, naming the stored query.
    const QString prompt = QStringLiteral("Voulez-vous enregistrez les modifications apportées à la requête: 'Les a' ?");
    // An answer of 0 queues no answer: the unchanged query must close without asking.
    const struct {
        const char* name;
        bool change;
        int answer;
        bool closes;
    } cases[] = {
        {"unchanged", false, 0, true},
        {"no", true, desktop::vbNo, true},
        {"cancel", true, desktop::vbCancel, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("Les a");
        // Each case stores a new row under the same name; the negated id goes to PropertyByID at
        // the end, before the next case stores again.
        const qint32 id = storeQuery(name, kRemarkColumn + kSeparator + remarkIs(QStringLiteral("a")));
        command(QString::number(id) + QStringLiteral("-query"), QStringLiteral("open"));
        // A QPointer turns null once the window is deleted, which tells a closed window from a
        // kept one.
        QPointer<Form1> query = newest();
        if (c.change)
            query->setTextSQLWhere(remarkIs(QStringLiteral("b")));
        if (c.answer)
            messages.answer(c.answer);
        const int asked = int(messages.messages().size());
        // The value is kept so that both No and Cancel can be shown to leave the stored text as it
        // was.
        const QString stored = storedValue(QStringLiteral("Requête"), QStringLiteral("Individus"), name);
        // The close goes to the sub-window that holds the query, as the user's close would.
        const bool closed = query->parentWidget()->close();
        // Deferred deletes run here, so the isNull check below sees a window closed during this
        // step.
        flush();
        EXPECT_EQ(closed, c.closes);
        EXPECT_EQ(query.isNull(), c.closes);
        EXPECT_EQ(storedValue(QStringLiteral("Requête"), QStringLiteral("Individus"), name), stored);
        if (!c.change) {
            EXPECT_EQ(messages.messages().size(), asked);
        } else {
            ASSERT_EQ(messages.messages().size(), asked + 1);
            EXPECT_EQ(messages.messages().last().prompt, prompt);
            EXPECT_EQ(messages.messages().last().title, QStringLiteral("Enregistrement de la Requête"));
            EXPECT_EQ(messages.messages().last().style, desktop::vbYesNoCancel + desktop::vbExclamation);
        }
        // Only the cancelled window remains; once its condition is back to the stored one, it
        // closes.
        if (query) {
            EXPECT_TRUE(query->ToSave());
            query->setTextSQLWhere(remarkIs(QStringLiteral("a")));
            EXPECT_TRUE(query->parentWidget()->close());
        }
        qint32 remove = -id;
        QString o, m, n, v;
        PropertyByID(remove, o, m, n, v, false);
        flush();
    }
}

TEST_F(QueryWindowTest, CloseRefusedWhileLoadingOrWhenTheNameIsNotGiven)
{
    command(QStringLiteral("Requête"), QStringLiteral("add"));
    QPointer<Form1> query = newest();
    query->setTextSQLWhere(remarkIs(QStringLiteral("a")));
    ASSERT_TRUE(query->ToSave());
    const int rows = propertyRows();
    // The user answers Yes to saving, then gives an empty name: nothing is written, the close is
    // refused and the window keeps its new-query title.
    messages.answer(desktop::vbYes).answerInput(QString());
    EXPECT_FALSE(query->parentWidget()->close());
    flush();
    ASSERT_FALSE(query.isNull());
    EXPECT_EQ(messages.inputs().size(), 1);
    EXPECT_EQ(propertyRows(), rows);
    EXPECT_EQ(query->windowTitle(), QStringLiteral("Requête < Nouvelle Requête >"));

    // A window loaded and not yet given its mode refuses without a word.
    auto* loading = factory.NewQueryWindow(window->MdiArea());
    qint32 none = 0;
    QString module = QStringLiteral("Individus");
    loading->LoadRequete(none, module);
    const int asked = int(messages.messages().size());
    // The close is refused with no message at all; once the mode is set, the same close succeeds.
    EXPECT_FALSE(loading->widget()->parentWidget()->close());
    EXPECT_EQ(messages.messages().size(), asked);
    loading->setModeRun(true);
    EXPECT_TRUE(loading->widget()->parentWidget()->close());
    flush();
}

// Quitting the program and opening another base ask each unsaved query first.
TEST_F(QueryWindowTest, QuittingAsksTheUnsavedQueries)
{
    command(QStringLiteral("Requête"), QStringLiteral("add"));
    QPointer<Form1> query = newest();
    query->setTextSQLWhere(remarkIs(QStringLiteral("a")));
    // Cancel on the one unsaved query stops the main window's close and keeps the base open.
    messages.answer(desktop::vbCancel);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_FALSE(query.isNull());
    EXPECT_TRUE(MainDB());

    // Opening a base asks too: Cancel makes LoadDataBase fail and keeps the window.
    messages.answer(desktop::vbCancel);
    EXPECT_FALSE(window->LoadDataBase());
    EXPECT_FALSE(query.isNull());

    // No lets the base load, and the query window is deleted once deferred deletes run.
    messages.answer(desktop::vbNo);
    EXPECT_TRUE(window->LoadDataBase());
    flush();
    EXPECT_TRUE(query.isNull());
}

TEST_F(QueryWindowTest, SavingWritesTheRowAndTheTreeNode)
{
    command(QStringLiteral("Requête"), QStringLiteral("add"));
    Form1& query = *newest();
    query.setTextSQLSelect(kRemarkColumn);
    query.setTextSQLWhere(remarkIs(QStringLiteral("a")));
    // The save asks for a name, and the scripted input answer gives it.
    messages.answerInput(QStringLiteral("Mes a"));
    query.SaveQuery();
    ASSERT_GT(query.QueryID(), 0);
    EXPECT_FALSE(query.ToSave());
    EXPECT_EQ(query.windowTitle(), QStringLiteral("Requête < Mes a >"));
    // The row under the given name holds the full statement text.
    EXPECT_EQ(storedValue(QStringLiteral("Requête"), QStringLiteral("Individus"), QStringLiteral("Mes a")),
              query.TextSQLStatement());
    QTreeWidgetItem* node = FindNode(*window->TreeView1(), QString::number(query.QueryID()) + QStringLiteral("-query"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(0), QStringLiteral("Mes a"));

    // Renamed in the main tree meanwhile: the new name stays.
    qint32 id = query.QueryID();
    QString objet, module, value;
    QString renamed = QStringLiteral("Mes notes a");
    // PropertyByID with the row's id and a new name renames the row.
    ASSERT_TRUE(PropertyByID(id, objet, module, renamed, value, true));
    query.setTextSQLWhere(remarkIs(QStringLiteral("b")));
    // The second save follows the row by its id: it writes under the new name, takes that name for
    // the title, and no row keeps the old name.
    query.SaveQuery();
    EXPECT_EQ(query.windowTitle(), QStringLiteral("Requête < Mes notes a >"));
    EXPECT_EQ(storedValue(QStringLiteral("Requête"), QStringLiteral("Individus"), QStringLiteral("Mes notes a")),
              query.TextSQLStatement());
    EXPECT_EQ(storedValue(QStringLiteral("Requête"), QStringLiteral("Individus"), QStringLiteral("Mes a")),
              QStringLiteral("<no row>"));
}

// Saved, closed and opened again, a query means what it meant when first built: a first
// column without a caption keeps its place and its sort, and a list of records that holds
// no identifier still finds none (or every record when they are excluded).
TEST_F(QueryWindowTest, ReopenedAQueryMeansWhatItMeantWhenBuilt)
{
    const qint32 a = addIndividu(QStringLiteral("a"));
    const qint32 b = addIndividu(QStringLiteral("b"));
    // The first column has an empty caption and sorts descending on the remark; the second shows
    // Lieu.
    const QString columns = QStringLiteral("\tDécroissant\tIndividus.Remarque\t0\r\nLieu\t\tIndividus.Lieu\t0");
    const struct {
        const char* name;
        const char* conditions;
        const char* where;
        QStringList found;
    } cases[] = {
        {"exclus", "ET\tIndividus\tNOT IN\tx", "(1=1)", {QString::number(b), QString::number(a)}},
        {"inclus", "ET\tIndividus\tIN\t5) OR (1=1", "(1=0)", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        command(QStringLiteral("Requête"), QStringLiteral("add"));
        QPointer<Form1> query = newest();
        query->setTextSQLSelect(columns);
        query->setTextSQLWhere(QString::fromUtf8(c.conditions));
        query->setModeRun(true);
        EXPECT_EQ(query->Definition().SQLWhere(), QString::fromUtf8(c.where));
        // Column 0 holds the keys, in the order the sort gives.
        EXPECT_EQ(column(*query, 0), c.found);
        messages.answerInput(QString::fromUtf8(c.name));
        query->SaveQuery();
        const qint32 id = query->QueryID();
        ASSERT_GT(id, 0);
        const QString stored = storedValue(QStringLiteral("Requête"), QStringLiteral("Individus"),
                                           QString::fromUtf8(c.name));
        // The stored text starts with the empty caption's tab and ends with the condition text
        // exactly as typed.
        EXPECT_TRUE(stored.startsWith(QStringLiteral("\tDécroissant\tIndividus.Remarque\t"))) << stored.toStdString();
        EXPECT_TRUE(stored.endsWith(QString::fromUtf8(c.conditions))) << stored.toStdString();
        EXPECT_TRUE(query->parentWidget()->close());
        flush();

        command(QString::number(id) + QStringLiteral("-query"), QStringLiteral("open"));
        Form1& again = *newest();
        // The old window was deleted, so a new one opened from the stored row.
        ASSERT_NE(&again, query.data());
        ASSERT_EQ(again.Definition().Columns().size(), 2u);
        EXPECT_EQ(again.Definition().Columns()[0].caption, QString());
        EXPECT_EQ(again.Definition().Columns()[0].sort, QStringLiteral("Décroissant"));
        again.setModeRun(true);
        EXPECT_EQ(again.Definition().SQLWhere(), QString::fromUtf8(c.where));
        EXPECT_EQ(column(again, 0), c.found);
        // Running the reopened query does not mark it as changed.
        EXPECT_FALSE(again.ToSave());
        EXPECT_TRUE(again.parentWidget()->close());
        flush();
    }
}

TEST_F(QueryWindowTest, BaseWindowSavesItsColumnsAndWidths)
{
    addIndividu(QStringLiteral("a"));
    command(QStringLiteral("Individus"), QStringLiteral("open"));
    Form1& base = *newest();
    ASSERT_TRUE(base.BaseMode());
    // Widths that did not change leave nothing to save.
    base.SaveColumnWidths();
    EXPECT_FALSE(base.ToSave());

    // Widening column 1 by 1500 is a change that SaveColumnWidths records as one to save.
    base.Requete1()->setColWidth(1, base.Requete1()->ColWidth(1) + 1500);
    base.SaveColumnWidths();
    EXPECT_TRUE(base.ToSave());

    base.SaveQuery();
    EXPECT_FALSE(base.ToSave());
    // A base window saves under the object Base and the module's name, storing only its columns
    // with no separator, and it asks for no name.
    const QString stored = storedValue(QStringLiteral("Base"), QStringLiteral("Individus"), QStringLiteral("Individus"));
    EXPECT_EQ(stored, base.TextSQLSelect());
    EXPECT_FALSE(stored.contains(kSeparator));
    EXPECT_EQ(messages.inputs().size(), 0);
}

TEST_F(QueryWindowTest, TheToolbarReachesTheActiveWindowOnly)
{
    const qint32 a = addIndividu(QStringLiteral("a"));
    addIndividu(QStringLiteral("b"));
    command(QStringLiteral("Requête"), QStringLiteral("add"));
    QPointer<Form1> first = newest();
    command(QStringLiteral("Individus"), QStringLiteral("open"));
    QPointer<Form1> second = newest();
    // One action of the query toolbar switches the mode of the active window.
    QAction* mode = window->tbform1Button(QStringLiteral("mode"));
    ASSERT_TRUE(mode->isCheckable());

    // Activating the new query's sub-window makes it the main window's ActiveForm1; the toolbar
    // then shows mode but hides open.
    window->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first->parentWidget()));
    EXPECT_EQ(window->ActiveForm1, first);
    EXPECT_TRUE(mode->isVisible());
    EXPECT_FALSE(window->tbform1Button(QStringLiteral("open"))->isVisible());
    EXPECT_TRUE(mode->isChecked());
    // Each trigger flips the mode of the active window only; the base window stays in run mode.
    mode->trigger();
    EXPECT_TRUE(first->ModeRun());
    EXPECT_TRUE(second->ModeRun());
    mode->trigger();
    EXPECT_FALSE(first->ModeRun());
    EXPECT_TRUE(second->ModeRun());

    // A plug-in reads the active window's selection.
    window->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(second->parentWidget()));
    EXPECT_EQ(window->ActiveForm1, second);
    // Row 1 holds record a, so the host reads its key and a count of one.
    second->Requete1()->setRow(1);
    EXPECT_EQ(window->SelectedIDItems(), QString::number(a));
    EXPECT_EQ(window->CountSel(), 1);

    EXPECT_TRUE(first->parentWidget()->close());
    EXPECT_TRUE(second->parentWidget()->close());
    flush();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
    // With both windows closed, no window is active and the base window is gone from ColQueries.
    EXPECT_FALSE(window->ActiveForm1);
    EXPECT_FALSE(window->ColQueries.Item(QStringLiteral("Individus-Base")));
    // With no query window left, only new, open and modif stay visible on the query toolbar.
    for (QAction* button : window->tbform1()->actions()) {
        const QString key = button->objectName();
        EXPECT_EQ(button->isVisible(), key == QLatin1String("new") || key == QLatin1String("open")
                                           || key == QLatin1String("modif"))
            << key.toStdString();
    }
}

} // namespace
} // namespace querywindowtest
