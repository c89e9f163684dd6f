// The locality browser on a real base: a fresh window at the world, the history, the
// parent command, the grid of sub-localities with its coordinates, kept current by the
// model's notifications, the copy, the drag text and the export.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHelpEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QStatusBar>
#include <QComboBox>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "common/file_dialog.h"
#include "editing/field.h"
#include "editing/field_services.h"
#include "localities/locality_model.h"
#include "browsers/locality_browser.h"
#include "browsers/locality_windows.h"
#include "platform/db/database.h"
#include "registry/host_services.h"
#include "session/base_context.h"
#include "session/shared_models.h"
#include "support/chosen_file.h"
#include "support/fake_browser_host.h"
#include "support/chosen_colours.h"
#include "support/context_base.h"
#include "mapview/control/cartographie.h"
#include "models/model_services.h"
#include "platform/desktop/message_service.h"
#include "support/scripted_messages.h"
#include "widgets/grids/grid_wrapper.h"
#include "widgets/fieldcontrols/locality_tree.h"
#include "widgets/splitter_bar.h"

namespace {

class LocalityBrowserTest : public ::testing::Test
{
protected:
    // The tree built here: Massif nord at the top with altitude 1200, Vallée under it, Placette 3
    // under Vallée, Bois at the top, and one map; every locality gets the same coordinates.
    void SetUp() override
    {
        ASSERT_TRUE(base.opened());
        massif = addLocality("Massif nord", 0, 1200);
        vallee = addLocality("Vallée", massif);
        placette = addLocality("Placette 3", vallee);
        bois = addLocality("Bois", 0);
        addLocality("Carte IGN", -1);
        host.area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.area));
        windows.ShowLocalityBrowser(QString::fromUtf8("Base < Localités >"));
        browser = windows.Browser();
        ASSERT_NE(browser, nullptr);
        // The area is made active so the focus tests' setFocus calls take effect, focus being
        // given only within the active window.
        host.area.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host.area));
    }

    // The model whose notifications the browser follows; tests change the table behind it and emit
    // those notifications themselves.
    Cl_Localite& model() const { return BaseContext::current().sharedModels()->SharedLocalite(); }

    // A locality under a parent (0: the top; -1: a map), with its path and full name.
    qint32 addLocality(const char* name, qint32 parent, QVariant altitude = QVariant())
    {
        db::RecordsetPtr rows = MainDB()->OpenRecordset(QString::fromUtf8("Localités"), db::dbOpenTable);
        rows->AddNew();
        const qint32 id = rows->Fields(0).Value().toInt();
        QString path = QString::number(id);
        if (parent > 0)
            path = paths.value(parent) + u'/' + path;
        rows->Fields(QString::fromUtf8("Localité")).setValue(QString::fromUtf8(name));
        rows->Fields(QStringLiteral("LongDD")).setValue(1.5);
        rows->Fields(QStringLiteral("LatDD")).setValue(-2.25);
        if (!altitude.isNull())
            rows->Fields(QStringLiteral("Altitude")).setValue(altitude);
        if (parent >= 0)
            rows->Fields(QStringLiteral("CodeRegion")).setValue(path);
        rows->Fields(QStringLiteral("Nom Entier")).setValue(QString::fromUtf8(name));
        rows->Fields(QStringLiteral("ID Type")).setValue(parent < 0 ? -1 : int(path.count(u'/')));
        rows->Update();
        paths.insert(id, path);
        return id;
    }
    // Writes straight to the table, without the model, so the browser sees the change only through
    // a notification the test emits.
    void execute(const QString& sql) { MainDB()->Execute(sql); }

    QTableWidget& grid() const { return *browser->MSFlexGrid1(); }
    cl_MSFlexgrid& wrapper() const { return *browser->clMsFlexGrid1(); }
    // A row without an item in that column reads as an empty string.
    QStringList column(int col) const
    {
        QStringList texts;
        for (int r = 0; r < grid().rowCount(); ++r)
            texts << (grid().item(r, col) ? grid().item(r, col)->text() : QString());
        return texts;
    }
    // Setting the browser's current value moves it to that locality, as a user's choice would.
    void choose(qint32 id) { browser->cled()->setValue(Variant(int(id))); }
    void trigger(const char* key) { host.button(key)->trigger(); }
    // Events are processed so the focus change reaches the browser before its focus state is
    // checked.
    void focusGrid()
    {
        grid().setFocus();
        QApplication::processEvents();
        ASSERT_FALSE(browser->TreeHasFocus());
    }
    void focusPanel()
    {
        browser->Localites1()->TreeView1()->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(browser->TreeHasFocus());
    }

    support::ContextBase base;
    support::ScriptedMessages messages;
    support::FakeBrowserHost host;
    LocalityWindows windows;
    Form9* browser = nullptr;
    QHash<qint32, QString> paths;
    qint32 massif = 0, vallee = 0, placette = 0, bois = 0;
};

