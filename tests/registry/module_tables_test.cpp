// Module tables: the layout every module's table gets, a second run that writes
// nothing, the completion of existing tables, the relation from the individuals and
// the messages of indexes and tables that cannot be made.

#include <gtest/gtest.h>

#include "contract/field.h"
#include "platform/desktop/message_service.h"
#include "registry/module_tables.h"
#include "module_fixture.h"
#include "support/scripted_messages.h"

namespace registrytest {
namespace {

// Module names shared by the fixture and the failure tables; Individus sits in slot 0 and Herbiers
// in slot 2.
const QString herbiers = QStringLiteral("Herbiers");
const QString individus = QStringLiteral("Individus");

class ModuleTableTest : public ModuleTest
{
protected:
    // "Individus" with one field and its table made; "Herbiers" with three fields, in
    // slot 2, its table not made yet.
    void SetUp() override
    {
        // Field rows go into the structure before setSlots reads them into the slots. Only slot 0
        // gets its table here, so tests decide when CreateModuleTable(2) first runs.
        ModuleTest::SetUp();
        addFieldRows({{individus, QStringLiteral("Code"), QStringLiteral("Code"), ct_texte}});
        addFieldRows({{herbiers, QStringLiteral("Numéro"), QStringLiteral("Numéro"), ct_texte},
                      {herbiers, QStringLiteral("Date récolte"), QStringLiteral("Date de récolte"), ct_date},
                      {herbiers, QStringLiteral("Récolteur"), QStringLiteral("Récolteur"), ct_lsbotanistes}});
        setSlots({individus, QStringLiteral("Déterminations"), herbiers});
        CreateModuleTable(0);
    }

public:
    // The order expected: the counter key, the field columns in row order (the date as text 30,
    // the lookup as long), the link to Individus, then KeyParent, the two date stamps and Locked
    // defaulting to "False".
    const QList<ColumnLayout> herbiersLayout = {
        {QStringLiteral("ID Herbiers"), db::dbLong, 0, true},
        {QStringLiteral("Numéro"), db::dbText, 0},
        {QStringLiteral("Date récolte"), db::dbText, 30},
        {QStringLiteral("Récolteur"), db::dbLong, 0},
        {QStringLiteral("ID Individus"), db::dbLong, 0, false, true},
        {QStringLiteral("KeyParent"), db::dbText, 50},
        {QStringLiteral("DateCreate"), db::dbText, 30},
        {QStringLiteral("DateModify"), db::dbText, 30},
        {QStringLiteral("Locked"), db::dbBoolean, 0, false, false, QStringLiteral("False")},
    };

    // Sets the flags of a field row of Herbiers and reads the slot's fields again.
    void setFieldFlags(const QString& column, qint32 flags)
    {
        // The values are pasted into the SQL text, so the column name goes between double quotes
        // as given. setSlots must follow, or the slots keep the flags read earlier.
        base->Execute(QStringLiteral("UPDATE RVTableDefs SET Flags=%1 WHERE NomModule=\"Herbiers\" AND [Table]=\"%2\"")
                          .arg(flags)
                          .arg(column));
        setSlots({individus, QStringLiteral("Déterminations"), herbiers});
    }

