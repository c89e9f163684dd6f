// Table, field, index and relation definitions: stored, read back, changed and refused.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "db_fixture.h"

namespace {

using dbtest::addIndex;
using dbtest::Column;
using dbtest::errorOf;
using dbtest::makeTable;

// Adds nothing to DbTest; the tests below use its base, path() and reopen().
class Schema : public dbtest::DbTest
{
};

// Writes one row through a table recordset: AddNew, set each field named by a key of values, then
// Update. Each call opens its own recordset. Fields left out of the map are not touched, so they
// get whatever AddNew gave them.
void addRow(db::Database& base, const QString& table, const QVariantMap& values)
{
    db::RecordsetPtr rows = base.OpenRecordset(table, db::dbOpenTable);
    rows->AddNew();
    for (auto it = values.begin(); it != values.end(); ++it)
        rows->Fields(it.key()).setValue(it.value());
    rows->Update();
}

// The structure table of every base, as the opening sequence builds it.
TEST_F(Schema, DefinitionsAreStoredAndReadBackWithAllTheirProperties)
{
    db::TableDefPtr table = base->CreateTableDef(QStringLiteral("RVTableDefs"));
    // One field to create and check again after reopening: its type, its size (0 when none is
    // set), whether it is a counter, whether it is required, whether it allows zero length, and
    // its default value as text.
    struct FieldCase
    {
        const char* name;
        int type;
        int size;
        bool counter, required, zeroLength;
        const char* defaultValue;
    };
    // The order matters, because after reopening the fields are read back by position and
    // OrdinalPosition must equal the index in this array.
    const FieldCase fieldCases[] = {
        {"ID Def", db::dbLong, 0, true, false, false, ""},     {"Type", db::dbText, 50, false, true, false, "TabEdit"},
        {"Index", db::dbInteger, 0, false, true, false, "0"},  {"Validation", db::dbText, 255, false, false, true, ""},
        {"Icon", db::dbLongBinary, 0, false, false, false, ""}, {"Flags", db::dbLong, 0, false, false, false, "0"},
        {"Valeur", db::dbMemo, 0, false, false, true, ""},     {"Actif", db::dbBoolean, 0, false, false, false, "True"},
        {"Quand", db::dbDate, 0, false, false, false, ""},      {"Mesure", db::dbDouble, 0, false, false, false, "1.5"},
    };
    // Each field is appended first and then given its properties. The counter attribute is set
    // through the table's lookup by name, and the other properties through the pointer that was
    // appended.
    for (const FieldCase& s : fieldCases) {
        db::FieldPtr f = table->CreateField(QString::fromUtf8(s.name), s.type);
        table->AppendField(f);
        if (s.counter)
            table->Fields(QString::fromUtf8(s.name)).setAttributes(db::dbAutoIncrField);
        // Only the two text fields carry a size here; the others keep whatever size their type
        // gives.
        if (s.size)
            f->setSize(s.size);
        f->setRequired(s.required);
        f->setAllowZeroLength(s.zeroLength);
        f->setDefaultValue(QString::fromUtf8(s.defaultValue));
    }
    // The hidden flag is checked after reopening with a mask, so other attribute bits do not
    // matter.
    table->setAttributes(db::dbHiddenObject);
    base->AppendTableDef(table);
    // The last two arguments are primary and unique, as the checks below show: not primary,
    // unique.
    addIndex(*table, QStringLiteral("Unique"), {QStringLiteral("Type"), QStringLiteral("Index")}, false, true);

    // The checks that follow read the definitions back from the file rather than from the objects
    // built above.
    reopen();
    // The lowercase name still finds the table, and Name() gives back the spelling it was created
    // with, "RVTableDefs".
    db::TableDef& stored = base->TableDefs(QStringLiteral("rvtabledefs"));
    EXPECT_EQ(stored.Name(), QStringLiteral("RVTableDefs"));
    EXPECT_EQ(stored.Attributes() & db::dbHiddenObject, db::dbHiddenObject);
    // ASSERT rather than EXPECT, so the loop cannot index past fieldCases when the count differs.
    ASSERT_EQ(stored.FieldCount(), int(std::size(fieldCases)));
    for (int i = 0; i < stored.FieldCount(); ++i) {
        const FieldCase& s = fieldCases[i];
        const db::Field& f = stored.Fields(i);
        EXPECT_EQ(f.Name(), QString::fromUtf8(s.name));
        EXPECT_EQ(f.Type(), s.type) << s.name;
        EXPECT_EQ(f.OrdinalPosition(), i);
        EXPECT_EQ((f.Attributes() & db::dbAutoIncrField) != 0, s.counter) << s.name;
        EXPECT_EQ(f.Required(), s.required) << s.name;
        EXPECT_EQ(f.AllowZeroLength(), s.zeroLength) << s.name;
        EXPECT_EQ(f.DefaultValue(), QString::fromUtf8(s.defaultValue)) << s.name;
    }
    EXPECT_EQ(stored.Fields(QStringLiteral("type")).Size(), 50);
    // Field lookup ignores case in the same way: "type" and "TYPE" both reach the field stored as
    // "Type".
    EXPECT_EQ(stored.Fields(QStringLiteral("TYPE")).Name(), QStringLiteral("Type"));
    const db::Index& unique = stored.Indexes(QStringLiteral("UNIQUE"));
    EXPECT_TRUE(unique.Unique());
    EXPECT_FALSE(unique.Primary());
    ASSERT_EQ(unique.FieldCount(), 2);
    EXPECT_EQ(unique.Fields(1).Name(), QStringLiteral("Index"));
    // errorOf returns the error code thrown inside the lambda, or 0 when nothing is thrown.
    // Fields(name) throws errItemNotFound for an unknown name, while FindField returns nullptr
    // instead.
    EXPECT_EQ(errorOf([&] { stored.Fields(QStringLiteral("Absent")); }), db::errItemNotFound);
    EXPECT_EQ(stored.FindField(QStringLiteral("Absent")), nullptr);

    // Defaults apply to new rows, the counter numbers them.
    db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("RVTableDefs"));
    // AddNew fills in the defaults before Update. The counter already shows 1, since this is the
    // table's first row.
    rows->AddNew();
    EXPECT_EQ(rows->Fields(QStringLiteral("Type")).Value(), QVariant(QStringLiteral("TabEdit")));
    EXPECT_EQ(rows->Fields(QStringLiteral("Actif")).Value(), QVariant(true));
    EXPECT_EQ(rows->Fields(QStringLiteral("Mesure")).Value(), QVariant(1.5));
    EXPECT_EQ(rows->Fields(QStringLiteral("ID Def")).Value(), QVariant(1));
    rows->Update();
    // An SQL INSERT that names only Index gets the same defaults as a recordset row. Index is
    // bracketed as a column name. Flags, with default "0", reads back as 0.
    base->Execute(QStringLiteral("INSERT INTO RVTableDefs ([Index]) VALUES (4)"));
    db::RecordsetPtr check = base->OpenRecordset(QStringLiteral("SELECT [Type], Actif, Flags FROM RVTableDefs WHERE [Index] = 4"));
    EXPECT_EQ(check->Fields(0).Value(), QVariant(QStringLiteral("TabEdit")));
    EXPECT_EQ(check->Fields(1).Value(), QVariant(true));
    EXPECT_EQ(check->Fields(2).Value(), QVariant(0));
}

