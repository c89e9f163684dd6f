/*
 * Checks Cl_Localite on a temporary base: creating or upgrading the Localités table to the
 * documented columns and indexes, and reading paths, parents, types, names and coordinate sets. It
 * also covers the unique image index, recordset and list searches, and the coordinate text service
 * under French settings. The fixture builds a three-level tree with addLocality, which writes
 * path, depth and full name itself, and one map row of type -1 with sizes and an image but no
 * path. Several tests change rows with t.set and then read them back through the model.
 */
#include <QStandardItemModel>
#include <gtest/gtest.h>

#include <memory>

#include "common/dates.h"
#include "localities/coordinate_service.h"
#include "localities/locality_model.h"
#include "models/model_fixture.h"

namespace {

using modeltest::TempBase;

const QString kLocalites = QString::fromUtf8("Localités");

// The table as documented: columns in order, with type, size and settings.
const QStringList kDocumentedColumns = modeltest::u8list({
    "ID Localités 4 4 counter",
    "Localité 10 255 required",
    "LongDD 7 8 required",
    "LatDD 7 8 required",
    "Altitude 7 8",
    "CodeRegion 10 255",
    "ImageRegion 10 255",
    "GPSRef 10 20",
    "SizeLongDD 7 8",
    "SizeLatDD 7 8",
    "ID Type 4 4 required default=0",
    "XOrigine 7 8",
    "YOrigine 7 8",
    "Largeur 7 8",
    "Longueur 7 8",
    "Nom Entier 10 255",
    "DateCreate 10 30",
    "DateModify 10 30",
});

// Nulls are ignored by the unique image index, so any number of rows may have no image.
const QStringList kDocumentedIndexes = modeltest::u8list({
    "ImageRegion: ImageRegion unique ignorenulls",
    "PrimaryKey: ID Localités primary unique",
});

// A locality under a parent (0: the world), with its path, depth and full name.
qint32 addLocality(const TempBase& t, const char* name, qint32 parent, double longitude = 1.5, double latitude = 2.5)
{
    const QString own = QString::fromUtf8(name);
    const qint32 id = t.add(kLocalites, {{"Localité", own}, {"LongDD", longitude}, {"LatDD", latitude}});
    // The path is the parent's path, '/' and the new identifier; depth counts the slashes, and the
    // full name joins the parent's own name, not its full name. With massif 1 and vallée 2,
    // placette 3 gets "1/2/3", depth 2 and "Vallée - Placette 3".
    QString path = QString::number(id);
    QString full = own;
    int depth = 0;
    if (parent > 0) {
        path = t.value(kLocalites, parent, QStringLiteral("CodeRegion")).toString() + u'/' + path;
        full = t.value(kLocalites, parent, QString::fromUtf8("Localité")).toString() + QStringLiteral(" - ") + own;
        depth = int(path.count(u'/'));
    }
    t.set(kLocalites, id, {{"CodeRegion", path}, {"Nom Entier", full}, {"ID Type", depth}});
    return id;
}

// Members initialize in order, so each parent row exists before its children are added; the model
// is made before any row.
struct LocalityFixture : ::testing::Test
{
    TempBase t;
    std::unique_ptr<Cl_Localite> model = std::make_unique<Cl_Localite>(t.base);
    qint32 massif = addLocality(t, "Massif nord", 0, -61.5, 16.25);
    qint32 vallee = addLocality(t, "Vallée", massif);
    qint32 placette = addLocality(t, "Placette 3", vallee);
    qint32 carte = t.add(kLocalites, {{"Localité", QStringLiteral("Carte IGN")}, {"LongDD", -62.0}, {"LatDD", 16.5},
                                      {"SizeLongDD", -61.0}, {"SizeLatDD", 15.8}, {"ID Type", -1},
                                      {"ImageRegion", QStringLiteral("ign.png")}});
};

// Building a model on a new base creates the table; a second model on the same base leaves columns
// and indexes as they are.
TEST(LocalityTable, NewBaseGetsTheDocumentedTable)
{
    TempBase t;
    Cl_Localite model(t.base);
    EXPECT_EQ(modeltest::describeColumns(*t.base, kLocalites), kDocumentedColumns);
    EXPECT_EQ(modeltest::describeIndexes(*t.base, kLocalites), kDocumentedIndexes);
    ASSERT_TRUE(model.RefrsLocs());
    EXPECT_EQ(model.RefrsLocs()->Name(), kLocalites);

    Cl_Localite again(t.base);
    EXPECT_EQ(modeltest::describeColumns(*t.base, kLocalites), kDocumentedColumns);
    EXPECT_EQ(modeltest::describeIndexes(*t.base, kLocalites), kDocumentedIndexes);
}

// An older table with fewer columns, no column settings and only the primary key; its row is
// written before the model opens it.
TEST(LocalityTable, OlderTableGainsMissingColumnAndIndexAndKeepsRows)
{
    TempBase t;
    {
        db::TableDefPtr old = t.base->CreateTableDef(kLocalites);
        db::FieldPtr id = old->CreateField(QString::fromUtf8("ID Localités"), db::dbLong);
        id->setAttributes(db::dbAutoIncrField);
        old->AppendField(id);
        old->AppendField(old->CreateField(QString::fromUtf8("Localité"), db::dbText, 255));
        for (const char* name : {"LongDD", "LatDD"})
            old->AppendField(old->CreateField(QString::fromUtf8(name), db::dbDouble));
        old->AppendField(old->CreateField(QStringLiteral("CodeRegion"), db::dbText));
        old->AppendField(old->CreateField(QStringLiteral("ImageRegion"), db::dbText));
        db::IndexPtr key = old->CreateIndex(QStringLiteral("PrimaryKey"));
        key->setPrimary(true);
        key->AppendField(key->CreateField(QString::fromUtf8("ID Localités")));
        old->AppendIndex(key);
        t.base->AppendTableDef(old);
    }
    const qint32 bois = t.add(kLocalites, {{"Localité", QStringLiteral("Bois")}, {"LongDD", 1.0}, {"LatDD", 2.0}, {"CodeRegion", QStringLiteral("1")}});

    Cl_Localite model(t.base);
    const QStringList columns = modeltest::describeColumns(*t.base, kLocalites);
    EXPECT_EQ(columns.size(), kDocumentedColumns.size());
    for (const char* added : {"Nom Entier 10 255", "GPSRef 10 20", "DateModify 10 30"})
        EXPECT_TRUE(columns.contains(QString::fromUtf8(added))) << added;
    // Settings of the columns it had are applied again where the rows allow them.
    EXPECT_TRUE(columns.contains(QString::fromUtf8("Localité 10 255 required")));
    EXPECT_EQ(modeltest::describeIndexes(*t.base, kLocalites), kDocumentedIndexes);
    EXPECT_EQ(t.count(kLocalites), 1);
    EXPECT_EQ(model.NomLocalite(bois, 0), QStringLiteral("Bois"));
    // Bois keeps its row; with a one-element path its parent is the world.
    EXPECT_EQ(model.IDparent(bois), 0);
}

TEST_F(LocalityFixture, PathsAndParents)
{
    struct Case { qint32 id; QString path; qint32 parent; const char* type; };
    // Maps, identifier 0 and unknown identifiers have no path and parent -1, and report the type
    // "Carte".
    const Case cases[] = {
        {massif, QString::number(massif), 0, "Localité"},
        {vallee, QStringLiteral("%1/%2").arg(massif).arg(vallee), massif, "Localité"},
        {placette, QStringLiteral("%1/%2/%3").arg(massif).arg(vallee).arg(placette), vallee, "Localité"},
        {carte, QString(), -1, "Carte"},
        {0, QString(), -1, "Carte"},
        {999, QString(), -1, "Carte"},
        {-vallee, QString(), -1, "Localité"}, // a negative identifier names the row, but has no path
    };
    for (const Case& c : cases) {
        EXPECT_EQ(model->CodeLocalite(c.id), c.path) << c.id;
        EXPECT_EQ(model->IDparent(c.id), c.parent) << c.id;
        EXPECT_EQ(model->TypeLocalite(c.id), QString::fromUtf8(c.type)) << c.id;
    }

    // An element before the last that is not a number gives the world.
    t.set(kLocalites, placette, {{"CodeRegion", QStringLiteral("x/%1").arg(placette)}});
    EXPECT_EQ(model->IDparent(placette), 0);
}

TEST_F(LocalityFixture, NamesInEveryFormat)
{
    t.set(kLocalites, vallee, {{"GPSRef", QStringLiteral("WPT12")}});
    t.set(kLocalites, massif, {{"Nom Entier", QVariant()}});
    struct Case { qint32 id; int format; const char* name; };
    // Format 0 is the full name, 1 the own name and 2 the GPS reference, empty when there is none.
    // Any other format gives the own name, a map gives its name in every format, and 0 or an
    // unknown identifier gives "Monde".
    const Case cases[] = {
        {0, 0, "Monde"},
        {999, 0, "Monde"},
        {999, 1, "Monde"},
        {massif, 0, "Massif nord"}, // an empty full name falls back on the name
        {vallee, 0, "Massif nord - Vallée"},
        {placette, 0, "Vallée - Placette 3"},
        {placette, 1, "Placette 3"},
        {-placette, 1, "Placette 3"},
        {vallee, 2, "WPT12"},
        {placette, 2, ""},
        {placette, 7, "Placette 3"},
        {carte, 0, "Carte IGN"},
        {carte, 1, "Carte IGN"},
        {carte, 2, "Carte IGN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model->NomLocalite(c.id, c.format), QString::fromUtf8(c.name)) << c.id << " format " << c.format;
}

// Reading a locality moves the model's current record to it; a negative identifier selects the
// positive one, and an unknown one leaves 0.
TEST_F(LocalityFixture, ReadsLeaveTheCursorOnTheLocalityRead)
{
    model->setIDcLocalite(placette);
    EXPECT_EQ(model->IDcLocalite(), placette);
    model->NomLocalite(vallee, 0);
    EXPECT_EQ(model->IDcLocalite(), vallee);
    EXPECT_EQ(model->RefrsLocs()->Fields(QString::fromUtf8("Localité")).Value().toString(), QString::fromUtf8("Vallée"));
    model->setIDcLocalite(-massif);
    EXPECT_EQ(model->IDcLocalite(), massif);
    model->setIDcLocalite(999);
    EXPECT_EQ(model->IDcLocalite(), 0);
}

TEST_F(LocalityFixture, CoordinateSets)
{
    using Set = Cl_Localite::Coordinates;
    // The set holds longitude, latitude, the two sizes and altitude; identifier 0 is the whole
    // world and an unknown one gives none.
    EXPECT_EQ(model->Coordonnees(0), (Set{-180, 90, 180, -90, 0}));
    EXPECT_EQ(model->Coordonnees(999), std::nullopt);
    EXPECT_EQ(model->Coordonnees(massif), (Set{-61.5, 16.25, 0, 0, 0}));
    EXPECT_EQ(model->Coordonnees(carte), (Set{-62.0, 16.5, -61.0, 15.8, 0}));

    t.set(kLocalites, vallee, {{"Altitude", 850.0}, {"SizeLongDD", 3.0}});
    EXPECT_EQ(model->Coordonnees(vallee), (Set{1.5, 2.5, 0, 0, 850})); // one size alone is not read
    // An edge on the equator or the prime meridian is an edge like any other.
    t.set(kLocalites, carte, {{"SizeLatDD", 0.0}});
    // A size of 0 is kept when the other size is set, unlike the missing size above.
    EXPECT_EQ(model->Coordonnees(carte), (Set{-62.0, 16.5, -61.0, 0, 0}));
    t.set(kLocalites, carte, {{"LongDD", 0.0}, {"LatDD", 10.0}, {"SizeLongDD", 20.0}, {"SizeLatDD", 0.0}});
    EXPECT_EQ(model->Coordonnees(carte), (Set{0, 10, 20, 0, 0}));
    t.set(kLocalites, carte, {{"SizeLongDD", 0.0}, {"SizeLatDD", -5.0}});
    EXPECT_EQ(model->Coordonnees(carte), (Set{0, 10, 0, -5, 0}));
}

TEST_F(LocalityFixture, TwoMapsCannotShareOneImage)
{
    // The same image on a second map row breaks the unique index, and the write throws.
    EXPECT_THROW(t.add(kLocalites, {{"Localité", QStringLiteral("Autre")}, {"LongDD", 0.0}, {"LatDD", 0.0}, {"ID Type", -1},
                                    {"ImageRegion", QStringLiteral("ign.png")}}),
                 db::Error);
    // Localities without an image are any number.
    addLocality(t, "Sans image", 0);
    addLocality(t, "Sans image non plus", 0);
    // Six rows: the three of the tree, the map and the two without image; the refused row was not
    // added.
    EXPECT_EQ(t.count(kLocalites), 6);
}

QStringList listTexts(const QAbstractItemModel& list)
{
    QStringList texts;
    for (int row = 0; row < list.rowCount(); ++row)
        texts << list.index(row, 0).data().toString();
    return texts;
}

// Reads field 1 of each row from the current position to the end, consuming the recordset; a null
// recordset gives an empty list.
QStringList recordsetNames(const db::RecordsetPtr& rows)
{
    QStringList names;
    for (; rows && !rows->IsEOF(); rows->MoveNext())
        names << rows->Fields(1).Value().toString();
    return names;
}

// Under a parent only its direct children come back, sorted by name. A parent of -1 gives every
// locality at any depth but not the map, and a pattern matches the name or the GPS reference, so
// Placette 3 comes back through "Bois12".
TEST_F(LocalityFixture, RecordSetsOfChildrenAndSearches)
{
    const qint32 bois = addLocality(t, "Bois", vallee);
    addLocality(t, "Bois Noir", massif);
    t.set(kLocalites, placette, {{"GPSRef", QStringLiteral("Bois12")}});
    struct Case { qint32 parent; const char* pattern; QStringList names; };
    const Case cases[] = {
        {0, "", {QStringLiteral("Massif nord")}},
        {massif, "", {QStringLiteral("Bois Noir"), QString::fromUtf8("Vallée")}},
        {vallee, "", {QStringLiteral("Bois"), QStringLiteral("Placette 3")}},
        {-1, "", {QStringLiteral("Bois"), QStringLiteral("Bois Noir"), QStringLiteral("Massif nord"), QStringLiteral("Placette 3"), QString::fromUtf8("Vallée")}},
        {-1, "Bois*", {QStringLiteral("Bois"), QStringLiteral("Bois Noir"), QStringLiteral("Placette 3")}}, // name or GPS reference
    };
    for (const Case& c : cases)
        EXPECT_EQ(recordsetNames(model->RecordSetLocalites(c.parent, QString::fromUtf8(c.pattern))), c.names)
            << c.parent << " " << c.pattern;

    QStandardItemModel list;
    // Each search refills the list. The exact name "Bois" lists only that row, with its identifier
    // under Qt::UserRole; the shorter "Boi" also lists Bois Noir and Placette 3; a pattern that
    // matches nothing leaves the list empty.
    model->SearchLocalites(list, QStringLiteral("Bois"));
    EXPECT_EQ(listTexts(list), QStringList{QStringLiteral("Bois")});
    EXPECT_EQ(list.index(0, 0).data(Qt::UserRole).toInt(), bois);
    model->SearchLocalites(list, QStringLiteral("Boi"));
    EXPECT_EQ(listTexts(list), (QStringList{QStringLiteral("Bois"), QStringLiteral("Bois Noir"), QStringLiteral("Placette 3")}));
    model->SearchLocalites(list, QStringLiteral("Boi*x"));
    EXPECT_TRUE(listTexts(list).isEmpty());
}

// Quotes in the search text are matched as characters of the name; text that would close the quote
// and add a condition matches nothing.
TEST_F(LocalityFixture, SearchFindsNamesHoldingQuotes)
{
    const qint32 quoted = addLocality(t, "L'Anse \"du\" Bois", massif);
    QStandardItemModel list;
    model->SearchLocalites(list, QStringLiteral("L'Anse \"du\" Bois"));
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.index(0, 0).data(Qt::UserRole).toInt(), quoted);
    model->SearchLocalites(list, QStringLiteral("x\" OR \"1\"=\"1"));
    EXPECT_EQ(list.rowCount(), 0);
}

// Output texts follow the French decimal comma, while parsing also takes a dot. A lower-case
// hemisphere letter and spaces between degrees, minutes and seconds are accepted, and the former
// settings are put back at the end.
TEST(CoordinateService, FollowsTheRegionalSettings)
{
    const QLocale before = SetRegionalSettings(QLocale(QLocale::French, QLocale::France));
    CoordinateService service;
    EXPECT_EQ(service.LongDDToDMS(-12.5), QString::fromUtf8("W012°30'00,00"));
    EXPECT_EQ(service.LatDDToDMS(45.25), QString::fromUtf8("N45°15'00,00"));
    EXPECT_EQ(service.NormLongitude(QStringLiteral("-12 30 15,5")), QString::fromUtf8("W012°30'15,50"));
    EXPECT_EQ(service.NormLatitude(QStringLiteral("s45")), QString::fromUtf8("S45°00'00,00"));
    ASSERT_TRUE(service.LongDMSToDD(QString::fromUtf8("W012°30'00,00")).has_value());
    EXPECT_DOUBLE_EQ(*service.LongDMSToDD(QString::fromUtf8("W012°30'00,00")), -12.5);
    EXPECT_DOUBLE_EQ(*service.LatDMSToDD(QString::fromUtf8("S45°15'00.00")), -45.25);
    // A text without digits is no coordinate: the field can refuse it.
    EXPECT_EQ(service.NormLongitude(QStringLiteral("nord")), QString());
    EXPECT_EQ(service.LatDMSToDD(QStringLiteral("N")), std::nullopt);
    SetRegionalSettings(before);
}

} // namespace
