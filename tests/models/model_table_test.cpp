/*
 * Tests models::EnsureTable on a table built in an older shape, and model classes opened on a
 * closed database. makeOlderTable creates "Essai" without Rang or the Unique index, with Nom not
 * required and Code allowing zero-length text. Each table test adds rows, calls EnsureTable with
 * kDescription, then compares the stored columns and indexes, as text from the modeltest describe
 * helpers, with the expected lists. The expectations show which settings EnsureTable applies
 * again, which it leaves when the rows would break them, and that it keeps every row.
 */
#include <QStandardItemModel>
#include <gtest/gtest.h>

#include <array>

#include "collectors/collector_model.h"
#include "localities/locality_model.h"
#include "models/model_fixture.h"
#include "models/model_table.h"
#include "taxonomy/taxon_model.h"

namespace {

using modeltest::TempBase;

// The shape EnsureTable brings the table to: flags combine with |, and the fifth member of Rang is
// its default text, shown as "default=3" once stored.
constexpr std::array<schema::Column, 4> kColumns = {{
    {"ID", db::dbLong, 0, schema::Counter},
    {"Nom", db::dbText, 40, schema::Required},
    {"Code", db::dbText, 10, schema::Required | schema::ZeroLengthRefused},
    {"Rang", db::dbLong, 0, schema::Required, "3"},
}};

// Fields of an index are joined by ';' here, while describeIndexes lists them joined by ','.
constexpr std::array<schema::Index, 2> kIndexes = {{
    {"PrimaryKey", "ID", true, true, false},
    {"Unique", "Nom;Code", false, true, false},
}};

// Described as the models describe their tables: rows take the default of an added column.
constexpr schema::Table kDescription = {.name = "Essai", .columns = kColumns, .indexes = kIndexes, .fillAddedColumns = true};

const QString kEssai = QStringLiteral("Essai");

// An older "Essai": no Rang, no Unique, Code allowing zero-length text.
void makeOlderTable(db::Database& base)
{
    db::TableDefPtr old = base.CreateTableDef(kEssai);
    db::FieldPtr id = old->CreateField(QStringLiteral("ID"), db::dbLong);
    id->setAttributes(db::dbAutoIncrField);
    old->AppendField(id);
    old->AppendField(old->CreateField(QStringLiteral("Nom"), db::dbText, 40));
    db::FieldPtr code = old->CreateField(QStringLiteral("Code"), db::dbText, 10);
    // Zero-length text is allowed here so that the second test can store empty Codes before
    // EnsureTable runs.
    code->setAllowZeroLength(true);
    old->AppendField(code);
    db::IndexPtr key = old->CreateIndex(QStringLiteral("PrimaryKey"));
    key->setPrimary(true);
    key->AppendField(key->CreateField(QStringLiteral("ID")));
    old->AppendIndex(key);
    base.AppendTableDef(old);
}

// One complete row breaks nothing, so Nom and Code both become required, Code loses zls, Rang is
// added with its default and the Unique index is created.
TEST(EnsureTable, SettingsThatTheRowsAllowAreAppliedAgain)
{
    TempBase t;
    makeOlderTable(*t.base);
    t.add(kEssai, {{"Nom", QStringLiteral("a")}, {"Code", QStringLiteral("x")}});
    models::EnsureTable(*t.base, kDescription);
    EXPECT_EQ(modeltest::describeColumns(*t.base, kEssai),
              (QStringList{QStringLiteral("ID 4 4 counter"), QStringLiteral("Nom 10 40 required"), QStringLiteral("Code 10 10 required"), QStringLiteral("Rang 4 4 required default=3")}));
    EXPECT_EQ(modeltest::describeIndexes(*t.base, kEssai),
              (QStringList{QStringLiteral("PrimaryKey: ID primary unique"), QStringLiteral("Unique: Nom,Code unique")}));
    EXPECT_EQ(t.count(kEssai), 1);
}

TEST(EnsureTable, SettingsAndIndexesThatRowsBreakAreLeftAsTheyWere)
{
    TempBase t;
    makeOlderTable(*t.base);
    t.add(kEssai, {{"Nom", QStringLiteral("a")}, {"Code", QStringLiteral("")}});
    t.add(kEssai, {{"Nom", QStringLiteral("a")}, {"Code", QStringLiteral("")}});
    t.add(kEssai, {{"Code", QStringLiteral("y")}});
    models::EnsureTable(*t.base, kDescription);
    // Nom holds a Null, Code zero-length texts (but no Null), and two rows share Nom and Code.
    EXPECT_EQ(modeltest::describeColumns(*t.base, kEssai),
              (QStringList{QStringLiteral("ID 4 4 counter"), QStringLiteral("Nom 10 40"), QStringLiteral("Code 10 10 required zls"), QStringLiteral("Rang 4 4 required default=3")}));
    // Unique is not created because two rows share Nom "a" and an empty Code, and no row is
    // dropped to make room for it.
    EXPECT_EQ(modeltest::describeIndexes(*t.base, kEssai), QStringList{QStringLiteral("PrimaryKey: ID primary unique")});
    EXPECT_EQ(t.count(kEssai), 3);
}

TEST(EnsureTable, ModelsWithoutTheirTableAnswerNeutralValues)
{
    TempBase t;
    // Closing the base leaves the models no table to open, so every call below must answer a
    // neutral value rather than fail.
    t.base->Close();
    Cl_Taxon taxa(t.base);
    Cl_Localite places(t.base);
    Cl_Collecteur people(t.base);
    EXPECT_FALSE(taxa.RefrsTaxon());
    EXPECT_EQ(taxa.NomTaxon(1, 0), QStringLiteral("Indetermineae"));
    EXPECT_EQ(taxa.OrdreTaxon(1), 0);
    EXPECT_EQ(taxa.IDValid(1, true), -1);
    EXPECT_EQ(taxa.IDctaxon(), 0);
    EXPECT_EQ(places.NomLocalite(1, 0), QStringLiteral("Monde"));
    EXPECT_EQ(places.TypeLocalite(1), QStringLiteral("Carte"));
    EXPECT_EQ(places.IDparent(1), -1);
    EXPECT_EQ(places.Coordonnees(1), std::nullopt);
    EXPECT_FALSE(places.RecordSetLocalites(-1, QString()));
    EXPECT_EQ(people.NomBotaniste(1, 0), QString::fromUtf8("< Indéfini >"));
    QStandardItemModel list;
    people.SearchBotanistes(list, QString());
    EXPECT_EQ(list.rowCount(), 0);
    QString ids = QStringLiteral("1");
    EXPECT_EQ(people.Delete(ids, true), 0);
}

} // namespace
