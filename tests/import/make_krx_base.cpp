// Writes a small base of the older layout as a Jet file, for trying the import on the real
// program: a few taxa from family to subspecies, botanists (one twice) and places from a
// continent down to a village, Guyane and Brésil among them.
//
//     make_krx_base PATH.mdb

#include <QCoreApplication>
#include <QTextStream>

#include "support/jet_writer.h"

// Exits with 2 on wrong usage, 1 when the file cannot be written and 0 once the base is written to
// the one path given.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    // `arguments()` counts the program's own name too, so a single path gives a size of 2; no path
    // or several paths print the usage line.
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: make_krx_base PATH.mdb\n";
        return 2;
    }
    using support::JetColumn;
    using Kind = JetColumn::Kind;
    // A null QVariant used below for every cell left empty, such as a taxon without notes or a
    // place without an acronym.
    const QVariant none;
    // Every column here is one of two kinds, Text or Long; these two lambdas only shorten their
    // declarations.
    const auto text = [](const char* name) { return JetColumn{QString::fromUtf8(name), Kind::Text}; };
    const auto number = [](const char* name) { return JetColumn{QString::fromUtf8(name), Kind::Long}; };
    // In each table, the row values follow the column order. ID TaxSup and ID GeorefSup hold the
    // ID of another row of the same table, which traces chains such as Inga alba var. minor (4) to
    // Inga alba (3) to Inga (2) to Fabaceae (1), and Mont Galbao (4) to Saül (3) to Guyane (2) to
    // Amérique du Sud (1). Coordinates and altitudes are texts, so a value like "30,5" keeps its
    // comma.
    const std::vector<support::JetTable> tables = {
        {QStringLiteral("TypesMort"), {number("ID TypeMort"), text("Type mortalité")}, {{1, QStringLiteral("chablis")}}},
        {QStringLiteral("TypesBiol"), {number("ID TypeBiol"), text("Type Biologique")}, {{1, QStringLiteral("arbre")}}},
        {QStringLiteral("Taxa"),
         {number("ID Taxon"), text("nom abrégé"), text("Nom Complet"), text("Notes"), number("ID TaxVal"), number("RangTax"), number("ID TaxSup")},
         {{1, QStringLiteral("Fabaceae"), QStringLiteral("Fabaceae Lindl."), QStringLiteral("Légumineuses"), 1, 9, none},
          {2, QStringLiteral("Inga"), QStringLiteral("Inga Mill."), none, 2, 13, 1},
          {3, QStringLiteral("Inga alba"), QStringLiteral("Inga alba (Sw.) Willd."), none, 3, 20, 2},
          {4, QStringLiteral("Inga alba var. minor"), QStringLiteral("Inga alba (Sw.) Willd. var. minor Benth."), none, 4, 22, 3},
          {5, QStringLiteral("Inga edulis"), QStringLiteral("Inga edulis Mart."), none, 5, 20, 2},
          {6, QStringLiteral("Inga vera"), QStringLiteral("Inga vera Willd."), none, 5, 20, 2}}},
        {QStringLiteral("Botanistes"),
         {number("ID Botaniste"), text("nom"), text("Prénoms"), text("Abrev"), text("Organisme"), number("Bot")},
         {{1, QStringLiteral("Prévost"), QStringLiteral("Marie-Françoise"), none, QStringLiteral("IRD"), -1},
          {2, QStringLiteral("Sabatier"), QStringLiteral("Daniel"), QStringLiteral("DS"), QStringLiteral("IRD"), -1},
          {3, QStringLiteral("Prévost"), QStringLiteral("Marie-Françoise"), QStringLiteral("MFP"), none, -1}}},
        {QStringLiteral("Georef"),
         {number("ID Georef"), text("nom"), text("Acronyme"), number("ID TypeGeoref"), number("ID GeorefSup"), text("Altitude"), text("Largeur"),
          text("Longueur"), text("XOrigine"), text("YOrigine"), text("Long"), text("MINLONG"), text("SECLONG"), text("lat"), text("minlat"), text("SECLAT")},
         {{1, QStringLiteral("Amérique du Sud"), QStringLiteral("AS"), 0, none, none, none, none, none, none, QStringLiteral("60"), none, none,
           QStringLiteral("10"), none, none},
          {2, QStringLiteral("Guyane Française "), QStringLiteral("GF"), 1, 1, none, none, none, none, none, QStringLiteral("53"), none, none,
           QStringLiteral("4"), none, none},
          {3, QStringLiteral("Saül"), none, 2, 2, QStringLiteral("200"), none, none, none, none, QStringLiteral("53"), QStringLiteral("12"),
           QStringLiteral("30,5"), QStringLiteral("3"), QStringLiteral("37"), none},
          {4, QStringLiteral("Mont Galbao"), none, 3, 3, QStringLiteral("700"), none, none, none, none, none, none, none, none, none, none},
          {5, QStringLiteral("Brésil"), QStringLiteral("BR"), 1, 1, none, none, none, none, none, none, none, none, none, none, none}}},
    };
    // `writeJet4File` reports failure by returning false; the path is repeated in the message and
    // the exit code is 1.
    if (!support::writeJet4File(arguments.at(1), tables)) {
        QTextStream(stderr) << "cannot write " << arguments.at(1) << "\n";
        return 1;
    }
    return 0;
}
