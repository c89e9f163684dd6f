/*
 * Builds a template base through the layer's own API, once per test suite, and gives each test its
 * own copy. The tables and indexes come from tableLayouts(), then a validation rule is set on
 * Collecteurs, the rows of fills() go in as Jet INSERTs with dbFailOnError, and a relation ties
 * Herbiers to Individus. Before every test, fresh() copies the template to a new numbered file and
 * opens it. rows() reads a Jet SELECT through a dynaset and prints each value with valueText, in
 * the same text form as the plain SQLite fixture, so selectCases applies to both.
 */
#pragma once

// A base made through the layer itself, shaped like the program's (taxa, localities, modules,
// structure and properties tables, botanists), with its rows written by Jet INSERT statements.
// It is built once per test program and copied for each case, so that every case starts from
// the same rows.

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "db_fixture.h"
#include "jet_cases.h"
#include "support/temp_folder.h"

namespace jetlayer {

using jettest::null;
using jettest::Rows;

// A column as the layouts write it, its texts in UTF-8.
struct Column
{
    const char* name;
    int type;
    // The trailing fields have defaults so a brace list can stop early; for example, {"Hauteur",
    // D} leaves size 0 and every flag false.
    int size = 0;
    bool counter = false;
    bool required = false;
    bool allowZeroLength = false;
    // Written as a Jet literal when given, such as "0", "False" or "\"TabEdit\""; nullptr means
    // none.
    const char* defaultValue = nullptr;