TEST_F(LocalityBrowserTest, AFreshBrowserStandsAtTheWorldAndListsTheTopLevel)
{
    EXPECT_EQ(browser->windowTitle(), QString::fromUtf8("Base < Localités >"));
    // Only the world is in the history: position 0 and highest index 0.
    EXPECT_EQ(browser->History().HistoryPos(), 0);
    EXPECT_EQ(browser->History().UpperIndex(), 0);
    for (const char* key : {"prev", "suiv", "parent"})
        EXPECT_FALSE(host.enabled(key)) << key;
    for (const char* key : {"add", "parent", "delete", "edit", "suiv", "prev"})
        EXPECT_TRUE(host.visible(key)) << key;
    EXPECT_EQ(browser->PanelText(QStringLiteral("objet")), QStringLiteral("Monde"));
    // Two sub-localities at the world, Massif nord and Bois; the map is not counted.
    EXPECT_EQ(browser->PanelText(QStringLiteral("liste")), QString::fromUtf8("2 sous-localité(s)"));
    EXPECT_EQ(browser->Localites1()->ClParent(), browser->cled());
    // The map below the grid, set up for the browser, showing the world.
    Cartographie* map = browser->Cartographie1();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(browser->HSlider()->isVisible());
    // The grid ends above the map's top edge.
    EXPECT_LT(grid().geometry().bottom(), map->geometry().top());
    EXPECT_TRUE(map->PointVisible());
    EXPECT_TRUE(map->ShowSelection);
    EXPECT_EQ(map->state().points.MinSize, 8);
    EXPECT_EQ(map->PointForeColor(), QColor(0, 0, 255));
    EXPECT_EQ(map->PointSelectedColor(), QColor(0, 255, 255));
    EXPECT_TRUE(map->AllowAddLocalite);
    EXPECT_EQ(map->IDCarte(), 0);
    EXPECT_EQ(map->ImageCombo1()->currentText(), QStringLiteral("Monde"));
    EXPECT_TRUE(browser->MenuItem(QStringLiteral("mnucolsel"), 0)->isEnabled());

    // Top-level localities only, sorted by name; the map is left out.
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("Bois"), QStringLiteral("Massif nord")}));
    editing::CoordinateConversions* texts = editing::coordinateConversions();
    ASSERT_NE(texts, nullptr);
    // The expected texts come from the same conversions the browser uses, so the check does not
    // depend on their format.
    EXPECT_EQ(column(1), (QStringList{texts->LongDDToDMS(1.5), texts->LongDDToDMS(1.5)}));
    EXPECT_EQ(column(2), (QStringList{texts->LatDDToDMS(-2.25), texts->LatDDToDMS(-2.25)}));
    // A Null altitude or GPS reference leaves its cell empty.
    EXPECT_EQ(column(3), (QStringList{QString(), QStringLiteral("1200")}));
    EXPECT_EQ(column(4), (QStringList{QString(), QString()}));
    const QStringList headers = {QString::fromUtf8("Localité"), QStringLiteral("Longitude"), QStringLiteral("Latitude"),
                                 QStringLiteral("Altitude"), QString::fromUtf8("Référence GPS")};
    for (int c = 0; c < headers.size(); ++c) {
        EXPECT_EQ(grid().horizontalHeaderItem(c)->text(), headers.at(c));
        // Each header is also the text of the sort entry at the same index.
        EXPECT_EQ(browser->MenuItem(QStringLiteral("mnusort"), c)->text(), headers.at(c));
    }
}