    // Returns the new individual's key, used as the owner of module records.
    qint32 addIndividu(const QString& code) { return addRecord(individus, {{QStringLiteral("Code"), code}}); }
};

TEST_F(ModuleTableTest, NewModuleGetsTheDocumentedLayout)
{
    CreateModuleTable(2);

    // A text column given size 0 in the expected list accepts whatever size the engine reports.
    QList<ColumnLayout> expected = herbiersLayout;
    const QList<ColumnLayout> actual = columns(herbiers);
    ASSERT_EQ(actual.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        // The engine's own size of a text column without a size is its business.
        if (expected[i].type == db::dbText && expected[i].size == 0)
            expected[i].size = actual[i].size;
        EXPECT_EQ(actual[i], expected[i]) << "column " << i;
    }
    // No field has unique flags and IndividuUnique is false, so the primary key is the only index.
    EXPECT_EQ(indexes(herbiers), QStringList{QStringLiteral("PrimaryKey: ID Herbiers primary")});

    // The relation is named after the module and runs from Individus to Herbiers over ID Individus
    // with cascade delete. Building the table also registers the module in ColAddin.
    const db::RelationPtr relation = base->FindRelation(herbiers);
    ASSERT_TRUE(relation);
    EXPECT_EQ(relation->Name(), herbiers);
    EXPECT_EQ(relation->Table(), individus);
    EXPECT_EQ(relation->ForeignTable(), herbiers);
    EXPECT_EQ(relation->Attributes(), db::dbRelationDeleteCascade);
    ASSERT_EQ(relation->FieldCount(), 1);
    EXPECT_EQ(relation->Fields(0).Name(), QStringLiteral("ID Individus"));
    EXPECT_EQ(relation->Fields(0).ForeignName(), QStringLiteral("ID Individus"));
    EXPECT_TRUE(ColAddin.Contains(herbiers));
}

TEST_F(ModuleTableTest, IndividualsTableHasNoLinkColumnsAndNoRelation)
{
    // The individuals table has its key, its one field, the date stamps and Locked, but no ID
    // Individus link, no KeyParent and no relation to itself.
    const QList<ColumnLayout> layout = columns(individus);
    QStringList names;
    for (const ColumnLayout& c : layout)
        names.append(c.name);
    EXPECT_EQ(names, QStringList({QStringLiteral("ID Individus"), QStringLiteral("Code"), QStringLiteral("DateCreate"), QStringLiteral("DateModify"), QStringLiteral("Locked")}));
    EXPECT_TRUE(layout.front().counter);
    EXPECT_FALSE(base->FindRelation(individus));
    EXPECT_EQ(indexes(individus), QStringList{QStringLiteral("PrimaryKey: ID Individus primary")});
}

TEST_F(ModuleTableTest, SecondRunWritesNothing)
{
    // Numéro is unique, not null and mixed-unique; Date récolte is mixed-unique. With
    // IndividuUnique this yields four indexes, including MixUnique across both mixed columns in
    // row order.
    setFieldFlags(QStringLiteral("Numéro"), cf_ChampUnique | cf_NotNull | cf_ChampMixteUnique);
    setFieldFlags(QStringLiteral("Date récolte"), cf_ChampMixteUnique);
    TabAddins[2].IndividuUnique = true;
    CreateModuleTable(2);
    const QList<ColumnLayout> layout = columns(herbiers);
    const QStringList built = indexes(herbiers);
    EXPECT_EQ(built, QStringList({QStringLiteral("IndividuUnique: ID Individus unique"), QStringLiteral("MixUnique: Numéro,Date récolte unique"),
                                  QStringLiteral("Numéro: Numéro unique"), QStringLiteral("PrimaryKey: ID Herbiers primary")}));
    // Each record gets its own individual and Numéro, so none of the unique indexes is broken.
    for (int i = 0; i < 3; ++i)
        addRecord(herbiers, {{QStringLiteral("ID Individus"), addIndividu(QString::number(i))}, {QStringLiteral("Numéro"), QString::number(i)}});

    // fileState captures the base file. Rerunning slots 0 and 2 must leave it byte-for-byte equal:
    // nothing is rebuilt when columns, indexes and the single relation already match.
    const QByteArray before = fileState();
    CreateModuleTable(0);
    CreateModuleTable(2);

    EXPECT_EQ(fileState(), before) << "the base was written to";
    EXPECT_EQ(columns(herbiers), layout);
    EXPECT_EQ(indexes(herbiers), built);
    EXPECT_EQ(base->Relations().size(), 1u);
}

TEST_F(ModuleTableTest, ExistingTableIsCompletedAndItsRulesSetAgain)
{
    // After the first build, KeyParent is dropped, Numéro gets a rule on the table itself,
    // Altitude gains a field row, and Numéro's row takes a "rule|text" validation with Flags
    // 65536.
    CreateModuleTable(2);
    const db::TableDefPtr table = base->FindTableDef(herbiers);
    table->DeleteField(QStringLiteral("KeyParent"));
    table->Fields(QStringLiteral("Numéro")).setValidationRule(QStringLiteral("Like \"H*\""));
    addFieldRows({{herbiers, QStringLiteral("Altitude"), QStringLiteral("Altitude"), ct_double}});
    base->Execute(QStringLiteral("UPDATE RVTableDefs SET Validation=\"Like \"\"H-*\"\"|Commence par H-\", Flags=65536 "
                  "WHERE NomModule=\"Herbiers\" AND [Table]=\"Numéro\""));
    setSlots({individus, QStringLiteral("Déterminations"), herbiers});

    CreateModuleTable(2);

    QStringList names;
    for (const ColumnLayout& c : columns(herbiers))
        names.append(c.name);
    // Missing columns are appended at the end, the new field Altitude before the fixed KeyParent.
    EXPECT_EQ(names, QStringList({QStringLiteral("ID Herbiers"), QStringLiteral("Numéro"), QStringLiteral("Date récolte"), QStringLiteral("Récolteur"), QStringLiteral("ID Individus"), QStringLiteral("DateCreate"),
                                  QStringLiteral("DateModify"), QStringLiteral("Locked"), QStringLiteral("Altitude"), QStringLiteral("KeyParent")}));
    const db::Field& numero = base->FindTableDef(herbiers)->Fields(QStringLiteral("Numéro"));
    // The row's rule overrides the one set on the table; the part after '|' becomes the validation
    // text, and the flags value makes the field required.
    EXPECT_EQ(numero.ValidationRule().toStdString(), "Like \"H-*\"");
    EXPECT_EQ(numero.ValidationText().toStdString(), "Commence par H-");
    EXPECT_TRUE(numero.Required());
    EXPECT_EQ(base->FindTableDef(herbiers)->Fields(QStringLiteral("Altitude")).Type(), db::dbDouble);
}

TEST_F(ModuleTableTest, UniqueFieldThatRowsBreakGivesMessageSixAndKeepsTheOtherIndexes)
{
    // The two Numéro values differ only in letter case, and the expected error shows the unique
    // index counts them as equal. The Étiquette values differ, so that index still builds.
    addFieldRows({{herbiers, QStringLiteral("Étiquette"), QStringLiteral("Étiquette"), ct_texte}});
    setSlots({individus, QStringLiteral("Déterminations"), herbiers});
    CreateModuleTable(2);
    const qint32 owner = addIndividu(QStringLiteral("A1"));
    addRecord(herbiers, {{QStringLiteral("ID Individus"), owner}, {QStringLiteral("Numéro"), QStringLiteral("H-12")}, {QStringLiteral("Étiquette"), QStringLiteral("e1")}});
    addRecord(herbiers, {{QStringLiteral("ID Individus"), owner}, {QStringLiteral("Numéro"), QStringLiteral("h-12")}, {QStringLiteral("Étiquette"), QStringLiteral("e2")}});
    setFieldFlags(QStringLiteral("Numéro"), cf_ChampUnique);
    setFieldFlags(QStringLiteral("Étiquette"), cf_ChampUnique);

    // ScriptedMessages records each message box and answers OK. Exactly one box must appear, six
    // lines split at '\r': header, error 3022, blank, explanation, blank, and a note that the
    // index is off.
    support::ScriptedMessages messages;
    messages.answer(desktop::vbOK);
    CreateModuleTable(2);

    ASSERT_EQ(messages.messages().size(), 1);
    const desktop::MessageRequest& shown = messages.messages().front();
    const QStringList lines = shown.prompt.split(QLatin1Char('\r'));
    ASSERT_EQ(lines.size(), 6) << shown.prompt.toStdString();
    EXPECT_EQ(lines[0].toStdString(), "ERREUR Non Critique < Création d'une règle d'unicité pour un champ > Herbiers.Numéro");
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("N° : 3022: "))) << lines[1].toStdString();
    EXPECT_EQ(lines[2], QString());
    EXPECT_EQ(lines[3].toStdString(), "Impossible de charger l'index Unique. Vérifiez la cohérence de cet index unique "
                                      "vis-à-vis des valeurs existantes pour le champ Numéro du module Herbiers");
    EXPECT_EQ(lines[4], QString());
    EXPECT_EQ(lines[5].toStdString(), "-> Cet index unique est actuellement désactivé.");
    EXPECT_EQ(shown.style, desktop::vbOKOnly + desktop::vbCritical);
    EXPECT_EQ(shown.title, desktop::defaultTitle());
    // The failed index is left out, but the other indexes and the module's registration remain.
    EXPECT_EQ(indexes(herbiers), QStringList({QStringLiteral("PrimaryKey: ID Herbiers primary"), QStringLiteral("Étiquette: Étiquette unique")}));
    EXPECT_TRUE(ColAddin.Contains(herbiers));
}

