/*
 * Holds a table of Jet SELECT texts, each paired with the rows it must give on the small base that
 * both the plain SQLite fixture and the layer fixture build with the same rows. Every expected
 * cell is a text: numbers as the fixtures print them, Booleans as -1 and 0, and Null as the null
 * marker. Cell and Row let one brace list mix UTF-8 literals with QString values such as null and
 * turn it into a QStringList. The expected rows can therefore be set directly against the rows the
 * fixtures read, and describe turns such rows into one readable text.
 */
#pragma once

// Jet SELECT texts and the rows they give on the small base shaped like the program's that both
// the translator's tests (on plain SQLite) and the layer's tests (through dynasets) hold.

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <utility>
#include <vector>

namespace jettest {

// A cell of an expected row: a UTF-8 literal or a text.
struct Cell
{
    // Left implicit so a string literal converts inside a brace list; the bytes are read as UTF-8,
    // so accented names keep their letters.
    Cell(const char* utf8) : text(QString::fromUtf8(utf8)) {}
    // Also implicit, so a QString such as null can stand among literals in the same row.
    Cell(QString text) : text(std::move(text)) {}
    // This is the only data a cell carries; Row copies it out and keeps no Cell.
    QString text;
};

// A row of values; written in the tables as a list of cells.
struct Row : QStringList
{
    // Lets a row read as a QStringList, as both fixtures build them, be pushed into Rows.
    Row(const QStringList& values) : QStringList(values) {}
    // Builds the row from a brace list of cells; for example, {"2", null} gives the two texts "2"
    // and "∅".
    Row(std::initializer_list<Cell> cells)
    {
        // Cells are appended in the order written, so their position matches the column order of
        // the SELECT.
        for (const Cell& cell : cells)
            append(cell.text);
    }
};

using Rows = std::vector<Row>;

// Both fixtures write this text for a Null value, so a stored text equal to it cannot be told from
// Null in the rows.
inline const QString null = QStringLiteral("∅");

// Joins the cells of each row with " | " and the rows with newlines; for example,
// {{"1","a"},{"2","b"}} gives "1 | a" then "2 | b" on the next line, and no rows give an empty
// text.
inline QString describe(const Rows& rows)
{
    // The lines are gathered first so the newline goes only between rows, never after the last
    // one.
    QStringList lines;
    for (const QStringList& row : rows)
        lines << row.join(QStringLiteral(" | "));
    return lines.join(QStringLiteral("\n"));
}

// One case of the table: a label, the Jet text, and the rows it must give.
struct SelectCase
{
    // The label names the Jet behaviour the case checks.
    const char* what;
    // The text is written as the program writes its queries: brackets, double-quoted texts, * and
    // # wildcards, and & for joining texts.
    const char* jet;
    // Rows are listed in the order the statement gives them; cases that need a fixed order have an
    // ORDER BY.
    Rows expected;
};

// The expected rows follow from the fixture data. "/ divides as reals" takes ID 2: 5/2 is 2.5, 2/4
// is 0.5, 7 - -2 is 9, and 2--1 is 3, so -- is two minus signs. "LIKE with a pattern built by &"
// builds "12/2" and "12/3" for rows 2 and 3, which are the rows whose CodeRegion equals their
// built pattern. "& with Null" shows that Null & Null stays Null while Null & "x" gives "x".
inline const SelectCase selectCases[] = {
    {"keywords of SQLite as names after a qualifier",
     "SELECT RVTableDefs.Table, RVTableDefs.Index From RVTableDefs WHERE RVTableDefs.Type = \"Addin\" "
     "ORDER BY RVTableDefs.Table",
     {{"Collections", "-1"}, {"Herbiers", "1"}}},
    {"bracketed keywords and a double-quoted text",
     "SELECT [Type], [Table], NomModule, [Index], ModuleConnexion FROM RVTableDefs WHERE RVTableDefs.[Index] = -1 "
     "AND RVTableDefs.[Type]=\"TabEdit\"",
     {{"TabEdit", "Etat", "Herbiers", "-1", null}}},
    {"NOT IN with texts compares without regard to case",
     "SELECT RVTableDefs.NomModule From RVTableDefs WHERE RVTableDefs.NomModule NOT IN (\"herbiers\",\"Individus\")",
     {{"Collections"}}},
    {"single and double quotes with doubled quotes inside",
     "SELECT [ID Localités] FROM [Localités] WHERE [Localité] = 'bédoin' OR [Localité] = \"Le \"\"Barroux\"\"\" "
     "OR [Localité] = 'l''étang'",
     {{"2"}}},
    {"accented capitals equal their small letters", "SELECT [ID Individus] FROM Individus WHERE Remarque = 'À REVOIR'",
     {{"14"}}},
    {"LIKE \"B*\" on accented mixed-case names",
     "SELECT [ID Localités] FROM Localités WHERE [Localité] LIKE \"B*\" ORDER BY [ID Localités]", {{"2"}, {"3"}}},
    {"LIKE \"[U-V]*\"", "SELECT [ID Localités] FROM Localités WHERE [Localité] Like \"[U-V]*\" ORDER BY [ID Localités]",
     {{"1"}, {"5"}, {"6"}, {"7"}}},
    {"LIKE \"*-Herbiers\"", "SELECT [ID Collections] FROM Collections WHERE KeyParent LIKE \"*-Herbiers\" ORDER BY 1",
     {{"1"}, {"2"}, {"3"}}},
    {"LIKE \"12/45/*\"", "SELECT [ID Localités] FROM Localités WHERE [CodeRegion] LIKE \"12/45/*\"", {{"4"}}},
    {"LIKE on an accented capital", "SELECT [ID Localités] FROM Localités WHERE [Localité] LIKE \"é*\"", {{"9"}}},
    {"NOT LIKE", "SELECT [ID Localités] FROM Localités WHERE [Localité] NOT LIKE \"B*\" AND [ID Type] > 0",
     {{"4"}, {"5"}, {"6"}}},
    {"LIKE with a pattern built by &",
     "SELECT [ID Localités] FROM Localités WHERE [CodeRegion] LIKE \"12/\"&[ID Localités] ORDER BY [ID Localités]",
     {{"2"}, {"3"}}},
    {"LIKE with # and ?", "SELECT [ID Localités] FROM Localités WHERE [CodeRegion] LIKE '1#/?' ORDER BY [ID Localités]",
     {{"2"}, {"3"}}},
    {"& with Null and with numbers",
     "SELECT [ID Localités] & '-Herbiers' AS K, [Altitude] & '' AS A, Null & Null AS N, [Nom Entier] & \"x\" AS X "
     "FROM Localités WHERE [ID Localités] IN (1, 2, 3) ORDER BY [ID Localités]",
     {{"1-Herbiers", "12", null, "x"}, {"2-Herbiers", "1.5", null, "x"}, {"3-Herbiers", "", null, "x"}}},
    {"True and False against stored Booleans",
     "SELECT [ID Individus] FROM Individus WHERE [Locked]=False AND [Photo]=True ORDER BY 1", {{"12"}, {"14"}}},
    {"ISNULL(x)=false", "SELECT [ID Taxons] FROM Taxons WHERE ISNULL([ID Valid])=false ORDER BY 1", {{"6"}, {"7"}}},
    {"Boolean values read -1 and 0",
     "SELECT [ID Taxons], ISNULL([ID Valid]) AS V, [ID Taxons] > 5 AS Big, True AS T, False AS F FROM Taxons "
     "WHERE [ID Taxons] IN (5, 6) ORDER BY [ID Taxons]",
     {{"5", "-1", "0", "-1", "0"}, {"6", "0", "-1", "-1", "0"}}},
    {"a Boolean expression compared with True",
     "SELECT [ID Individus] FROM Individus WHERE (';' &[Individus].[Etats] &';' LIKE '*;bon;*' AND "
     "';' &[Individus].[Etats] &';' LIKE '*;mauvais;*')=True ORDER BY 1",
     {{"12"}, {"15"}}},
    {"a Boolean expression compared with False",
     "SELECT [ID Individus] FROM Individus WHERE (';' &[Individus].[Etats] &';' LIKE '*;bon;*' AND "
     "';' &[Individus].[Etats] &';' LIKE '*;mauvais;*')=False ORDER BY 1",
     {{"13"}, {"14"}}},
    {"IIf and Is Null: the rank of a taxon",
     "SELECT [ID Taxons], IIf([Taxons].[ID Genre] Is Null,'Famille',IIf([Taxons].[ID Espèce] Is Null,'Genre',"
     "IIf([Taxons].[ID Infra] Is Null,'Espèce','Taxon Infra'))) AS Rang FROM Taxons WHERE [ID Taxons] <= 4",
     {{"1", "Famille"}, {"2", "Genre"}, {"3", "Espèce"}, {"4", "Taxon Infra"}}},
    {"/ divides as reals; two minus signs are no comment",
     "SELECT 5/2 AS A, [ID Taxons]/4 AS B, 7 - -2 AS C, [ID Taxons]--1 AS D, 2 * 3 + 1 AS E FROM Taxons "
     "WHERE [ID Taxons] = 2",
     {{"2.5", "0.5", "9", "3", "7"}}},
    {"Val, Trim$, LCase, UCase, StrConv",
     "SELECT Val([KeyParent]) AS V, Trim$('  a b ') AS T, LCase('ÉTÉ') AS L, UCase('été') AS U, "
     "StrConv('ROSA CANINA',3) AS S FROM Collections WHERE [ID Collections] = 3",
     {{"8", "a b", "été", "ÉTÉ", "Rosa Canina"}}},
    {"GROUP BY groups texts without regard to case",
     "SELECT Count(*) AS N From Collecteurs GROUP BY Collecteurs.Organisme ORDER BY Count(*)", {{"1"}, {"2"}}},
    {"equality of two calculated texts ignores case",
     "SELECT [ID Localités] FROM Localités WHERE LCase([Localité]) = UCase('bédoin')", {{"2"}}},
    {"ORDER BY a calculated text ignores case",
     "SELECT [Localité] FROM Localités WHERE [ID Type] > 0 ORDER BY [Localité] & ''",
     {{"bastide des Jourdans"}, {"Bédoin"}, {"Le Barroux"}, {"Ubaye"}, {"vésubie"}}},
    {"parenthesised WHERE with OR and AND",
     "SELECT Propriétés.Nom From Propriétés WHERE Propriétés.Module=\"HERBIERS\" AND (Propriétés.Objet=\"Base\" "
     "OR Propriétés.Objet=\"descripteur\") ORDER BY Propriétés.Nom",
     {{"Etat"}, {"Sel"}}},
    {"DISTINCT and an alias without AS",
     "SELECT DISTINCT I.Remarque FROM Individus I WHERE I.Remarque = 'VU'", {{"vu"}}},
    {"DISTINCTROW is dropped; alias with AS",
     "SELECT DISTINCTROW I.[ID Individus] FROM Individus AS I WHERE I.Remarque = 'VU' ORDER BY I.[ID Individus]",
     {{"12"}, {"15"}}},
    {"TOP n keeps the first rows of the order",
     "SELECT DISTINCTROW TOP 2 I.[ID Individus], I.Remarque FROM Individus AS I ORDER BY I.Remarque DESC, "
     "I.[ID Individus]",
     {{"12", "vu"}, {"15", "vu"}}},
    {"nested LEFT JOIN chain with aliases, the query window's shape",
     "SELECT DISTINCTROW [Individus].[ID Individus] AS [Individu], [Individus].[ID Individus] AS [ID Individus], "
     "[Taxons12].[Taxon] AS [Nom], [Herbiers5].[Etat] AS [Etat]\r\n"
     "FROM ((Individus LEFT JOIN [Herbiers] AS [Herbiers5] ON [Individus].[ID Herbiers]=[Herbiers5].[ID Herbiers]) "
     "LEFT JOIN [Taxons] AS [Taxons12] ON [Individus].[ID Taxons]=[Taxons12].[ID Taxons])\r\n"
     "WHERE ((([Herbiers5].[Etat] = \"BON\")) OR (([Taxons12].[Taxon] LIKE \"*rutic*\")))\r\n"
     "ORDER BY [Individus].[ID Individus] DESC",
     {{"14", "14", "Fruticosus", null}, {"13", "13", "alba", "bon"}, {"12", "12", "  Canina ", "Bon"}}},
    {"a join nested on the right keeps its brackets",
     "SELECT Individus.[ID Individus], Collections.[ID Collections] FROM Individus LEFT JOIN (Herbiers INNER JOIN "
     "Collections ON Collections.KeyParent = Herbiers.[ID Herbiers] & '-Herbiers') ON Individus.[ID Herbiers] = "
     "Herbiers.[ID Herbiers] ORDER BY Individus.[ID Individus]",
     {{"12", "1"}, {"13", "2"}, {"14", null}, {"15", null}}},
    {"IN with a subquery",
     "SELECT Taxons.[ID Taxons] From Taxons WHERE Taxons.[ID Valid] IN (SELECT [ID Taxons] FROM [Taxons] "
     "WHERE Trim([Taxon]) = 'canina')",
     {{"7"}}},
    {"Between", "SELECT [ID Localités] FROM Localités WHERE [Altitude] Between 1 And 300 ORDER BY [ID Localités]",
     {{"1"}, {"2"}, {"4"}}},
    {"Not Between and <>",
     "SELECT [ID Localités] FROM Localités WHERE [Altitude] Not Between 1 And 300 AND [Localité] <> 'x'", {{"5"}}},
    {"names in other letter case and a final semicolon",
     "select localités.localité from localités where localités.[id localités] = 2;", {{"Bédoin"}}},
};

} // namespace jettest