qint64 schemaVersion(const QString& path)
{
    sqlite3* handle = nullptr;
    sqlite3_open(path.toUtf8().constData(), &handle);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(handle, "PRAGMA schema_version", -1, &statement, nullptr);
    sqlite3_step(statement);
    const qint64 version = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    return version;
}

// The opening sequence sets every property again at each opening: equal values change nothing.
TEST_F(Schema, SettingAPropertyToItsValueChangesNothing)
{
    // Nom is created with exactly the values set again below: required, no zero length, a default
    // of "x" written as a quoted expression, and size 50.
    db::TableDefPtr table = makeTable(*base, QStringLiteral("T"),
                                      {{QStringLiteral("ID"), db::dbLong, 0, true},
                                       {QStringLiteral("Nom"), db::dbText, 50, false, true, false, QStringLiteral("\"x\"")}});
    // Taken after makeTable, so only the setters below can move it.
    const qint64 before = schemaVersion(path());
    db::Field& nom = table->Fields(QStringLiteral("Nom"));
    nom.setRequired(true);
    nom.setAllowZeroLength(false);
    nom.setDefaultValue(QStringLiteral("\"x\""));
    nom.setSize(50);
    table->Fields(QStringLiteral("ID")).setAttributes(db::dbAutoIncrField);
    // Five setters with equal values leave the version where it was. The single real change that
    // follows must raise it.
    EXPECT_EQ(schemaVersion(path()), before);
    nom.setRequired(false);
    EXPECT_GT(schemaVersion(path()), before);
}