// The label names the test, arrange changes the fixture after the first build, and expectedStart
// is the prefix the single message must have.
struct IndexFailureCase
{
    const char* label;
    void (*arrange)(ModuleTableTest&);
    const char16_t* expectedStart;
};

// Three index failures: two records of one individual under IndividuUnique, a mixed-unique flag on
// type 16, and a unique flag on type 10. FieldColumnTest shows types 16 and 10 have no column.
const IndexFailureCase indexFailureCases[] = {
    {"IndividuUniqueWithTwoRecordsOfOneIndividual",
     [](ModuleTableTest& t) {
         const qint32 owner = t.addIndividu(QStringLiteral("A1"));
         t.addRecord(herbiers, {{QStringLiteral("ID Individus"), owner}});
         t.addRecord(herbiers, {{QStringLiteral("ID Individus"), owner}});
         TabAddins[2].IndividuUnique = true;
     },
     u"ERREUR Non Critique < Création d'une règle d'unicité pour le champ > Herbiers.Individus\rN° : 3022: "},
    {"CombinedKeyOfNoColumn",
     [](ModuleTableTest& t) {
         t.addFieldRows({{herbiers, QStringLiteral("Rien"), QStringLiteral("Rien"), 16, cf_ChampMixteUnique}});
         t.setSlots({individus, QStringLiteral("Déterminations"), herbiers});
     },
     u"ERREUR Non Critique < Création d'une clef Mixteunique pour le module > Herbiers\rN° : "},
    {"UniqueFieldOfATypeWithoutColumn",
     [](ModuleTableTest& t) {
         t.addFieldRows({{herbiers, QStringLiteral("Rien"), QStringLiteral("Rien"), 10, cf_ChampUnique}});
         t.setSlots({individus, QStringLiteral("Déterminations"), herbiers});
     },
     u"ERREUR Non Critique < Création d'une règle d'unicité pour un champ > Herbiers.Rien\rN° : "},
};

