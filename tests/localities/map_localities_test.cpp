// Maps: adding one from an image file, its two-point calibration, its image and pictures.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>

#include <memory>

#include "common/file_dialog.h"
#include "localities/locality_model.h"
#include "models/model_fixture.h"
#include "support/scripted_messages.h"

namespace {

using modeltest::FakeWizard;
using modeltest::TempBase;

const QString kLocalites = QString::fromUtf8("Localités");

// Answers the file dialog with a chosen path, or cancels with an empty one.
class ChosenFile : public FileDialogPresenter
{
public:
    QString path;
    FileDialogRequest asked;

    QString choose(const FileDialogRequest& request) override
    {
        asked = request;
        return path;
    }
};

struct MapTest : ::testing::Test
{
    TempBase t;
    std::unique_ptr<Cl_Localite> model = std::make_unique<Cl_Localite>(t.base);
    ChosenFile file;
    services::Installed<FileDialogPresenter> files{&file};
    QList<qint32> changes;

    void SetUp() override
    {
        QObject::connect(model.get(), &Cl_Localite::Change, [this](qint32 id) { changes << id; });
    }

    // A picture file of that size in the test's folder.
    QString picture(const char* name, int width)
    {
        const QString path = t.folder.file(QString::fromUtf8(name));
        QImage image(width, 10, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    QVariant column(qint32 id, const char* name) const { return t.value(kLocalites, id, QString::fromUtf8(name)); }
};

TEST_F(MapTest, AMapOfAnImageCoversTheGlobeUntilCalibrated)
{
    file.path = QStringLiteral("/data/v1.2/Massif.nord.jpg");
    const qint32 map = model->AddCarte();
    ASSERT_GT(map, 0);
    EXPECT_EQ(file.asked.mode, FileDialogRequest::Mode::Open);
    EXPECT_EQ(file.asked.filter, FileDialogFilter(2));
    EXPECT_EQ(column(map, "Localité").toString(), QStringLiteral("Massif.nord"));
    EXPECT_EQ(column(map, "ImageRegion").toString(), file.path);
    EXPECT_EQ(column(map, "ID Type").toInt(), -1);
    EXPECT_EQ(model->Coordonnees(map), (Cl_Localite::Coordinates{-180, 90, 180, -90, 0}));
    EXPECT_EQ(model->TypeLocalite(map), QStringLiteral("Carte"));
    EXPECT_EQ(model->NomCarte(map), file.path);
    EXPECT_TRUE(changes.isEmpty());

    // The same image twice breaks the unique rule: no second map, and the refusal is told
    // once, with nothing to retry.
    support::ScriptedMessages messages;
    messages.answer(desktop::vbOK);
    EXPECT_EQ(model->AddCarte(), -1);
    EXPECT_EQ(messages.messages().size(), 1);
    file.path.clear();
    EXPECT_EQ(model->AddCarte(), -1);
    EXPECT_EQ(t.count(kLocalites), 1);
}

TEST_F(MapTest, CalibrationFitsTheEdgesThroughTwoPlaces)
{
    file.path = QStringLiteral("/cartes/massif.jpg");
    const qint32 map = model->AddCarte();
    FakeWizard wizard;
    // Places shown at -90, 45 and 90, -45; their true coordinates typed.
    wizard.fill = [](Cl_Editions& tab) {
        const double typed[] = {4, 44, 6, 43};
        for (int i = 0; i < 4; ++i)
            tab.Item(i)->setValue(Variant(typed[i]));
    };
    ASSERT_TRUE(model->Calibrate(map, -90, 90, 45, -45));
    EXPECT_EQ(wizard.caption, QString());
    const Cl_Localite::Coordinates edges = model->Coordonnees(map).value();
    EXPECT_DOUBLE_EQ(edges[0], 3);
    EXPECT_DOUBLE_EQ(edges[1], 44.5);
    EXPECT_DOUBLE_EQ(edges[2], 7);
    EXPECT_DOUBLE_EQ(edges[3], 42.5);
    EXPECT_FALSE(column(map, "DateModify").toString().isEmpty());
    EXPECT_EQ(changes, QList<qint32>{map});
}

TEST_F(MapTest, CalibrationRefusesWhatCannotBeFitted)
{
    file.path = QStringLiteral("/cartes/massif.jpg");
    const qint32 map = model->AddCarte();
    FakeWizard wizard;
    support::ScriptedMessages messages;
    const QString refusal = QStringLiteral("Erreur de calibration: Impossible de calibrer la carte en utilisant des points "
                                           "de même Latitude/longitude");
    // The same latitude typed for both places; then two places shown on one longitude.
    wizard.fill = [](Cl_Editions& tab) {
        const double typed[] = {4, 44, 6, 44};
        for (int i = 0; i < 4; ++i)
            tab.Item(i)->setValue(Variant(typed[i]));
    };
    messages.answer(desktop::vbOK).answer(desktop::vbOK);
    EXPECT_FALSE(model->Calibrate(map, -90, 90, 45, -45));
    wizard.fill = [](Cl_Editions& tab) { tab.Item(0)->setValue(Variant(5.0)); };
    EXPECT_FALSE(model->Calibrate(map, 10, 10, 45, -45));
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.messages()[0].prompt, refusal);
    EXPECT_EQ(messages.messages()[1].prompt, refusal);
    EXPECT_EQ(model->Coordonnees(map), (Cl_Localite::Coordinates{-180, 90, 180, -90, 0}));
    EXPECT_TRUE(changes.isEmpty());

    // A locality is no map; the world has no row to store.
    const qint32 locality = t.add(kLocalites, {{"Localité", QStringLiteral("Lande")}, {"LongDD", 1.0}, {"LatDD", 2.0}});
    wizard.shown = 0;
    EXPECT_FALSE(model->Calibrate(locality, -90, 90, 45, -45));
    EXPECT_EQ(wizard.shown, 0);
    wizard.fill = [](Cl_Editions& tab) { tab.Item(0)->setValue(Variant(5.0)); };
    EXPECT_FALSE(model->Calibrate(0, -90, 90, 45, -45));
    EXPECT_EQ(wizard.shown, 1);
    EXPECT_EQ(t.count(kLocalites), 2);
}

TEST_F(MapTest, PicturesAreLoadedOnceAndFallBackOnTheWorld)
{
    EXPECT_EQ(model->NomCarte(0), QCoreApplication::applicationDirPath() + QStringLiteral("/Globe.gif"));
    // The world map beside the program: the whole globe, four pixels per degree.
    const QImage globe(model->NomCarte(0));
    EXPECT_EQ(globe.size(), QSize(1440, 720));
    // The prime meridian and the equator are marked over the open sea, the sea between the
    // lines.
    EXPECT_EQ(globe.pixelColor(720, 508), QColor(200, 60, 60));
    EXPECT_EQ(globe.pixelColor(120, 360), QColor(200, 60, 60));
    EXPECT_EQ(globe.pixelColor(160, 522), QColor(198, 224, 240));
    // Coastlines in the degree around a coastal city, none in one of open ocean.
    const auto coast = [&globe](int west, int south) {
        int n = 0;
        for (int x = (west + 180) * 4; x < (west + 181) * 4; ++x)
            for (int y = (89 - south) * 4; y < (90 - south) * 4; ++y)
                n += globe.pixelColor(x, y) == QColor(70, 90, 40);
        return n;
    };
    EXPECT_GT(coast(-10, 38), 0) << "Lisbon";
    EXPECT_GT(coast(151, -34), 0) << "Sydney";
    EXPECT_EQ(coast(-40, 30), 0) << "the middle of the Atlantic";
    EXPECT_EQ(coast(-140, -40), 0) << "the south Pacific";
    file.path = picture("massif.png", 40);
    qint32 map = model->AddCarte();
    const qint32 stored = map;
    EXPECT_EQ(model->PictureCarte(map).width(), 40);
    EXPECT_EQ(map, stored);
    const QPixmap drawn = model->PictureDC(map);
    EXPECT_EQ(drawn.width(), 40);
    // Kept: the same picture and pixmap, even once the file is gone.
    QFile::remove(file.path);
    EXPECT_EQ(model->PictureCarte(map).width(), 40);
    EXPECT_EQ(model->PictureDC(map).cacheKey(), drawn.cacheKey());
    EXPECT_EQ(map, stored);

    // A picture that cannot be loaded gives the world's, and the identifier 0, each time.
    file.path = picture("perdue.png", 20);
    const qint32 lostId = model->AddCarte();
    QFile::remove(file.path);
    qint32 lost = lostId;
    const QImage world = model->PictureCarte(lost);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(world, QImage(model->NomCarte(0)));
    EXPECT_EQ(world.size(), QSize(1440, 720));
    lost = lostId;
    EXPECT_EQ(model->PictureDC(lost).size(), world.size());
    EXPECT_EQ(lost, 0);
}

} // namespace
