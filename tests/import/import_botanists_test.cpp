// The persons of an older base: display names and initials, and a duplicate person whose
// references go to the person kept.

#include <gtest/gtest.h>

#include "import/copy_remap.h"
#include "import/import_botanists.h"
#include "import/import_keys.h"
#include "importer_run.h"

namespace {

using support::shown;
using support::StagingTable;

// Each case goes through both functions, and CollectorInitials takes the abbreviation first and
// the surname last, the reverse of CollectorName. The cases show the rules. An abbreviation is
// used as it stands, so "MFP" and even ".D.S." are kept whole. Without one, the initials are the
// first letter of the first names, a point and the surname, so "M" + "." + "Prévost" gives
// "M.Prévost". With no first names, the surname alone is used. An empty QString gives the same
// result as a null value.
TEST(CollectorTexts, NamesAndInitialsFromSurnameFirstNamesAndAbbreviation)
{
    // Inputs are QVariant so that a case can give either a null value or an empty text; the
    // expected outputs use "<null>" for a null result.
    struct Case
    {
        QVariant surname, firstNames, abbreviation;
        QString name, initials;
    };
    const QVariant none;
    const std::vector<Case> cases = {
        {QStringLiteral("Prévost"), QStringLiteral("Marie-Françoise"), QStringLiteral("MFP"), QStringLiteral("Prévost, Marie-Françoise"), QStringLiteral("MFP")},
        {QStringLiteral("Prévost"), QStringLiteral("Marie-Françoise"), none, QStringLiteral("Prévost, Marie-Françoise"), QStringLiteral("M.Prévost")},
        {QStringLiteral("Prévost"), none, none, QStringLiteral("Prévost"), QStringLiteral("Prévost")},
        {QStringLiteral("Prévost"), QString(), QString(), QStringLiteral("Prévost"), QStringLiteral("Prévost")},
        // Without surname: the first names after ", ", the first letter alone as initials.
        {none, QStringLiteral("Jean"), none, QStringLiteral(", Jean"), QStringLiteral("J")},
        {none, none, QStringLiteral("X"), QStringLiteral("<null>"), QStringLiteral("X")},
        {none, none, none, QStringLiteral("<null>"), QStringLiteral("<null>")},
        // Points and blanks at either end go from the built initials, not from an abbreviation.
        {QStringLiteral(" Grenand. "), QStringLiteral("Pierre"), none, QStringLiteral(" Grenand. , Pierre"), QStringLiteral("P. Grenand")},
        {QStringLiteral("Sabatier"), QStringLiteral("Daniel"), QStringLiteral(".D.S."), QStringLiteral("Sabatier, Daniel"), QStringLiteral(".D.S.")},
    };
    for (const Case& c : cases) {
        // The expected name is streamed into the failure message so that a failing case can be
        // found.
        EXPECT_EQ(shown(import::CollectorName(c.surname, c.firstNames)), c.name) << c.name.toStdString();
        EXPECT_EQ(shown(import::CollectorInitials(c.abbreviation, c.firstNames, c.surname)), c.initials) << c.name.toStdString();
    }
}

// Row 9 differs from 7 only in letter case and has its own abbreviation, yet the import treats it
// as the same person. Row 10 holds nothing but its key. Row 11 has an Organisme of 40 letters,
// which the column refuses.
StagingTable botanistes()
{
    const QVariant none;
    return {QStringLiteral("Botanistes"),
            {{QStringLiteral("ID Botaniste")},
             {QStringLiteral("nom"), db::dbText},
             {QStringLiteral("Prénoms"), db::dbText},
             {QStringLiteral("Abrev"), db::dbText},
             {QStringLiteral("Organisme"), db::dbText},
             {QStringLiteral("Bot"), db::dbBoolean}},
            {{7, QStringLiteral("Prévost"), QStringLiteral("Marie"), none, QStringLiteral("IRD"), true},
             {8, QStringLiteral("Sabatier"), none, QStringLiteral("DS"), none, false},
             {9, QStringLiteral("PRÉVOST"), QStringLiteral("marie"), QStringLiteral("MP2"), none, true}, // the same person again
             {10, none, none, none, none, true},
             {11, QStringLiteral("Grenand"), QStringLiteral("Pierre"), none, QString(40, u'O'), true}}};
}

// Observations by these persons of three plants: the duplicate's observation keeps its author.
std::vector<StagingTable> withObservations()
{
    // Observation 102 names the duplicate 9, so its author can only be reached through the key
    // map.
    return {botanistes(),
            {QStringLiteral("Plantes"),
             {{QStringLiteral("ID Plante")}, {QStringLiteral("Dominance"), db::dbText}},
             {{50, QStringLiteral("rare")}, {51, QStringLiteral("rare")}, {52, QStringLiteral("rare")}}},
            {QStringLiteral("Observations"),
             {{QStringLiteral("ID Observation")}, {QStringLiteral("ID Collecteur")}, {QStringLiteral("ID Plante")}, {QStringLiteral("Date"), db::dbText}},
             {{100, 7, 50, QStringLiteral("2001/05/04")}, {101, 8, 51, QStringLiteral("2001/05/05")}, {102, 9, 52, QStringLiteral("2001/05/06")}}}};
}

class ImportBotanists : public support::ImporterRun
{
};

// The observation copy turns ID Collecteur through keys.Person before writing ID Observateur. The
// UPDATE then swaps that older key, held in Collecteurs.IDKRX, for the new ID Collecteurs.
TEST_F(ImportBotanists, ADuplicatePersonIsReportedAndItsReferencesFollowThePersonKept)
{
    import::ImportKeys keys;
    import::TableCopy individuals{QStringLiteral("Individus"), false, {}, QStringLiteral("Plantes"), QStringLiteral("ID Plante"),
                                  {{QStringLiteral("Dominance"), QStringLiteral("Dominance")}, {QStringLiteral("Type Biologique"), QStringLiteral("Dominance")}}, QStringLiteral("INDIVIDUS"), QStringLiteral("Individus"), {}, {}};
    import::TableCopy observations{
        QStringLiteral("Observations"), true, {}, QStringLiteral("Observations"), QStringLiteral("ID Observation"),
        {{QStringLiteral("ID Observateur"), QStringLiteral("ID Collecteur"), [&keys](const QVariant& v) { return keys.Person(v); }},
         {QStringLiteral("ID Individus"), QStringLiteral("ID Plante")},
         {QStringLiteral("Date Observation"), QStringLiteral("Date")}},
        QStringLiteral("OBSERVATIONS"), QStringLiteral("Observations"), {{QStringLiteral("ID Observateur"), QStringLiteral("Collecteurs")}},
        {QStringLiteral("UPDATE (Observations INNER JOIN Collecteurs ON Observations.[ID Observateur] = Collecteurs.IDKRX) "
                        "SET Observations.[ID Observateur] = [Collecteurs].[ID Collecteurs]")}};
    // The importers run in this order and share keys by reference. The keys.Person lambda reads
    // the map that ImportBotanistes fills, so observation 102 reaches person 7 only if the persons
    // are imported first.
    const QStringList report = run(withObservations(), {
                                                           [&keys](OldBase& old, QStringList& lines) { import::ImportBotanistes(old, lines, keys); },
                                                           [&](OldBase& old, QStringList& lines) { import::CopyTable(individuals, old, lines); },
                                                           [&](OldBase& old, QStringList& lines) { import::CopyTable(observations, old, lines); },
                                                       });
    // Only 7 and 8 remain: 9 is merged into 7, and 10 and 11 are refused. Row 8 shows a name built
    // from the surname alone, with its abbreviation as initials.
    EXPECT_EQ(query(QStringLiteral("SELECT IDKRX, Collecteur, Initiales, Organisme, Bot FROM Collecteurs ORDER BY IDKRX")),
              QStringList({QStringLiteral("7|Prévost, Marie|M.Prévost|IRD|true"), QStringLiteral("8|Sabatier|DS|<null>|false")}));
    // Both sides of the map are older keys: the duplicate 9 maps to 7, and persons kept as they
    // are get no entry.
    EXPECT_EQ(keys.persons, (QHash<qint32, qint32>{{9, 7}}));
    const QString lines = report.join(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("Collecteurs : Botanistes n° 9 est un doublon de n° 7 (Prévost, Marie) ; ses références vont à ce dernier")))
        << lines.toStdString();
    // A person with no surname, first names or abbreviation is refused and, as the next check
    // shows, never reported as a duplicate.
    EXPECT_TRUE(lines.contains(QStringLiteral("Collecteurs : ligne refusée, Botanistes n° 10"))) << lines.toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("Botanistes n° 10 est un doublon"))) << lines.toStdString();
    // A value too long for its column: the person refused, with the reason.
    EXPECT_TRUE(lines.contains(QStringLiteral("Collecteurs : ligne refusée, Botanistes n° 11 : Le champ est trop petit"))) << lines.toStdString();
    // Each observation, the duplicate's included, is by its person.
    EXPECT_EQ(query(QStringLiteral("SELECT O.IDKRX, C.IDKRX FROM Observations AS O INNER JOIN Collecteurs AS C "
                                   "ON O.[ID Observateur] = C.[ID Collecteurs] ORDER BY O.IDKRX")),
              QStringList({QStringLiteral("100|7"), QStringLiteral("101|8"), QStringLiteral("102|7")}))
        << lines.toStdString();
}

// With no rows the import still leaves Collecteurs with its IDKRX column, which the key-swapping
// UPDATE joins on, and it adds no key.
TEST_F(ImportBotanists, AnEmptyTableLeavesNoPersonAndTheKeyColumn)
{
    import::ImportKeys keys;
    // Clearing only the rows keeps the column definitions, so the staging table exists but is
    // empty.
    StagingTable empty = botanistes();
    empty.rows.clear();
    run({empty}, {[&keys](OldBase& old, QStringList& lines) { import::ImportBotanistes(old, lines, keys); }});
    EXPECT_EQ(query(QStringLiteral("SELECT Count(*) FROM Collecteurs")), QStringList({QStringLiteral("0")}));
    EXPECT_TRUE(hasColumn(QStringLiteral("Collecteurs"), QStringLiteral("IDKRX")));
    EXPECT_TRUE(keys.persons.isEmpty());
}

} // namespace
