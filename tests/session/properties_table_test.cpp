// The properties table and its default online links, on bases alone.
#include <QDateTime>

#include "common/dates.h"
#include "session/properties_table.h"
#include "registry/properties.h"
#include "session/base_context.h"
#include "platform/db/database.h"
#include "support/table_rows.h"
#include "support/temp_folder.h"

namespace sessiontest {
namespace {

using session::EnsurePropertiesTable;
using session::kPropertiesTable;
using support::tableRows;

// A base of its own set as the open base, with a clock that moves only when told.
class PropertiesTable : public ::testing::Test
{
protected:
    // The clock is replaced before the base is made, so every date stamp written during the test
    // comes from the fixed instant.
    void SetUp() override
    {
        // A fixed instant, so DateCreate and DateModify stamps are predictable; a test moves it by
        // changing now.
        now = QDateTime(QDate(2024, 5, 17), QTime(9, 30, 0));
        // SetDateClock returns the clock it replaces; it is kept so TearDown can put it back and
        // the fixed clock does not reach other tests.
        previousClock = SetDateClock([this] { return now; });
        base = db::CreateDatabase(folder.file(QStringLiteral("base.obx")));
        BaseContext::current(); // owns the properties recordset of the base named below
        SetMainDB(base);
    }
    void TearDown() override
    {
        // Closes the base that SetUp set as the open one, then restores the saved clock.
        CloseBase();
        SetDateClock(previousClock);
    }

    // An older table: the columns named, the rows given, no index.
    void olderTable(const QStringList& columns, const QStringList& inserts)
    {
        // Builds the table under the same name the code under test uses, with only the given
        // columns and no index, so EnsurePropertiesTable has to supply what is missing.
        db::TableDefPtr table = base->CreateTableDef(kPropertiesTable);
        for (const QString& column : columns) {
            // "ID Prop" becomes a long, "Value" a memo, and every other column text of size 50;
            // the size argument is 0 for the non-text types.
            const int type = column == QLatin1String("ID Prop") ? db::dbLong
                             : column == QLatin1String("Value") ? db::dbMemo
                                                                : db::dbText;
            db::FieldPtr field = table->CreateField(column, type, type == db::dbText ? 50 : 0);
            if (column == QLatin1String("ID Prop"))
                field->setAttributes(db::dbAutoIncrField);
            table->AppendField(field);
        }
        base->AppendTableDef(table);
        // The rows go in only after the table is appended to the base, through plain SQL, so "ID
        // Prop" is filled by its counter (the first row gets 1).
        for (const QString& insert : inserts)
            base->Execute(insert);
    }