TEST_F(LocalityBrowserTest, BackTwiceThenANewChoiceDropsTheForwardEntries)
{
    choose(massif);
    EXPECT_EQ(column(0), (QStringList{QString::fromUtf8("Vallée")}));
    choose(vallee);
    choose(placette);
    // The history is world, Massif, Vallée, Placette; two steps back land on Massif with forward
    // enabled.
    trigger("prev");
    trigger("prev");
    EXPECT_EQ(browser->CurrentLocality(), massif);
    EXPECT_TRUE(host.enabled("suiv"));
    EXPECT_TRUE(browser->MenuItem(QStringLiteral("mnureach"), 1)->isEnabled());
    // A new choice at position 1 drops Vallée and Placette and appends Bois.
    choose(bois);
    EXPECT_EQ(browser->History().Entries(), (QList<qint32>{0, massif, bois}));
    EXPECT_FALSE(host.enabled("suiv"));
    // Bois has no sub-localities, so its grid is empty.
    EXPECT_TRUE(grid().rowCount() == 0);
    // Back to where the user was: a move onto the current locality records nothing, and
    // the next real choice is recorded.
    browser->mnureach_Click(0);
    EXPECT_EQ(browser->CurrentLocality(), massif);
    trigger("suiv");
    trigger("suiv");
    choose(vallee);
    EXPECT_EQ(browser->History().Entries(), (QList<qint32>{0, massif, bois, vallee}));
}

TEST_F(LocalityBrowserTest, ParentOnATopLevelLocalityReturnsToTheWorldWithItSelected)
{
    choose(massif);
    EXPECT_TRUE(host.enabled("parent"));
    // From a top-level locality the parent is the world, which opens with the locality it came
    // from selected, so the list panel shows that name.
    trigger("parent");
    EXPECT_EQ(browser->CurrentLocality(), 0);
    EXPECT_EQ(wrapper().KeySelected(), QString::number(massif));
    EXPECT_FALSE(host.enabled("parent"));
    EXPECT_EQ(browser->PanelText(QStringLiteral("liste")), QStringLiteral("Massif nord"));
}

TEST_F(LocalityBrowserTest, ADoubleClickedRowBecomesTheCurrentLocality)
{
    // RowIDItem gives a 1-based row, hence the minus one; the row is scrolled into view and
    // clicked so the double click lands on a selected row.
    const int row = wrapper().RowIDItem(massif, 1) - 1;
    ASSERT_GE(row, 0);
    grid().scrollTo(grid().model()->index(row, 0));
    const QPoint at = grid().visualRect(grid().model()->index(row, 0)).center();
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(grid().rowAt(at.y()), row);
    QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(browser->CurrentLocality(), massif);
    EXPECT_EQ(column(0), (QStringList{QString::fromUtf8("Vallée")}));
}

TEST_F(LocalityBrowserTest, TheModelsNotificationsKeepTheGridCurrent)
{
    // A new top-level locality gets its row at once, at the bottom, unsorted.
    const qint32 alpes = addLocality("Alpes", 0);
    emit model().Change(alpes);
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("Bois"), QStringLiteral("Massif nord"), QStringLiteral("Alpes")}));

    // Moving the only row away empties the grid.
    choose(vallee);
    ASSERT_EQ(grid().rowCount(), 1);
    // Placette 3 is moved under Bois in the table; its Change notification removes it from
    // Vallée's grid, which held only that row.
    execute(QStringLiteral("UPDATE [Localités] SET [CodeRegion]='%1/%2' WHERE [ID Localités]=%2")
                .arg(paths.value(bois))
                .arg(placette));
    emit model().Change(placette);
    EXPECT_EQ(grid().rowCount(), 0);

    // A bulk change locks the window, which then reloads once.
    choose(0);
    emit model().Refresh(false);
    EXPECT_TRUE(browser->cled()->Locked());
    execute(QStringLiteral("DELETE FROM [Localités] WHERE [ID Localités]=%1").arg(alpes));
    browser->ReloadGrid();
    EXPECT_EQ(grid().rowCount(), 3); // locked: nothing reloaded
    emit model().Refresh(true);
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("Bois"), QStringLiteral("Massif nord")}));

    // A Delete notification removes its row even though the table still holds Bois.
    emit model().Delete(bois);
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("Massif nord")}));
}

