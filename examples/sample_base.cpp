/*
 * Builds the sample base. It creates an empty database file and opens it through the base context,
 * then writes taxa, localities, collectors, and individuals with their identification, inventory
 * and specimen. A drawn map and a photograph carrying an EXIF date follow. Rows go in through
 * addRow, which skips columns the table lacks and answers the new key. Later rows take those keys
 * as foreign keys, so the order matters: taxa, places and people first, then, for each individual,
 * rows whose keys are written back into the individual's own row. Any refused row ends the filling
 * with false.
 */
#include "sample_base.h"

#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "images/exif.h"
#include "registry/module_record_save.h"
#include "registry/record_save.h"
#include "platform/db/database.h"
#include "platform/imaging/exif_block.h"
#include "registry/properties.h"
#include "registry/registry_accessors.h"
#include "session/shared_models.h"
#include "session/base_context.h"

namespace {

// One column name and the value to store in it, for addRow's initializer list.
struct Value
{
    const char* column; // UTF-8
    QVariant value;
};

// Adds a row with the values whose columns the table has; the new row's key, 0 on failure.
qint32 addRow(db::Recordset& table, const char* keyColumn, std::initializer_list<Value> values)
{
    // The guard is made right after AddNew, so it spans the pending row on both the saved and the
    // refused path.
    table.AddNew();
    PendingRowGuard guard(table);
    for (const Value& value : values) {
        const QString column = QString::fromUtf8(value.column);
        try {
            // A column the table lacks throws db::Error. It is caught per column so that the
            // remaining values are still stored.
            table.Fields(column).setValue(value.value);
        } catch (const db::Error&) {
            std::fprintf(stderr, "column %s skipped\n", value.column);
        }
    }
    if (!SaveRecord(table, true)) {
        std::fprintf(stderr, "a row of %s was refused\n", keyColumn);
        return 0;
    }
    // The key is read back from the recordset after the save, so the saved row must be the current
    // one.
    return table.Fields(QString::fromUtf8(keyColumn)).Value().toInt();
}

// Sets one column of the row whose key is id.
void setColumn(db::Recordset& table, qint32 id, const char* column, const QVariant& value)
{
    // Seeking on the primary key finds the row by id. An id that is not there leaves the table
    // unchanged, without a message.
    table.setIndex(QStringLiteral("PrimaryKey"));
    table.Seek(QStringLiteral("="), {id});
    if (table.NoMatch())
        return;
    table.Edit();
    PendingRowGuard guard(table);
    table.Fields(QString::fromUtf8(column)).setValue(value);
    SaveRecord(table, true);
}

qint32 addTaxon(db::Recordset& taxa, const char* name, const char* fullName, const char* authors, int rank,
                const qint32 (&ancestors)[3])
{
    // The rank picks the column that receives the taxon's own key: rank 1 is the family column and
    // rank 3 the species column, so "robur" stores its own id in "ID Espèce".
    static const char* const rankColumns[] = {"ID Famille", "ID Genre", "ID Espèce", "ID Infra"};
    // Ancestors fill only the family and genus columns: a genus (rank 2) gets "ID Famille", and a
    // species (rank 3) gets both.
    const qint32 id = addRow(taxa, "ID Taxons",
                             {{"Taxon", QString::fromUtf8(name)},
                              {"Nom Complet", QString::fromUtf8(fullName)},
                              {"Auteurs", QString::fromUtf8(authors)},
                              {"ID Famille", rank > 1 ? QVariant(ancestors[0]) : QVariant()},
                              {"ID Genre", rank > 2 ? QVariant(ancestors[1]) : QVariant()}});
    // The taxon's own key exists only after the insert, so it is written in a second step.
    if (id)
        setColumn(taxa, id, rankColumns[rank - 1], id);
    return id;
}

qint32 addLocality(db::Recordset& places, const char* name, const QString& parentPath, const QString& parentName,
                   double longitude, double latitude, double altitude)
{
    const QString own = QString::fromUtf8(name);
    // ID Type is the depth: no parent gives 0, parent path "5" (no slash) gives 1, and "5/7" gives
    // 2.
    const qint32 id = addRow(places, "ID Localités",
                             {{"Localité", own},
                              {"LongDD", longitude},
                              {"LatDD", latitude},
                              {"Altitude", altitude},
                              {"ID Type", parentPath.isEmpty() ? 0 : int(parentPath.count(QLatin1Char('/'))) + 1},
                              {"Nom Entier", parentName.isEmpty() ? own : parentName + QStringLiteral(" - ") + own}});
    if (id) {
        // CodeRegion is the chain of ids from the root: with France as 1 and Bretagne as 2,
        // Bretagne's path is "1/2".
        const QString path = parentPath.isEmpty() ? QString::number(id) : parentPath + QLatin1Char('/') + QString::number(id);
        setColumn(places, id, "CodeRegion", path);
    }
    return id;
}

// The sample map's extent: west, north, east, south, in degrees.
constexpr double kMapEdges[] = {-2.35, 48.08, -2.10, 47.95};
// The drawn map's pixel size; drawSampleMap scales the extent onto it.
constexpr int kMapWidth = 800;
constexpr int kMapHeight = 600;

// The sample photograph, its size and when it was taken (EXIF's text, with its NUL).
constexpr char kPhotoFile[] = "Quercus-robur-P1-1.jpg";
// The photograph's pixel size; the leaf's coordinates in drawSamplePhoto are laid out for it.
constexpr int kPhotoWidth = 320;
constexpr int kPhotoHeight = 240;
constexpr char kPhotoTaken[] = "2024:05:17 10:42:00";

// A drawn map of the forest of Paimpont: the forest, its ponds and a road, over the extent
// above. The site itself is left to the map's point, which a mark of the picture's own
// would hide.
QImage drawSampleMap()
{
    // A fixed background color fills the whole map before the shapes are drawn.
    QImage image(kMapWidth, kMapHeight, QImage::Format_RGB32);
    image.fill(QColor(238, 232, 205));
    // The extent is mapped linearly onto pixels, with north at the top. Worked numbers: longitude
    // -2.225 gives x = 0.125 / 0.25 × 800 = 400, and latitude 48.015 gives y = 0.065 / 0.13 × 600
    // = 300, the center.
    const auto at = [](double longitude, double latitude) {
        return QPointF((longitude - kMapEdges[0]) / (kMapEdges[2] - kMapEdges[0]) * kMapWidth,
                       (kMapEdges[1] - latitude) / (kMapEdges[1] - kMapEdges[3]) * kMapHeight);
    };
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The forest's three curves end where the path began, so the outline is closed.
    QPainterPath forest(at(-2.32, 48.05));
    forest.cubicTo(at(-2.27, 48.075), at(-2.17, 48.07), at(-2.13, 48.03));
    forest.cubicTo(at(-2.11, 47.99), at(-2.19, 47.96), at(-2.26, 47.97));
    forest.cubicTo(at(-2.33, 47.98), at(-2.35, 48.02), at(-2.32, 48.05));
    painter.setPen(QPen(QColor(60, 110, 50), 2));
    painter.setBrush(QColor(120, 175, 95));
    painter.drawPath(forest);
    painter.setPen(QPen(QColor(40, 90, 160), 1));
    painter.setBrush(QColor(150, 190, 230));
    // The ponds' radii are in pixels, not degrees, so their size does not follow the extent.
    painter.drawEllipse(at(-2.205, 48.005), 22, 12);
    painter.drawEllipse(at(-2.28, 48.03), 14, 9);
    painter.setPen(QPen(QColor(170, 60, 40), 3));
    // The road runs across the whole width, from the west edge to the east edge.
    painter.drawLine(at(-2.35, 47.99), at(-2.10, 48.04));
    return image;
}

// A photograph of the first oak: its leaf over a bark-brown ground.
QImage drawSamplePhoto()
{
    QImage image(kPhotoWidth, kPhotoHeight, QImage::Format_RGB32);
    image.fill(QColor(110, 85, 60));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The leaf's lobes, alternate along the midrib.
    painter.setPen(QPen(QColor(40, 90, 35), 2));
    painter.setBrush(QColor(85, 150, 60));
    // The leaf starts at the top of the midrib. The right-hand lobes run down to the tip, and the
    // left-hand lobes climb back as their mirror about x = 160 (controls 160 ± 70, ends 160 ± 30
    // at the top).
    QPainterPath leaf(QPointF(160, 40));
    for (int i = 0; i < 4; ++i) {
        const double y = 55 + i * 40;
        leaf.quadTo(QPointF(230 - i * 6, y), QPointF(190 - i * 4, y + 20));
    }
    // This is the tip of the leaf, at the bottom of the picture.
    leaf.quadTo(QPointF(175, 215), QPointF(160, 205));
    for (int i = 3; i >= 0; --i) {
        const double y = 55 + i * 40;
        leaf.quadTo(QPointF(90 + i * 6, y + 20), QPointF(130 + i * 4, y));
    }
    // Closing the path joins the last left lobe back to the start at (160, 40).
    leaf.closeSubpath();
    painter.drawPath(leaf);
    painter.setPen(QPen(QColor(200, 220, 150), 2));
    // The midrib runs past the leaf's tip to 225, so it also draws the stalk.
    painter.drawLine(QPointF(160, 40), QPointF(160, 225));
    return image;
}

} // namespace