    support::TempFolder folder;
    db::DatabasePtr base;
    // The time the test clock returns; moving it moves every stamp written afterwards.
    QDateTime now;
    DateClock previousClock;
};

TEST_F(PropertiesTable, ANewBaseGetsTheTableAsDescribed)
{
    // True here because the table did not exist; the second call at the end returns false and
    // leaves it as it is.
    EXPECT_TRUE(EnsurePropertiesTable(*base));
    const db::TableDef& table = base->TableDefs(kPropertiesTable);
    const struct
    {
        const char* name;
        int type;
        int size;
        bool counter;
        bool zeroLength;
    } expected[] = {
        {"ID Prop", db::dbLong, 4, true, false},   {"Objet", db::dbText, 50, false, false},
        {"Module", db::dbText, 30, false, false},  {"Nom", db::dbText, 100, false, false},
        {"Value", db::dbMemo, 0, false, true},     {"DateCreate", db::dbText, 30, false, false},
        {"DateModify", db::dbText, 30, false, false},
    };
    // Fields are compared by position, so the order of the expected rows is part of the layout.
    ASSERT_EQ(table.FieldCount(), int(std::size(expected)));
    for (int i = 0; i < table.FieldCount(); ++i) {
        const db::Field& field = table.Fields(i);
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(field.Name(), QString::fromUtf8(expected[i].name));
        EXPECT_EQ(field.Type(), expected[i].type);
        // Size is checked only for text fields; the 4 and 0 given for the long and memo fields are
        // never compared.
        if (field.Type() == db::dbText) {
            EXPECT_EQ(field.Size(), expected[i].size);
        }
        EXPECT_EQ((field.Attributes() & db::dbAutoIncrField) != 0, expected[i].counter);
        EXPECT_EQ(field.AllowZeroLength(), expected[i].zeroLength);
        EXPECT_FALSE(field.Required());
        EXPECT_TRUE(field.DefaultValue().isEmpty());
    }
    // Besides the primary key on "ID Prop", the only other index is "Unique" over Objet, Module
    // and Nom, in that order.
    ASSERT_EQ(table.IndexCount(), 2);
    const db::Index& primary = table.Indexes(QStringLiteral("PrimaryKey"));
    EXPECT_TRUE(primary.Primary());
    ASSERT_EQ(primary.FieldCount(), 1);
    EXPECT_EQ(primary.Fields(0).Name(), QStringLiteral("ID Prop"));
    const db::Index& unique = table.Indexes(QStringLiteral("Unique"));
    EXPECT_TRUE(unique.Unique());
    EXPECT_FALSE(unique.Primary());
    EXPECT_FALSE(unique.IgnoreNulls());
    ASSERT_EQ(unique.FieldCount(), 3);
    EXPECT_EQ(unique.Fields(0).Name(), QStringLiteral("Objet"));
    EXPECT_EQ(unique.Fields(1).Name(), QStringLiteral("Module"));
    EXPECT_EQ(unique.Fields(2).Name(), QStringLiteral("Nom"));
    // The table must not carry the hidden attribute.
    EXPECT_EQ(table.Attributes() & db::dbHiddenObject, 0);

    EXPECT_FALSE(EnsurePropertiesTable(*base));
    EXPECT_EQ(base->TableDefs(kPropertiesTable).FieldCount(), 7);
}

// An older table without its stamps gains them; its rows keep their values.
TEST_F(PropertiesTable, AnOlderTableGainsItsMissingColumns)
{
    // A five-column table without the date stamps, holding one row whose counter is 1.
    olderTable({QStringLiteral("ID Prop"), QStringLiteral("Objet"), QStringLiteral("Module"), QStringLiteral("Nom"),
                QStringLiteral("Value")},
               {QStringLiteral("INSERT INTO [Propriétés] ([Objet],[Module],[Nom],[Value]) VALUES "
                               "(\"Requête\",\"Individus\",\"Tous\",\"texte\")")});
    // False because the table already existed, but the missing stamp columns and the "Unique"
    // index are added all the same.
    EXPECT_FALSE(EnsurePropertiesTable(*base));
    const db::TableDef& table = base->TableDefs(kPropertiesTable);
    EXPECT_TRUE(table.FindField(QStringLiteral("DateCreate")));
    EXPECT_TRUE(table.FindField(QStringLiteral("DateModify")));
    EXPECT_TRUE(table.FindIndex(QStringLiteral("Unique")));
    // tableRows joins each row's columns with '|'; the added stamps are null on the old row and
    // its own values are unchanged.
    EXPECT_EQ(tableRows(*base, kPropertiesTable), QStringList{QStringLiteral("1|Requête|Individus|Tous|texte|<null>|<null>")});
}

// Rows that repeat a key keep the table without its index "Unique".
TEST_F(PropertiesTable, RepeatedKeysLeaveTheTableWithoutItsUniqueIndex)
{
    // Both rows share Objet "Liens", Module "Taxons" and Nom "IPNI" and differ only in Value ("1"
    // and "2"), so no unique index over those three columns can be built.
    const QString insert = QStringLiteral("INSERT INTO [Propriétés] ([Objet],[Module],[Nom],[Value]) VALUES "
                                          "(\"Liens\",\"Taxons\",\"IPNI\",\"%1\")");
    olderTable({QStringLiteral("ID Prop"), QStringLiteral("Objet"), QStringLiteral("Module"), QStringLiteral("Nom"),
                QStringLiteral("Value")},
               {insert.arg(1), insert.arg(2)});
    // The return value is not checked: what matters is that the table keeps both rows and stays
    // without "Unique".
    EnsurePropertiesTable(*base);
    EXPECT_FALSE(base->TableDefs(kPropertiesTable).FindIndex(QStringLiteral("Unique")));
    EXPECT_EQ(base->TableDefs(kPropertiesTable).RecordCount(), 2);
}

// The defaults: a row already right keeps its stamp, a changed one is set back, another
// name stays.
TEST_F(PropertiesTable, DefaultLinksRewriteOnlyWhatDiffers)
{
    EnsurePropertiesTable(*base);
    // Writes one row per entry of DefaultOnlineLinks, five in all.
    session::WriteDefaultOnlineLinks();
    EXPECT_EQ(base->TableDefs(kPropertiesTable).RecordCount(), 5);
    // The IPNI row now differs from its default, and "Autre" adds a sixth row under the same Objet
    // and Module.
    SetProperty(QStringLiteral("Taxons"), QStringLiteral("IPNI"), QStringLiteral("Liens"), QStringLiteral("changé"));
    SetProperty(QStringLiteral("Taxons"), QStringLiteral("Autre"), QStringLiteral("Liens"), QStringLiteral("mien"));
    const QStringList before = tableRows(*base, kPropertiesTable);
    // An hour later, so any row written again gets a DateModify stamp different from the one saved
    // in before.
    now = now.addSecs(3600);

    session::WriteDefaultOnlineLinks();
    const QStringList after = tableRows(*base, kPropertiesTable);
    ASSERT_EQ(after.size(), 6);
    // Rows are compared by position: all six match except the IPNI row, which has been set back to
    // its default address.
    for (int i = 0; i < after.size(); ++i) {
        const bool isIpni = after[i].contains(QStringLiteral("|IPNI|"));
        SCOPED_TRACE(after[i].toStdString());
        EXPECT_EQ(after[i] == before[i], !isIpni);
        if (isIpni) {
            // The value ending with "@TAXA@" right before the '|' separator shows that the text
            // "changé" has been replaced.
            EXPECT_TRUE(after[i].contains(QStringLiteral("find_wholeName=@TAXA@|")));
        }
    }
}

TEST_F(PropertiesTable, TheDefaultAddressesNameTheirServicesAndPlaceholders)
{
    const auto links = session::DefaultOnlineLinks();
    ASSERT_EQ(links.size(), 5u);
    const struct
    {
        const char* module;
        const char* nom;
        const char* pathAndQuery;
    } expected[] = {
        {"Taxons", "IPNI", "/ipni/simplePlantNameSearch.do?find_wholeName=@TAXA@"},
        {"Taxons", "GBIF", "/search/@TAXA@"},
        {"Taxons", "Google Images", "/images?q=\"\"@TAXA@\"\""},
        {"Taxons", "Kew Garden", "/searchepic/summaryquery.do?scientificName=@TAXA@&searchAll=true"},
        {"Localités", "Google Maps",
         "/maps?q=@LATITUDE@,@LONGITUDE@(@NOM@)&ll=@LATITUDE@,@LONGITUDE@&spn=0.1,0.1&t=k&hl=fr&om=1"},
    };
    for (std::size_t i = 0; i < links.size(); ++i) {
        SCOPED_TRACE(expected[i].nom);
        EXPECT_STREQ(links[i].module, expected[i].module);
        EXPECT_STREQ(links[i].nom, expected[i].nom);
        const QString address = QString::fromUtf8(links[i].address);
        EXPECT_TRUE(address.startsWith(QStringLiteral("http://")));
        const int pathStart = address.indexOf(QLatin1Char('/'), 7);
        EXPECT_GT(pathStart, 7);
        EXPECT_EQ(address.mid(pathStart), QString::fromUtf8(expected[i].pathAndQuery));
    }
}

} // namespace
} // namespace sessiontest
