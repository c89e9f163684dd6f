/*
 * Describes the copy of the older Georef rows into Localités and hooks two steps into CopyTable
 * through afterCopy and afterRemaps, which share one FixedRows. After the copy, addFixedRows seeds
 * every CodeRegion, adds a France row and corrects the first rows named Guyane and Brésil. After
 * the older parent keys are rewritten, inheritAndBuildPaths attaches France and Guyane. It then
 * fills missing coordinates from parents and builds region paths and full names one ID Type level
 * at a time.
 */
#include "import/import_localities.h"

#include <memory>

#include "common/dates.h"
#include "import/copy_remap.h"
#include "localities/coordinates.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"

namespace import {

namespace {

const QString kFrance = QStringLiteral("France");
// The trailing space is part of the name, which firstNamed matches exactly.
const QString kGuyane = QStringLiteral("Guyane Française ");
const QString kBresil = QStringLiteral("Brésil");

// Missing parts count as zero: 5 degrees, 30 minutes and 36 seconds give 5 + 0.5 + 0.01 = 5.51.
double degreesOf(const QVariant& degrees, const QVariant& minutes, const QVariant& seconds)
{
    return OlderNumber(degrees).value_or(0) + OlderNumber(minutes).value_or(0) / 60 + OlderNumber(seconds).value_or(0) / 3600;
}

// A measure that is no number becomes Null instead of zero.
QVariant numberOrNull(const QVariant& value)
{
    const std::optional<double> number = OlderNumber(value);
    return number ? QVariant(*number) : QVariant();
}

// The keys of the rows the import fixes, found after the copy and used after the remaps.
struct FixedRows
{
    // The key given to the added France row.
    int france = 0;
    int guyane = 0; // 0 when the older base has no such place
};

// The key of the first row, in key order, whose Localité is name; 0 when there is none.
int firstNamed(db::Database& base, const QString& name)
{
    // Names are compared in code, not in SQL, so case and trailing spaces count; the loop stops at
    // the first match.
    db::RecordsetPtr rows = base.OpenRecordset(QStringLiteral("SELECT [ID Localités], Localité FROM Localités ORDER BY [ID Localités]"), db::dbOpenDynaset);
    int key = 0;
    for (; !rows->IsEOF() && key == 0; rows->MoveNext())
        if (rows->Fields(1).Value().toString() == name)
            key = rows->Fields(0).Value().toInt();
    rows->Close();
    return key;
}

void addFixedRows(db::Database& base, FixedRows& fixed)
{
    // Every row's region path starts as its own key.
    base.Execute(QStringLiteral("UPDATE Localités SET CodeRegion = [ID Localités] & ''"), db::dbFailOnError);
    // One stamp serves as both the creation and the modification date of the France row.
    const QString stamp = NowStamp();
    db::RecordsetPtr rows = base.OpenRecordset(QStringLiteral("Localités"), db::dbOpenTable);
    rows->AddNew();
    // The key is read right after AddNew, before Update, so the new row's CodeRegion can hold it.
    fixed.france = rows->Fields(QStringLiteral("ID Localités")).Value().toInt();
    rows->Fields(QStringLiteral("Localité")).setValue(kFrance);
    rows->Fields(QStringLiteral("Nom Entier")).setValue(kFrance);
    // ID Type 0 keeps France out of the level loops in inheritAndBuildPaths, which only touch
    // types 1 to 4; Brésil gets the same below.
    rows->Fields(QStringLiteral("ID Type")).setValue(0);
    rows->Fields(QStringLiteral("CodeRegion")).setValue(QString::number(fixed.france));
    rows->Fields(QStringLiteral("LongDD")).setValue(2.33333333);
    rows->Fields(QStringLiteral("LatDD")).setValue(48.8667);
    rows->Fields(QStringLiteral("DateCreate")).setValue(stamp);
    rows->Fields(QStringLiteral("DateModify")).setValue(stamp);
    rows->Update();
    rows->Close();
    // Looked up after France is added. The key stays 0 when no such place exists, and
    // inheritAndBuildPaths then still places 0 in its IN list.
    fixed.guyane = firstNamed(base, kGuyane);
    if (fixed.guyane != 0)
        base.Execute(QStringLiteral("UPDATE Localités SET LongDD = -52.333, LatDD = 4.9333 WHERE [ID Localités] = %1").arg(fixed.guyane), db::dbFailOnError);
    // Longitude in LongDD: the place lies in Brazil, south of the equator.
    if (const int bresil = firstNamed(base, kBresil))
        base.Execute(QStringLiteral("UPDATE Localités SET [ID Type] = 0, LongDD = -48.4833333, LatDD = -1.45 WHERE [ID Localités] = %1").arg(bresil), db::dbFailOnError);
}

void inheritAndBuildPaths(db::Database& base, const FixedRows& fixed)
{
    // Set once the older parent keys are rewritten, so that France's new key is never read
    // as the older key of another place.
    base.Execute(QStringLiteral("UPDATE Localités SET [ID Lien] = %1 WHERE [ID Localités] IN (%1, %2)").arg(fixed.france).arg(fixed.guyane), db::dbFailOnError);
    // Coordinates flow down one ID Type at a time, from 1 to 4, and only places still at 0,0 are
    // filled and flagged AutoLongDD. Where each parent sits at a lower type, a type-3 place under
    // a type-2 place that just inherited from type 1 ends up with the type-1 coordinates.
    for (int level = 1; level <= 4; ++level)
        base.Execute(QStringLiteral("UPDATE Localités INNER JOIN Localités AS Localités_1 ON Localités.[ID Lien] = Localités_1.[ID Localités] "
                                    "SET Localités.LongDD = [Localités_1].[longDD], Localités.LatDD = [Localités_1].[latDD], Localités.AutoLongDD=True "
                                    "WHERE Localités.LongDD=0 AND Localités.LatDD=0 AND Localités.[ID Type]=%1")
                         .arg(level),
                     db::dbFailOnError);
    // Paths grow the same way. A type-1 place with key 12 under France with CodeRegion "40" gets
    // "40/12"; its type-2 child with key 15 gets "40/12/15". Nom entier joins only the parent's
    // Localité and the place's own, never the parent's full name.
    for (int level = 1; level <= 4; ++level)
        base.Execute(QStringLiteral("UPDATE Localités INNER JOIN Localités AS Localités_1 ON Localités.[ID Lien] = Localités_1.[ID Localités] "
                                    "SET Localités.CodeRegion=[Localités_1].[CodeRegion] & '/' & Localités.[ID Localités], "
                                    "Localités.[Nom entier]=[Localités_1].[Localité] & ' - ' & Localités.[Localité] WHERE Localités.[ID Type]=%1")
                         .arg(level),
                     db::dbFailOnError);
}

} // namespace

// Text is trimmed and a decimal comma turned into a point before parsing, so " 3,75 " gives 3.75;
// other types go through QVariant's own conversion.
std::optional<double> OlderNumber(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const double number = value.toString().trimmed().replace(u',', u'.').toDouble(&ok);
        return ok ? std::optional<double>(number) : std::nullopt;
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

double OlderLongitude(const QVariant& degrees, const QVariant& minutes, const QVariant& seconds)
{
    // The sign is flipped before folding, so 52 degrees 20 minutes becomes about -52.333. The true
    // flag passed to FoldDegrees is what sets longitude apart from latitude.
    return FoldDegrees(-degreesOf(degrees, minutes, seconds), true);
}

double OlderLatitude(const QVariant& degrees, const QVariant& minutes, const QVariant& seconds)
{
    return FoldDegrees(degreesOf(degrees, minutes, seconds), false);
}

void ImportLocalites(OldBase& old, QStringList& report)
{
    // Captured by value in both hooks, so the keys addFixedRows finds are still there when
    // afterRemaps runs.
    auto fixed = std::make_shared<FixedRows>();
    TableCopy copy;
    copy.table = QStringLiteral("Localités");
    copy.oldRows = QStringLiteral("Georef");
    copy.oldKey = QStringLiteral("ID Georef");
    // ID Lien holds the older parent key from ID GeorefSup until the remap below replaces it.
    copy.addedColumns = {{QStringLiteral("IDKRX")},
                         {QStringLiteral("Acronyme"), db::dbText, false},
                         {QStringLiteral("AutoLongDD"), db::dbBoolean, false},
                         {QStringLiteral("ID Lien"), db::dbLong, false}};
    copy.columns = {
        {QStringLiteral("Localité"), QStringLiteral("nom")},
        {QStringLiteral("Nom Entier"), QStringLiteral("nom")},
        {QStringLiteral("Acronyme"), QStringLiteral("Acronyme")},
        {QStringLiteral("ID Type"), QStringLiteral("ID TypeGeoref")},
        {QStringLiteral("ID Lien"), QStringLiteral("ID GeorefSup")},
    };
    // Each measure keeps its name and passes through numberOrNull.
    for (const QString& measure : {QStringLiteral("Altitude"), QStringLiteral("Largeur"), QStringLiteral("Longueur"), QStringLiteral("XOrigine"), QStringLiteral("YOrigine")})
        copy.columns.push_back({measure, measure, numberOrNull});
    copy.columns.push_back({QStringLiteral("LongDD"), {}, {}, [](const OlderRow& row) {
                                return QVariant(OlderLongitude(row(QStringLiteral("Long")), row(QStringLiteral("MINLONG")), row(QStringLiteral("SECLONG"))));
                            }});
    copy.columns.push_back({QStringLiteral("LatDD"), {}, {}, [](const OlderRow& row) {
                                return QVariant(OlderLatitude(row(QStringLiteral("lat")), row(QStringLiteral("minlat")), row(QStringLiteral("SECLAT"))));
                            }});
    copy.importName = QStringLiteral("LOCALITES");
    copy.transformName = QStringLiteral("Localités");
    copy.references = {{QStringLiteral("ID Lien"), QStringLiteral("Localités")}};
    // Matches each place's older parent key to the IDKRX of the parent row and stores that row's
    // new key instead. A parent that was not imported leaves the older key in place, because the
    // inner join skips the row.
    copy.remaps = {QStringLiteral("UPDATE Localités INNER JOIN Localités AS Localités_1 ON Localités.[ID Lien] = Localités_1.IDKRX "
                                  "SET Localités.[ID Lien] = [Localités_1].[ID Localités]")};
    copy.afterCopy = [fixed](db::Database& base, QStringList&) { addFixedRows(base, *fixed); };
    copy.afterRemaps = [fixed](db::Database& base, QStringList&) { inheritAndBuildPaths(base, *fixed); };
    CopyTable(copy, old, report);
}

} // namespace import
