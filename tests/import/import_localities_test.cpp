// The places of an older base: decimal coordinates from the older numbers, the fixed rows
// France, Guyane and Brésil, coordinates inherited down the levels, region paths and full
// names built level by level.

#include <gtest/gtest.h>

#include <QMap>

#include "import/import_localities.h"
#include "importer_run.h"

namespace {

using support::StagingTable;

TEST(OlderCoordinates, DecimalDegreesFromTheSixNumbers)
{
    struct Case
    {
        const char* what;
        QVariant degrees, minutes, seconds;
        double longitude, latitude;
    };
    const QVariant none;
    const std::vector<Case> cases = {
        {"full", 52, 19, 59.5, -(52 + 19 / 60.0 + 59.5 / 3600), 52 + 19 / 60.0 + 59.5 / 3600},
        {"empty minutes", 52, none, 59.5, -(52 + 59.5 / 3600), 52 + 59.5 / 3600},
        {"empty degrees", none, 19, 59.5, -(19 / 60.0 + 59.5 / 3600), 19 / 60.0 + 59.5 / 3600},
        {"all empty", none, none, none, 0, 0},
        {"decimals in the seconds", 4, 56, 12.25, -(4 + 56 / 60.0 + 12.25 / 3600), 4 + 56 / 60.0 + 12.25 / 3600},
        {"200 degrees", 200, 0, 0, 160, -20},
        {"numbers as text", QStringLiteral("12,5"), QStringLiteral(" 30 "), QStringLiteral("abc"), -13, 13},
        {"empty texts", QString(), QStringLiteral(""), QStringLiteral("0"), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(import::OlderLongitude(c.degrees, c.minutes, c.seconds), c.longitude, 1e-9) << c.what;
        EXPECT_NEAR(import::OlderLatitude(c.degrees, c.minutes, c.seconds), c.latitude, 1e-9) << c.what;
    }
}

StagingTable georef(std::vector<std::vector<QVariant>> rows)
{
    // The coordinate numbers and the altitude as text, as some older bases hold them.
    return {QStringLiteral("Georef"),
            {{QStringLiteral("ID Georef")},
             {QStringLiteral("nom"), db::dbText},
             {QStringLiteral("Acronyme"), db::dbText},
             {QStringLiteral("ID TypeGeoref")},
             {QStringLiteral("ID GeorefSup")},
             {QStringLiteral("Altitude"), db::dbText},
             {QStringLiteral("Largeur"), db::dbDouble},
             {QStringLiteral("Longueur"), db::dbDouble},
             {QStringLiteral("XOrigine"), db::dbDouble},
             {QStringLiteral("YOrigine"), db::dbDouble},
             {QStringLiteral("Long"), db::dbText},
             {QStringLiteral("MINLONG"), db::dbText},
             {QStringLiteral("SECLONG"), db::dbText},
             {QStringLiteral("lat"), db::dbText},
             {QStringLiteral("minlat"), db::dbText},
             {QStringLiteral("SECLAT"), db::dbText}},
            std::move(rows)};
}

// One place: key, name, level, parent, altitude, and degrees of longitude and latitude
// (whole degrees, or none).
std::vector<QVariant> place(int key, const QString& name, int level, const QVariant& parent, const QVariant& longitude = {}, const QVariant& latitude = {},
                            const QVariant& altitude = {})
{
    const QVariant none;
    return {key, name, none, level, parent, altitude, none, none, none, none, longitude, none, none, latitude, none, none};
}

class ImportLocalities : public support::ImporterRun
{
protected:
    QStringList importPlaces(std::vector<std::vector<QVariant>> rows)
    {
        return run({georef(std::move(rows))}, {[](OldBase& old, QStringList& report) { import::ImportLocalites(old, report); }});
    }
    // Older key -> new key; France, which has no older key, under 0.
    QMap<int, QString> newKeys() const
    {
        QMap<int, QString> keys;
        for (const QString& line : query(QStringLiteral("SELECT IIf(IDKRX Is Null, 0, IDKRX), [ID Localités] FROM Localités")))
            keys.insert(line.section(u'|', 0, 0).toInt(), line.section(u'|', 1, 1));
        return keys;
    }
    // Of the place of older key `older`: the given columns.
    QString row(int older, const QString& columns) const
    {
        const QStringList lines = query(QStringLiteral("SELECT %1 FROM Localités WHERE IDKRX = %2").arg(columns).arg(older));
        return lines.value(0);
    }
};

TEST_F(ImportLocalities, InheritanceRegionPathsAndFixedRows)
{
    const QVariant none;
    const QString guyane = QStringLiteral("Guyane Française ");
    const QStringList report = importPlaces({
        place(10, QStringLiteral("Amérique du Sud"), 0, none, QStringLiteral("60"), QStringLiteral("10"), QStringLiteral("12,5")),
        place(11, guyane, 1, 10, QStringLiteral("53"), QStringLiteral("4")),
        place(12, QStringLiteral("Saül"), 2, 11),
        place(13, QStringLiteral("Mont Galbao"), 3, 12, none, none, QStringLiteral("abc")),
        place(14, QStringLiteral("Crique Limonade"), 4, 13),
        place(15, QStringLiteral("Parcelle 1"), 5, 14),
        place(16, QStringLiteral("Îlet"), 0, 10),
        place(17, QStringLiteral("Brésil"), 2, 10, QStringLiteral("50"), QStringLiteral("10")),
        place(18, QStringLiteral("Guyane Française"), 1, 10, QStringLiteral("53"), QStringLiteral("4")),
        place(19, QStringLiteral("Orphelin"), 1, 99, QStringLiteral("1"), QStringLiteral("1")),
        place(20, QStringLiteral("Boucle A"), 1, 21),
        place(21, QStringLiteral("Boucle B"), 2, 20),
    });
    const QMap<int, QString> keys = newKeys();
    const QString france = keys.value(0);
    ASSERT_FALSE(france.isEmpty());
    const auto path = [&](std::initializer_list<int> olders) {
        QStringList parts;
        for (int older : olders)
            parts << (older == 0 ? france : keys.value(older));
        return parts.join(u'/');
    };
    const QString columns = QStringLiteral("LongDD, LatDD, IIf(AutoLongDD, 'auto', '-'), [ID Type], CodeRegion, [Nom Entier]");

    // Down the chain of levels 1 to 4, each place without coordinates takes its parent's;
    // levels 0 and 5 are left alone.
    EXPECT_EQ(row(10, columns), QStringLiteral("-60|10|-|0|%1|Amérique du Sud").arg(path({10})));
    EXPECT_EQ(row(11, columns), QStringLiteral("-52.333|4.9333|-|1|%1|France - Guyane Française ").arg(path({0, 11})));
    EXPECT_EQ(row(12, columns), QStringLiteral("-52.333|4.9333|auto|2|%1|Guyane Française  - Saül").arg(path({0, 11, 12})));
    EXPECT_EQ(row(13, columns), QStringLiteral("-52.333|4.9333|auto|3|%1|Saül - Mont Galbao").arg(path({0, 11, 12, 13})));
    EXPECT_EQ(row(14, columns), QStringLiteral("-52.333|4.9333|auto|4|%1|Mont Galbao - Crique Limonade").arg(path({0, 11, 12, 13, 14})));
    EXPECT_EQ(row(15, columns), QStringLiteral("0|0|-|5|%1|Parcelle 1").arg(path({15})));
    EXPECT_EQ(row(16, columns), QStringLiteral("0|0|-|0|%1|Îlet").arg(path({16})));
    // Brésil in Brazil, a place of the top level.
    EXPECT_EQ(row(17, columns), QStringLiteral("-48.4833333|-1.45|-|0|%1|Brésil").arg(path({17})));
    // Without the final blank, no fixed values.
    EXPECT_EQ(row(18, columns), QStringLiteral("-53|4|-|1|%1|Amérique du Sud - Guyane Française").arg(path({10, 18})));
    // A parent the older base does not hold: reported, the place tops its own path.
    EXPECT_EQ(row(19, columns + QStringLiteral(", [ID Lien]")), QStringLiteral("-1|1|-|1|%1|Orphelin|<null>").arg(path({19})));
    EXPECT_TRUE(report.contains(QStringLiteral("Localités : ligne n° 19, ID Lien 99 sans correspondance dans Localités, laissé vide"))) << report.join(u'\n').toStdString();
    // A loop ends with the passes: each place once per level.
    EXPECT_EQ(row(20, QStringLiteral("CodeRegion")), path({21, 20}));
    EXPECT_EQ(row(21, QStringLiteral("CodeRegion")), path({21, 20, 21}));

    // France, its own parent; Guyane under France, even when an older place has France's new key as its key.
    EXPECT_EQ(query(QStringLiteral("SELECT Localité, [Nom Entier], [ID Type], [ID Lien], CodeRegion, LongDD, LatDD FROM Localités WHERE IDKRX Is Null")),
              QStringList({QStringLiteral("France|France|0|%1|%1|2.33333333|48.8667").arg(france)}));
    ASSERT_TRUE(keys.contains(france.toInt())) << "the fixture needs an older place keyed as France's new key";
    EXPECT_EQ(row(11, QStringLiteral("[ID Lien]")), france);

    // Older numbers as text: "12,5" read as 12.5, "abc" as nothing.
    EXPECT_EQ(row(10, QStringLiteral("Altitude")), QStringLiteral("12.5"));
    EXPECT_EQ(row(13, QStringLiteral("Altitude")), QStringLiteral("<null>"));
    for (const QString& column : {QStringLiteral("IDKRX"), QStringLiteral("Acronyme"), QStringLiteral("AutoLongDD"), QStringLiteral("ID Lien")})
        EXPECT_TRUE(hasColumn(QStringLiteral("Localités"), column)) << column.toStdString();
}

TEST_F(ImportLocalities, AnEmptyTableLeavesFranceAlone)
{
    importPlaces({});
    const QMap<int, QString> keys = newKeys();
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(query(QStringLiteral("SELECT Localité, [ID Type], [ID Lien], CodeRegion, LongDD, LatDD FROM Localités")),
              QStringList({QStringLiteral("France|0|%1|%1|2.33333333|48.8667").arg(keys.value(0))}));
}

} // namespace
