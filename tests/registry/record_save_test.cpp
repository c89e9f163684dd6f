/*
 * Tests SaveRecord, DeleteRecord and UniqueRulesText on a module Herbiers that allows one record
 * per individual and requires a unique Nom. SetUp builds the table with a unique index on Nom,
 * puts the slot third in TabAddins and keeps its table recordset. addRow leaves a row pending on
 * that recordset, and SaveRecord then writes it. The fixture's clock sets the stamps, and the tree
 * node of Herbiers shows the row count after each write or delete. ScriptedMessages answers the
 * prompts, and LockingUser holds an open write on a second connection so that the base refuses the
 * test's writes.
 */
#include <gtest/gtest.h>

#include "registry/record_save.h"
#include "editing/fields.h"
#include "platform/db/recordset.h"
#include "registry_fixture.h"
#include "support/scripted_messages.h"

namespace registrytest {
namespace {

// Menu flag that lists a field under "Les champs suivants doivent être unique". As the Lieu case
// below shows, it combines with kMixUnique.
constexpr qint32 kUnique = 0x8000;
// Menu flag that puts a field into the combined unique key, listed after "Combinaison unique des
// champs:".
constexpr qint32 kMixUnique = 0x4000;

// Full text expected for a duplicate in Herbiers. The fixed header is followed by the module's
// numbered rules as UniqueRulesText gives them (individual first, then the unique Nom), then a
// closing line.
const QString kDuplicateMessage = QStringLiteral(
    "Modifications non autorisées par le serveur. Les règles d'unicité ne sont pas respectées\r\n"
    "Vérifier les valeurs, il y a un risque de doublons dans la combinaison des champs\r\n"
    "\r\n"
    "Les règles suivantes ne sont pas respectées :\r\n"
    "1) Un enregistrement par Individu\r\n"
    "2) Les champs suivants doivent être unique: \r\n"
    "Nom\r\n"
    "\r\n"
    "- L'individu doit être Unique");
// Only the ending of the lock prompt is compared, because the text before it is not fixed here.
const QString kLockQuestion = QStringLiteral("\r\rAccès au serveur verrouillé. Souhaitez-vous essayer de nouveau ?");

// A slot with only a name and an empty edition table. Every other member keeps its default.
AddinInfo moduleSlot(const QString& name)
{
    AddinInfo slot;
    slot.NomModule = name;
    slot.TabEdit = std::make_shared<Cl_Editions>();
    return slot;
}

// Appends a text field whose caption and name are both caption, then sets the menu flags that
// UniqueRulesText reads on its last item.
void addField(AddinInfo& slot, const QString& caption, qint32 flags)
{
    slot.TabEdit->Add(caption, ct_texte, Variant::missing(), QString(), caption);
    slot.TabEdit->Item(slot.TabEdit->Count() - 1)->setMenuFlags(flags);
}

// A module "Herbiers" whose records are one per individual and whose Nom is unique,
// with its table opened as the registry keeps it.
class RecordSave : public RegistryTest
{
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        auto table = makeTable(*base, QStringLiteral("Herbiers"),
                               {{QStringLiteral("ID Herbiers"), db::dbLong, 0, true},
                                {QStringLiteral("ID Individus"), db::dbLong},
                                {QStringLiteral("Nom"), db::dbText, 50},
                                {QStringLiteral("DateCreate"), db::dbText, 30},
                                {QStringLiteral("DateModify"), db::dbText, 30}});
        // The unique index on the identifier lets the table recordset use Seek by PrimaryKey.
        addIndex(*table, QStringLiteral("PrimaryKey"), {QStringLiteral("ID Herbiers")}, true, true);
        // A unique index on Nom is what makes the base refuse a second "Alpha". The duplicate test
        // shows that "alpha" collides too.
        addIndex(*table, QStringLiteral("Nom"), {QStringLiteral("Nom")}, false, true);

