// An imported base as the program opens it afterwards: the two new modules in the main
// tree, and an imported individual in a record editor with the records the import hung
// below it.

#include <gtest/gtest.h>

#include <functional>

#include <QTreeWidget>

#include "import/old_base.h"
#include "mainwindow/main_window.h"
#include "older_records_fixture.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "recordeditor/record_editor.h"
#include "recordeditor/record_tree.h"
#include "registry/record_editors.h"
#include "registry/record_lookups.h"
#include "registry/host_services.h"
#include "session/base_context.h"
#include "support/open_base.h"
#include "widgets/tree_helpers.h"

namespace {

using olderrecords::s;

// Every node of a tree as "key|text", two blanks of indent per level.
QStringList nodesOf(const QTreeWidget& tree)
{
    QStringList lines;
    // walk is a std::function rather than a plain lambda so that it can call itself. It writes
    // each node before its children, depth first, so every child line follows its parent's line in
    // the list.
    const std::function<void(const QTreeWidgetItem*, int)> walk = [&](const QTreeWidgetItem* node, int depth) {
        // The indent is twice the depth: a top-level node gets none and its children get two
        // blanks. So "  Collections|Collections < 2 >" matches only a node one level below a
        // top-level one.
        lines << QString(depth * 2, u' ') + NodeKey(node) + u'|' + node->text(0);
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), depth + 1);
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        walk(tree.topLevelItem(i), 0);
    return lines;
}

// Returns the key that the imported base gave to the row of `table` whose IDKRX holds the older
// key. The table name fills both the column "ID <table>" and the table, so `table` must name both.
QString newKey(const QString& table, int older)
{
    // The query runs on MainDB(), so the base must already be loaded in the window. Every call
    // below comes after LoadDataBase.
    db::RecordsetPtr set = MainDB()->OpenRecordset(QStringLiteral("SELECT [ID %1] FROM [%1] WHERE IDKRX = %2").arg(table).arg(older),
                                                   db::dbOpenDynaset);
    // Only the first matching row is read. An empty QString means no row holds that older key.
    return set->IsEOF() ? QString() : set->Fields(0).Value().toString();
}

TEST(ImportedBase, OpensWithItsModulesAndAnIndividualWithItsRecords)
{
    support::OpenBase base(QStringLiteral("base.obx"), support::Plugins::Program);
    ASSERT_TRUE(base.opened());
    // As the base menu does: the base closed, imported into, and opened again.
    BaseContext::current().close();
    // The older base is built from the fixture's tables. ImportIntoCopy then imports it into
    // base.path() with the fixture's importers, while the base is closed.
    const std::unique_ptr<OldBase> old = support::stagingBase(olderrecords::olderTables());
    const import::ImportOutcome outcome = import::ImportIntoCopy(base.path(), *old, olderrecords::importers());
    ASSERT_TRUE(outcome.replaced) << outcome.reason.toStdString();
    // The replaced base is loaded again in the same window, so the tree and MainDB read what the
    // import wrote.
    ASSERT_TRUE(base.window().LoadDataBase());

    const QStringList tree = nodesOf(*base.window().TreeView1());
    // The expected node lines are written in nodesOf's "key|text" form. The two leading blanks
    // place each node one level below a top-level node.
    for (const char* node : {"  Collections|Collections < 2 >", "  Observations|Observations < 7 >"})
        EXPECT_TRUE(tree.contains(s(node))) << node << "\n" << tree.join(u'\n').toStdString();

    recordeditor::RecordEditorFactory editors;
    // `installed` is declared after `editors`, so it is destroyed first and never outlives the
    // factory it was given.
    const services::Installed<registry::RecordEditorFactory> installed{&editors};
    // Older individual 50 is looked up under the key the import gave it.
    const QString individual = newKey(s("Individus"), 50);
    ASSERT_TRUE(ShowObjectProperties(s("Individus"), individual, 0));
    // Exactly one editor must be open, so Item(0) is the one just shown.
    ASSERT_EQ(registry::OpenRecordEditors().Count(), 1);
    // The dynamic_cast gives null if the open editor is of another type, and the next assertion
    // stops the test there.
    auto* editor = dynamic_cast<recordeditor::Form7*>(registry::OpenRecordEditors().Item(0));
    ASSERT_TRUE(editor);
    const recordeditor::RecordTree& records = *editor->TreeView1();
    // Record-tree nodes are keyed as the new key, a dash, then the table name, for example "<key
    // of Herbiers 300>-Herbiers".
    const QString specimen = newKey(s("Herbiers"), 300) + s("-Herbiers");
    ASSERT_TRUE(records.Node(specimen)) << nodesOf(records).join(u'\n').toStdString();
    // A node that is missing yields nullptr in place of a parent, so the expectation fails with
    // the tree dump instead of dereferencing null.
    for (const QString& key : {newKey(s("Déterminations"), 200) + s("-Déterminations"), newKey(s("Inventaires"), 50) + s("-Inventaires"),
                               newKey(s("Inventaires"), 51) + s("-Inventaires"), newKey(s("Images"), 300) + s("-Images"),
                               newKey(s("Observations"), 300) + s("-Observations")})
        EXPECT_EQ(records.Node(key) ? records.Node(key)->parent() : nullptr, records.Root()) << key.toStdString() << "\n"
                                                                                           << nodesOf(records).join(u'\n').toStdString();
    // Made on the specimen: below it, as is the collection of the same observation.
    for (const QString& key : {newKey(s("Déterminations"), 201) + s("-Déterminations"), newKey(s("Collections"), 300) + s("-Collections")})
        EXPECT_EQ(records.Node(key) ? records.Node(key)->parent() : nullptr, records.Node(specimen)) << key.toStdString() << "\n"
                                                                                                   << nodesOf(records).join(u'\n').toStdString();
    // The open editors are cleared before `installed` and `editors` go out of scope at the end of
    // the test.
    registry::OpenRecordEditors().Clear();
}

} // namespace