TEST_F(Schema, AppendingWhatExistsIsRefused)
{
    db::TableDefPtr table = makeTable(*base, QStringLiteral("Taxons"), {{QStringLiteral("ID"), db::dbLong, 0, true}});
    // The name differs from "Taxons" only in case, so it counts as the same table.
    db::TableDefPtr twin = base->CreateTableDef(QStringLiteral("TAXONS"));
    twin->AppendField(twin->CreateField(QStringLiteral("x"), db::dbLong));
    EXPECT_EQ(errorOf([&] { base->AppendTableDef(twin); }), db::errTableExists);
    // A table definition with no fields cannot be appended.
    EXPECT_EQ(errorOf([&] { base->AppendTableDef(base->CreateTableDef(QStringLiteral("Vide"))); }), db::errNoFields);
    // "id" collides with "ID" because field names ignore case.
    EXPECT_EQ(errorOf([&] { table->AppendField(table->CreateField(QStringLiteral("id"), db::dbText)); }), db::errFieldExists);
    EXPECT_EQ(errorOf([&] { base->TableDefs(QStringLiteral("Nulle part")); }), db::errItemNotFound);
    // A stored column keeps its type, size and counter attribute.
    table->AppendField(table->CreateField(QStringLiteral("Nom"), db::dbText, 30));
    // Once stored, a text column's size and counter attribute are fixed. Setting the size it
    // already has (30) is accepted, which returns 0.
    EXPECT_EQ(errorOf([&] { table->Fields(QStringLiteral("Nom")).setSize(50); }), db::errInvalidOperation);
    EXPECT_EQ(errorOf([&] { table->Fields(QStringLiteral("Nom")).setAttributes(db::dbAutoIncrField); }), db::errInvalidOperation);
    EXPECT_EQ(errorOf([&] { table->Fields(QStringLiteral("Nom")).setSize(30); }), 0);
    // None of the refused appends left a table behind.
    EXPECT_EQ(base->TableDefs().size(), 1u);
}

// What the upgrade of an older base does: add columns to a stored table, then set their
// properties; a property that the rows break is refused and the rows stay.
TEST_F(Schema, ColumnsAddedToAStoredTableKeepTheRowsAndRefuseBrokenRules)
{
    // The second row leaves Nom Null. The Required and AllowZeroLength checks below fail against
    // that row.
    db::TableDefPtr table = makeTable(*base, QStringLiteral("Propriétés"),
                                      {{QStringLiteral("ID Prop"), db::dbLong, 0, true}, {QStringLiteral("Nom"), db::dbText, 100}});
    addRow(*base, QStringLiteral("Propriétés"), {{QStringLiteral("Nom"), QStringLiteral("a")}});
    addRow(*base, QStringLiteral("Propriétés"), {{QStringLiteral("Nom"), QVariant()}});

    table->AppendField(table->CreateField(QStringLiteral("DateModify"), db::dbText));
    db::Field& added = table->Fields(QStringLiteral("DateModify"));
    // A text field appended with no size gets 255.
    EXPECT_EQ(added.Size(), 255);
    added.setDefaultValue(QStringLiteral("\"jamais\""));
    // The rows written before DateModify hold Null in it, so Required is refused. The property
    // stays false.
    EXPECT_EQ(errorOf([&] { added.setRequired(true); }), db::errRequired);
    EXPECT_FALSE(added.Required());
    // Nom is refused too, because of the row whose Nom is Null.
    EXPECT_EQ(errorOf([&] { table->Fields(QStringLiteral("Nom")).setRequired(true); }), db::errRequired);
    // Zero-length strings are allowed first, and only then is the Null turned into '', so that row
    // ends up holding an empty Nom.
    table->Fields(QStringLiteral("Nom")).setAllowZeroLength(true);
    base->Execute(QStringLiteral("UPDATE [Propriétés] SET Nom = '' WHERE Nom IS NULL"));
    // Now that a row holds '', AllowZeroLength can no longer be turned off. Required is accepted,
    // since no Null is left.
    EXPECT_EQ(errorOf([&] { table->Fields(QStringLiteral("Nom")).setAllowZeroLength(false); }), db::errZeroLength);
    EXPECT_EQ(errorOf([&] { table->Fields(QStringLiteral("Nom")).setRequired(true); }), 0);

    reopen();
    db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("SELECT * FROM [Propriétés] ORDER BY [ID Prop]"));
    // The default does not fill in rows that already existed: the first row still reads Null.
    EXPECT_FALSE(rows->Fields(QStringLiteral("DateModify")).Value().isValid()); // rows written before stay Null
    rows = base->OpenRecordset(QStringLiteral("Propriétés"));
    rows->AddNew();
    // A new row gets the default's value, jamais, without the quotes. The stored DefaultValue
    // keeps the quotes.
    EXPECT_EQ(rows->Fields(QStringLiteral("DateModify")).Value(), QVariant(QStringLiteral("jamais")));
    EXPECT_EQ(base->TableDefs(QStringLiteral("propriétés")).Fields(QStringLiteral("DateModify")).DefaultValue(), QStringLiteral("\"jamais\""));
    EXPECT_TRUE(base->TableDefs(QStringLiteral("Propriétés")).Fields(QStringLiteral("Nom")).Required());
    EXPECT_TRUE(base->TableDefs(QStringLiteral("Propriétés")).Fields(QStringLiteral("Nom")).AllowZeroLength());
}

