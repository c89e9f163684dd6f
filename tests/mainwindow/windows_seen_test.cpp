// Every kind of window, opened from the main window as a user opens it, and what the
// user sees of it: a usable size, no two lists painted over each other, no toolbar
// button pushed into an overflow while there is room, and every button showing a
// picture or a text and carrying a name for a screen reader.

#include <functional>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>
#include <QTableView>
#include "query/components/tree_grid.h"
#include "query/window/core/query_definition.h"
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include "examples/sample_base.h"
#include "mainwindow/about_box.h"
#include "mainwindow/program_wiring.h"
#include "mainwindow_fixture.h"
#include "support/main_window_clicks.h"
#include "query/components/bulk_replace.h"
#include "query/components/result_grid.h"
#include "query/window/query_window.h"
#include "recordeditor/record_editor.h"
#include "widgets/dialogs/frm_popup.h"
#include "widgets/fieldcontrols/search_combo.h"

namespace mainwindowtest {
namespace {

QString q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The frame a window is seen in: its MDI frame, or the window itself.
QWidget* frameOf(QWidget* window)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        return frame;
    return window;
}

// Lets the windows lay themselves out and paint.
void settle()
{
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
}

// What is wrong with a window as the user sees it; empty when nothing is. `share` is the
// least part of the work area's width and height that the window takes (0: a dialog,
// which only has to be no smaller than its layout's minimum).
QStringList faultsOf(QWidget* window, const QWidget* area, double share)
{
    QStringList faults;
    QWidget* frame = frameOf(window);
    const QSize size = frame->size();
    const QSize minimum = frame->minimumSizeHint().expandedTo(frame->minimumSize());
    if (size.width() < minimum.width() || size.height() < minimum.height())
        faults << QStringLiteral("size %1x%2 below its minimum %3x%4")
                      .arg(size.width()).arg(size.height()).arg(minimum.width()).arg(minimum.height());
    if (share > 0 && !frame->isMaximized()
        && (size.width() < share * area->width() || size.height() < share * area->height()))
        faults << QStringLiteral("size %1x%2 is less than %3 of the work area %4x%5")
                      .arg(size.width()).arg(size.height()).arg(share).arg(area->width()).arg(area->height());
    if (size.height() < 100 || size.width() < 100)
        faults << QStringLiteral("size %1x%2 is little more than a title bar").arg(size.width()).arg(size.height());

    // Lists and grids shown side by side, never one over another (a view inside another
    // is a part of it).
    QList<QAbstractItemView*> views;
    for (QAbstractItemView* view : frame->findChildren<QAbstractItemView*>()) {
        if (view->isVisibleTo(frame) && view->window() == frame->window())
            views << view;
    }
    for (int i = 0; i < views.size(); ++i) {
        for (int j = i + 1; j < views.size(); ++j) {
            QAbstractItemView* a = views[i];
            QAbstractItemView* b = views[j];
            if (a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            const QRect ra(a->mapTo(frame, QPoint(0, 0)), a->size());
            const QRect rb(b->mapTo(frame, QPoint(0, 0)), b->size());
            if (ra.intersects(rb))
                faults << QStringLiteral("%1 and %2 overlap").arg(a->objectName(), b->objectName());
        }
    }

    // A toolbar whose buttons do not fit shows its extension button.
    for (QToolBar* bar : frame->findChildren<QToolBar*>()) {
        if (!bar->isVisibleTo(frame))
            continue;
        for (QToolButton* extension : bar->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
            if (extension->isVisibleTo(frame))
                faults << QStringLiteral("toolbar %1 puts buttons in its overflow").arg(bar->objectName());
        }
    }

    for (QAbstractButton* button : frame->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(frame) || button->objectName() == QLatin1String("qt_toolbar_ext_button"))
            continue;
        const QString which = button->objectName().isEmpty() ? button->toolTip() : button->objectName();
        if (button->icon().isNull() && button->text().isEmpty())
            faults << QStringLiteral("button '%1' has neither picture nor text").arg(which);
        QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(button);
        const QString name = seen ? seen->text(QAccessible::Name).trimmed() : QString();
        if (name.isEmpty())
            faults << QStringLiteral("button '%1' (tip '%2') has no accessible name").arg(which, button->toolTip());
        // A button seen as a picture alone is named by its tip, not by a text nobody sees.
        auto* tool = qobject_cast<QToolButton*>(button);
        if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull()
            && !tool->toolTip().isEmpty() && name != tool->toolTip())
            faults << QStringLiteral("button '%1' reads '%2' instead of its tip '%3'").arg(which, name, tool->toolTip());
    }
    return faults;
}

