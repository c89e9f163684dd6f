// The structure editor as a window: its opening from the base menu in the main window's
// place, its menus and toolbar, its splitters and layout, and its closing.
#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QStatusBar>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBar>

#include "common/colours_units.h"
#include "editing/fields.h"
#include "registry/record_editors.h"
#include "registry/registry_accessors.h"
#include "structure_editor_fixture.h"
#include "widgets/splitter_bar.h"

namespace structuretest {
namespace {

using desktop::vbCancel;
using desktop::vbNo;
using desktop::vbOK;

// A record editor holding unsaved changes, which asks as the real one does.
class ChangedEditor : public QWidget, public registry::RecordEditorWindow
{
public:
    explicit ChangedEditor(QWidget* parent) : QWidget(parent) {}
    QWidget* widget() override { return this; }
    void setEditorKey(const QString&) override {}
    bool EditItems(const QString&, const QString&, qint32) override { return true; }
    qint32 CurrentIndividu() override { return 0; }
    void Activate() override {}
    bool ToSave() override { return true; }
    bool SavedItem(bool, const QString&) override
    {
        return desktop::MsgBox(QStringLiteral("Voulez-vous enregistrez les modifications apportées ?"),
                               desktop::vbYesNoCancel + desktop::vbQuestion) != vbCancel;
    }
};

class ChangedEditors : public registry::RecordEditorFactory
{
public:
    registry::RecordEditorWindow* NewRecordEditor(QWidget* parent) override { return new ChangedEditor(parent); }
};

QStringList texts(const QList<QAction*>& actions)
{
    QStringList list;
    for (const QAction* action : actions)
        list << action->text();
    return list;
}

TEST_F(StructureEditorTest, OpensInTheMainWindowsPlace)
{
    const QRect place = window->geometry();
    QPixmap picture(16, 16);
    picture.fill(Qt::darkGreen);
    window->setWindowIcon(QIcon(picture));
    structure::Form12* editor = open();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->isWindow());
    EXPECT_EQ(editor->parentWidget(), window.get());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(editor->geometry(), place);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Ombrelys - Essai - < Structure >"));
    EXPECT_EQ(editor->windowIcon().cacheKey(), window->windowIcon().cacheKey());