TEST_F(Schema, IndexesAreRefusedWhenTheyExistLackFieldsOrTheRowsBreakThem)
{
    db::TableDefPtr table = makeTable(*base, QStringLiteral("Gens"),
                                      {{QStringLiteral("ID"), db::dbLong, 0, true}, {QStringLiteral("Nom"), db::dbText, 50},
                                       {QStringLiteral("Ville"), db::dbText, 50}});
    addIndex(*table, QStringLiteral("PrimaryKey"), {QStringLiteral("ID")}, true, true);
    // The two Nom values differ only in case, including the accented first letter. The unique
    // index on Nom below is refused because of them, so those values count as equal.
    addRow(*base, QStringLiteral("Gens"), {{QStringLiteral("Nom"), QStringLiteral("Église")}, {QStringLiteral("Ville"), QStringLiteral("A")}});
    addRow(*base, QStringLiteral("Gens"), {{QStringLiteral("Nom"), QStringLiteral("ÉGLISE")}, {QStringLiteral("Ville"), QStringLiteral("B")}});

    // The index name clashes with PrimaryKey regardless of case, even though its field differs.
    EXPECT_EQ(errorOf([&] { addIndex(*table, QStringLiteral("primarykey"), {QStringLiteral("Nom")}, false, false); }), db::errIndexExists);
    EXPECT_EQ(errorOf([&] { addIndex(*table, QStringLiteral("Autre"), {QStringLiteral("Nom")}, true, true); }), db::errPrimaryKeyExists);
    // An index with an empty field list is refused.
    EXPECT_EQ(errorOf([&] { addIndex(*table, QStringLiteral("Vide"), {}, false, true); }), db::errNoFields);
    EXPECT_EQ(errorOf([&] { addIndex(*table, QStringLiteral("Nom"), {QStringLiteral("Nom")}, false, true); }), db::errDuplicateValue);
    // The refused index was not kept.
    EXPECT_EQ(table->FindIndex(QStringLiteral("Nom")), nullptr);
    // The pair (Nom, Ville) is unique, because Ville differs: A against B.
    EXPECT_EQ(errorOf([&] { addIndex(*table, QStringLiteral("Paire"), {QStringLiteral("Nom"), QStringLiteral("Ville")}, false, true); }), 0);
    // A field used by an index cannot be deleted until that index is gone.
    EXPECT_EQ(errorOf([&] { table->DeleteField(QStringLiteral("Ville")); }), db::errIndexedField);
    // Deleting an index matches its name without regard to case. A second deletion finds nothing.
    table->DeleteIndex(QStringLiteral("paire"));
    EXPECT_EQ(errorOf([&] { table->DeleteIndex(QStringLiteral("Paire")); }), db::errItemNotFound);
    table->DeleteField(QStringLiteral("Ville"));
    EXPECT_EQ(table->FieldCount(), 2);
    reopen();
    // Only PrimaryKey remains, and the table has ID and Nom.
    EXPECT_EQ(base->TableDefs(QStringLiteral("Gens")).IndexCount(), 1);
    EXPECT_EQ(base->TableDefs(QStringLiteral("Gens")).FieldCount(), 2);
}

