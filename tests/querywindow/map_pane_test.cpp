// The query window's map pane on a real base: the point-size strip, the "&Carte" menu,
// the map's own toolbar and point list, and a region drawn on the map turned into
// conditions that the query then runs.

#include <functional>
#include <limits>
#include <optional>

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QSlider>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include "common/file_dialog.h"
#include "editing/fields.h"
#include "mapview/control/cartographie.h"
#include "models/model_services.h"
#include "query/window/query_window_services.h"
#include "query_window_fixture.h"
#include "support/temp_folder.h"

namespace querywindowtest {
namespace {

class Wizard : public models::EntryWizard
{
public:
    int CreateWizard(Cl_Editions& tab, int, QWidget*) override
    {
        pages << tab.Caption;
        values.clear();
        for (const Cl_Editions::Field& field : tab.items())
            values << field->value().toDouble();
        if (edit)
            edit(tab);
        return answer;
    }

    int answer = models::kWizardFinished;
    QStringList pages;
    // The values of the last page as it came, and what the user then types in.
    QList<double> values;
    std::function<void(Cl_Editions&)> edit;
};

class Colour : public ColourDialogPresenter
{
public:
    std::optional<QColor> chooseColour() override { return colour; }
    std::optional<QColor> colour;
};

class MapPaneTest : public ViewsTest
{
protected:
    // A base window on the individuals, on its map, two individuals placed.
    Form1& openMap()
    {
        addIndividu(QStringLiteral("a"), 8);
        addIndividu(QStringLiteral("b"), 5);
        Form1& query = openOn(QStringLiteral("map"));
        map = mapOf(query);
        return query;
    }

    // A control of the strip above the map; the map has controls of the same names.
    template <typename Control>
    static Control* strip(Form1& query, const char* name)
    {
        QWidget* tbMap = control<QWidget>(query, "tbMap");
        return tbMap ? tbMap->findChild<Control*>(QString::fromUtf8(name)) : nullptr;
    }

    // A calibrated map of pale grey over 10 to 13 east and 46 to 43 north, 600 pixels a side.
    qint32 addMap()
    {
        const QString image = pictures.file(QStringLiteral("plaine.png"));
        QImage picture(600, 600, QImage::Format_RGB32);
        picture.fill(kPaper);
        picture.save(image, "PNG");
        db::RecordsetPtr rows = MainDB()->OpenRecordset(QString::fromUtf8("Localités"), db::dbOpenTable);
        rows->AddNew();
        const qint32 id = rows->Fields(0).Value().toInt();
        rows->Fields(QString::fromUtf8("Localité")).setValue(QStringLiteral("Plaine"));
        rows->Fields(QStringLiteral("Nom Entier")).setValue(QStringLiteral("Plaine"));
        const struct
        {
            const char* column;
            double value;
        } edges[] = {{"LongDD", 10}, {"LatDD", 46}, {"SizeLongDD", 13}, {"SizeLatDD", 43}};
        for (const auto& edge : edges)
            rows->Fields(QString::fromLatin1(edge.column)).setValue(edge.value);
        rows->Fields(QStringLiteral("ID Type")).setValue(-1);
        rows->Fields(QStringLiteral("ImageRegion")).setValue(image);
        rows->Update();
        return id;
    }

    // A locality at a place, by its identifier.
    static void addPlace(qint32 id, const char* name, double longitude, double latitude)
    {
        MainDB()->Execute(QString::fromUtf8("INSERT INTO [Localités] ([ID Localités], [Localité], [Nom Entier], [LongDD], "
                                            "[LatDD]) VALUES (%1, '%2', 'R/%2', %3, %4)")
                              .arg(id)
                              .arg(QString::fromUtf8(name))
                              .arg(longitude)
                              .arg(latitude),
                          db::dbFailOnError);
    }

    // The map chosen as the user does: the list dropped down, the entry clicked.
    void chooseMap(const QString& name)
    {
        QComboBox* maps = map->ImageCombo1();
        QTest::mouseClick(maps, Qt::LeftButton);
        QAbstractItemView* entries = maps->view();
        ASSERT_TRUE(entries->isVisible());
        const int row = maps->findText(name);
        ASSERT_GE(row, 0) << name.toStdString();
        entries->setCurrentIndex(maps->model()->index(row, 0));
        QTest::keyClick(entries, Qt::Key_Return);
        ASSERT_EQ(maps->currentText(), name);
    }

