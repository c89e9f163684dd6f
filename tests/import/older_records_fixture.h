#pragma once

// A small older base that reaches every rule of the import of individuals, identifications,
// herbarium specimens, inventories, images, observations and collections, and the importers
// in the driver's order.

#include <QDateTime>
#include <QStringList>

#include <vector>

#include "import/import_driver.h"
#include "import/importers.h"
#include "support/staging_base.h"

namespace olderrecords {

inline QVariant day(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(10, 30));
}

inline QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Botanists 7 and 8, and 10 the same person as 7; taxa 20 and 21, places 30 and 31; older
// keys 9, 29 and 99 name none. Observation 305 and identification 206 are by person 10.
// Individuals: 50 and its synonym 51; 52 without synonym; 53 of an unknown biological type;
// 54 at an unknown place; 55 at no place; 56.
// Observations: 300 a specimen, an image, an observation and a collection; 301 with four
// lookups that name nothing; 302 of an individual never imported; 303 of an unknown
// collector; 304 without a date; 33871; 305 in a collection without specimen; 306 whose
// duplicates text is removed whole; 307 in a collection the older base lacks; 308 in a
// collection of an unknown botanist.
inline std::vector<support::StagingTable> olderTables()
{
    using db::dbBoolean;
    using db::dbDate;
    using db::dbDouble;
    using db::dbMemo;
    using db::dbText;
    const QVariant null;
    return {
        {s("TypesBiol"), {{s("ID TypBio")}, {s("Type biologique"), dbText}}, {{1, s("Phanérophyte")}, {2, s("Liane")}}},
        {s("Botanistes"),
         {{s("ID Botaniste")}, {s("nom"), dbText}, {s("Prénoms"), dbText}, {s("Abrev"), dbText}, {s("Organisme"), dbText}, {s("Bot"), dbBoolean}},
         {{7, s("Xandrel"), s("Kéo"), s("KX"), null, true}, {8, s("Velisse"), null, s("V"), null, true}, {10, s("XANDREL"), s("kéo"), null, null, true}}},
        {s("Taxa"),
         {{s("ID Taxon")}, {s("nom abrégé"), dbText}, {s("Nom Complet"), dbText}, {s("Notes"), dbMemo}, {s("ID TaxVal")}, {s("RangTax")}, {s("ID TaxSup")}},
         {{20, s("Fabaceae"), s("Fabaceae Lindl."), null, 20, 9, null}, {21, s("Rubiaceae"), s("Rubiaceae Juss."), null, 21, 9, null}}},
        {s("Georef"),
         {{s("ID Georef")}, {s("nom"), dbText}, {s("Acronyme"), dbText}, {s("ID TypeGeoref")}, {s("ID GeorefSup")}, {s("Altitude"), dbDouble},
          {s("Largeur"), dbDouble}, {s("Longueur"), dbDouble}, {s("XOrigine"), dbDouble}, {s("YOrigine"), dbDouble}, {s("Long"), dbDouble},
          {s("MINLONG"), dbDouble}, {s("SECLONG"), dbDouble}, {s("lat"), dbDouble}, {s("minlat"), dbDouble}, {s("SECLAT"), dbDouble}},
         {{30, s("Saint-Élie"), null, 0, null, 120.0, null, null, null, null, 53.0, 0.0, 0.0, 5.0, 0.0, 0.0},
          {31, s("Paracou"), null, 0, null, 20.0, null, null, null, null, 52.0, 0.0, 0.0, 5.0, 0.0, 0.0}}},
        {s("Individus"),
         {{s("ID Individu")}, {s("ID Synonyme")}, {s("ID TypBio")}, {s("ID Georef")}, {s("Code Inv"), dbText}, {s("X"), dbDouble}, {s("Y"), dbDouble}},
         {{50, 50, 1, 30, s("A1"), 1.5, 2.5},
          {51, 50, 1, 31, s("A2"), null, null},
          {52, null, 1, 30, s("A3"), null, null},
          {53, 53, 9, 30, s("A4"), null, null},
          {54, 54, 2, 99, s("A5"), null, null},
          {55, 55, 2, null, s("A6"), null, null},
          {56, 56, 1, 31, s("A7"), null, null}}},
        {s("Determinations"),
         {{s("ID Détermination")}, {s("ID Individu")}, {s("ID Synonyme")}, {s("ID Taxon")}, {s("ID Botaniste")}, {s("Notes"), dbText},
          {s("Valide"), dbBoolean}, {s("ID Herbier")}, {s("Date det")}, {s("mois det")}, {s("jour det")}},
         {{200, 51, 50, 20, 7, s("par le synonyme"), true, null, 1998, 3, 0},
          {201, 50, 50, 21, 8, null, true, 300, 1998, null, 12},
          {202, 52, null, 20, 7, null, true, null, 2000, 1, 1},
          {203, 56, null, 20, 9, null, true, null, 2000, 1, 1},
          {204, 56, 56, 29, 7, null, true, null, 2000, 1, 1},
          {205, 56, 56, 21, 8, null, false, null, null, null, null},
          {206, 54, 54, 20, 10, null, true, 399, 98, null, null}}},
        {s("Observations"),
         {{s("ID Observation")}, {s("ID Collecteur")}, {s("ID Synonyme")}, {s("Date observation"), dbDate}, {s("Notes Ecologie"), dbText},
          {s("Notes diverses"), dbText}, {s("ID Collection")}, {s("N° herbier")}, {s("Qualif"), dbText}, {s("Nombre de parts"), dbText},
          {s("Herbiers"), dbMemo}, {s("Morphologie"), dbMemo}, {s("Etiquette"), dbBoolean}, {s("Photo"), dbBoolean}, {s("DBH"), dbDouble},
          {s("DBHMult"), dbText}, {s("Circonférence"), dbDouble}, {s("CircMult"), dbText}, {s("Hauteur"), dbDouble}, {s("ID CauseMort")},
          {s("ID TypeMort")}, {s("ID phénol")}, {s("ID Milieu")}},
         {{300, 7, 50, day(2001, 5, 4), s("sous-bois"), s("fleurs blanches"), 1, 1001, s("a"), s("3"), s("P Z, K (spé)"), s("feuilles"), true, true,
           12.5, s("12/14"), 40.0, s("40/44"), 18.0, 1, 1, 1, 1},
          {301, 8, 56, day(1850, 3, 4), null, null, null, 1002, null, s("0"), null, null, false, false, null, null, null, null, null, 9, 9, 9, 9},
          {302, 7, 52, day(2001, 5, 6), null, null, 1, 1003, null, s("1"), null, null, false, true},
          {303, 9, 50, day(2001, 5, 7), null, null, 2, 1004, null, s("1"), null, null, false, true},
          {304, 7, 50, null, null, null, 1, 1005, null, s("1"), null, null, false, true},
          {33871, 8, 56, day(9999, 12, 31), null, null, null, 1006, null, s("-2"), s("CAY"), null, false, false},
          {305, 10, 56, day(2003, 1, 2), null, null, 1, null, null, null, null, null, false, false},
          {306, 7, 54, day(2004, 2, 3), null, null, null, 1007, null, null, s("+"), null, false, false},
          {307, 8, 54, day(2004, 2, 4), null, null, 3, null, null, null, null, null, false, false},
          {308, 7, 56, day(2005, 6, 7), null, null, 4, null, null, null, null, null, false, false}}},
        {s("Collections"), {{s("ID Collec")}, {s("ID Botaniste")}, {s("Notes"), dbText}},
         {{1, 8, s("Mission Saül")}, {2, 7, s("Mission Nord")}, {4, 9, s("Mission perdue")}}},
        {s("CauseMort"), {{s("ID Cause")}, {s("Cause Mort"), dbText}}, {{1, s("Chablis")}}},
        {s("TypesMort"), {{s("ID TypeMort")}, {s("Type mortalité"), dbText}}, {{1, s("Sur pied")}}},
        {s("Phénologies"), {{s("ID phénol")}, {s("Phénologie"), dbText}}, {{1, s("Floraison")}}},
        {s("Milieux"), {{s("ID Milieu")}, {s("Milieu"), dbText}}, {{1, s("Forêt")}}},
    };
}

// The importers in the driver's order.
inline std::vector<import::Importer> importers()
{
    return import::OldBaseImporters();
}

} // namespace olderrecords