// The status's count of sub-localities follows the rows that the notifications add and
// remove, without a reload.
TEST_F(LocalityBrowserTest, TheStatusCountFollowsTheRowsOfTheNotifications)
{
    // Each Change that adds a sub-locality raises the count by one, with no reload.
    const auto liste = [&] { return browser->PanelText(QStringLiteral("liste")); };
    choose(massif);
    EXPECT_EQ(liste(), QString::fromUtf8("1 sous-localité(s)"));
    const qint32 combe = addLocality("Combe", massif);
    emit model().Change(combe);
    EXPECT_EQ(liste(), QString::fromUtf8("2 sous-localité(s)"));
    const qint32 lande = addLocality("Lande", massif);
    emit model().Change(lande);
    ASSERT_EQ(grid().rowCount(), 3);
    EXPECT_EQ(liste(), QString::fromUtf8("3 sous-localité(s)"));

    // Moved elsewhere, then deleted.
    execute(QStringLiteral("UPDATE [Localités] SET [CodeRegion]='%1/%2' WHERE [ID Localités]=%2")
                .arg(paths.value(bois))
                .arg(lande));
    emit model().Change(lande);
    EXPECT_EQ(liste(), QString::fromUtf8("2 sous-localité(s)"));
    // Each deletion is done in the table before its notification, as a real deletion would be.
    execute(QStringLiteral("DELETE FROM [Localités] WHERE [ID Localités]=%1").arg(combe));
    emit model().Delete(combe);
    EXPECT_EQ(liste(), QString::fromUtf8("1 sous-localité(s)"));
    execute(QStringLiteral("DELETE FROM [Localités] WHERE [ID Localités]=%1").arg(vallee));
    emit model().Delete(vallee);
    EXPECT_EQ(grid().rowCount(), 0);
    // With no rows left the panel is empty rather than showing a count of zero.
    EXPECT_EQ(liste(), QString());
}

TEST_F(LocalityBrowserTest, CopyFollowsTheFocusAndTheDragCarriesTheSelectedKeys)
{
    // With the panel focused at the world there is nothing to copy, so the clipboard keeps its
    // text; on Vallée the copy is its name.
    focusPanel();
    QApplication::clipboard()->setText(QStringLiteral("before"));
    browser->mnuedition_Click(0); // the world: nothing
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    choose(vallee);
    focusPanel();
    browser->mnuedition_Click(0);
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("Vallée"));

    choose(0);
    focusGrid();
    // Several keys are selected as one comma-separated string; the drag text is those keys in that
    // order with "-Loc" appended, and DroppedIds reads them back in the same order.
    wrapper().setKeySelected(QString::number(bois) + u',' + QString::number(massif));
    EXPECT_EQ(browser->GridDragText(), QString::number(bois) + u',' + QString::number(massif) + QStringLiteral("-Loc"));
    EXPECT_EQ(Localites::DroppedIds(browser->GridDragText()), (QList<qint32>{bois, massif}));
}

TEST_F(LocalityBrowserTest, DeleteAtTheWorldFromThePanelAsksAndDeletesNothing)
{
    // Delete at the world from the panel asks once even when answered Yes, and no locality is
    // removed.
    focusPanel();
    messages.answer(desktop::vbYes);
    browser->mnuedition_Click(10);
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("Bois"), QStringLiteral("Massif nord")}));
}