    // The toolbar's buttons by key, with their captions.
    QStringList buttons;
    for (const QAction* action : editor->Toolbar1()->actions())
        buttons << action->data().toString() + QLatin1Char('=') + action->text();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("save=Enregistrer"), QStringLiteral("add=Nouveau"),
                                    QStringLiteral("delete=Supprimer"), QStringLiteral("icon=Icone"),
                                    QStringLiteral("up=Monter"), QStringLiteral("down=Descendre"),
                                    QStringLiteral("wizard=Interface")}));
    EXPECT_FALSE(editor->Toolbar1Button(QStringLiteral("icon"))->icon().isNull());

    // Only "&Fichier" is in the menu bar.
    ASSERT_EQ(editor->menuBar()->actions().size(), 1);
    EXPECT_EQ(editor->menuBar()->actions().first()->text(), QStringLiteral("&Fichier"));
    EXPECT_EQ(texts(editor->MenuFichier()->actions()),
              (QStringList{QStringLiteral("Enregistrer"), QStringLiteral("Exporter la structure"), QString(),
                           QStringLiteral("Fermer"), QStringLiteral("Quitter")}));

    // The add-field menu: one item per type but the link, its tag the type code.
    QStringList items;
    for (const QAction* item : editor->mnuadd())
        items << item->text() + QLatin1Char('=') + item->data().toString() + (item->isVisible() ? QString() : QStringLiteral(" hidden"));
    EXPECT_EQ(items, (QStringList{QStringLiteral("Taxon=15"), QStringLiteral("Botaniste=13"),
                                  QStringLiteral("Localité=14"), QStringLiteral("Longitude=1"),
                                  QStringLiteral("Latitude=2"), QStringLiteral("Image=8"), QStringLiteral("Date=7"),
                                  QStringLiteral("Oui/Non=4"), QStringLiteral("Nombre Entier=6"),
                                  QStringLiteral("Nombre Réel=5"), QStringLiteral("Texte court=3"),
                                  QStringLiteral("Texte Long=9"), QStringLiteral("Liste Simple=12"),
                                  QStringLiteral("Liste Multiple=11")}));
    EXPECT_EQ(editor->state().TypeCodes.size(), 15);

    // The root selected, its module list: the title row marked 100 and one row per slot.
    QTreeWidgetItem* root = editor->TreeView1()->currentItem();
    ASSERT_TRUE(root);
    EXPECT_EQ(NodeKey(root), QStringLiteral("Bases"));
    EXPECT_EQ(root->text(0), QStringLiteral("Essai"));
    EXPECT_TRUE(root->font(0).bold());
    EXPECT_TRUE(root->isExpanded());
    QTableWidget& list = *editor->MSFlexGrid2();
    EXPECT_EQ(list.rowCount(), 7);
    EXPECT_EQ(list.item(0, 0)->data(structure::kRowDataRole).toInt(), 100);
    QStringList titles;
    for (int column = 0; column < list.columnCount(); ++column)
        titles << list.item(0, column)->text();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Module"), QStringLiteral("Statut"), QStringLiteral("Nom DLL"),
                                   QStringLiteral("Version"), QStringLiteral("Enregistrements"),
                                   QStringLiteral("Elément"), QStringLiteral("Exemple abrégé")}));
    // The title row cannot be selected.
    EXPECT_FALSE(list.item(0, 0)->flags() & Qt::ItemIsSelectable);
    EXPECT_EQ(editor->ListColumnAlignment(3), 1);
    EXPECT_EQ(editor->Panel(QStringLiteral("nmodule"))->text(), QStringLiteral("Essai"));
    EXPECT_EQ(editor->Panel(QStringLiteral("nchamp"))->text(), QStringLiteral("6 module(s) définis"));
    // The list's selection makes the first row's module current.
    EXPECT_EQ(list.currentRow(), 1);
    EXPECT_EQ(editor->state().CurrentRow, 1);
    EXPECT_EQ(editor->state().CurrentModule, QStringLiteral("Individus"));
    EXPECT_EQ(editor->TabStrip1()->tabText(editor->TabIndex(QStringLiteral("module"))), QStringLiteral("Individus"));
    // Built-in modules are no user modules: nothing to delete, nothing saved yet.
    EXPECT_FALSE(editor->Toolbar1Button(QStringLiteral("delete"))->isEnabled());
    EXPECT_FALSE(editor->Toolbar1Button(QStringLiteral("save"))->isEnabled());
    EXPECT_TRUE(editor->Toolbar1Button(QStringLiteral("add"))->isEnabled());
    // The in-place editors wait hidden.
    for (const char* name : {"Text3", "Combo1", "Picture3"})
        EXPECT_FALSE(editor->Frame3()->findChild<QWidget*>(QString::fromLatin1(name))->isVisible()) << name;
    EXPECT_EQ(editor->Label3()->text(), QStringLiteral("Propriétés du Module <Individus>"));
}

// There is one editor: the base menu asked again brings it forward.
TEST_F(StructureEditorTest, OneEditorOnly)
{
    structure::Form12* editor = open();
    ASSERT_TRUE(editor);
    windows::ShowStructureEditor(window.get());
    EXPECT_EQ(service.Editor(), editor);
    EXPECT_EQ(window->findChildren<structure::Form12*>().size(), 1);
}

TEST_F(StructureEditorTest, NothingOpensWithoutABase)
{
    CloseBase();
    ASSERT_FALSE(MainDB());
    windows::ShowStructureEditor(window.get());
    EXPECT_FALSE(service.Editor());
    EXPECT_TRUE(window->isVisible());
}

// The editor's changes would leave the main window's record editors and query windows on
// dropped tables: they close first, and a record editor with changes is asked.
TEST_F(StructureEditorTest, ChildWindowsCloseBeforeItOpens)
{
    ChangedEditors editors;
    services::Installed<registry::RecordEditorFactory> installedEditors(&editors);
    window->NewRecordEditor(QStringLiteral("1-Individus"));
    ASSERT_EQ(registry::OpenRecordEditors().Count(), 1);
    // Another child window, as a browser is.
    window->MdiArea()->addSubWindow(new QWidget)->show();
    ASSERT_EQ(window->MdiArea()->subWindowList().size(), 2);

    const qsizetype asked = messages.messages().size();
    messages.answer(vbCancel);
    EXPECT_FALSE(open());
    EXPECT_EQ(messages.messages().size() - asked, 1);
    EXPECT_EQ(registry::OpenRecordEditors().Count(), 1);
    EXPECT_EQ(window->MdiArea()->subWindowList().size(), 2);
    EXPECT_TRUE(window->isVisible());

    messages.answer(vbNo);
    structure::Form12* editor = open();
    ASSERT_TRUE(editor);
    EXPECT_EQ(registry::OpenRecordEditors().Count(), 0);
    EXPECT_TRUE(window->MdiArea()->subWindowList().isEmpty());
}