    // The pixels in the points' colours within 4 pixels of a picture pixel, as painted now.
    int coloured(QPoint at) const
    {
        const QImage shown = map->Picture1()->grab().toImage();
        int n = 0;
        for (int dy = -4; dy <= 4; ++dy) {
            for (int dx = -4; dx <= 4; ++dx) {
                const QColor c = shown.pixelColor(at + QPoint(dx, dy));
                n += c == map->PointBackColor() || c == map->PointForeColor();
            }
        }
        return n;
    }

    // The picture pixel of a place on the map shown.
    QPoint pixel(double longitude, double latitude) const
    {
        const mapview::MapGeometry& g = map->state().geometry;
        return QPoint(g.LongDtoPicture(longitude), g.LatDtoPicture(latitude));
    }

    void clickButton(const char* key)
    {
        QTest::mouseClick(map->Toolbar1()->widgetForAction(map->button(QString::fromUtf8(key))), Qt::LeftButton);
    }

    static inline const QColor kPaper{230, 230, 230};
    support::TempFolder pictures;
    Cartographie* map = nullptr;
    Wizard wizard;
    services::Installed<models::EntryWizard> wizardInstalled{&wizard};
    Colour colours;
    services::Installed<ColourDialogPresenter> coloursInstalled{&colours};
};

TEST_F(MapPaneTest, StripShowsTheSizeSettingsOnlyForProportionalPoints)
{
    Form1& query = openMap();
    ASSERT_NE(map, nullptr);
    auto* check = strip<QCheckBox>(query, "Check2");
    auto* slider = strip<QSlider>(query, "Slider1");
    auto* count = strip<QLineEdit>(query, "Text3");
    auto* countLabel = strip<QLabel>(query, "Label1_0");
    auto* sizeLabel = strip<QLabel>(query, "Label1_2");
    ASSERT_TRUE(check && slider && count && countLabel && sizeLabel);
    EXPECT_EQ(check->text(), QStringLiteral("Proportionnel"));
    EXPECT_EQ(countLabel->text(), QStringLiteral("Effectif min."));
    EXPECT_EQ(sizeLabel->text(), QStringLiteral("Taille max."));
    EXPECT_EQ(slider->minimum(), 54);
    EXPECT_EQ(slider->maximum(), 154);
    EXPECT_EQ(slider->value(), 54);
    EXPECT_EQ(count->text(), QStringLiteral("0"));
    EXPECT_TRUE(check->isVisible());
    EXPECT_FALSE(check->isChecked());
    const QList<QWidget*> sizing{slider, count, countLabel, sizeLabel};
    for (QWidget* part : sizing)
        EXPECT_FALSE(part->isVisible()) << part->objectName().toStdString();

    QTest::mouseClick(check, Qt::LeftButton);
    for (QWidget* part : sizing)
        EXPECT_TRUE(part->isVisible()) << part->objectName().toStdString();
    EXPECT_FALSE(map->state().points.FixedSize);

    // The smallest count shown: a whole number, never negative, never past the largest.
    const struct
    {
        const char* typed;
        qint32 count;
    } cases[] = {
        {"12", 12},
        {"-7", 7},
        {"abc", 0},
        {"", 0},
        {"3 points", 3},
        {"99999999999999999999", std::numeric_limits<qint32>::max()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        count->selectAll();
        QTest::keyClick(count, Qt::Key_Delete);
        QTest::keyClicks(count, QString::fromUtf8(c.typed));
        EXPECT_EQ(map->EffectifMin(), c.count);
    }
    count->setText(QStringLiteral("-4"));
    QTest::mouseClick(check, Qt::LeftButton);
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_EQ(map->EffectifMin(), 4);

    // Cleared: all hidden, fixed sizes, every point shown.
    QTest::mouseClick(check, Qt::LeftButton);
    for (QWidget* part : sizing)
        EXPECT_FALSE(part->isVisible()) << part->objectName().toStdString();
    EXPECT_TRUE(map->state().points.FixedSize);
    EXPECT_EQ(map->EffectifMin(), 0);
}

TEST_F(MapPaneTest, SliderSetsTheLargestPointOnTheUsersMovesOnly)
{
    Form1& query = openMap();
    ASSERT_NE(map, nullptr);
    auto* check = strip<QCheckBox>(query, "Check2");
    auto* slider = strip<QSlider>(query, "Slider1");
    QTest::mouseClick(check, Qt::LeftButton);
    const qint32 before = map->state().points.MaxSize;
    slider->setValue(80);
    EXPECT_EQ(map->state().points.MaxSize, before);

    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_EQ(slider->value(), 154);
    // The map takes no point larger than 100.
    EXPECT_EQ(map->state().points.MaxSize, 100);
    QTest::keyClick(slider, Qt::Key_Home);
    EXPECT_EQ(map->state().points.MaxSize, 54);
}

TEST_F(MapPaneTest, MapMenuDrivesTheMapAndMirrorsItsState)
{
    Form1& query = openMap();
    ASSERT_NE(map, nullptr);
    QAction* points = query.Entry(QStringLiteral("MnuNode"), 0);
    QAction* selection = query.Entry(QStringLiteral("MnuNode"), 1);
    ASSERT_TRUE(points && selection);
    EXPECT_TRUE(points->isChecked());
    EXPECT_TRUE(selection->isChecked());

    points->trigger();
    EXPECT_FALSE(map->PointVisible());
    EXPECT_FALSE(points->isChecked());
    points->trigger();
    EXPECT_TRUE(map->PointVisible());
    EXPECT_TRUE(points->isChecked());
    selection->trigger();
    EXPECT_FALSE(map->ShowSelection);
    EXPECT_FALSE(selection->isChecked());

    // The map's own "LocIn" button: the menu follows.
    QAction* locIn = map->button(QStringLiteral("LocIn"));
    QTest::mouseClick(map->Toolbar1()->widgetForAction(locIn), Qt::LeftButton);
    EXPECT_FALSE(map->PointVisible());
    EXPECT_FALSE(points->isChecked());

    // "Cercle" alone ticked, the symbol 1.
    query.Entry(QStringLiteral("mnupts"), 1)->trigger();
    EXPECT_EQ(map->PointType(), 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(query.Entry(QStringLiteral("mnupts"), i)->isChecked(), i == 1) << i;

    // Colours: a cancelled dialog changes nothing.
    const QColor fill = map->PointBackColor();
    colours.colour.reset();
    query.Entry(QStringLiteral("mnucouleur"), 0)->trigger();
    EXPECT_EQ(map->PointBackColor(), fill);
    const struct
    {
        int entry;
        QColor colour;
        std::function<QColor()> read;
    } chosen[] = {
        {0, QColor(Qt::red), [&] { return map->PointBackColor(); }},
        {1, QColor(Qt::green), [&] { return map->PointForeColor(); }},
        {2, QColor(Qt::blue), [&] { return map->PointSelectedColor(); }},
    };
    for (const auto& c : chosen) {
        colours.colour = c.colour;
        query.Entry(QStringLiteral("mnucouleur"), c.entry)->trigger();
        EXPECT_EQ(c.read(), c.colour) << c.entry;
    }

    // Zoom in and out, then the whole map again.
    const float factor = map->state().geometry.ZoomFactor;
    query.Entry(QStringLiteral("MnuZoom"), 1)->trigger();
    EXPECT_GT(map->state().geometry.ZoomFactor, factor);
    const float zoomedIn = map->state().geometry.ZoomFactor;
    query.Entry(QStringLiteral("MnuZoom"), 0)->trigger();
    EXPECT_LT(map->state().geometry.ZoomFactor, zoomedIn);
    query.Entry(QStringLiteral("MnuZoom"), 3)->trigger();
    const mapview::MapGeometry& geometry = map->state().geometry;
    EXPECT_EQ(map->ZoomRect(), (mapview::MapRect{0, 0, geometry.carte.WidthPx, geometry.carte.HeightPx}));
}

TEST_F(MapPaneTest, RightPressOnThePointListPopsUpTheSelectionCommands)
{
    Form1& query = openMap();
    ASSERT_NE(map, nullptr);
    QMenu* selection = query.Menu(QStringLiteral("MenuSel1"));
    QTest::mouseClick(map->Toolbar1()->widgetForAction(map->button(QStringLiteral("mapdata"))), Qt::LeftButton);
    QTableView* grid = map->MSFlexGrid1();
    ASSERT_TRUE(grid->isVisible());
    const QPoint row = grid->visualRect(grid->model()->index(0, 0)).center();
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, row);
    EXPECT_FALSE(selection->isVisible());
    QTest::mousePress(grid->viewport(), Qt::RightButton, {}, row);
    EXPECT_TRUE(selection->isVisible());
    selection->hide();
}

TEST_F(MapPaneTest, DrawnRegionKeepsTheRecordsInsideUnderFrenchSettings)
{
    const QLocale previous = SetRegionalSettings(QLocale(QLocale::French, QLocale::France));
    const QLocale previousDefault = QLocale();
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    for (const char* sql : {"INSERT INTO [Localités] ([ID Localités], [Localité], [Nom Entier], [LongDD], [LatDD]) "
                            "VALUES (21, 'Dedans', 'R/Dedans', 11, 44.5)",
                            "INSERT INTO [Localités] ([ID Localités], [Localité], [Nom Entier], [LongDD], [LatDD]) "
                            "VALUES (22, 'Nord', 'R/Nord', 11, 45.5)"})
        MainDB()->Execute(QString::fromUtf8(sql), db::dbFailOnError);
    const qint32 inside = addIndividu(QStringLiteral("dedans"), 21);
    addIndividu(QStringLiteral("au nord"), 22);
    Form1& query = openMap();
    ASSERT_NE(map, nullptr);
    const QString before = query.TextSQLWhere();

    // A wizard left unfinished adds nothing.
    wizard.answer = 0;
    float x1 = 10.5f, x2 = 12.0f, y1 = 45.0f, y2 = 44.0f;
    emit map->ClipRegion(x1, x2, y1, y2);
    EXPECT_EQ(query.TextSQLWhere(), before);
    EXPECT_EQ(wizard.pages, QStringList{QString::fromUtf8("Nouvelle Région")});

    wizard.answer = models::kWizardFinished;
    emit map->ClipRegion(x1, x2, y1, y2);
    EXPECT_EQ(query.TextSQLWhere(), QStringLiteral("ET\tIndividus.Lieu.LongDD\t>\t10.5\r\n"
                                                   "\tET\tIndividus.Lieu.LatDD\t<\t45\r\n"
                                                   "\t\tET\tIndividus.Lieu.LongDD\t<\t12\r\n"
                                                   "\t\t\tET\tIndividus.Lieu.LatDD\t>\t44"));
    EXPECT_TRUE(query.ModeRun());
    ASSERT_EQ(map->points().Rows(), 1);
    EXPECT_EQ(map->points().ID(1), 21);
    clickView(query, QStringLiteral("data"));
    EXPECT_EQ(column(query, 0), QStringList{QString::number(inside)});

    QLocale::setDefault(previousDefault);
    SetRegionalSettings(previous);
}


// A calibrated map chosen in the map list shows the points of the rows whose localities
// lie on it, with their counts in the point list.
TEST_F(MapPaneTest, AChosenMapShowsThePointsOfTheRowsOnIt)
{
    addPlace(31, "Gué", 11, 45);
    addPlace(32, "Lande", 12, 44);
    for (const qint32 place : {31, 31, 32})
        addIndividu(QStringLiteral("sur la carte"), place);
    addMap();
    Form1& query = openOn(QStringLiteral("map"));
    map = mapOf(query);
    ASSERT_NE(map, nullptr);
    chooseMap(QStringLiteral("Plaine"));
    EXPECT_EQ(map->state().TypeCarte, QStringLiteral("Carte"));
    ASSERT_EQ(map->points().Rows(), 2);

    // Each point drawn at its place in the map's colours, the map alone elsewhere.
    EXPECT_GT(coloured(pixel(11, 45)), 0);
    EXPECT_GT(coloured(pixel(12, 44)), 0);
    EXPECT_EQ(coloured(pixel(10.5, 43.5)), 0);
    EXPECT_EQ(map->Picture1()->grab().toImage().pixelColor(pixel(10.5, 43.5)), kPaper);

    // The point list, brought to the front: one row per locality with its count.
    clickButton("mapdata");
    QTableView* grid = map->MSFlexGrid1();
    ASSERT_TRUE(grid->isVisible());
    QMap<QString, QString> counts;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        counts.insert(grid->model()->index(row, 0).data().toString(),
                      grid->model()->index(row, mapview::PointTable::ColCount).data().toString());
    EXPECT_EQ(counts, (QMap<QString, QString>{{QStringLiteral("R/Gué"), QStringLiteral("2")},
                                              {QStringLiteral("R/Lande"), QStringLiteral("1")}}));
}

// Every point of the result is drawn at once, sized and captioned with the result's
// totals, the first time and after a run that leaves some localities out; the script
// export then has its total.
TEST_F(MapPaneTest, EveryPointOfTheResultIsDrawnWithTheResultsTotals)
{
    addPlace(41, "Ouest", -100, 40);
    addPlace(42, "Sud", 100, -30);
    addPlace(43, "Nord", 150, 60);
    addIndividu(QStringLiteral("garde"), 8);
    addIndividu(QStringLiteral("garde"), 8);
    addIndividu(QStringLiteral("garde"), 41);
    addIndividu(QStringLiteral("garde"), 42);
    addIndividu(QStringLiteral("part"), 43);
    Form1& query = openOn(QStringLiteral("map"));
    map = mapOf(query);
    ASSERT_NE(map, nullptr);
    map->setTailleFixe(false);
    const mapview::PointLayer& layer = map->state().points;
    // Each locality of the result a point drawn no larger than the largest size, and the
    // total of the result in the captions.
    const auto expectShown = [&](const QList<qint32>& drawn, qint32 total) {
        EXPECT_EQ(map->points().Rows(), drawn.size());
        EXPECT_EQ(layer.TotalCount, total);
        EXPECT_EQ(layer.MaxCount, 2);
        for (const qint32 id : drawn) {
            const int row = map->PointRow(id);
            ASSERT_GT(row, 0) << id;
            EXPECT_GT(coloured(QPoint(layer.PointX(row), layer.PointY(row))), 0) << id;
            EXPECT_LE(layer.PointSize(row), 20) << id;
        }
        EXPECT_EQ(map->PointCaption(map->PointRow(8)), QStringLiteral("France/Lac (Effectif = 2 / %1)").arg(total));
    };
    {
        SCOPED_TRACE("first run");
        expectShown({8, 41, 42, 43}, 5);
    }

    // The locality left out by the next run is no longer drawn, and the totals follow.
    query.setTextSQLWhere(remarkIs(QStringLiteral("garde")));
    query.setModeRun(true);
    {
        SCOPED_TRACE("second run");
        expectShown({8, 41, 42}, 4);
        EXPECT_EQ(coloured(pixel(150, 60)), 0);
    }
    EXPECT_TRUE(map->SaveToAcadScr(pictures.file(QStringLiteral("points.scr"))));
}

// The main window's progress bar runs over the result's points as they are added, told
// once for each percent reached.
TEST_F(MapPaneTest, TheProgressBarRunsOverThePointsOnce)
{
    struct Host : querywindow::QueryWindowHost
    {
        QMdiArea* QueryArea() override { return nullptr; }
        QToolBar* RecordToolbar() override { return nullptr; }
        void setActiveForm1(QWidget*) override {}
        void Refreshtbform1() override {}
        void RemoveBaseWindow(const QString&) override {}
        void ProgressBarInit(bool initialise) override { inits << initialise; }
        void ProgressBar(int value, const QString& message) override
        {
            values << value;
            EXPECT_EQ(message, QStringLiteral("Chargements des points"));
        }
        void mnuhelp_Click(int) override {}
        QList<bool> inits;
        QList<int> values;
    } host;
    const services::Installed<querywindow::QueryWindowHost> installed{&host};
    addPlace(41, "Ouest", -100, 40);
    addPlace(42, "Sud", 100, -30);
    addPlace(43, "Nord", 150, 60);
    // A locality counting more records than there are points comes first.
    for (const qint32 place : {8, 8, 8, 8, 8, 41, 42, 43})
        addIndividu(QStringLiteral("p"), place);
    Form1& query = openOn(QStringLiteral("map"));
    map = mapOf(query);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->points().Rows(), 4);
    EXPECT_EQ(host.values, (QList<int>{0, 25, 50, 75}));
    EXPECT_EQ(host.inits, (QList<bool>{true, false}));
}

// The map's "Région" button: while pressed, a drag on the map is a region, which the
// wizard confirms into the query's conditions; released, or another mode chosen, a drag
// is no region.
TEST_F(MapPaneTest, TheRegionButtonTurnsADragIntoTheRegionsConditions)
{
    addPlace(21, "Dedans", 11, 44.5);
    addPlace(22, "Nord", 11, 45.5);
    const qint32 inside = addIndividu(QStringLiteral("dedans"), 21);
    addIndividu(QStringLiteral("au nord"), 22);
    addMap();
    Form1& query = openOn(QStringLiteral("map"));
    map = mapOf(query);
    ASSERT_NE(map, nullptr);
    chooseMap(QStringLiteral("Plaine"));
    const QString before = query.TextSQLWhere();
    QAction* region = map->button(QString::fromUtf8("Région"));

    // Released, then pressed and left for the zoom: a drag draws no region.
    for (const char* then : {"", "ZoomPlus"}) {
        SCOPED_TRACE(then);
        if (*then) {
            clickButton("Région");
            clickButton(then);
            EXPECT_FALSE(region->isChecked());
        }
        EXPECT_FALSE(map->ModeAddRegion);
        dragOnMap(*map, pixel(10.5, 45), pixel(12, 44));
        EXPECT_TRUE(wizard.pages.isEmpty());
        EXPECT_EQ(query.TextSQLWhere(), before);
    }
    if (map->ModeZoomPlus())
        clickButton("ZoomPlus");
    map->ZoomExtend();
    map->Refresh(false);

    clickButton("Région");
    EXPECT_TRUE(region->isChecked());
    EXPECT_TRUE(map->ModeAddRegion);
    EXPECT_EQ(map->panel(QStringLiteral("texthlp"))->text(),
              QString::fromUtf8("Sélectionnez la nouvelle région sur l'image..."));
    // The drawn edges within a pixel of the drag's; the user types the round values.
    wizard.edit = [](Cl_Editions& tab) {
        const double typed[] = {10.5, 45, 12, 44};
        for (int i = 0; i < 4; ++i)
            tab.Item(i)->setValue(Variant(typed[i]));
    };
    dragOnMap(*map, pixel(10.5, 45), pixel(12, 44));
    ASSERT_EQ(wizard.pages, QStringList{QString::fromUtf8("Nouvelle Région")});
    const double drawn[] = {10.5, 45, 12, 44};
    const double perPixel = 3.0 / (map->state().geometry.DestRect.Right - map->state().geometry.DestRect.Left);
    ASSERT_EQ(wizard.values.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(wizard.values.at(i), drawn[i], 1.5 * perPixel) << i;
    EXPECT_EQ(query.TextSQLWhere(), QStringLiteral("ET\tIndividus.Lieu.LongDD\t>\t10.5\r\n"
                                                   "\tET\tIndividus.Lieu.LatDD\t<\t45\r\n"
                                                   "\t\tET\tIndividus.Lieu.LongDD\t<\t12\r\n"
                                                   "\t\t\tET\tIndividus.Lieu.LatDD\t>\t44"));
    EXPECT_TRUE(query.ModeRun());
    clickView(query, QStringLiteral("data"));
    EXPECT_EQ(column(query, 0), QStringList{QString::number(inside)});
}

} // namespace
} // namespace querywindowtest