// Both tables have an index named "Unique". Deleting it from Taxons must leave the one on
// Localités.
TEST_F(Schema, IndexNamesBelongToTheirTable)
{
    for (const QString& name : {QStringLiteral("Taxons"), QStringLiteral("Localités")}) {
        db::TableDefPtr table = makeTable(*base, name, {{QStringLiteral("ID"), db::dbLong, 0, true}, {QStringLiteral("Nom"), db::dbText, 50}});
        addIndex(*table, QStringLiteral("PrimaryKey"), {QStringLiteral("ID")}, true, true);
        addIndex(*table, QStringLiteral("Unique"), {QStringLiteral("Nom")}, false, true);
    }
    reopen();
    for (const QString& name : {QStringLiteral("Taxons"), QStringLiteral("Localités")}) {
        EXPECT_EQ(base->TableDefs(name).IndexCount(), 2);
        EXPECT_TRUE(base->TableDefs(name).Indexes(QStringLiteral("Unique")).Unique());
    }
    base->TableDefs(QStringLiteral("Taxons")).DeleteIndex(QStringLiteral("Unique"));
    EXPECT_NE(base->TableDefs(QStringLiteral("Localités")).FindIndex(QStringLiteral("Unique")), nullptr);
}

// Sets up Individus with two rows, counter ids 1 and 2, and Herbiers with three rows whose ID
// Individus values are 1, 1 and 2, so their own ids 1 and 2 belong to individual 1 and id 3
// belongs to individual 2.
class Relations : public dbtest::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        makeTable(*base, QStringLiteral("Individus"), {{QStringLiteral("ID Individus"), db::dbLong, 0, true}, {QStringLiteral("Nom"), db::dbText, 50}});
        makeTable(*base, QStringLiteral("Herbiers"),
                  {{QStringLiteral("ID Herbiers"), db::dbLong, 0, true}, {QStringLiteral("ID Individus"), db::dbLong, 0, false, true}});
        for (int i = 1; i <= 2; ++i)
            addRow(*base, QStringLiteral("Individus"), {{QStringLiteral("Nom"), QStringLiteral("i%1").arg(i)}});
        for (int i : {1, 1, 2})
            addRow(*base, QStringLiteral("Herbiers"), {{QStringLiteral("ID Individus"), i}});
    }
    // Builds a new relation that is not yet appended. It is always named "Herbiers", with
    // Individus as the table and Herbiers as the foreign table, joined on ID Individus. Because
    // the name is fixed, a second append of a built relation collides.
    db::RelationPtr relation(int attributes)
    {
        db::RelationPtr r = base->CreateRelation(QStringLiteral("Herbiers"), QStringLiteral("Individus"), QStringLiteral("Herbiers"), attributes);
        db::FieldPtr f = r->CreateField(QStringLiteral("ID Individus"));
        f->setForeignName(QStringLiteral("ID Individus"));
        r->AppendField(f);
        return r;
    }
    // Counts rows through the table definition.
    qint64 count(const QString& table) { return base->TableDefs(table).RecordCount(); }
};