// The closing in each case: whether the question comes, whether the registry is read
// again from the structure table (with its tables made only after a save), and whether
// the main tree is rebuilt: whenever the registry was read again, saved or not.
TEST_F(StructureEditorTest, ClosingReloadsTheRegistryOnlyAfterChanges)
{
    const struct
    {
        const char* name;
        bool changed;
        bool saved;
        int answer; // 0: no question expected
        bool closes;
        bool reloaded;
        bool tablesMade;
    } cases[] = {
        {"no change", false, false, 0, true, false, false},
        {"change, no", true, false, vbNo, true, true, false},
        {"change, cancel", true, false, vbCancel, false, false, false},
        {"saved", false, true, 0, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        structure::Form12* editor = open();
        ASSERT_TRUE(editor);
        // An edit of the registry in place, and a module the structure table gained.
        Cl_Editions& fields = *ModuleTabEdition(QStringLiteral("Carnet"));
        fields.Item(0)->setCaption(QStringLiteral("Modifiée"));
        {
            db::RecordsetPtr rows = MainDB()->OpenRecordset(registry::kStructureTable, db::dbOpenTable);
            addModuleRow(*rows, QStringLiteral("Nouveau"), 6, QStringLiteral("User"), cf_User);
            support::addUserFields(*rows, QStringLiteral("Nouveau"), {{"Note", ct_texte}}, 0);
        }
        if (c.changed)
            editor->state().ChangedModules = QStringList{QStringLiteral("Carnet")};
        editor->state().StructureSaved = c.saved;
        window->TreeView1()->topLevelItem(0)->setText(0, QStringLiteral("marque"));
        const QRect place(200, 150, 800, 600);
        editor->setGeometry(place);
        if (c.answer)
            messages.answer(c.answer);
        // The reload reports the module whose library is missing again.
        if (c.reloaded)
            messages.answer(vbOK);
        const qsizetype asked = messages.messages().size();

        editor->mnuend_Click(0);
        settle();

        EXPECT_EQ(messages.messages().size() - asked, (c.answer ? 1 : 0) + (c.reloaded ? 1 : 0));
        if (c.answer) {
            const desktop::MessageRequest& question = messages.messages().at(asked);
            EXPECT_EQ(question.prompt,
                      QStringLiteral("Voulez-vous enregistrer les modifications apportées à la structure de la base ?"));
            EXPECT_EQ(question.title, QStringLiteral("Ombrelys"));
        }
        EXPECT_EQ(service.Editor() == nullptr, c.closes);
        EXPECT_EQ(window->isVisible(), c.closes);
        const QString caption = ModuleTabEdition(QStringLiteral("Carnet"))->Item(0)->Caption();
        EXPECT_EQ(caption, c.reloaded ? QStringLiteral("Remarque") : QStringLiteral("Modifiée"));
        EXPECT_EQ(ModuleExists(QStringLiteral("Nouveau")), c.reloaded);
        EXPECT_EQ(bool(MainDB()->FindTableDef(QStringLiteral("Nouveau"))), c.tablesMade);
        EXPECT_EQ(window->TreeView1()->topLevelItem(0)->text(0),
                  c.reloaded ? QStringLiteral("Essai") : QStringLiteral("marque"));
        if (c.closes) {
            EXPECT_EQ(window->geometry(), place);
        } else {
            // The editor stays with its changes; it then closes without them.
            EXPECT_TRUE(editor->HasChanges());
            messages.answer(vbNo).answer(vbOK);
            editor->close();
            settle();
        }
        // Back to the stored structure for the next case (the last one makes the table).
        MainDB()->Execute(QStringLiteral("DELETE FROM RVTableDefs WHERE NomModule = \"Nouveau\""), db::dbFailOnError);
        messages.answer(vbOK);
        LoadModules(false);
        window->LoadAddinGDI();
    }
}

// "Quitter" closes the editor, then the main window.
TEST_F(StructureEditorTest, QuitClosesTheMainWindowToo)
{
    structure::Form12* editor = open();
    ASSERT_TRUE(editor);
    editor->mnuend_Click(1);
    settle();
    EXPECT_FALSE(service.Editor());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(MainDB());
}

// Drags a splitter with the given button to `offset` pixels from its left (or top) edge.
void drag(SplitterBar& bar, int offset, Qt::MouseButton button = Qt::LeftButton)
{
    const QPoint end = bar.orientation() == Qt::Vertical ? QPoint(offset, 1) : QPoint(1, offset);
    QTest::mousePress(&bar, button, {}, QPoint(0, 0));
    QMouseEvent move(QEvent::MouseMove, end, bar.mapToGlobal(end), Qt::NoButton, button, Qt::NoModifier);
    QCoreApplication::sendEvent(&bar, &move);
    QTest::mouseRelease(&bar, button, {}, end);
}

TEST_F(StructureEditorTest, SplittersStopAtTheirBounds)
{
    structure::Form12* editor = open();
    ASSERT_TRUE(editor);
    editor->resize(1000, 700);
    QCoreApplication::processEvents();
    const structure::StructureLayout& layout = editor->layout();
    const int width = layout.innerWidth;
    const int height = layout.innerHeight;
    ASSERT_GT(width, 6000);
    ASSERT_GT(height, 6000);
    const double perPixelX = TwipsPerPixelX();
    const double perPixelY = TwipsPerPixelY();
    // The pixel offset that brings the splitter nearest to a position in twips, from the
    // side given (-1 below, +1 above).
    const auto offsetX = [&](int twips, int side) {
        const double exact = (twips - layout.vslider.left) / perPixelX;
        return side < 0 ? int(std::floor(exact)) : int(std::ceil(exact));
    };
    const auto offsetY = [&](int twips, int side) {
        const double exact = (twips - layout.hslider.top) / perPixelY;
        return side < 0 ? int(std::floor(exact)) : int(std::ceil(exact));
    };

    // Beyond a bound nothing moves; at the bound it moves, and the layout follows.
    const int left = layout.vslider.left;
    drag(*editor->VSlider(), offsetX(1500, -1) - 1);
    EXPECT_EQ(layout.vslider.left, left);
    drag(*editor->VSlider(), offsetX(1500, +1));
    const int nearLeft = layout.vslider.left;
    EXPECT_GE(nearLeft, 1500);
    EXPECT_LT(nearLeft, 1500 + perPixelX);
    EXPECT_EQ(layout.tree.width, nearLeft);
    EXPECT_EQ(editor->TreeView1()->width(), TwipsToPixelsX(nearLeft));
    drag(*editor->VSlider(), offsetX(width - 1500, +1) + 1);
    EXPECT_EQ(layout.vslider.left, nearLeft);
    drag(*editor->VSlider(), offsetX(width - 1500, -1));
    EXPECT_LE(layout.vslider.left, width - 1500);
    EXPECT_GT(layout.vslider.left, width - 1500 - perPixelX);
    EXPECT_EQ(layout.list.left, layout.vslider.left + layout.vslider.width);
    // Only the left button drags.
    const int right = layout.vslider.left;
    drag(*editor->VSlider(), -200, Qt::RightButton);
    EXPECT_EQ(layout.vslider.left, right);

    const int top = layout.hslider.top;
    drag(*editor->HSlider(), offsetY(1500, -1) - 1);
    EXPECT_EQ(layout.hslider.top, top);
    drag(*editor->HSlider(), offsetY(height - 3500, +1) + 1);
    EXPECT_EQ(layout.hslider.top, top);
    drag(*editor->HSlider(), offsetY(height - 3500, -1));
    EXPECT_LE(layout.hslider.top, height - 3500);
    EXPECT_GT(layout.hslider.top, height - 3500 - perPixelY);
    EXPECT_EQ(layout.list.height, layout.hslider.top - layout.vslider.top);
    EXPECT_EQ(layout.tabs.top, layout.hslider.top + layout.hslider.height);
    drag(*editor->HSlider(), offsetY(1500, +1));
    EXPECT_GE(layout.hslider.top, 1500);
    EXPECT_LT(layout.hslider.top, 1500 + perPixelY);
}

// A window made very small keeps every part at a size it can have, and lays out again
// once it grows.
TEST_F(StructureEditorTest, VerySmallWindowLaysOutWithoutNegativeSizes)
{
    structure::Form12* editor = open();
    ASSERT_TRUE(editor);
    editor->resize(60, 40);
    QCoreApplication::processEvents();
    const structure::StructureLayout& layout = editor->layout();
    for (const structure::Box* box : {&layout.vslider, &layout.hslider, &layout.tree, &layout.list, &layout.tabs,
                                      &layout.frame, &layout.note, &layout.label, &layout.properties}) {
        EXPECT_GE(box->width, 0);
        EXPECT_GE(box->height, 0);
        EXPECT_GE(box->top, 0);
    }
    editor->resize(900, 650);
    QCoreApplication::processEvents();
    EXPECT_EQ(layout.innerWidth, PixelsToTwipsX(editor->centralWidget()->width()));
    EXPECT_EQ(layout.vslider.height, layout.innerHeight - layout.statusHeight - layout.toolbarHeight);
    EXPECT_EQ(editor->MSFlexGrid2()->geometry().right() + 1, editor->centralWidget()->width());
}

} // namespace
} // namespace structuretest