    // The fields are passed by position, so their order must match dbtest::Column's: name, type,
    // size, counter, required, allowZeroLength, then default.
    dbtest::Column column() const
    {
        return {QString::fromUtf8(name), type, size, counter, required, allowZeroLength,
                QString::fromUtf8(defaultValue)};
    }
};

// Turns UTF-8 field names into the QStringList that addIndex takes.
inline QStringList texts(const std::vector<const char*>& utf8)
{
    QStringList result;
    for (const char* text : utf8)
        result << QString::fromUtf8(text);
    return result;
}

struct TableLayout
{
    const char* name;
    std::vector<Column> columns;
    std::vector<std::pair<const char*, std::vector<const char*>>> indexes; // name, fields; the first is the primary key
    const char* uniqueIndex = nullptr;                                      // a further unique index, by its name
    // Only read when uniqueIndex is set.
    std::vector<const char*> uniqueFields = {};
};

inline std::vector<TableLayout> tableLayouts()
{
    // Short names keep each column of the layouts on one line.
    const int L = db::dbLong, T = db::dbText, D = db::dbDouble, B = db::dbBoolean;
    // For example, {"ID Type", L, 0, false, true, false, "0"} is a required Long with the default
    // "0", and Taxons has a further unique index over Nom Complet and Auteurs.
    return {
        {"Taxons",
         {{"ID Taxons", L, 0, true}, {"Taxon", T, 50, false, true}, {"Auteurs", T, 50}, {"Nom Complet", T, 255},
          {"ID Famille", L}, {"ID Genre", L}, {"ID Espèce", L}, {"ID Infra", L}, {"ID Valid", L}, {"ID TaxSup", L},
          {"DateModify", T, 30}},
         {{"PrimaryKey", {"ID Taxons"}}}, "Unique", {"Nom Complet", "Auteurs"}},
        {"Localités",
         {{"ID Localités", L, 0, true}, {"Localité", T, 255, false, true}, {"CodeRegion", T, 50}, {"Nom Entier", T, 255},
          {"ID Type", L, 0, false, true, false, "0"}, {"Altitude", D}},
         {{"PrimaryKey", {"ID Localités"}}}},
        {"Individus",
         {{"ID Individus", L, 0, true}, {"ID Herbiers", L}, {"ID Taxons", L}, {"Hauteur", D}, {"Remarque", T, 50},
          {"Locked", B, 0, false, false, false, "False"}, {"Photo", B}, {"Etats", T, 50}, {"DateModify", T, 30}},
         {{"PrimaryKey", {"ID Individus"}}}},
        {"Herbiers",
         {{"ID Herbiers", L, 0, true}, {"ID Individus", L}, {"KeyParent", T, 50}, {"Etat", T, 50}, {"DateModify", T, 30}},
         {{"PrimaryKey", {"ID Herbiers"}}}},
        {"Collections",
         {{"ID Collections", L, 0, true}, {"ID Individus", L}, {"KeyParent", T, 50}, {"DateModify", T, 30}},
         {{"PrimaryKey", {"ID Collections"}}}},
        {"RVTableDefs",
         {{"ID Def", L, 0, true}, {"Type", T, 50, false, true, false, "\"TabEdit\""}, {"Table", T, 50, false, true},
          {"NomModule", T, 50, false, true, false, "\"Individus\""}, {"Index", db::dbInteger, 0, false, true, false, "0"},
          {"ModuleConnexion", T, 50, false, false, true}},
         {{"PrimaryKey", {"ID Def"}}}, "Unique", {"Type", "NomModule", "Table"}},
        {"Propriétés",
         {{"ID Prop", L, 0, true}, {"Objet", T, 50}, {"Module", T, 50}, {"Nom", T, 50}, {"Value", db::dbMemo, 0, false, false, true}},
         {{"PrimaryKey", {"ID Prop"}}}},
        {"Collecteurs",
         {{"ID Collecteurs", L, 0, true}, {"Collecteur", T, 50, false, true}, {"Organisme", T, 10}, {"Initiales", T, 10}},
         {{"PrimaryKey", {"ID Collecteurs"}}}, "Collecteur", {"Collecteur"}},
    };
}

struct Fill
{
    // The table name is put between brackets in the INSERT, so names with accents or spaces need
    // no quoting here.
    const char* table;
    // Pasted as written into the column list, so names with spaces carry their own brackets.
    const char* columns;
    // Each entry is the text of one VALUES list, in Jet syntax: Null, True, False and
    // single-quoted texts.
    std::vector<const char*> rows;
};

inline std::vector<Fill> fills()
{
    // The rows match schema() in jet_fixture.h, so selectCases gives the same rows on both bases.
    // Columns that the layer numbers itself, ID Def and ID Prop, are left out, and so is Nom
    // Entier, which stays Null.
    return {
        {"Taxons", "[ID Taxons], Taxon, [ID Famille], [ID Genre], [ID Espèce], [ID Infra], [ID Valid], [ID TaxSup]",
         {"1, 'Rosaceae', 1, Null, Null, Null, Null, Null", "2, 'ROSA', 1, 2, Null, Null, Null, 1",
          "3, '  Canina ', 1, 2, 3, Null, Null, 2", "4, 'var. dumalis', 1, 2, 3, 4, Null, 3",
          "5, 'Rubus', 1, 5, Null, Null, Null, 1", "6, 'alba', 1, 2, 6, Null, 99, 2", "7, 'Fruticosus', 1, 5, 7, Null, 3, 5"}},
        {"Localités", "[ID Localités], Localité, CodeRegion, [ID Type], Altitude",
         {"1, 'Vaucluse', '12', 0, 12", "2, 'Bédoin', '12/2', 1, 1.5", "3, 'bastide des Jourdans', '12/3', 1, Null",
          "4, 'Le Barroux', '12/45/4', 2, 300", "5, 'Ubaye', '12/45', 1, 1200.25", "6, 'vésubie', '12/450/6', 2, Null",
          "7, 'Úbeda', '7', 0, Null", "8, 'Tinée', '8', 0, Null", "9, 'ÉTANG DE BERRE', '9', 0, Null"}},
        {"Individus", "[ID Individus], [ID Herbiers], [ID Taxons], Hauteur, Remarque, Locked, Photo, Etats",
         {"12, 5, 3, 1, 'vu', False, True, 'Bon;Mauvais'", "13, 6, 6, 2, Null, True, False, 'Bonne'",
          "14, 99, 7, Null, 'à revoir', False, True, Null", "15, Null, 99, 4, 'vu', False, False, 'mauvais;bon'"}},
        {"Herbiers", "[ID Herbiers], [ID Individus], Etat", {"5, 12, 'Bon'", "6, 13, 'bon'", "7, 14, 'Mauvais'"}},
        {"Collections", "[ID Collections], [ID Individus], KeyParent",
         {"1, 12, '5-Herbiers'", "2, 12, '6-Herbiers'", "3, 13, '8-HERBIERS'", "4, 14, '2-Autres'", "5, 14, Null"}},
        {"RVTableDefs", "[Type], [Table], NomModule, [Index], ModuleConnexion",
         {"'Addin', 'Herbiers', 'Herbiers', 1, Null", "'Addin', 'Collections', 'Collections', -1, Null",
          "'TabEdit', 'Etat', 'Herbiers', -1, Null", "'TabEdit', 'ID Collections', 'Individus', 3, 'Collections'"}},
        {"Propriétés", "Objet, Module, Nom, [Value]",
         {"'Base', 'Herbiers', 'Sel', '1,2'", "'Descripteur', 'herbiers', 'Etat', 'Bon;Mauvais'",
          "'Requête', 'Herbiers', 'Q1', 'x'", "'Base', 'Collections', 'Sel', '3'"}},
        {"Collecteurs", "[ID Collecteurs], Collecteur, Organisme", {"1, 'Dupont', 'MNHN'", "2, 'Durand', 'mnhn'", "3, 'Martin', 'CBN'"}},
    };
}

// Builds the base at that path: tables, indexes, a rule, a relation, then the rows.
inline void buildBase(const QString& path)
{
    db::DatabasePtr base = db::CreateDatabase(path);
    // Each table is made first, then its indexes are added on the table definition that makeTable
    // returns.
    for (const TableLayout& layout : tableLayouts()) {
        std::vector<dbtest::Column> columns;
        for (const Column& column : layout.columns)
            columns.push_back(column.column());
        db::TableDefPtr table = dbtest::makeTable(*base, QString::fromUtf8(layout.name), columns);
        for (const auto& [name, fields] : layout.indexes)
            dbtest::addIndex(*table, QString::fromUtf8(name), texts(fields), true, true);
        // Only Taxons, RVTableDefs and Collecteurs name a further index.
        if (layout.uniqueIndex)
            dbtest::addIndex(*table, QString::fromUtf8(layout.uniqueIndex), texts(layout.uniqueFields), false, true);
    }
    // The rule is set before any row goes in, so every Collecteurs insert below meets it; none of
    // the three rows sets Initiales.
    db::Field& initiales = base->TableDefs(QStringLiteral("Collecteurs")).Fields(QStringLiteral("Initiales"));
    initiales.setValidationRule(QStringLiteral("Not Like \"*#*\""));
    initiales.setValidationText(QStringLiteral("Pas de chiffre dans les initiales"));
    for (const Fill& fill : fills()) {
        // Each row becomes one Jet statement, for example INSERT INTO [Herbiers] ([ID Herbiers],
        // [ID Individus], Etat) VALUES (5, 12, 'Bon'). With dbFailOnError, a row the layer rejects
        // throws and stops the build.
        for (const char* row : fill.rows)
            base->Execute(QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                              .arg(QString::fromUtf8(fill.table), QString::fromUtf8(fill.columns), QString::fromUtf8(row)),
                          db::dbFailOnError);
    }
    // Specimens belong to an individual that exists (14 has one, 15 none).
    db::RelationPtr relation = base->CreateRelation(QStringLiteral("IndividusHerbiers"), QStringLiteral("Individus"),
                                                    QStringLiteral("Herbiers"));
    // The relation is made on the one field ID Individus, which both tables hold, and it is added
    // after all the rows are in.
    relation->AppendField(relation->CreateField(QStringLiteral("ID Individus")));
    base->AppendRelation(relation);
    // The base is closed before any test copies its file.
    base->Close();
}

// A value as a test reads it: Null as "∅", Booleans as Jet's -1 and 0, whole doubles without
// decimals.
inline QString valueText(const QVariant& value)
{
    // Both an invalid value and a null one read as the Null marker.
    if (!value.isValid() || value.isNull())
        return null;
    // Booleans become -1 and 0, the same texts the SQLite fixture reads from stored integers.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    // The same format as query in jet_fixture.h: 1.5 stays "1.5", and 12.0 gives "12".
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    // Everything else goes through QVariant::toString; for example, the integer 12 gives "12".
    return value.toString();
}

class LayerBase : public ::testing::Test
{
protected:
    // Runs once for all the tests of the suite; each test copies this one file and never writes to
    // it.
    static void SetUpTestSuite()
    {
        templateFolder = std::make_unique<support::TempFolder>();
        buildBase(templatePath());
    }
    // Deletes the template folder along with the template.
    static void TearDownTestSuite() { templateFolder.reset(); }
    static QString templatePath() { return templateFolder->file(QStringLiteral("template.obx")); }