TEST_F(Relations, CascadeDeleteRemovesTheChildRows)
{
    base->AppendRelation(relation(db::dbRelationDeleteCascade));
    // The name is already taken, whatever attributes the second relation has.
    EXPECT_EQ(errorOf([&] { base->AppendRelation(relation(0)); }), db::errObjectExists);
    reopen();
    ASSERT_EQ(base->Relations().size(), 1u);
    // Relation lookup ignores case.
    const db::Relation& stored = base->Relations(QStringLiteral("herbiers"));
    EXPECT_EQ(stored.Table(), QStringLiteral("Individus"));
    EXPECT_EQ(stored.ForeignTable(), QStringLiteral("Herbiers"));
    EXPECT_EQ(stored.Attributes(), db::dbRelationDeleteCascade);
    EXPECT_EQ(stored.Fields(0).ForeignName(), QStringLiteral("ID Individus"));

    db::RecordsetPtr people = base->OpenRecordset(QStringLiteral("Individus"));
    people->setIndex(QString());
    // This finds individual 1. Deleting it takes its two Herbiers rows with it: 3 − 2 leaves 1.
    people->FindFirst(QStringLiteral("[ID Individus]=1"));
    people->Delete();
    EXPECT_EQ(count(QStringLiteral("Herbiers")), 1);
    // A child needs its parent; a table in a relation stays.
    db::RecordsetPtr children = base->OpenRecordset(QStringLiteral("Herbiers"));
    children->AddNew();
    children->Fields(QStringLiteral("ID Individus")).setValue(7);
    // No individual has id 7, so the new child is refused on Update. An SQL UPDATE with
    // dbFailOnError is refused the same way.
    EXPECT_EQ(errorOf([&] { children->Update(); }), db::errRelatedRecordRequired);
    EXPECT_EQ(errorOf([&] { base->Execute(QStringLiteral("UPDATE Herbiers SET [ID Individus] = 9"), db::dbFailOnError); }), db::errRelatedRecordRequired);
    // While the relation exists, both the foreign table and its linking field are kept. The
    // relation has to be deleted before the table can be.
    EXPECT_EQ(errorOf([&] { base->DeleteTableDef(QStringLiteral("Herbiers")); }), db::errInRelationship);
    EXPECT_EQ(errorOf([&] { base->TableDefs(QStringLiteral("Herbiers")).DeleteField(QStringLiteral("ID Individus")); }), db::errInRelationship);
    base->DeleteRelation(QStringLiteral("Herbiers"));
    base->DeleteTableDef(QStringLiteral("Herbiers"));
    EXPECT_EQ(base->FindTableDef(QStringLiteral("Herbiers")), nullptr);
}

TEST_F(Relations, WithoutCascadeParentsWithChildrenStay)
{
    base->AppendRelation(relation(0));
    // Individual 1 still has two Herbiers rows and there is no cascade, so with dbFailOnError the
    // whole statement fails and both individuals stay.
    EXPECT_EQ(errorOf([&] { base->Execute(QStringLiteral("DELETE FROM Individus WHERE [ID Individus] = 1"), db::dbFailOnError); }),
              db::errRelatedRecordsExist);
    EXPECT_EQ(count(QStringLiteral("Individus")), 2);
    base->Execute(QStringLiteral("DELETE FROM Herbiers WHERE [ID Individus] = 1"));
    // Once its children are gone, the parent can be deleted. Execute returns the number of rows
    // deleted.
    EXPECT_EQ(base->Execute(QStringLiteral("DELETE FROM Individus WHERE [ID Individus] = 1")), 1);
}

// Without dbFailOnError a parent whose own relation stops it is passed over; one whose cascade
// meets a child that cannot go makes the statement fail whole, rather than leave that child
// without its parent.
TEST_F(Relations, SkippedDeletesNeverOrphanRows)
{
    base->AppendRelation(relation(0));
    // Both parents have children, so both are passed over without error and 0 rows are deleted.
    EXPECT_EQ(base->Execute(QStringLiteral("DELETE * FROM Individus")), 0);
    EXPECT_EQ(count(QStringLiteral("Individus")), 2);
    base->DeleteRelation(QStringLiteral("Herbiers"));
    base->AppendRelation(relation(db::dbRelationDeleteCascade));
    makeTable(*base, QStringLiteral("Parts"), {{QStringLiteral("ID Parts"), db::dbLong, 0, true}, {QStringLiteral("ID Herbiers"), db::dbLong}});
    // This part points to Herbiers id 1, whose parent is individual 1.
    addRow(*base, QStringLiteral("Parts"), {{QStringLiteral("ID Herbiers"), 1}});
    // This relation carries no cascade attribute, so the part blocks deleting Herbiers id 1.
    db::RelationPtr parts = base->CreateRelation(QStringLiteral("Parts"), QStringLiteral("Herbiers"), QStringLiteral("Parts"));
    parts->AppendField(parts->CreateField(QStringLiteral("ID Herbiers")));
    base->AppendRelation(parts);
    // The cascade from individual 1 meets Herbiers id 1, which cannot be deleted. The statement
    // fails even without dbFailOnError, and no rows are deleted: 2 individuals and 3 Herbiers
    // remain.
    EXPECT_EQ(errorOf([&] { base->Execute(QStringLiteral("DELETE * FROM Individus")); }), db::errRelatedRecordsExist);
    EXPECT_EQ(count(QStringLiteral("Individus")), 2);
    EXPECT_EQ(count(QStringLiteral("Herbiers")), 3);
    // Individual 2's only child, Herbiers id 3, has no part, so it goes: 1 individual deleted, 3 −
    // 1 = 2 Herbiers left.
    EXPECT_EQ(base->Execute(QStringLiteral("DELETE * FROM Individus WHERE [ID Individus] = 2")), 1);
    EXPECT_EQ(count(QStringLiteral("Herbiers")), 2);
}

