/*
 * Gives each test a new in-memory SQLite connection with the text collation and the Jet functions
 * registered, then creates and fills a small schema, so Jet statements run through the translator
 * with no layer in between. select translates a Jet SELECT and reads its rows as text through
 * query. execute translates a Jet write and either runs the update plan the translator returns, or
 * runs its strict or its failure-skipping SQL form. The connection opens in SetUp and closes in
 * TearDown, so every test starts from the same rows.
 */
#pragma once

// A plain in-memory SQLite connection with the Jet functions and the layer's text collation, holding a
// small base shaped like the program's (taxa, localities, modules, structure and properties
// tables), on which Jet statements run through the translator.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QString>
#include <QStringList>
#include <vector>

#include "platform/db/internal/jet_functions.h"
#include "platform/db/internal/jet_sql.h"
#include "platform/db/internal/sql_collation.h"

#include "jet_cases.h"

namespace jettest {

class JetBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ":memory:" gives a private base to each connection, so no test sees another test's
        // writes.
        ASSERT_EQ(sqlite3_open(":memory:", &handle), SQLITE_OK);
        // The collation must be registered before raw(schema()) runs, because the tables declare
        // their text columns COLLATE JETTEXT.
        db::detail::registerCollation(handle);
        db::detail::registerJetFunctions(handle);
        // A failing ASSERT inside raw returns only from raw, but gtest has already recorded the
        // failure before the test body runs.
        raw(schema());
    }
    void TearDown() override { sqlite3_close(handle); }

    // The ids and texts match the rows that jet_layer_fixture.h writes through the layer, so
    // selectCases expects the same rows on both. Booleans are stored here directly as Jet's -1 and
    // 0.
    static const char* schema()
    {
        return R"(
CREATE TABLE Taxons ("ID Taxons" INTEGER PRIMARY KEY, Taxon TEXT COLLATE JETTEXT,
  Auteurs TEXT COLLATE JETTEXT, "Nom Complet" TEXT COLLATE JETTEXT, "ID Famille" INTEGER,
  "ID Genre" INTEGER, "ID Espèce" INTEGER, "ID Infra" INTEGER, "ID Valid" INTEGER,
  "ID TaxSup" INTEGER, DateModify TEXT COLLATE JETTEXT);
INSERT INTO Taxons ("ID Taxons", Taxon, "ID Famille", "ID Genre", "ID Espèce", "ID Infra", "ID Valid", "ID TaxSup") VALUES
  (1, 'Rosaceae', 1, NULL, NULL, NULL, NULL, NULL),
  (2, 'ROSA', 1, 2, NULL, NULL, NULL, 1),
  (3, '  Canina ', 1, 2, 3, NULL, NULL, 2),
  (4, 'var. dumalis', 1, 2, 3, 4, NULL, 3),
  (5, 'Rubus', 1, 5, NULL, NULL, NULL, 1),
  (6, 'alba', 1, 2, 6, NULL, 99, 2),
  (7, 'Fruticosus', 1, 5, 7, NULL, 3, 5);

CREATE TABLE Localités ("ID Localités" INTEGER PRIMARY KEY, Localité TEXT COLLATE JETTEXT,
  CodeRegion TEXT COLLATE JETTEXT, "Nom Entier" TEXT COLLATE JETTEXT, "ID Type" INTEGER,
  Altitude REAL);
INSERT INTO Localités VALUES
  (1, 'Vaucluse', '12', NULL, 0, 12.0),
  (2, 'Bédoin', '12/2', NULL, 1, 1.5),
  (3, 'bastide des Jourdans', '12/3', NULL, 1, NULL),
  (4, 'Le Barroux', '12/45/4', NULL, 2, 300),
  (5, 'Ubaye', '12/45', NULL, 1, 1200.25),
  (6, 'vésubie', '12/450/6', NULL, 2, NULL),
  (7, 'Úbeda', '7', NULL, 0, NULL),
  (8, 'Tinée', '8', NULL, 0, NULL),
  (9, 'ÉTANG DE BERRE', '9', NULL, 0, NULL);

CREATE TABLE Individus ("ID Individus" INTEGER PRIMARY KEY, "ID Herbiers" INTEGER,
  "ID Taxons" INTEGER, Hauteur REAL, Remarque TEXT COLLATE JETTEXT, Locked INTEGER DEFAULT 0,
  Photo INTEGER DEFAULT 0, Etats TEXT COLLATE JETTEXT, DateModify TEXT COLLATE JETTEXT);
INSERT INTO Individus VALUES
  (12, 5, 3, 1.0, 'vu', 0, -1, 'Bon;Mauvais', NULL),
  (13, 6, 6, 2.0, NULL, -1, 0, 'Bonne', NULL),
  (14, 99, 7, NULL, 'à revoir', 0, -1, NULL, NULL),
  (15, NULL, 99, 4.0, 'vu', 0, 0, 'mauvais;bon', NULL);

CREATE TABLE Herbiers ("ID Herbiers" INTEGER PRIMARY KEY, "ID Individus" INTEGER,
  KeyParent TEXT COLLATE JETTEXT, Etat TEXT COLLATE JETTEXT, Locked INTEGER DEFAULT 0,
  DateModify TEXT COLLATE JETTEXT);
INSERT INTO Herbiers VALUES
  (5, 12, NULL, 'Bon', 0, NULL),
  (6, 13, NULL, 'bon', 0, NULL),
  (7, 14, NULL, 'Mauvais', 0, NULL);

CREATE TABLE Collections ("ID Collections" INTEGER PRIMARY KEY, "ID Individus" INTEGER,
  KeyParent TEXT COLLATE JETTEXT, DateModify TEXT COLLATE JETTEXT);
INSERT INTO Collections VALUES
  (1, 12, '5-Herbiers', NULL),
  (2, 12, '6-Herbiers', NULL),
  (3, 13, '8-HERBIERS', NULL),
  (4, 14, '2-Autres', NULL),
  (5, 14, NULL, NULL);

CREATE TABLE RVTableDefs ("Type" TEXT COLLATE JETTEXT, "Table" TEXT COLLATE JETTEXT,
  NomModule TEXT COLLATE JETTEXT, "Index" INTEGER, ModuleConnexion TEXT COLLATE JETTEXT);
INSERT INTO RVTableDefs VALUES
  ('Addin', 'Herbiers', 'Herbiers', 1, NULL),
  ('Addin', 'Collections', 'Collections', -1, NULL),
  ('TabEdit', 'Etat', 'Herbiers', -1, NULL),
  ('TabEdit', 'ID Collections', 'Individus', 3, 'Collections');

CREATE TABLE Propriétés (Objet TEXT COLLATE JETTEXT, Module TEXT COLLATE JETTEXT,
  Nom TEXT COLLATE JETTEXT, Value TEXT COLLATE JETTEXT);
INSERT INTO Propriétés VALUES
  ('Base', 'Herbiers', 'Sel', '1,2'),
  ('Descripteur', 'herbiers', 'Etat', 'Bon;Mauvais'),
  ('Requête', 'Herbiers', 'Q1', 'x'),
  ('Base', 'Collections', 'Sel', '3');

CREATE TABLE Collecteurs ("ID Collecteurs" INTEGER PRIMARY KEY, Collecteur TEXT COLLATE JETTEXT UNIQUE,
  Organisme TEXT COLLATE JETTEXT, IDKRX INTEGER);
INSERT INTO Collecteurs VALUES
  (1, 'Dupont', 'MNHN', 101), (2, 'Durand', 'mnhn', 102), (3, 'Martin', 'CBN', 103);
)";
    }

    void raw(const char* sql)
    {
        char* message = nullptr;
        // On failure, SQLite's error message is printed and the test stops here.
        ASSERT_EQ(sqlite3_exec(handle, sql, nullptr, nullptr, &message), SQLITE_OK) << message;
    }

    // Rows of a plain SQLite query; values as text, Null as "∅", whole doubles without decimals.
    Rows query(const QString& sql)
    {
        Rows rows;
        sqlite3_stmt* statement = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        // A length of -1 makes SQLite read the text up to its terminating zero.
        const int rc = sqlite3_prepare_v2(handle, utf8.constData(), -1, &statement, nullptr);
        EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(handle) << "\n  in: " << utf8.constData();
        // A failed prepare leaves rc not OK and skips the loop, so the caller gets empty Rows next
        // to the recorded failure.
        while (rc == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
            QStringList row;
            // Every column is read, so each row holds as many cells as the SELECT has result
            // columns.
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                switch (sqlite3_column_type(statement, i)) {
                case SQLITE_NULL:
                    row << null;
                    break;
                case SQLITE_FLOAT:
                    // The 'g' format with 15 digits prints whole doubles without decimals: 12.0
                    // gives "12", 1200.25 stays "1200.25", and 0.1+0.2 gives "0.3".
                    row << QString::number(sqlite3_column_double(statement, i), 'g', 15);
                    break;
                // Integers fall here too, because sqlite3_column_text turns an integer into its
                // decimal text; for example, -1 gives "-1".
                default:
                    row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)));
                }
            }
            // Uses Row's QStringList constructor.
            rows.push_back(row);
        }
        // sqlite3_finalize accepts a null statement, so this line also runs after a failed
        // prepare.
        sqlite3_finalize(statement);
        return rows;
    }

    // Rows of a Jet SELECT, through the translator.
    Rows select(const QString& jet) { return query(db::detail::translateJetSql(jet).sql); }

    // Runs a Jet write as the layer will: a plan for updates over joins, the statement itself
    // with dbFailOnError, its OR IGNORE form without. Returns the rows affected, -1 on failure.
    int execute(const QString& jet, bool failOnError = true)
    {
        const db::detail::JetTranslation translation = db::detail::translateJetSql(jet);
        // When the translator gives a plan, neither SQL text is used, and the plan's count is
        // returned as it is.
        if (translation.plan)
            return db::detail::runJetUpdatePlan(handle, *translation.plan, failOnError);
        // With failOnError false, rows that break a constraint are skipped instead of failing the
        // statement, so the count below can be smaller than the number of rows aimed at.
        const QByteArray sql = (failOnError ? translation.sql : translation.sqlSkippingFailures).toUtf8();
        char* message = nullptr;
        if (sqlite3_exec(handle, sql.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            ADD_FAILURE() << message << "\n  in: " << sql.constData();
            // sqlite3_exec allocated the message; it is freed once it has been printed.
            sqlite3_free(message);
            return -1;
        }
        // sqlite3_changes counts only the last INSERT, UPDATE or DELETE finished on this
        // connection, so a text holding several statements reports the last one's count.
        return sqlite3_changes(handle);
    }

    // Owned by the fixture: opened in SetUp, closed in TearDown.
    sqlite3* handle = nullptr;
};

} // namespace jettest
