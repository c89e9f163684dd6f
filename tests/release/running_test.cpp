// The program on the sample base as main() starts it: run with its plug-ins' libraries
// missing, and its locality browser opened from the main tree.

#include <QHeaderView>
#include <QMdiArea>
#include <QTableWidget>

#include "browsers/locality_browser.h"
#include "mapview/control/cartographie.h"
#include "registry/record_lookups.h"
#include "registry/registry_accessors.h"
#include "running_fixture.h"
#include "structure/window/structure_editor.h"
#include "widgets/splitter_bar.h"

namespace releasetest {
namespace {

// The plug-ins' modules of a missing library stay in the main tree with their records, all
// locked; the structure editor shows them and their fields grey, and the other modules not.
TEST_F(Running, ModulesOfAMissingLibraryAreLockedAndGreyInTheStructureEditor)
{
    support::TempFolder emptyAddins;
    ASSERT_NO_FATAL_FAILURE(start(emptyAddins.path()));
    const QStringList plugIns = {QStringLiteral("Herbiers"), QStringLiteral("Images"), QStringLiteral("Inventaires")};
    for (const QString& module : plugIns) {
        SCOPED_TRACE(module.toStdString());
        EXPECT_TRUE(ModuleLockable(module));
        EXPECT_TRUE(FindNode(*window->TreeView1(), module));
        EXPECT_TRUE(IsRecordLocked(module, 1));
    }
    EXPECT_FALSE(IsRecordLocked(QStringLiteral("Individus"), 1));

    window->mnubase(4)->trigger();
    settle();
    structure::Form12* editor = shown<structure::Form12>(*window);
    ASSERT_TRUE(editor);
    const QColor grey(128, 128, 128);
    QTreeWidgetItem* modules = FindNode(*editor->TreeView1(), QStringLiteral("Bases"));
    ASSERT_TRUE(modules);
    for (int i = 0; i < modules->childCount(); ++i) {
        QTreeWidgetItem* module = modules->child(i);
        SCOPED_TRACE(module->text(0).toStdString());
        const bool missing = plugIns.contains(module->text(0));
        EXPECT_EQ(module->foreground(0).color() == grey, missing);
        for (int field = 0; field < module->childCount(); ++field)
            EXPECT_EQ(module->child(field)->foreground(0).color() == grey, missing) << module->child(field)->text(0).toStdString();
    }
    editor->close();
    settle();
}

// The locality browser opened from the main tree keeps its bar where it was placed: the
// grid of sub-localities above it shows its rows, the map pane fills the rest; the window
// made smaller and larger again leaves the bar where it was.
TEST_F(Running, TheLocalityBrowserOpensWithItsGridAndItsMap)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(support::pickNode(*window->TreeView1(), QString::fromUtf8("Localités"), true));
    auto* browser = qobject_cast<Form9*>(support::activeChild(*window->MdiArea()));
    ASSERT_TRUE(browser);
    QWidget* frame = browser->parentWidget();
    const int placed = browser->HSlider()->y();
    const int row = browser->MSFlexGrid1()->verticalHeader()->defaultSectionSize();
    EXPECT_GE(placed, 4 * row) << "the bar was pushed up to the grid's header";
    EXPECT_EQ(browser->MSFlexGrid1()->height(), placed);
    EXPECT_EQ(browser->Cartographie1()->y(), placed + browser->HSlider()->height());
    EXPECT_GE(browser->Cartographie1()->height(), 200);

    const QSize opened = frame->size();
    frame->resize(opened.width(), 120);
    settle();
    frame->resize(opened);
    settle();
    EXPECT_EQ(browser->HSlider()->y(), placed);
    EXPECT_EQ(browser->MSFlexGrid1()->height(), placed);
}

} // namespace
} // namespace releasetest

