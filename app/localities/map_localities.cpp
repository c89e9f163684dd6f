// Maps: localities that stand for an image file placed on the globe (Cl_Localite).

#include "localities/locality_model.h"

#include <cmath>

#include <QCoreApplication>
#include <QImageReader>

#include "common/file_dialog.h"
#include "common/pass_over.h"
#include "common/text_helpers.h"
#include "editing/fields.h"
#include "localities/localities_log.h"
#include "models/model_services.h"
#include "platform/db/recordset.h"
#include "platform/desktop/message_service.h"
#include "registry/record_save.h"

namespace {

// The open dialog's kind for images.
constexpr int kImageFiles = 2;

// Map images are large scans: the image reader's default limit (128 MB decoded) would
// refuse a map of 8,000 x 6,000 pixels as if it could not be read.
constexpr int kMapImageLimitMB = 2048;

// The limit is only raised, never lowered, and it is process-wide, so it stays in force for every
// later read; 0 means no limit and is left alone.
QImage readMapImage(const QString& file)
{
    const int limit = QImageReader::allocationLimit();
    if (limit != 0 && limit < kMapImageLimitMB)
        QImageReader::setAllocationLimit(kMapImageLimitMB);
    return QImage(file);
}

// One key per map, shared by the image and pixmap caches: 42 gives "42-C".
QString cacheKey(qint32 id)
{
    return QString::number(id) + QStringLiteral("-C");
}

// The four fields of a calibration: caption, type, column and help text.
struct CalibrationField
{
    const char* caption; // UTF-8, as the texts below
    TypeChamp type;
    const char* column;
    const char* help;
};

// The order matches the values Calibrate passes in, X1, Y1, X2, Y2, against the columns of the
// map's edges.
constexpr CalibrationField kCalibrationFields[] = {
    {"Longitude X1", ct_longitude, "LongDD", "Indiquez la longitude du point 1 de calibration (Décimale ou [W-E]ddd°mm'ss.000)"},
    {"Latitude Y1", ct_latitude, "LatDD", "Indiquez la latitude du point 1 de calibration (Décimale ou [N-S]dd°mm'ss.000)"},
    {"Longitude X2", ct_longitude, "SizeLongDD", "Indiquez la longitude du point 2 de calibration (Décimale ou [W-E]ddd°mm'ss.000)"},
    {"Latitude Y2", ct_latitude, "SizeLatDD", "Indiquez la latitude du point 2 de calibration (Décimale ou [N-S]dd°mm'ss.000)"},
};

} // namespace

// Returns the new map's identifier, or -1 when the dialog is cancelled, the table is missing, or
// the write or the save fails.
qint32 Cl_Localite::AddCarte()
{
    const QString file = ShowFileDialog(false, kImageFiles);
    // A new map spans the world's extent, or the whole globe from -180 to 180 and from 90 to -90
    // when the world has no coordinates.
    const Coordinates world = Coordonnees(0).value_or(Coordinates{-180, 90, 180, -90, 0});
    if (file.isEmpty() || !m_localites)
        return -1;
    db::Recordset& table = *m_localites;
    qint32 id = -1;
    PendingRowGuard pending(table);
    const bool written = passOver(lcLocalities, "adding a map", [&] {
        table.AddNew();
        // The identifier is read straight after AddNew, before the row is saved.
        id = table.Fields(QStringLiteral("ID Localités")).Value().toInt();
        table.Fields(QString::fromUtf8("Localité")).setValue(PathBaseName(file));
        table.Fields(QStringLiteral("LongDD")).setValue(world[0]);
        table.Fields(QStringLiteral("LatDD")).setValue(world[1]);
        table.Fields(QStringLiteral("SizeLongDD")).setValue(world[2]);
        table.Fields(QStringLiteral("SizeLatDD")).setValue(world[3]);
        // A negative ID Type marks a map; Delete and Move treat such rows apart.
        table.Fields(QStringLiteral("ID Type")).setValue(-1);
        table.Fields(QStringLiteral("ImageRegion")).setValue(file);
    });
    return written && SaveRecord(table, false) ? id : -1;
}