// Whether the columns of a grid lie within its width, none beyond the right edge.
bool fitsItsWidth(const QTableView& grid)
{
    int total = 0;
    for (int c = 0; c < grid.model()->columnCount(); ++c)
        total += grid.columnWidth(c);
    return total <= grid.viewport()->width();
}

class WindowsSeen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString path = folder.file(QStringLiteral("Demo.obx"));
        ASSERT_TRUE(MakeSampleBase(path));
        wiring = std::make_unique<ProgramWiring>();
        window = std::make_unique<MDIForm1>();
        wiring->setDialogOwner(window.get());
        window->BaseFile = path;
        ASSERT_TRUE(window->LoadDataBase());
        window->resize(1024, 720);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override
    {
        if (FrmPopup* popup = FrmPopup::SharedIfLoaded())
            popup->Tag = QStringLiteral("UNLOAD");
        window.reset();
        wiring.reset();
        TabAddins.clear();
        ColAddin.Clear();
    }

    QTreeWidget& tree() { return *window->TreeView1(); }

    // Clicks the node of the main tree, then double clicks it when asked.
    void pickNode(const QString& key, bool open) { ASSERT_TRUE(support::pickNode(tree(), key, open)) << key.toStdString(); }

    static void clickButton(QToolBar* bar, QAction* action) { support::clickButton(bar, action); }

    // The widget of the active MDI window.
    QWidget* active() { return support::activeChild(*window->MdiArea()); }

    template <typename T>
    T* activeAs()
    {
        return dynamic_cast<T*>(active());
    }

    // The shown top-level window of a type, made after the main window.
    template <typename T>
    static T* shownWindow()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<T*>(top); found && found->isVisible())
                return found;
        }
        return nullptr;
    }

    support::TempFolder folder;
    support::ScopedEnvironment config{"OMBREL_CONFIG_DIR", folder.path()};
    support::ScriptedMessages messages;
    std::unique_ptr<ProgramWiring> wiring;
    std::unique_ptr<MDIForm1> window;
};