TEST_F(LocalityBrowserTest, ExportWritesTheGridAsCSV)
{
    // The chosen-file stub answers the save dialog with a path in the base's folder; entry 3 of
    // the file menu writes the export there, and entry 0 is hidden in this browser.
    support::ChosenFile files;
    files.answer = base.folder().file(QStringLiteral("liste.csv"));
    browser->MenuItem(QStringLiteral("mnufic"), 3)->trigger();
    QFile written(files.answer);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Massif nord"))) << text.toStdString();
    EXPECT_FALSE(browser->MenuItem(QStringLiteral("mnufic"), 0)->isVisible());
}

class LocalityBrowserWithMap : public LocalityBrowserTest
{
protected:
    // points() lists the map's point IDs; its rows are 1-based.
    Cartographie& map() const { return *browser->Cartographie1(); }
    QList<qint32> points() const
    {
        QList<qint32> ids;
        for (int row = 1; row <= map().points().Rows(); ++row)
            ids << map().points().ID(row);
        return ids;
    }
};

TEST_F(LocalityBrowserWithMap, TheMapShowsTheGridsLocalitiesAndKeepsTheSelectionInStep)
{
    // At the world the map's points are the grid's localities, in the grid's order.
    EXPECT_EQ(map().IDParentLocalite, 0);
    EXPECT_EQ(points(), (QList<qint32>{bois, massif}));
    EXPECT_FALSE(map().panel(QStringLiteral("timeinfo"))->text().isEmpty());

    choose(massif);
    EXPECT_EQ(map().IDParentLocalite, massif);
    EXPECT_EQ(points(), (QList<qint32>{vallee}));
    choose(0);

    // Grid to map, and back: a point picked in the map's own list selects its grid row.
    wrapper().setKeySelected(QString::number(massif));
    EXPECT_EQ(map().IDlocalite(), massif);
    map().button(QStringLiteral("mapdata"))->trigger();
    QTableView* points = map().MSFlexGrid1();
    ASSERT_TRUE(points->isVisible());
    const QRect row = points->visualRect(points->model()->index(map().PointRow(bois) - 1, 0));
    QTest::mousePress(points->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    // Pressing a row of the map's list selects the same locality in the map, in the grid and in
    // the list panel.
    EXPECT_EQ(map().IDlocalite(), bois);
    EXPECT_EQ(wrapper().IDSelected(), bois);
    EXPECT_EQ(browser->PanelText(QStringLiteral("liste")), QStringLiteral("Bois"));

    // "Afficher la sélection" follows the map's state.
    QAction* show = browser->MenuItem(QStringLiteral("mnucolsel"), 0);
    ASSERT_TRUE(show->isChecked());
    show->trigger();
    EXPECT_FALSE(map().ShowSelection);
    EXPECT_FALSE(show->isChecked());
}

// The entry wizard, finished as it came.
class FinishingWizard : public models::EntryWizard
{
public:
    int CreateWizard(Cl_Editions&, int, QWidget*) override
    {
        ++shown;
        return models::kWizardFinished;
    }
    int shown = 0;

private:
    services::Installed<models::EntryWizard> m_installed{this};
};

// A locality moved on the map (Shift and the left button dragged from its point, the entry
// confirmed) is drawn where it is saved, also after "Rafraîchit la Carte".
TEST_F(LocalityBrowserWithMap, ALocalityMovedOnTheMapIsDrawnWhereItIsSaved)
{
    FinishingWizard wizard;
    Cartographie& shown = map();
    // Alone at its place: the other top-level locality moved away first.
    execute(QStringLiteral("UPDATE [Localités] SET [LongDD]=100, [LatDD]=50 WHERE [ID Localités]=%1").arg(massif));
    browser->ReloadGrid();
    // Squares, whose fill shows inside their outline.
    qint16 square = 2;
    shown.setPointType(square);
    wrapper().setKeySelected(QString::number(bois));
    ASSERT_EQ(shown.IDlocalite(), bois);
    const mapview::PointLayer& layer = shown.state().points;
    // The pixel where Bois is drawn; the drag moves it 60 pixels right and 40 up.
    const QPoint from(layer.PointX(shown.PointRow(bois)), layer.PointY(shown.PointRow(bois)));
    const QPoint to = from + QPoint(60, -40);
    // The pixels in the points' colours around a place, as the map is painted now.
    const auto drawnAt = [&](QPoint at) {
        const QImage painted = shown.Picture1()->grab().toImage();
        int n = 0;
        for (int dy = -5; dy <= 5; ++dy)
            for (int dx = -5; dx <= 5; ++dx)
                n += painted.pixelColor(at + QPoint(dx, dy)) == shown.PointBackColor();
        return n;
    };
    ASSERT_GT(drawnAt(from), 0);

    QWidget* picture = shown.Picture1();
    // Shift with the left button starts moving the point; the move event is built by hand so it
    // carries the held left button and Shift.
    QTest::mousePress(picture, Qt::LeftButton, Qt::ShiftModifier, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), picture->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::ShiftModifier);
    QCoreApplication::sendEvent(picture, &move);
    QTest::mouseRelease(picture, Qt::LeftButton, Qt::ShiftModifier, to);
    // Releasing asks the wizard once, and the coordinates saved are the map's conversion of the
    // release pixel into degrees.
    ASSERT_EQ(wizard.shown, 1);
    const mapview::MapGeometry& g = shown.state().geometry;
    const std::optional<Cl_Localite::Coordinates> saved = model().Coordonnees(bois);
    ASSERT_TRUE(saved.has_value());
    EXPECT_DOUBLE_EQ((*saved)[0], g.PictureToLongD(to.x()));
    EXPECT_DOUBLE_EQ((*saved)[1], g.PictureToLatD(to.y()));

    // The same checks run right after the save and again after the map's refresh, which redraws
    // the points from the base.
    for (const char* step : {"saved", "refreshed"}) {
        SCOPED_TRACE(step);
        if (QString::fromUtf8(step) == QStringLiteral("refreshed"))
            shown.button(QStringLiteral("refresh"))->trigger();
        const int row = shown.PointRow(bois);
        ASSERT_GT(row, 0);
        EXPECT_DOUBLE_EQ(shown.points().PointLongD(row), (*saved)[0]);
        // Within the pixel that degrees rounded to the map's pixels allow.
        EXPECT_LE((QPoint(layer.PointX(row), layer.PointY(row)) - to).manhattanLength(), 2);
        EXPECT_GT(drawnAt(to), 0);
        EXPECT_EQ(drawnAt(from), 0);
    }
}