        AddinInfo herbiers = moduleSlot(QStringLiteral("Herbiers"));
        herbiers.IndividuUnique = true;
        addField(herbiers, QStringLiteral("Nom"), kUnique);
        // The table is opened as dbOpenTable, the way the registry keeps it, so that setIndex and
        // Seek work on it.
        herbiers.Recordset = base->OpenRecordset(QStringLiteral("Herbiers"), db::dbOpenTable);
        // Herbiers sits in slot 2, after Individus and Déterminations. UniqueRulesText and the row
        // count look the module up by this name.
        TabAddins = {moduleSlot(QStringLiteral("Individus")), moduleSlot(QStringLiteral("Déterminations")), herbiers};
        // The name lookup is rebuilt after TabAddins is replaced. The rules test does the same
        // after each change.
        RebuildColAddin();
        // The saves and deletes rewrite this node's text as "Herbiers < n >".
        tree.nodes.insert(QStringLiteral("Herbiers"), Node{QString(), QStringLiteral("Herbiers"), QString()});
        recordset = herbiers.Recordset;
    }

    // Leaves the row pending with AddNew and no Update, so that the write itself belongs to
    // SaveRecord.
    void addRow(const QString& nom)
    {
        recordset->AddNew();
        recordset->Fields(QStringLiteral("Nom")).setValue(nom);
    }

    // DateCreate and DateModify of the row named nom.
    QVariantList stamps(const QString& nom)
    {
        // Reads the stamps straight from the base by Nom, bypassing the module recordset. It gives
        // an empty list when no row matches.
        auto rs = base->OpenRecordset(QStringLiteral("SELECT [DateCreate],[DateModify] FROM [Herbiers] WHERE [Nom]=\"") + nom + QStringLiteral("\""));
        return rs->IsEOF() ? QVariantList() : rs->GetRows(1).value(0);
    }