TEST_F(WindowsSeen, EveryWindowOpensUsableWithNothingHiddenOrPaintedOver)
{
    Form1* query = nullptr;
    recordeditor::Form7* editor = nullptr;
    recordeditor::Form7* saved = nullptr;
    // The wizard is modal: it is looked at while it shows, then closed.
    QStringList wizardFaults;
    bool wizardSeen = false;

    struct Row
    {
        const char* what;
        double share; // of the work area; 0 for a dialog
        std::function<QWidget*()> open;
    };
    const QList<Row> rows = {
        {"botanist browser", 0.4, [&] { pickNode(q("Botanistes"), true); return active(); }},
        {"taxon browser", 0.4, [&] { pickNode(q("Taxons"), true); return active(); }},
        {"locality browser", 0.4, [&] { pickNode(q("Localités"), true); return active(); }},
        {"base window", 0.4, [&] { pickNode(q("Individus"), true); return active(); }},
        {"query window, builder, page Champs", 0.4,
         [&]() -> QWidget* {
             pickNode(q("Requête"), false);
             clickButton(window->Toolbar2(), window->Toolbar2Button(QStringLiteral("add")));
             query = activeAs<Form1>();
             if (query) {
                 EXPECT_TRUE(fitsItsWidth(*query->MSFlexGrid1()));
             }
             return query;
         }},
        {"query window, builder, page Critères", 0.4,
         [&]() -> QWidget* {
             QTabBar* pages = query->TabStrip1();
             QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(1).center());
             settle();
             // The conditions are laid out to the page: the value column takes what
             // the others leave, and nothing lies beyond the right edge.
             const QTableView* grid = query->FlexGridH1()->MSFlexGrid1();
             EXPECT_TRUE(fitsItsWidth(*grid));
             EXPECT_GE(grid->columnWidth(treegrid::TreeGridCore::ColCaption + query::QueryDefinition::ColValue), 60);
             return query;
         }},
        {"query window, results", 0.4,
         [&]() -> QWidget* {
             query->Entry(QStringLiteral("mnuvue"), 0)->trigger();
             settle();
             return query;
         }},
        {"bulk-replace dialog", 0,
         [&]() -> QWidget* {
             query->Entry(QStringLiteral("mnuedition"), 7)->trigger();
             settle();
             return shownWindow<Form4>();
         }},
        {"record editor, new individual", 0.4,
         [&]() -> QWidget* {
             if (Form4* replace = shownWindow<Form4>())
                 replace->hide();
             pickNode(q("Individus"), false);
             clickButton(window->Toolbar2(), window->Toolbar2Button(QStringLiteral("add")));
             editor = activeAs<recordeditor::Form7>();
             // The value editor of the first field lies over the whole value cell.
             if (editor && editor->SearchCombo1()->isVisible()) {
                 const recordeditor::RecordFieldGrid* grid = editor->MSFlexGrid1();
                 const QRect cell = grid->visualRect(grid->model()->index(grid->currentRow(), 2));
                 EXPECT_EQ(editor->SearchCombo1()->geometry(), cell);
             } else {
                 ADD_FAILURE() << "the new individual's first field shows no value editor";
             }
             return editor;
         }},
        {"pop-up editor", 0,
         [&]() -> QWidget* {
             recordeditor::RecordFieldGrid* grid = editor->MSFlexGrid1();
             for (int row = 0; row < grid->rowCount(); ++row) {
                 if (grid->row(row).cells[1].text == q("Type Biologique")) {
                     QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                       grid->visualRect(grid->model()->index(row, 2)).center());
                     break;
                 }
             }
             settle();
             QToolButton* drop = editor->Picture2();
             if (!drop->isVisible())
                 return nullptr;
             QTest::mouseClick(drop, Qt::LeftButton);
             settle();
             return FrmPopup::SharedIfLoaded();
         }},
        {"entry wizard", 0,
         [&]() -> QWidget* {
             if (FrmPopup* popup = FrmPopup::SharedIfLoaded())
                 popup->hide();
             QTimer::singleShot(0, [&] {
                 settle();
                 if (auto* wizard = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                     wizardSeen = true;
                     wizardFaults = faultsOf(wizard, window->MdiArea(), 0);
                     wizard->reject();
                 }
             });
             editor->Button(QStringLiteral("wizard"))->trigger();
             settle();
             return nullptr;
         }},
        {"record editor, saved individual", 0.4,
         [&]() -> QWidget* {
             pickNode(q("Individus"), true);
             auto* base = activeAs<Form1>();
             if (!base)
                 return nullptr;
             QTableView* grid = base->Requete1()->MSGridRun();
             QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                                grid->visualRect(grid->model()->index(0, 1)).center());
             settle();
             saved = activeAs<recordeditor::Form7>();
             return saved;
         }},
        {"About box", 0,
         [&]() -> QWidget* {
             window->mnuhelp(2)->trigger();
             settle();
             return shownWindow<frmSplash>();
         }},
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QWidget* opened = row.open();
        if (QString(q(row.what)) == q("entry wizard")) {
            EXPECT_TRUE(wizardSeen);
            EXPECT_EQ(wizardFaults, QStringList());
            continue;
        }
        ASSERT_NE(opened, nullptr) << "the window did not open";
        EXPECT_TRUE(opened->isVisible());
        EXPECT_EQ(faultsOf(opened, window->MdiArea(), row.share), QStringList());
    }

    // Each editor's grid was fitted when first shown: its value column takes what the
    // other columns leave.
    ASSERT_TRUE(editor && saved);
    for (recordeditor::Form7* shown : {editor, saved}) {
        const recordeditor::RecordFieldGrid* grid = shown->MSFlexGrid1();
        int others = 0;
        for (int c : {0, 1, 3})
            others += grid->columnWidth(c);
        EXPECT_GE(grid->columnWidth(2), grid->viewport()->width() - others - 20) << shown->windowTitle().toStdString();
    }

    // A link to an identification shows the taxon it names.
    const recordeditor::RecordFieldGrid* grid = saved->MSFlexGrid1();
    QString current;
    for (int row = 0; row < grid->rowCount(); ++row) {
        if (grid->row(row).cells[1].text == q("Taxon courant"))
            current = grid->row(row).cells[2].text;
    }
    EXPECT_EQ(current, q("Quercus robur"));
}

} // namespace
} // namespace mainwindowtest