TEST_F(LocalityBrowserWithMap, TheSelectionColourIsChosenInTheColourDialogAndACancelChangesNothing)
{
    // The colour stub answers blue the first time and a cancel the second; after the cancel the
    // dialog was still asked and the colour stays blue.
    support::ChosenColours colours;
    colours.answers = {QColor(Qt::blue), std::nullopt};
    QAction* colour = browser->MenuItem(QStringLiteral("mnucolsel"), 1);
    ASSERT_EQ(colour->text(), QStringLiteral("Couleur de la sélection"));
    colour->trigger();
    EXPECT_EQ(map().PointSelectedColor(), QColor(Qt::blue));
    colour->trigger();
    EXPECT_EQ(colours.asked, 2);
    EXPECT_EQ(map().PointSelectedColor(), QColor(Qt::blue));
}

TEST_F(LocalityBrowserWithMap, CopyWithTheGridFocusedKeepsTheTextAndThePicture)
{
    // With the grid focused, the copy carries the selected name as text and the map's picture, at
    // the picture's size, as an image.
    focusGrid();
    wrapper().setKeySelected(QString::number(bois));
    browser->mnuedition_Click(0);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("Bois"));
    ASSERT_TRUE(data->hasImage());
    EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(), map().Picture1()->size());
}

TEST_F(LocalityBrowserWithMap, TheMapExportsItsPictureAsAWindowsBitmapOfTheMapsSizeAndItsPoints)
{
    // The same export command writes a Windows bitmap for a .bmp path; the file utility's
    // description confirms the format and the 1440 × 720 size.
    support::ChosenFile files;
    files.answer = base.folder().file(QStringLiteral("monde.bmp"));
    browser->mnufic_Click(3);
    QProcess file;
    file.start(QStringLiteral("file"), {QStringLiteral("-b"), files.answer});
    ASSERT_TRUE(file.waitForFinished());
    const QString kind = QString::fromUtf8(file.readAllStandardOutput());
    EXPECT_TRUE(kind.startsWith(QStringLiteral("PC bitmap"))) << kind.toStdString();
    EXPECT_TRUE(kind.contains(QStringLiteral("1440 x 720"))) << kind.toStdString();

    // The points, and a file that cannot be written told.
    files.answer = base.folder().file(QStringLiteral("points.kml"));
    browser->mnufic_Click(3);
    EXPECT_TRUE(QFile::exists(files.answer));
    EXPECT_EQ(messages.messages().size(), 0);
    files.answer = base.folder().file(QStringLiteral("absent/points.kml"));
    messages.answer(desktop::vbOK);
    browser->mnufic_Click(3);
    EXPECT_FALSE(QFile::exists(files.answer));
    EXPECT_EQ(messages.messages().size(), 1);
}