// How SQLite finds the child rows of a parent, as the cascade's DELETE and the checks do, read
// on a connection of its own: "SEARCH ..." or "SCAN ...".
QString childLookupPlan(const QString& path)
{
    // The connection is read-only and separate from base. If opening fails, the plan stays empty,
    // so neither "SCAN" nor "SEARCH" matches.
    sqlite3* handle = nullptr;
    QString plan;
    if (sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        // Column 3 of EXPLAIN QUERY PLAN holds the detail text. The text of every row is joined
        // into one string.
        if (sqlite3_prepare_v2(handle, "EXPLAIN QUERY PLAN SELECT 1 FROM \"Herbiers\" WHERE \"ID Individus\" = 1", -1, &statement,
                               nullptr) == SQLITE_OK)
            while (sqlite3_step(statement) == SQLITE_ROW)
                plan += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 3)));
        // This runs even when prepare failed and statement is still null.
        sqlite3_finalize(statement);
    }
    sqlite3_close(handle);
    return plan;
}

// A relation indexes its foreign field, out of sight of the table's indexes; a base written
// before relations kept that index gets it when it is opened again.
TEST_F(Relations, TheForeignSideIsIndexedAndTheIndexIsMadeForOlderBases)
{
    // The count is taken before the relation exists. It must not change, because the relation's
    // index is not listed among the table's indexes.
    const int indexes = base->TableDefs(QStringLiteral("Herbiers")).IndexCount();
    // Without a relation, nothing indexes ID Individus and the lookup scans Herbiers.
    EXPECT_TRUE(childLookupPlan(path()).startsWith(QLatin1String("SCAN"))) << childLookupPlan(path()).toStdString();
    base->AppendRelation(relation(db::dbRelationDeleteCascade));
    EXPECT_TRUE(childLookupPlan(path()).startsWith(QLatin1String("SEARCH"))) << childLookupPlan(path()).toStdString();
    EXPECT_EQ(base->TableDefs(QStringLiteral("Herbiers")).IndexCount(), indexes);

    // An older base: the relation without its index.
    base->Close();
    {
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path().toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(handle, "DROP INDEX \"_ombrel_fk_Herbiers\"", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(handle);
    }
    // This confirms the drop worked before opening again, so the SEARCH that follows can only come
    // from the opening.
    ASSERT_TRUE(childLookupPlan(path()).startsWith(QLatin1String("SCAN")));
    // Opening the base makes the missing index again, and the table's index count stays the same.
    base = db::OpenDatabase(path());
    EXPECT_TRUE(childLookupPlan(path()).startsWith(QLatin1String("SEARCH"))) << childLookupPlan(path()).toStdString();
    EXPECT_EQ(base->TableDefs(QStringLiteral("Herbiers")).IndexCount(), indexes);
    db::RecordsetPtr people = base->OpenRecordset(QStringLiteral("Individus"));
    people->Delete();
    // A count of 1 means the deleted individual was the one with two Herbiers rows.
    EXPECT_EQ(count(QStringLiteral("Herbiers")), 1); // the cascade goes through the index

    base->DeleteRelation(QStringLiteral("Herbiers"));
    // Deleting the relation also drops its index.
    EXPECT_TRUE(childLookupPlan(path()).startsWith(QLatin1String("SCAN")));
}

TEST_F(Relations, RowsThatBreakARelationPreventIt)
{
    // Herbiers now holds a row pointing to individual 42, which does not exist. The relation is
    // refused, and none is stored.
    base->Execute(QStringLiteral("INSERT INTO Herbiers ([ID Individus]) VALUES (42)"));
    EXPECT_EQ(errorOf([&] { base->AppendRelation(relation(db::dbRelationDeleteCascade)); }), db::errRelatedRecordRequired);
    EXPECT_TRUE(base->Relations().empty());
}

} // namespace
