/*
 * Tests how OpenStructure creates or upgrades the hidden structure table of a base, and how
 * RememberStructure and StructureChangedSinceRead detect row changes. A fresh base must get
 * exactly the columns of kExpected, in order, plus one unique three-field index. An older or
 * conflicting table must keep its rows and extra columns while gaining what it lacks. Each test
 * works on the fixture's base. describe turns a table definition into text lines so that two
 * snapshots compare with one equality.
 */
#include <gtest/gtest.h>

#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "registry/structure_table.h"
#include "registry_fixture.h"

namespace registrytest {
namespace {

using registry::kStructureIndex;
using registry::kStructureTable;
using registry::OpenStructure;

// One expected column, compared with the table's column at the same position, so the order of
// kExpected is part of the check.
struct ExpectedColumn
{
    const char* name;
    int type;
    // Checked only for text columns, so the sizes given for long and binary columns are never
    // compared.
    int size;
    // True when the column must carry the auto-increment bit; only "ID Def" sets it.
    bool counter;
    bool required;
    // Checked only for text columns, like size.
    bool zeroLength;
    // Compared as the default's text, so text defaults keep their embedded quotes.
    const char* defaultValue;
};

// The structure table as it must stand in every base.
const ExpectedColumn kExpected[] = {
    {"ID Def", db::dbLong, 4, true, false, false, ""},
    {"Type", db::dbText, 50, false, true, false, "\"TabEdit\""},
    {"Index", db::dbInteger, 2, false, true, false, "0"},
    {"Table", db::dbText, 50, false, true, false, ""},
    {"Validation", db::dbText, 255, false, false, true, ""},
    {"NomModule", db::dbText, 50, false, true, false, "\"Individus\""},
    {"NomObjet", db::dbText, 50, false, false, false, ""},
    {"Version", db::dbText, 50, false, false, true, ""},
    {"Icon", db::dbLongBinary, 0, false, false, false, ""},
    {"Flags", db::dbLong, 4, false, false, false, "0"},
    {"TextHelp", db::dbText, 255, false, false, true, ""},
    {"ModuleConnexion", db::dbText, 50, false, false, true, ""},
};

// One line per field with every property the first test checks, one per index, then the table's
// attributes, so a change to a column's type, size, flags or default shows as a differing line.
QStringList describe(const db::TableDef& table)
{
    QStringList lines;
    for (int i = 0; i < table.FieldCount(); ++i) {
        const db::Field& f = table.Fields(i);
        lines << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                     .arg(f.Name())
                     .arg(f.Type())
                     .arg(f.Size())
                     .arg(f.Attributes())
                     .arg(f.Required())
                     .arg(f.AllowZeroLength())
                     .arg(f.DefaultValue());
    }
    // Indexes contribute only their name and field count.
    for (int i = 0; i < table.IndexCount(); ++i)
        lines << QStringLiteral("index %1 %2").arg(table.Indexes(i).Name()).arg(table.Indexes(i).FieldCount());
    lines << QStringLiteral("attributes %1").arg(table.Attributes());
    return lines;
}

using StructureTable = RegistryTest;

TEST_F(StructureTable, NewBaseGetsTheHiddenTableWithItsColumnsAndIndex)
{
    OpenStructure(*base);
    const db::TableDef& table = base->TableDefs(kStructureTable);
    // Asserted first so that the loop never reads kExpected past its end when the table has extra
    // columns.
    ASSERT_EQ(table.FieldCount(), int(std::size(kExpected)));
    for (int i = 0; i < table.FieldCount(); ++i) {
        const db::Field& f = table.Fields(i);
        const ExpectedColumn& e = kExpected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(f.Name(), QString::fromUtf8(e.name));
        EXPECT_EQ(f.Type(), e.type);
        if (e.type == db::dbText) {
            EXPECT_EQ(f.Size(), e.size);
        }
        // Only the auto-increment bit is compared; any other attribute bits of the field are
        // ignored.
        EXPECT_EQ((f.Attributes() & db::dbAutoIncrField) != 0, e.counter);
        EXPECT_EQ(f.Required(), e.required);
        if (e.type == db::dbText) {
            EXPECT_EQ(f.AllowZeroLength(), e.zeroLength);
        }
        EXPECT_EQ(f.DefaultValue(), QString::fromUtf8(e.defaultValue));
    }
    EXPECT_TRUE(table.Attributes() & db::dbHiddenObject);
    ASSERT_EQ(table.IndexCount(), 1);
    // Looked up by name; the check also fixes its field order as Type, NomModule, Table, and
    // requires it to be unique and to ignore nulls without being primary.
    const db::Index& index = table.Indexes(kStructureIndex);
    EXPECT_TRUE(index.Unique());
    EXPECT_TRUE(index.IgnoreNulls());
    EXPECT_FALSE(index.Primary());
    ASSERT_EQ(index.FieldCount(), 3);
    EXPECT_EQ(index.Fields(0).Name(), QStringLiteral("Type"));
    EXPECT_EQ(index.Fields(1).Name(), QStringLiteral("NomModule"));
    EXPECT_EQ(index.Fields(2).Name(), QStringLiteral("Table"));
}

// What a save compares with what the registry read: any row added, removed or changed
// (a Null made empty included) counts, an icon written again does not, and a base never
// read compares with nothing.
TEST_F(StructureTable, TheDigestSeesEveryRowChangeButIcons)
{
    OpenStructure(*base);
    // Nothing has been remembered for this base yet, so the comparison reports no change.
    ASSERT_FALSE(registry::StructureChangedSinceRead(*base));
    base->Execute(QStringLiteral("INSERT INTO RVTableDefs ([Type], [Table], [NomModule], [NomObjet]) VALUES "
                                 "(\"Addin\", \"Carnet\", \"Carnet\", \"Carnet\")"));
    // The digest is taken after the insert, so the following checks start from a table with one
    // row.
    registry::RememberStructure(*base);
    EXPECT_FALSE(registry::StructureChangedSinceRead(*base));
    {
        // Only the Icon of that row is rewritten; the block closes the recordset before the digest
        // is compared again.
        auto rs = base->OpenRecordset(kStructureTable, db::dbOpenTable);
        rs->Edit();
        rs->Fields(QStringLiteral("Icon")).AppendChunk(QByteArray("\x89PNG"));
        rs->Update();
    }
    EXPECT_FALSE(registry::StructureChangedSinceRead(*base));

    // Each statement is compared with the digest remembered after the one before it, so each step
    // counts only its own change. For example, Version starts Null, becomes empty (a change), then
    // Null again (another change).
    const QString changes[] = {
        QStringLiteral("UPDATE RVTableDefs SET [Version]=\"\""),
        QStringLiteral("UPDATE RVTableDefs SET [Version]=NULL"),
        QStringLiteral("UPDATE RVTableDefs SET [Index]=1"),
        QStringLiteral("INSERT INTO RVTableDefs ([Type], [Table], [NomModule]) VALUES (\"TabEdit\", \"Note\", \"Carnet\")"),
        QStringLiteral("DELETE * FROM RVTableDefs WHERE [Table]=\"Note\""),
    };
    // Parallel to changes, one expected result per statement.
    const bool changed[] = {true, true, true, true, true};
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(changes[i].toStdString());
        base->Execute(changes[i], db::dbFailOnError);
        EXPECT_EQ(registry::StructureChangedSinceRead(*base), changed[i]);
        registry::RememberStructure(*base);
    }
}

TEST_F(StructureTable, SecondOpeningChangesNothing)
{
    OpenStructure(*base);
    // A row is added first, so the second opening must keep rows as well as the definition.
    base->Execute(QStringLiteral("INSERT INTO RVTableDefs ([Type], [Table], [NomModule]) VALUES (\"Addin\", \"Individus\", \"Individus\")"));
    const QStringList before = describe(base->TableDefs(kStructureTable));
    OpenStructure(*base);
    EXPECT_EQ(describe(base->TableDefs(kStructureTable)), before);
    // The single inserted row survives both openings.
    EXPECT_EQ(base->TableDefs(kStructureTable).RecordCount(), 1);
}

TEST_F(StructureTable, OlderTableGainsMissingColumnsAndKeepsItsRowsAndOddColumns)
{
    // An older, visible table: no Flags, TextHelp nor ModuleConnexion, a Version column
    // of another type and a column of its own.
    auto older = makeTable(*base, kStructureTable,
                           {{QStringLiteral("ID Def"), db::dbLong, 0, true},
                            {QStringLiteral("Type"), db::dbText, 50},
                            {QStringLiteral("Index"), db::dbInteger},
                            {QStringLiteral("Table"), db::dbText, 50},
                            {QStringLiteral("Validation"), db::dbText, 255},
                            {QStringLiteral("NomModule"), db::dbText, 50},
                            {QStringLiteral("NomObjet"), db::dbText, 50},
                            {QStringLiteral("Version"), db::dbLong},
                            {QStringLiteral("Icon"), db::dbLongBinary},
                            {QStringLiteral("Ancienne"), db::dbText, 20}});
    // The older row fills an own column and a Version of the older type, so the test can check
    // that both survive.
    base->Execute(QStringLiteral("INSERT INTO RVTableDefs ([Type], [Index], [Table], [NomModule], [NomObjet], [Version], [Ancienne]) "
                  "VALUES (\"Addin\", 3, \"Herbiers\", \"Herbiers\", \"Herbier\", 7, \"x\")"));
    OpenStructure(*base);

    const db::TableDef& table = base->TableDefs(kStructureTable);
    EXPECT_EQ(table.Fields(QStringLiteral("Flags")).Type(), db::dbLong);
    EXPECT_EQ(table.Fields(QStringLiteral("TextHelp")).Type(), db::dbText);
    EXPECT_EQ(table.Fields(QStringLiteral("ModuleConnexion")).Type(), db::dbText);
    // An existing column of another type keeps its type; it is not replaced.
    EXPECT_EQ(table.Fields(QStringLiteral("Version")).Type(), db::dbLong);
    EXPECT_NE(table.FindField(QStringLiteral("Ancienne")), nullptr);
    // The older visible table ends up hidden, and it gains the named index.
    EXPECT_TRUE(table.Attributes() & db::dbHiddenObject);
    EXPECT_NE(table.FindIndex(kStructureIndex), nullptr);

    auto rs = base->OpenRecordset(QStringLiteral("SELECT * FROM RVTableDefs"));
    ASSERT_FALSE(rs->IsEOF());
    EXPECT_EQ(rs->Fields(QStringLiteral("Index")).Value().toInt(), 3);
    EXPECT_EQ(rs->Fields(QStringLiteral("NomObjet")).Value().toString(), QStringLiteral("Herbier"));
    EXPECT_EQ(rs->Fields(QStringLiteral("Version")).Value().toInt(), 7);
    EXPECT_EQ(rs->Fields(QStringLiteral("Ancienne")).Value().toString(), QStringLiteral("x"));
    // Columns added to an existing table leave its rows Null, even Flags, whose default is 0.
    for (const char* added : {"Flags", "TextHelp", "ModuleConnexion"})
        EXPECT_TRUE(rs->Fields(QString::fromUtf8(added)).Value().isNull()) << added;
}

TEST_F(StructureTable, RowsRepeatingAKeyKeepTheTableWithoutItsIndex)
{
    // No index and no ID column; the two identical rows below repeat the key of the unique index.
    makeTable(*base, kStructureTable, {{QStringLiteral("Type"), db::dbText, 50}, {QStringLiteral("NomModule"), db::dbText, 50}, {QStringLiteral("Table"), db::dbText, 50}});
    for (int i = 0; i < 2; ++i)
        base->Execute(QStringLiteral("INSERT INTO RVTableDefs ([Type], [Table], [NomModule]) VALUES (\"TabEdit\", \"Nom\", \"Herbiers\")"));
    OpenStructure(*base);
    const db::TableDef& table = base->TableDefs(kStructureTable);
    // The index cannot be built over the repeated key, so it is left out, while the rows stay and
    // the missing columns are still added.
    EXPECT_EQ(table.FindIndex(kStructureIndex), nullptr);
    EXPECT_EQ(table.RecordCount(), 2);
    EXPECT_NE(table.FindField(QStringLiteral("ModuleConnexion")), nullptr);
}

} // namespace
} // namespace registrytest
