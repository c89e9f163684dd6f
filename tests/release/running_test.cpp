// The program on the sample base as main() starts it: quit by its file menu with every kind
// of window open, and run with its plug-ins' libraries missing. Quitting asks only the record
// editors with changes; the browsers go with the main window, without closing steps of
// their own.

#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "browsers/locality_browser.h"
#include "examples/sample_base.h"
#include "mapview/control/cartographie.h"
#include "query/components/result_grid.h"
#include "query/window/query_window.h"
#include "registry/module_loading.h"
#include "registry/record_editors.h"
#include "registry/host_services.h"
#include "registry/record_lookups.h"
#include "registry/registry_accessors.h"
#include "structure/window/structure_editor.h"
#include "walk_fixture.h"
#include "widgets/splitter_bar.h"

namespace releasetest {
namespace {

class Running : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base = folder.file(QStringLiteral("Demo.obx"));
        ASSERT_TRUE(MakeSampleBase(base));
    }

    // The program's start-up on the sample; given an add-ins folder, the main window shown
    // with that folder for the plug-ins, opening the base.
    void start(const QString& addins = QString())
    {
        wiring = std::make_unique<ProgramWiring>();
        user = std::make_unique<User>();
        window = std::make_unique<MDIForm1>();
        wiring->setDialogOwner(window.get());
        if (addins.isEmpty()) {
            window->MDIForm_Load({base});
        } else {
            window->show();
            SetAddinsFolder(addins);
            window->BaseFile = base;
            window->LoadDataBase();
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        settle();
    }

    void TearDown() override
    {
        if (FrmPopup* popup = FrmPopup::SharedIfLoaded())
            popup->Tag = QStringLiteral("UNLOAD");
        window.reset();
        user.reset();
        wiring.reset();
        TabAddins.clear();
        ColAddin.Clear();
        registry::OpenRecordEditors().Clear();
        SetAddinsFolder(QString());
    }

    // Opens a node's window from the main tree, as a double click does.
    QWidget* open(const QString& key)
    {
        if (!support::pickNode(*window->TreeView1(), key, true))
            return nullptr;
        return support::activeChild(*window->MdiArea());
    }

    // Runs the program's event loop with the quit entry clicked as its first event; the
    // loop's exit code, or -1 when a guard had to end a loop the quit left running.
    int quitThroughTheMenu()
    {
        QTimer::singleShot(0, window.get(), [this] { window->mnufichier()->trigger(); });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
        guard.start(30000);
        return QApplication::exec();
    }

    support::TempFolder folder;
    support::ScopedEnvironment config{"OMBREL_CONFIG_DIR", folder.path()};
    QString base;
    std::unique_ptr<ProgramWiring> wiring;
    std::unique_ptr<User> user;
    std::unique_ptr<MDIForm1> window;
};

TEST_F(Running, QuittingWithEveryWindowOpenEndsTheProgramWithoutAQuestion)
{
    ASSERT_NO_FATAL_FAILURE(start());
    QList<QPointer<QWidget>> opened;
    QStringList modules;
    for (const AddinInfo& slot : TabAddins)
        modules << slot.NomModule;
    ASSERT_GE(modules.size(), 5) << "the sample's plug-in modules";
    for (const QString& key : modules + QStringList{QStringLiteral("Taxons"), QString::fromUtf8("Localités"),
                                                    QStringLiteral("Botanistes")}) {
        QWidget* child = open(key);
        ASSERT_TRUE(child) << key.toStdString();
        opened << child;
    }

    // A record editor, from a double click on the first record of the individuals.
    auto* records = qobject_cast<Form1*>(opened.first().data());
    ASSERT_TRUE(records && records->Requete1());
    records->parentWidget()->setFocus();
    window->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(records->parentWidget()));
    QTableView* grid = records->Requete1()->MSGridRun();
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
    settle();
    ASSERT_EQ(registry::OpenRecordEditors().Count(), 1);
    QPointer<QWidget> editor = support::activeChild(*window->MdiArea());
    ASSERT_TRUE(editor);
    opened << editor;
    const qsizetype asked = user->messages.size();

    EXPECT_EQ(quitThroughTheMenu(), 0) << "the quit left the event loop running";
    settle();

    EXPECT_EQ(user->messages.mid(asked), QStringList()) << "nothing was left unsaved";
    EXPECT_FALSE(window->isVisible());
    for (const QPointer<QWidget>& child : opened)
        EXPECT_TRUE(!child || !child->isVisible()) << (child ? child->metaObject()->className() : "");
    EXPECT_EQ(registry::OpenRecordEditors().Count(), 0);
    EXPECT_FALSE(MainDB());
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->isVisible()) << top->metaObject()->className() << " " << top->windowTitle().toStdString();
}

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