class IndexFailureTest : public ModuleTableTest, public ::testing::WithParamInterface<IndexFailureCase>
{
};

TEST_P(IndexFailureTest, ShowsItsMessageAndKeepsTheModule)
{
    // The table is first built cleanly, then arranged, then rebuilt. Each case must give one
    // message, leave only the primary key and keep the module registered.
    CreateModuleTable(2);
    GetParam().arrange(*this);
    support::ScriptedMessages messages;
    messages.answer(desktop::vbOK);
    CreateModuleTable(2);
    ASSERT_EQ(messages.messages().size(), 1);
    const QString prompt = messages.messages().front().prompt;
    EXPECT_TRUE(prompt.startsWith(QString::fromUtf16(GetParam().expectedStart))) << prompt.toStdString();
    EXPECT_EQ(indexes(herbiers), QStringList{QStringLiteral("PrimaryKey: ID Herbiers primary")});
    EXPECT_TRUE(ColAddin.Contains(herbiers));
}

INSTANTIATE_TEST_SUITE_P(Cases, IndexFailureTest, ::testing::ValuesIn(indexFailureCases),
                         [](const auto& info) { return std::string(info.param.label); });

struct LetterCaseCase
{
    const char* label;
    const char* table;
    const char* key;
    const char16_t* expectedStart;
};