    // Every test starts on its own copy, so its writes never reach another test.
    void SetUp() override { fresh(); }

    // A new copy of the built base, opened.
    void fresh()
    {
        // A test may call fresh again to start over; the open base is closed before the next copy
        // is opened.
        if (base)
            base->Close();
        // The counter gives every copy a new name: base1.obx for the first call, base2.obx for a
        // second call in the same test.
        const QString path = folder.file(QStringLiteral("base%1.obx").arg(++copies));
        // QFile::copy does not overwrite an existing file, which is why each copy needs a new
        // name.
        ASSERT_TRUE(QFile::copy(templatePath(), path));
        base = db::OpenDatabase(path);
    }

    // The rows of a Jet SELECT, read through a dynaset.
    Rows rows(const QString& jet)
    {
        Rows result;
        // The Jet text is handed to the layer unchanged; the layer reads it as a dynaset.
        db::RecordsetPtr records = base->OpenRecordset(jet, db::dbOpenDynaset);
        // The loop stops at EOF, so a SELECT with no rows gives empty Rows.
        for (; !records->IsEOF(); records->MoveNext()) {
            QStringList row;
            // Fields are read by position, so the cells follow the SELECT's column order.
            for (int i = 0; i < records->FieldCount(); ++i)
                row << valueText(records->Fields(i).Value());
            result.push_back(row);
        }
        return result;
    }

    // Each test has its own folder, and its copies go there.
    support::TempFolder folder;
    db::DatabasePtr base;
    // Counts the copies made in this test, so their names never repeat.
    int copies = 0;
    // Shared by all the tests of the suite, and alive from SetUpTestSuite to TearDownTestSuite.
    static inline std::unique_ptr<support::TempFolder> templateFolder;
};

} // namespace jetlayer