// A map whose image's name holds a double quote cannot go into an AutoCAD script: the
// export says so, naming the image, rather than blaming the file chosen.
TEST_F(LocalityBrowserWithMap, AScriptRefusedForTheMapImagesNameSaysWhy)
{
    // The image's file name contains double quotes; a map locality is given corners, a size and
    // that image, found again by its primary key to edit it.
    const QString image = base.folder().file(QStringLiteral("carte \"IGN\".png"));
    QImage green(400, 300, QImage::Format_RGB32);
    green.fill(QColor(0, 128, 0));
    ASSERT_TRUE(green.save(image, "PNG"));
    const qint32 id = addLocality("Carte IGN nord", -1);
    db::RecordsetPtr rows = MainDB()->OpenRecordset(QString::fromUtf8("Localités"), db::dbOpenTable);
    rows->setIndex(QStringLiteral("PrimaryKey"));
    rows->Seek(QStringLiteral("="), {id});
    ASSERT_FALSE(rows->NoMatch());
    rows->Edit();
    rows->Fields(QStringLiteral("LongDD")).setValue(-10.0);
    rows->Fields(QStringLiteral("LatDD")).setValue(10.0);
    rows->Fields(QStringLiteral("SizeLongDD")).setValue(10.0);
    rows->Fields(QStringLiteral("SizeLatDD")).setValue(-10.0);
    rows->Fields(QStringLiteral("ImageRegion")).setValue(image);
    rows->Update();
    // The new map is loaded and viewed so the script export works on it.
    map().LoadCarte(id, 0, 0);
    ASSERT_EQ(map().IDCarte(), id);
    map().PictureView();

    support::ChosenFile files;
    files.answer = base.folder().file(QStringLiteral("points.scr"));
    messages.answer(desktop::vbOK);
    // The .scr export writes no file and gives a single message naming the map image, after a
    // CRLF.
    browser->mnufic_Click(3);
    EXPECT_FALSE(QFile::exists(files.answer));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().at(0).prompt,
              QStringLiteral("Le script AutoCad n'a pas été écrit : le nom de l'image de la carte contient un guillemet "
                             "ou un caractère de contrôle, que le script ne peut pas transmettre.\r\n")
                  + image);
}