// A table whose key column or whose own name differs from the expected one only in letter case.
// Both give a critical message and, unlike the index failures, leave the module out of ColAddin.
const LetterCaseCase letterCaseCases[] = {
    {"KeyColumn", "Herbiers", "ID herbiers",
     u"ERREUR Critique < Création des Champs > : Le champ Index est introuvable dans la base de données !\r3191: "},
    {"Table", "herbiers", "ID Herbiers", u"ERREUR Critique < Création de la base des données > - N° 3"},
};

class LetterCaseTest : public ModuleTableTest, public ::testing::WithParamInterface<LetterCaseCase>
{
};

TEST_P(LetterCaseTest, NameInAnotherLetterCaseLeavesTheModuleOut)
{
    makeTable(*base, QString::fromUtf8(GetParam().table), {{QString::fromUtf8(GetParam().key), db::dbLong, 0, true}});
    support::ScriptedMessages messages;
    messages.answer(desktop::vbOK);
    CreateModuleTable(2);
    ASSERT_EQ(messages.messages().size(), 1);
    const QString prompt = messages.messages().front().prompt;
    EXPECT_TRUE(prompt.startsWith(QString::fromUtf16(GetParam().expectedStart))) << prompt.toStdString();
    EXPECT_TRUE(prompt.endsWith(QStringLiteral("\rImpossible d'ouvrir le module Herbiers"))) << prompt.toStdString();
    EXPECT_FALSE(ColAddin.Contains(herbiers));
}