// X1, X2, Y1 and Y2 are the image positions of two calibration points; the user types the
// coordinates of both, and the map's edges are refitted from them.
bool Cl_Localite::Calibrate(qint32 IDCarte, double X1, double X2, double Y1, double Y2)
{
    if (TypeLocalite(IDCarte) != QStringLiteral("Carte"))
        return false;
    Cl_Editions tab;
    tab.IDItem = IDCarte;
    tab.ModeEdit = 1;
    const double shown[] = {X1, Y1, X2, Y2};
    for (std::size_t i = 0; i < std::size(kCalibrationFields); ++i) {
        const CalibrationField& f = kCalibrationFields[i];
        tab.Add(QString::fromUtf8(f.caption), f.type, Variant(shown[i]), QString::fromUtf8(f.help),
                QString::fromUtf8(f.column), false);
    }
    // A cancelled wizard, or one left unchanged, leaves the map as it was.
    if (models::CreateWizard(tab, 0, nullptr) != models::kWizardFinished || !tab.Changed())
        return false;
    const QList<Cl_Editions::Field> fields = tab.items();
    double typed[4];
    for (int i = 0; i < 4; ++i)
        typed[i] = fields.at(i)->value().toDouble();
    const Coordinates edges = Coordonnees(IDCarte).value_or(Coordinates{0, 0, 0, 0, 0});
    // Each axis by the line through the two places.
    const double a = (typed[2] - typed[0]) / (X2 - X1);
    const double b = typed[0] - a * X1;
    const double a2 = (typed[3] - typed[1]) / (Y2 - Y1);
    const double b2 = typed[1] - a2 * Y1;
    const double fitted[] = {a * edges[0] + b, a2 * edges[1] + b2, a * edges[2] + b, a2 * edges[3] + b2};
    // Equal positions divide by zero and give values that are not finite, and equal typed
    // coordinates give a zero slope; both end in the message.
    bool sound = a * a2 != 0;
    for (double value : fitted)
        sound = sound && std::isfinite(value);
    if (!sound) {
        desktop::MsgBox(QStringLiteral("Erreur de calibration: Impossible de calibrer la carte en utilisant des points "
                                       "de même Latitude/longitude"),
                        desktop::vbOKOnly + desktop::vbCritical);
        return false;
    }
    // The fitted edges replace the typed values, and the form is saved back in mode 0.
    for (int i = 0; i < 4; ++i)
        fields.at(i)->setValue(Variant(fitted[i]));
    tab.IDItem = IDCarte;
    tab.ModeEdit = 0;
    return Save(tab, false);
}

QString Cl_Localite::NomCarte(qint32 IDCarte)
{
    // A locality that is not found, or has no image set, shows the globe image kept beside the
    // program.
    QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/Globe.gif");
    seek(IDCarte);
    if (IDcLocalite() != 0) {
        const QVariant image = current(QStringLiteral("ImageRegion"));
        if (image.isValid() && !image.isNull())
            file = image.toString();
    }
    return file;
}

QImage Cl_Localite::PictureCarte(qint32& IDCarte)
{
    // IDCarte is passed by reference: when its image cannot be read it becomes 0, and the world
    // image is returned and cached instead.
    QString key = cacheKey(IDCarte);
    if (const auto cached = m_pictures.constFind(key); cached != m_pictures.cend())
        return *cached;
    QImage picture = readMapImage(NomCarte(IDCarte));
    if (picture.isNull()) {
        IDCarte = 0;
        key = cacheKey(0);
        if (const auto world = m_pictures.constFind(key); world != m_pictures.cend())
            return *world;
        picture = readMapImage(NomCarte(0));
    }
    // Whatever was read is cached under its key, even a null world image, so that file is not read
    // again.
    return *m_pictures.insert(key, picture);
}

QPixmap Cl_Localite::PictureDC(qint32& IDCarte)
{
    const QImage picture = PictureCarte(IDCarte);
    // The key uses IDCarte after PictureCarte may have set it to 0, so the pixmap matches the
    // image actually returned; a cached pixmap is never rebuilt.
    const QString key = cacheKey(IDCarte);
    if (const auto cached = m_pixmaps.constFind(key); cached != m_pixmaps.cend())
        return *cached;
    return *m_pixmaps.insert(key, QPixmap::fromImage(picture));
}