// On a screen 1024 pixels wide the program's child area is 767 pixels wide, and the browser
// maximised there leaves its map 490 pixels; a tree of longer names beside it takes more.
// A calibrated map chosen, the mouse on it, the distance prompt shown: the map list stays
// on the row, the shown map's name whole (a long one cut past twenty letters), and the
// coordinates, the zoom and the time read whole; the prompt takes the rest, whole in its tip.
TEST_F(LocalityBrowserWithMap, OnAScreen1024PixelsWideTheMapListAndTheStatusTextsStayReadable)
{
    // The browser's sub-window, maximised in the area for each case.
    auto* frame = qobject_cast<QMdiSubWindow*>(browser->parentWidget());
    ASSERT_NE(frame, nullptr);
    Cartographie& shown = map();
    const QString image = base.folder().file(QStringLiteral("carte.png"));
    QImage green(800, 600, QImage::Format_RGB32);
    green.fill(QColor(0, 128, 0));
    ASSERT_TRUE(green.save(image, "PNG"));
    const QString prompt = QStringLiteral("Indiquer le point de départ sur l'image...");
    // A label's text read whole: its room holds the text, inside the status bar.
    const auto whole = [&shown](const char* key) {
        const QLabel* label = shown.panel(QString::fromLatin1(key));
        return label->isVisible() && label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(label->text())
               && label->geometry().right() < shown.StatusBar1()->width();
    };
    // The width a list needs to show a text whole.
    const auto needed = [](const QString& text) {
        QComboBox measure;
        measure.setSizeAdjustPolicy(QComboBox::AdjustToContents);
        measure.addItem(text);
        return measure.sizeHint().width();
    };
    struct Case
    {
        int areaWidth;
        const char* name;
        bool statusWhole;
    };
    // At 767 pixels both a short and a long map name are checked with the status texts; at 680
    // only the list and the prompt are.
    const Case cases[] = {
        {767, "Carte de Paimpont", true},
        {767, "Carte IGN 1/25 000 de la forêt de Brocéliande et de ses abords", true},
        {680, "Carte de Paimpont", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(c.areaWidth));
        const QString name = QString::fromUtf8(c.name);
        host.area.resize(c.areaWidth, 670);
        frame->showMaximized();
        // Each case adds a new calibrated map with the same image and loads it, then sets a cursor
        // position and a time, and presses Dist to show the prompt.
        const qint32 id = addLocality(c.name, -1);
        execute(QString::fromUtf8("UPDATE [Localités] SET [LongDD]=-2.4, [LatDD]=48.1, [SizeLongDD]=-2.0, "
                                  "[SizeLatDD]=47.9, [ImageRegion]='%2' WHERE [ID Localités]=%1")
                    .arg(id)
                    .arg(image));
        shown.LoadCarte(id, 0, 0);
        ASSERT_EQ(shown.IDCarte(), id);
        shown.ShowCursorPosition(133, 71);
        shown.setTimeInfo(0.18F);
        shown.button(QStringLiteral("Dist"))->trigger();
        QApplication::processEvents();
        if (c.areaWidth == 767) {
            // The 490-pixel map width is only expected when the area is 767 wide.
            EXPECT_EQ(shown.width(), 490);
        }

        QComboBox* list = shown.ImageCombo1();
        EXPECT_EQ(list->currentText(), name);
        EXPECT_TRUE(list->isVisible());
        EXPECT_TRUE(shown.rect().contains(QRect(list->mapTo(&shown, QPoint()), list->size())));
        // A name over 20 characters needs only room for its first 16; a shorter one must fit
        // whole.
        EXPECT_GE(list->width(), needed(name.size() > 20 ? name.left(16) : name));

        if (c.statusWhole) {
            for (const char* key : {"long", "lat", "zoom", "timeinfo"}) {
                EXPECT_TRUE(whole(key)) << key << ": " << shown.panel(QString::fromLatin1(key))->text().toStdString();
            }
        }
        QLabel* help = shown.panel(QStringLiteral("texthlp"));
        EXPECT_EQ(help->text(), prompt);
        // The prompt ends before the time panel starts; when it is too wide for its label, a
        // tooltip event on it must show the whole prompt.
        EXPECT_LE(help->geometry().right(), shown.panel(QStringLiteral("timeinfo"))->geometry().left());
        if (help->fontMetrics().horizontalAdvance(prompt) > help->contentsRect().width()) {
            QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), help->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(help, &tip);
            EXPECT_EQ(QToolTip::text(), prompt);
            QToolTip::hideText();
        }
        // Dist is pressed a second time, so each case presses it twice before the next begins.
        shown.button(QStringLiteral("Dist"))->trigger();
    }
}

} // namespace