INSTANTIATE_TEST_SUITE_P(Cases, LetterCaseTest, ::testing::ValuesIn(letterCaseCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ModuleTableTest, ModuleWithoutFieldRowsGetsNoTable)
{
    // Observations has no field rows, so no table is made, yet it stays in ColAddin. Slot 7 lies
    // beyond the four slots and is ignored without a message.
    setSlots({individus, QStringLiteral("Déterminations"), herbiers, QStringLiteral("Observations")});
    CreateModuleTable(3);
    CreateModuleTable(7); // no such slot
    EXPECT_FALSE(base->FindTableDef(QStringLiteral("Observations")));
    EXPECT_TRUE(ColAddin.Contains(QStringLiteral("Observations")));
}

TEST_F(ModuleTableTest, DeletingAnIndividualDeletesItsRecords)
{
    CreateModuleTable(2);
    const qint32 kept = addIndividu(QStringLiteral("A1"));
    const qint32 deleted = addIndividu(QStringLiteral("A2"));
    addRecord(herbiers, {{QStringLiteral("ID Individus"), kept}, {QStringLiteral("Numéro"), QStringLiteral("1")}});
    addRecord(herbiers, {{QStringLiteral("ID Individus"), deleted}, {QStringLiteral("Numéro"), QStringLiteral("2")}});
    addRecord(herbiers, {{QStringLiteral("ID Individus"), deleted}, {QStringLiteral("Numéro"), QStringLiteral("3")}});

    // The cascade relation removes A2's two records with it, leaving only Numéro "1".
    base->Execute(QStringLiteral("DELETE FROM Individus WHERE [ID Individus]=%1").arg(deleted));

    auto rs = base->OpenRecordset(QStringLiteral("SELECT [Numéro] FROM Herbiers"));
    ASSERT_FALSE(rs->IsEOF());
    EXPECT_EQ(rs->Fields(0).Value().toString(), QStringLiteral("1"));
    rs->MoveNext();
    EXPECT_TRUE(rs->IsEOF());
}

TEST_F(ModuleTableTest, NameWithBlanksAndQuotes)
{
    // The name carries an accent, blanks, an apostrophe, double quotes and a digit. The key, the
    // index and the relation must all be built with it intact; the index takes the caption
    // "Surface (m²)", not the shorter column "Surface".
    const QString name = QStringLiteral("Relevés d'\"été\" 2");
    addFieldRows({{name, QStringLiteral("Surface (m²)"), QStringLiteral("Surface"), ct_double, cf_ChampUnique}});
    setSlots({individus, QStringLiteral("Déterminations"), name});
    CreateModuleTable(2);
    EXPECT_EQ(indexes(name), QStringList({QStringLiteral("PrimaryKey: ID ") + name + QStringLiteral(" primary"), QStringLiteral("Surface (m²): Surface (m²) unique")}));
    EXPECT_TRUE(base->FindRelation(name));
}

// One row of the type table: the type code, whether FieldColumn gives a column, and its engine
// type, size and zero-length setting.
struct ColumnCase
{
    int type;
    bool hasColumn;
    int dbType;
    int size;
    registry::ZeroLength zeroLength;
};

TEST(FieldColumnTest, EachTypeGivesItsColumn)
{
    using registry::ZeroLength;
    // Dates become text 30, RTF becomes a memo allowing empty strings, checklists a memo refusing
    // them, and the lookups long. Codes 10, 16, 18 and -1 give no column. Only ct_lsliens is named
    // "ID " plus the module; every other type takes its caption.
    const ColumnCase cases[] = {
        {ct_label, true, db::dbText, 0, ZeroLength::Default},
        {ct_longitude, true, db::dbDouble, 0, ZeroLength::Default},
        {ct_latitude, true, db::dbDouble, 0, ZeroLength::Default},
        {ct_texte, true, db::dbText, 0, ZeroLength::Default},
        {ct_boolean, true, db::dbBoolean, 0, ZeroLength::Default},
        {ct_double, true, db::dbDouble, 0, ZeroLength::Default},
        {ct_long, true, db::dbLong, 0, ZeroLength::Default},
        {ct_date, true, db::dbText, 30, ZeroLength::Default},
        {ct_image, true, db::dbText, 0, ZeroLength::Default},
        {ct_textRTF, true, db::dbMemo, 0, ZeroLength::Allowed},
        {10, false, 0, 0, ZeroLength::Default},
        {ct_lscheck, true, db::dbMemo, 0, ZeroLength::Refused},
        {ct_lsitems, true, db::dbText, 0, ZeroLength::Default},
        {ct_lsbotanistes, true, db::dbLong, 0, ZeroLength::Default},
        {ct_lslocalites, true, db::dbLong, 0, ZeroLength::Default},
        {ct_lstaxons, true, db::dbLong, 0, ZeroLength::Default},
        {16, false, 0, 0, ZeroLength::Default},
        {ct_lsliens, true, db::dbLong, 0, ZeroLength::Default},
        {18, false, 0, 0, ZeroLength::Default},
        {-1, false, 0, 0, ZeroLength::Default},
    };
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.type);
        // A bare field with just caption, type and module name, so the column depends on the type
        // alone.
        ChampEdition field;
        field.caption = QStringLiteral("Valeur");
        field.ctype = TypeChamp(c.type);
        field.NomModule = QStringLiteral("Herbiers");
        const auto column = registry::FieldColumn(field);
        ASSERT_EQ(column.has_value(), c.hasColumn);
        if (!column)
            continue;
        EXPECT_EQ(column->name, c.type == ct_lsliens ? QStringLiteral("ID Herbiers") : QStringLiteral("Valeur"));
        EXPECT_EQ(column->type, c.dbType);
        EXPECT_EQ(column->size, c.size);
        EXPECT_EQ(column->zeroLength, c.zeroLength);
    }
}

TEST_F(ModuleTableTest, MemoColumnsTakeTheirZeroLengthSetting)
{
    // The zero-length setting from the type table reaches the built table: Notes allows empty
    // strings, Choix refuses them.
    addFieldRows({{herbiers, QStringLiteral("Notes"), QStringLiteral("Notes"), ct_textRTF}, {herbiers, QStringLiteral("Choix"), QStringLiteral("Choix"), ct_lscheck}});
    setSlots({individus, QStringLiteral("Déterminations"), herbiers});
    CreateModuleTable(2);
    const db::TableDefPtr table = base->FindTableDef(herbiers);
    EXPECT_TRUE(table->Fields(QStringLiteral("Notes")).AllowZeroLength());
    EXPECT_FALSE(table->Fields(QStringLiteral("Choix")).AllowZeroLength());
    EXPECT_EQ(table->Fields(QStringLiteral("Notes")).Type(), db::dbMemo);
}

} // namespace
} // namespace registrytest