bool AddSamplePhoto(SharedModels& models, const QString& folder)
{
    const QString name = QString::fromUtf8(kPhotoFile);
    const QString file = QDir(folder).filePath(name);
    imaging::ExifBlock exif;
    // Type 2 is EXIF's ASCII type. sizeof counts the trailing NUL, so 20 bytes are stored, as an
    // ASCII value requires.
    exif.setItem({quint32(images::kDateTimeOriginal), 2, QByteArray(kPhotoTaken, sizeof(kPhotoTaken))});
    const QByteArray jpeg = exif.jpeg(drawSamplePhoto(), 90);
    QFile out(file);
    // An empty encoding, a file that cannot be opened or a short write each count as failure.
    if (jpeg.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(jpeg) != jpeg.size()) {
        std::fprintf(stderr, "the sample photograph %s could not be written\n", qPrintable(file));
        return false;
    }
    out.close();
    // The photograph is attached to the first individual and the first collector, so the records
    // must already be filled.
    const auto photos = ModuleRecordset(QStringLiteral("Images"));
    const auto individuals = ModuleRecordset(QStringLiteral("Individus"));
    db::Recordset& people = *models.RefrsColl();
    // Empty tables are checked before MoveFirst, so a base without individuals or collectors fails
    // here instead of reading a missing row.
    if (!photos || !individuals || individuals->IsEOF() || people.IsEOF()) {
        std::fprintf(stderr, "the photographs' module, its individual or its photographer is missing\n");
        return false;
    }
    // Moving to the first row makes the key read from it the first individual's.
    individuals->MoveFirst();
    const qint32 individual = individuals->Fields(QStringLiteral("ID Individus")).Value().toInt();
    people.MoveFirst();
    const qint32 photographer = people.Fields(QStringLiteral("ID Collecteurs")).Value().toInt();
    // The file is stored by its name and found in the folder the base declares.
    const QString absolute = QDir(folder).absolutePath();
    // KeyParent names the owner as "<id>-Individus": individual 3 gives "3-Individus".
    return addRow(*photos, "ID Images",
                  {{"ID Individus", individual},
                   {"KeyParent", QString::number(individual) + QStringLiteral("-Individus")},
                   {"Nom de Fichier", name},
                   {"Date Photo", QStringLiteral("2024/05/17")},
                   {"ID Photographe", photographer},
                   {"Commentaire", QStringLiteral("Feuille du chêne pédonculé")}})
               != 0
           && SetProperty(QStringLiteral("Images"), QStringLiteral("ImagePaths"), QStringLiteral("Paths"), absolute)
           && SetProperty(QStringLiteral("Images"), QStringLiteral("ImagePathsValue"), QStringLiteral("Paths"), absolute);
}