    std::shared_ptr<db::Recordset> recordset;
};

TEST_F(RecordSave, ANewRowIsStampedWrittenAndCounted)
{
    addRow(QStringLiteral("Alpha"));
    ASSERT_TRUE(SaveRecord(*recordset));
    EXPECT_EQ(recordset->EditMode(), db::dbEditNone);
    EXPECT_EQ(recordset->Fields(QStringLiteral("Nom")).Value().toString(), QStringLiteral("Alpha")) << "the recordset stands on the written row";
    // DateCreate and DateModify both take the fixture's current clock time on a new row.
    EXPECT_EQ(stamps(QStringLiteral("Alpha")), (QVariantList{QStringLiteral("2024/05/17 09:30:00"), QStringLiteral("2024/05/17 09:30:00")}));
    EXPECT_EQ(tree.nodes[QStringLiteral("Herbiers")].text, QStringLiteral("Herbiers < 1 >"));
}

TEST_F(RecordSave, AnEditKeepsItsCreationStampOrFillsAMissingOne)
{
    base->Execute(QStringLiteral("INSERT INTO [Herbiers] ([Nom],[DateCreate]) VALUES (\"Old\",\"2001/01/01 00:00:00\")"));
    base->Execute(QStringLiteral("INSERT INTO [Herbiers] ([Nom]) VALUES (\"Bare\")"));
    // The clock moves one hour forward so that the edit's DateModify differs from any time set
    // before.
    advanceClock(3600);
    for (const QString& nom : {QStringLiteral("Old"), QStringLiteral("Bare")}) {
        // Seek needs an index chosen on the table recordset, so Nom is set before each lookup.
        recordset->setIndex(QStringLiteral("Nom"));
        recordset->Seek(QStringLiteral("="), {nom});
        ASSERT_FALSE(recordset->NoMatch());
        recordset->Edit();
        ASSERT_TRUE(SaveRecord(*recordset));
    }
    // Old keeps its stored DateCreate. Bare had none, so SaveRecord fills it with the same time as
    // DateModify.
    EXPECT_EQ(stamps(QStringLiteral("Old")), (QVariantList{QStringLiteral("2001/01/01 00:00:00"), QStringLiteral("2024/05/17 10:30:00")}));
    EXPECT_EQ(stamps(QStringLiteral("Bare")), (QVariantList{QStringLiteral("2024/05/17 10:30:00"), QStringLiteral("2024/05/17 10:30:00")}));
}

TEST_F(RecordSave, NothingPendingWritesNothing)
{
    // With neither AddNew nor Edit pending, SaveRecord answers true and adds no row.
    EXPECT_TRUE(SaveRecord(*recordset));
    EXPECT_EQ(recordset->RecordCount(), 0);
}

// A rule refuses the same row however often it is written: its reason is said once, with no
// offer to retry as for a lock, and nothing is left pending.
TEST_F(RecordSave, ADuplicateExplainsTheRulesWithoutARetryAndLeavesNoPendingRow)
{
    support::ScriptedMessages messages;
    addRow(QStringLiteral("Alpha"));
    ASSERT_TRUE(SaveRecord(*recordset));

    // The answer is queued only now because the first save asks nothing.
    messages.answer(desktop::vbOK);
    addRow(QStringLiteral("alpha"));
    EXPECT_FALSE(SaveRecord(*recordset));
    ASSERT_EQ(messages.messages().size(), 1);
    const auto& asked = messages.messages()[0];
    EXPECT_EQ(asked.prompt, kDuplicateMessage);
    EXPECT_EQ(asked.title, QStringLiteral("Mise à jour"));
    EXPECT_EQ(asked.buttons(), desktop::vbOKOnly);
    EXPECT_EQ(asked.icon(), desktop::vbExclamation);
    // After the refusal the pending row is dropped: the recordset is out of edit mode and only the
    // first row counts.
    EXPECT_EQ(recordset->EditMode(), db::dbEditNone);
    EXPECT_EQ(recordset->RecordCount(), 1);
}

// Another connection holds the base in a write of its own, as another user's program would.
class LockingUser
{
public:
    // A second connection to the same file that inserts inside a transaction it never commits, so
    // the base stays locked for the test's writes.
    explicit LockingUser(const QString& path) : m_base(db::OpenDatabase(path))
    {
        m_base->BeginTrans();
        m_base->Execute(QStringLiteral("INSERT INTO [Herbiers] ([Nom]) VALUES (\"Autre\")"), db::dbFailOnError);
    }
    ~LockingUser() { release(); }
    void release()
    {
        if (m_base) {
            // The rollback undoes the insert, so the row counts only see the test's own rows.
            // Resetting m_base makes a second release, as from the destructor, do nothing.
            m_base->Rollback();
            m_base->Close();
            m_base.reset();
        }
    }

private:
    db::DatabasePtr m_base;
};

// A lock is asked about again at each refusal until the user gives up, and a retry once the
// other user is done writes the row.
TEST_F(RecordSave, ALockIsRetriedUntilCancelledOrReleased)
{
    {
        // Retry and then Cancel give two prompts and a failed save. Leaving this block destroys
        // other, which frees the base for the second part.
        LockingUser other(folder.file(QStringLiteral("base.obx")));
        support::ScriptedMessages messages;
        messages.answer(desktop::vbRetry).answer(desktop::vbCancel);
        addRow(QStringLiteral("Alpha"));
        EXPECT_FALSE(SaveRecord(*recordset));
        ASSERT_EQ(messages.messages().size(), 2);
        EXPECT_TRUE(messages.messages()[0].prompt.endsWith(kLockQuestion)) << messages.messages()[0].prompt.toStdString();
        EXPECT_EQ(messages.messages()[0].buttons(), desktop::vbRetryCancel);
        EXPECT_EQ(recordset->EditMode(), db::dbEditNone);
    }
    LockingUser other(folder.file(QStringLiteral("base.obx")));
    support::ScriptedMessages messages;
    // The Retry answer releases the other user before SaveRecord tries again, so the second
    // attempt writes after a single prompt.
    messages.answer(desktop::vbRetry, [&] { other.release(); });
    addRow(QStringLiteral("Alpha"));
    EXPECT_TRUE(SaveRecord(*recordset));
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(stamps(QStringLiteral("Alpha")).size(), 2);
    EXPECT_EQ(recordset->RecordCount(), 1);
}

TEST_F(RecordSave, AQuietFailureAsksNothing)
{
    support::ScriptedMessages messages;
    addRow(QStringLiteral("Alpha"));
    // true makes the save quiet: the second "Alpha" fails on the unique index with no prompt and
    // leaves nothing pending.
    ASSERT_TRUE(SaveRecord(*recordset, true));
    addRow(QStringLiteral("Alpha"));
    EXPECT_FALSE(SaveRecord(*recordset, true));
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(recordset->EditMode(), db::dbEditNone);
}

TEST_F(RecordSave, DeleteRecordDeletesOnlyWhatTheSeekFound)
{
    base->Execute(QStringLiteral("INSERT INTO [Herbiers] ([Nom]) VALUES (\"Alpha\")"));
    recordset->setIndex(QStringLiteral("Nom"));
    recordset->Seek(QStringLiteral("="), {QStringLiteral("Beta")});
    // The seek for Beta finds nothing (NoMatch), so DeleteRecord refuses and the Alpha row
    // survives.
    EXPECT_FALSE(DeleteRecord(*recordset));
    EXPECT_EQ(recordset->RecordCount(), 1);

    recordset->Seek(QStringLiteral("="), {QStringLiteral("Alpha")});
    EXPECT_TRUE(DeleteRecord(*recordset));
    EXPECT_EQ(recordset->RecordCount(), 0);
    // A delete rewrites the node's count just as a save does.
    EXPECT_EQ(tree.nodes[QStringLiteral("Herbiers")].text, QStringLiteral("Herbiers < 0 >"));
}

struct RulesCase
{
    const char* label;
    bool individuUnique;
    bool mixteUnique;
    QList<QPair<QString, qint32>> fields;
    const char* text;
};

// Rules come in a fixed order and are numbered only when present. The order is: one record per
// individual, one combination per module, combined fields joined by "; ", then unique fields one
// per line. With no rule the text is empty.
TEST_F(RecordSave, UniqueRulesAreNumberedInTheirOrder)
{
    const RulesCase cases[] = {
        {"no rule", false, false, {{QStringLiteral("Nom"), 0}}, ""},
        {"unique fields only", false, false, {{QStringLiteral("Nom"), kUnique}, {QStringLiteral("Code"), kUnique}},
         "1) Les champs suivants doivent être unique: \r\nNom\r\nCode\r\n"},
        {"every rule", true, true, {{QStringLiteral("Date"), kMixUnique}, {QStringLiteral("Lieu"), kMixUnique | kUnique}, {QStringLiteral("Code"), kUnique}},
         "1) Un enregistrement par Individu\r\n"
         "2) Une Combinaison par Module\r\n"
         "3) Combinaison unique des champs: Date; Lieu\r\n"
         "4) Les champs suivants doivent être unique: \r\nLieu\r\nCode\r\n"},
        {"combined fields", false, true, {{QStringLiteral("Date"), kMixUnique}},
         "1) Une Combinaison par Module\r\n2) Combinaison unique des champs: Date\r\n"},
    };
    for (const RulesCase& c : cases) {
        AddinInfo slot = moduleSlot(QStringLiteral("Relevés"));
        slot.IndividuUnique = c.individuUnique;
        slot.IndividuMixteUnique = c.mixteUnique;
        for (const auto& field : c.fields)
            addField(slot, field.first, field.second);
        // Cutting back to the three SetUp slots drops the previous case's Relevés, so the new slot
        // is always the only one of that name.
        TabAddins.resize(3);
        TabAddins.push_back(slot);
        RebuildColAddin();
        EXPECT_EQ(UniqueRulesText(QStringLiteral("Relevés")), QString::fromUtf8(c.text)) << c.label;
    }
    EXPECT_EQ(UniqueRulesText(QStringLiteral("Photos")), QStringLiteral(""));
    // Lookup here is by exact name. An unknown name and a name in another case both give an empty
    // text.
    EXPECT_EQ(UniqueRulesText(QStringLiteral("relevés")), QStringLiteral("")) << "the registry's exact name only";
}

} // namespace
} // namespace registrytest