bool AddSampleMap(SharedModels& models, const QString& folder)
{
    // The map file is written in the same folder as the base.
    const QString file = QDir(folder).filePath(QStringLiteral("Paimpont.png"));
    if (!drawSampleMap().save(file, "PNG")) {
        std::fprintf(stderr, "the sample map %s could not be written\n", qPrintable(file));
        return false;
    }
    // The map row goes into the same localities recordset that FillSampleRecords filled.
    db::Recordset& places = *models.RefrsLocs();
    // The map is stored as a locality. Its west and north edges go to LongDD and LatDD, and its
    // east and south edges to SizeLongDD and SizeLatDD; ID Type is -1, unlike the 0-based depths
    // that addLocality gives.
    return addRow(places, "ID Localités",
                  {{"Localité", QStringLiteral("Carte de Paimpont")},
                   {"Nom Entier", QStringLiteral("Carte de Paimpont")},
                   {"LongDD", kMapEdges[0]},
                   {"LatDD", kMapEdges[1]},
                   {"SizeLongDD", kMapEdges[2]},
                   {"SizeLatDD", kMapEdges[3]},
                   {"ID Type", -1},
                   {"ImageRegion", file}})
           != 0;
}

bool FillSampleRecords(SharedModels& models)
{
    db::Recordset& taxa = *models.RefrsTaxon();
    // Taxa are added from the top down, because each genus and species needs the family's key and
    // each species needs its genus's key.
    const qint32 fagaceae = addTaxon(taxa, "Fagaceae", "Fagaceae", "Dumort.", 1, {0, 0, 0});
    const qint32 quercus = addTaxon(taxa, "Quercus", "Quercus", "L.", 2, {fagaceae, 0, 0});
    const qint32 robur = addTaxon(taxa, "robur", "Quercus robur", "L.", 3, {fagaceae, quercus, 0});
    const qint32 petraea = addTaxon(taxa, "petraea", "Quercus petraea", "(Matt.) Liebl.", 3, {fagaceae, quercus, 0});
    const qint32 fagus = addTaxon(taxa, "Fagus", "Fagus", "L.", 2, {fagaceae, 0, 0});
    const qint32 sylvatica = addTaxon(taxa, "sylvatica", "Fagus sylvatica", "L.", 3, {fagaceae, fagus, 0});
    // The three species are the taxa the individuals name below.
    if (!robur || !petraea || !sylvatica)
        return false;

    db::Recordset& places = *models.RefrsLocs();
    // The country has no parent path, so its depth is 0 and its path is its own id.
    const qint32 country = addLocality(places, "France", QString(), QString(), 2.35, 46.6, 0);
    const QString countryPath = QString::number(country);
    const qint32 region = addLocality(places, "Bretagne", countryPath, QStringLiteral("France"), -2.9, 48.1, 0);
    // This rebuilds the region's CodeRegion the way addLocality makes it, so the site gets depth
    // 2.
    const QString regionPath = countryPath + QLatin1Char('/') + QString::number(region);
    const qint32 site =
        addLocality(places, "Forêt de Paimpont", regionPath, QStringLiteral("Bretagne"), -2.2456, 48.0186, 150);
    if (!country || !region || !site)
        return false;

    db::Recordset& people = *models.RefrsColl();
    // The first collector is later named as identifier, observer and collector on every record.
    const qint32 first = addRow(people, "ID Collecteurs",
                                {{"Collecteur", QStringLiteral("Équipe de terrain")},
                                 {"Initiales", QStringLiteral("ET")},
                                 {"Bot", true},
                                 {"Organisme", QStringLiteral("Herbier")}});
    // The second collector is added only to sit in the list; no record names it.
    const qint32 second = addRow(people, "ID Collecteurs",
                                 {{"Collecteur", QStringLiteral("Stagiaire")},
                                  {"Initiales", QStringLiteral("ST")},
                                  {"Bot", false}});
    if (!first || !second)
        return false;

    // The herbaria that receive duplicates are each user's own list, which the specimens'
    // module leaves empty: the sample offers the one its specimens name, and two more.
    if (!SetProperty(QStringLiteral("Herbiers"), QStringLiteral("Duplicatas"), QStringLiteral("Descripteur"),
                     QStringLiteral("Herbier de Rennes;Herbier de Nantes;Herbier de Paris")))
        return false;

    // Each module's recordset may be absent, which is tested before any is used.
    const auto individuals = ModuleRecordset(QStringLiteral("Individus"));
    const auto identifications = ModuleRecordset(QStringLiteral("Déterminations"));
    const auto inventories = ModuleRecordset(QStringLiteral("Inventaires"));
    const auto specimens = ModuleRecordset(QStringLiteral("Herbiers"));
    if (!individuals || !identifications || !inventories || !specimens) {
        std::fprintf(stderr, "the module tables are missing\n");
        return false;
    }
    // Each plant gives one individual with its taxon, life form, plot position and optional
    // specimen number.
    const struct
    {
        qint32 taxon;
        const char* form;
        double x, y;       // in the plot of the site
        qint32 specimen;   // the collector's number, 0 for none
    } plants[] = {{robur, "Phanérophyte", 4.5, 12, 101}, {petraea, "Phanérophyte", 17.25, 3.5, 102},
                  {sylvatica, "Chaméphyte", 9, 21.75, 0}};
    // The position counts from 1, giving the identifiers "P1-1", "P1-2" and "P1-3".
    int position = 0;
    for (const auto& plant : plants) {
        ++position;
        // Every individual is stored with the same dominance value.
        const qint32 individual =
            addRow(*individuals, "ID Individus",
                   {{"Type Biologique", QString::fromUtf8(plant.form)}, {"Dominance", QStringLiteral("Abondant")}});
        if (!individual)
            return false;
        const qint32 identification =
            addRow(*identifications, "ID Déterminations",
                   {{"ID Individus", individual},
                    {"KeyParent", QString::number(individual) + QStringLiteral("-Individus")},
                    {"ID Taxons", plant.taxon},
                    {"Date Détermination", QStringLiteral("2024/05/17")},
                    {"ID Déterminateur", first},
                    {"Notes", QStringLiteral("Exemple")}});
        if (!identification)
            return false;
        // The individual points at its identification, which can only be set once the
        // identification has a key.
        setColumn(*individuals, individual, "ID Déterminations", identification);

        // Each individual stands in the site's plot: its inventory is its current locality.
        const QString parent = QString::number(individual) + QStringLiteral("-Individus");
        // The inventory places the individual in the site's plot at its x and y.
        const qint32 inventory = addRow(*inventories, "ID Inventaires",
                                        {{"ID Individus", individual},
                                         {"KeyParent", parent},
                                         {"ID Parcelle", site},
                                         {"X", plant.x},
                                         {"Y", plant.y},
                                         {"Identifiant", QStringLiteral("P1-%1").arg(position)},
                                         {"ID Observateur", first},
                                         {"Date Inventaire", QStringLiteral("2024/05/17")}});
        if (!inventory)
            return false;
        // As with the identification, the individual keeps its inventory's key.
        setColumn(*individuals, individual, "ID Inventaires", inventory);
        // Only plants with a nonzero specimen number get a specimen row, so the beech gets none.
        if (plant.specimen
            && !addRow(*specimens, "ID Herbiers",
                       {{"ID Individus", individual},
                        {"KeyParent", parent},
                        {"ID Récolteur", first},
                        {"Référence", plant.specimen},
                        {"Date Récolte", QStringLiteral("2024/05/17")},
                        {"NbParts", 2},
                        {"Etat", QStringLiteral("Bon")},
                        {"Duplicatas", QStringLiteral("Herbier de Rennes")},
                        {"Contenu", QStringLiteral("Feuilles;Fruits")}}))
            return false;
    }
    // The individuals' lists offer the values their records hold, as a synchronisation
    // from the base would make them.
    for (const QString& column : {QStringLiteral("Type Biologique"), QStringLiteral("Dominance")})
        ConvertDescripteurs(QStringLiteral("Individus"), column);
    // All rows were accepted and the individuals' lists are converted.
    return true;
}

bool MakeSampleBase(const QString& path)
{
    // An existing path is refused, so no file is ever overwritten.
    if (QFileInfo::exists(path)) {
        std::fprintf(stderr, "%s exists already\n", qPrintable(path));
        return false;
    }
    try {
        // The new file is closed at once so that the context opens it through the program's normal
        // opening.
        db::CreateDatabase(path)->Close();
        BaseContext& context = BaseContext::current();
        // The && chain stops at the first failure. The map and the photograph come only after the
        // records, and the photograph needs the individuals and collectors.
        const bool made = context.open(path) && context.sharedModels() && FillSampleRecords(*context.sharedModels())
                          && AddSampleMap(*context.sharedModels(), QFileInfo(path).absolutePath())
                          && AddSamplePhoto(*context.sharedModels(), QFileInfo(path).absolutePath());
        // The context is closed whether or not the filling succeeded.
        context.close();
        return made;
    } catch (const db::Error& e) {
        // A database error thrown while creating, opening or filling the base ends up here.
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return false;
    }
}
