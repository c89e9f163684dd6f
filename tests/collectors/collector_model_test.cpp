/*
 * Tests the collector model Cl_Collecteur: building or upgrading its table, naming and positioning
 * collectors, searching, deleting, filling edit tabs, saving, and adding or editing through a
 * wizard. FakeTree and ModelTables replace the main-tree and shared-table services for their own
 * lifetime. FakeTree records the node texts, and ModelTables hands out the model's own recordset
 * for the record services' counts. Events records the model's signals in order. Fixture members
 * are built in declaration order: base, model, three rows, then recorders and fakes. They are
 * destroyed in reverse, so each fake reinstalls the previous service before the model goes.
 */
#include <QStandardItemModel>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "collectors/collector_model.h"
#include "editing/fields.h"
#include "registry/host_services.h"
#include "support/scripted_messages.h"
#include "models/model_fixture.h"
#include "models/model_services.h"

namespace {

using modeltest::TempBase;

const QString kCollecteurs = QStringLiteral("Collecteurs");

// Each entry is one column as modeltest::describeColumns writes it: name, two numbers, then flags.
// Both a new table and an upgraded one must match this list exactly.
const QStringList kDocumentedColumns = {
    QStringLiteral("ID Collecteurs 4 4 counter"),
    QStringLiteral("Collecteur 10 255 required"),
    QStringLiteral("Initiales 10 50 required"),
    QStringLiteral("Bot 1 1 required default=True"),
    QStringLiteral("Organisme 10 30"),
    QStringLiteral("DateCreate 10 30"),
    QStringLiteral("DateModify 10 30"),
};

const QStringList kDocumentedIndexes = {
    QStringLiteral("PrimaryKey: ID Collecteurs primary unique"),
    QStringLiteral("Unique: Collecteur unique"),
};

// The main tree as far as the table counts go: it holds the nodes of the collectors and
// keeps the texts written on them.
class FakeTree : public registry::MainTree
{
public:
    // install returns the service it replaces; the destructor reinstalls it, so the fake is in
    // force only while this object lives.
    FakeTree() { m_previous = services::install<registry::MainTree>(this); }
    ~FakeTree() override { services::install<registry::MainTree>(m_previous); }

    // Only these two keys report a node, and SetNodeText records each text in order with its key
    // dropped, e.g. "Botanistes < 2 >".
    bool HasNode(const QString& key) override
    {
        return key == QStringLiteral("Botanistes") || key == QStringLiteral("Collecteurs");
    }
    bool AddNode(const QString&, const QString&, const QString&) override { return false; }
    void RemoveNode(const QString&) override {}
    void SetNodeText(const QString&, const QString& text) override { texts << text; }
    void SetNodeImage(const QString&, const QString&) override {}
    void SetNodeBold(const QString&, bool) override {}
    void SetNodeExpanded(const QString&, bool) override {}

    QStringList texts;

private:
    registry::MainTree* m_previous = nullptr;
};

// The record services count the collectors on the model's own table.
class ModelTables : public registry::SharedTables
{
public:
    explicit ModelTables(Cl_Collecteur& model) : m_model(model) { m_previous = services::install<registry::SharedTables>(this); }
    ~ModelTables() override { services::install<registry::SharedTables>(m_previous); }

    // Only the collector recordset is real; the other tables are null and every save fails, so
    // only the model's own Save is tested.
    std::shared_ptr<db::Recordset> RefrsColl() override { return m_model.RefrsColl(); }
    std::shared_ptr<db::Recordset> RefrsLocs() override { return nullptr; }
    std::shared_ptr<db::Recordset> RefrsTaxon() override { return nullptr; }
    bool SaveCollecteur(Cl_Editions&, bool) override { return false; }
    bool SaveLocalite(Cl_Editions&, bool) override { return false; }
    bool SaveTaxon(Cl_Editions&, bool) override { return false; }

private:
    Cl_Collecteur& m_model;
    registry::SharedTables* m_previous = nullptr;
};

struct Events
{
    QList<qint32> changed;
    QList<qint32> deleted;
    QList<bool> refreshed;

    explicit Events(Cl_Collecteur& model)
    {
        QObject::connect(&model, &Cl_Collecteur::Change, [this](qint32 id) { changed << id; });
        // Delete is overloaded, so qOverload picks the version that carries one id.
        QObject::connect(&model, qOverload<qint32>(&Cl_Collecteur::Delete), [this](qint32 id) { deleted << id; });
        // The model sends false before a bulk change and true after it, so one delete shows up as
        // {false, true}.
        QObject::connect(&model, &Cl_Collecteur::Refresh, [this](bool done) { refreshed << done; });
    }
};

struct CollectorFixture : ::testing::Test
{
    TempBase t;
    // The model is built before the rows, because constructing it creates the Collecteurs table
    // that t.add writes into.
    std::unique_ptr<Cl_Collecteur> model = std::make_unique<Cl_Collecteur>(t.base);
    // Three rows for the cases below: dupont has an Organisme, arbaud has Bot false, and durand
    // has neither.
    qint32 dupont = t.add(kCollecteurs, {{"Collecteur", QStringLiteral("Jean Dupont")}, {"Initiales", QStringLiteral("JD")}, {"Organisme", QStringLiteral("MNHN")}});
    qint32 arbaud = t.add(kCollecteurs, {{"Collecteur", QStringLiteral("Marie d'Arbaud")}, {"Initiales", QStringLiteral("MdA")}, {"Bot", false}});
    qint32 durand = t.add(kCollecteurs, {{"Collecteur", QStringLiteral("Paul Durand")}, {"Initiales", QStringLiteral("PD")}});
    Events events{*model};
    ModelTables tables{*model};
    FakeTree tree;

    // Reads the stored column directly, bypassing the model; tests treat an invalid result as a
    // column never written.
    QVariant column(qint32 id, const char* name) const { return t.value(kCollecteurs, id, QString::fromUtf8(name)); }
};

// A new base gets the documented columns and indexes, and a second model on the same base leaves
// them as they are.
TEST(CollectorTable, NewBaseGetsTheDocumentedTable)
{
    TempBase t;
    Cl_Collecteur model(t.base);
    EXPECT_EQ(modeltest::describeColumns(*t.base, kCollecteurs), kDocumentedColumns);
    EXPECT_EQ(modeltest::describeIndexes(*t.base, kCollecteurs), kDocumentedIndexes);
    ASSERT_TRUE(model.RefrsColl());
    EXPECT_EQ(model.RefrsColl()->Name(), kCollecteurs);
    // A new collector is a botanist unless told otherwise.
    const qint32 id = t.add(kCollecteurs, {{"Collecteur", QStringLiteral("A")}, {"Initiales", QStringLiteral("A")}});
    EXPECT_EQ(t.value(kCollecteurs, id, QStringLiteral("Bot")), QVariant(true));

    Cl_Collecteur again(t.base);
    EXPECT_EQ(modeltest::describeColumns(*t.base, kCollecteurs), kDocumentedColumns);
    EXPECT_EQ(modeltest::describeIndexes(*t.base, kCollecteurs), kDocumentedIndexes);
}

// Builds the older table by hand: no Organisme or date columns, and a Bot with neither required
// nor a default. Building the model must add these and mark Bot, while keeping the existing row.
TEST(CollectorTable, OlderTableGainsOrganismeAndKeepsRows)
{
    TempBase t;
    {
        db::TableDefPtr old = t.base->CreateTableDef(kCollecteurs);
        db::FieldPtr id = old->CreateField(QStringLiteral("ID Collecteurs"), db::dbLong);
        id->setAttributes(db::dbAutoIncrField);
        old->AppendField(id);
        old->AppendField(old->CreateField(QStringLiteral("Collecteur"), db::dbText, 255));
        old->AppendField(old->CreateField(QStringLiteral("Initiales"), db::dbText, 50));
        old->AppendField(old->CreateField(QStringLiteral("Bot"), db::dbBoolean));
        t.base->AppendTableDef(old);
    }
    const qint32 old = t.add(kCollecteurs, {{"Collecteur", QStringLiteral("Ancien")}, {"Initiales", QStringLiteral("AN")}, {"Bot", true}});

    Cl_Collecteur model(t.base);
    const QStringList columns = modeltest::describeColumns(*t.base, kCollecteurs);
    EXPECT_EQ(columns.size(), kDocumentedColumns.size());
    EXPECT_TRUE(columns.contains(QStringLiteral("Organisme 10 30")));
    EXPECT_TRUE(columns.contains(QStringLiteral("Bot 1 1 required default=True")));
    EXPECT_EQ(modeltest::describeIndexes(*t.base, kCollecteurs), kDocumentedIndexes);
    EXPECT_EQ(t.count(kCollecteurs), 1);
    EXPECT_EQ(model.NomBotaniste(old, 1), QStringLiteral("AN"));
    // The old row has no Organisme, so format 2 gives an empty string.
    EXPECT_EQ(model.NomBotaniste(old, 2), QString());
}

TEST_F(CollectorFixture, NamesInThreeFormats)
{
    struct Case { qint32 id; int format; const char* name; };
    // Format 0 is the name, 1 the initials, and 2 the organism; any other, like 7, falls back to
    // the name. An unknown id or 0 gives "< Indéfini >", and a missing organism gives "".
    const Case cases[] = {
        {dupont, 0, "Jean Dupont"},
        {dupont, 1, "JD"},
        {dupont, 2, "MNHN"},
        {dupont, 7, "Jean Dupont"},
        {arbaud, 0, "Marie d'Arbaud"},
        {durand, 2, ""},
        {999, 0, "< Indéfini >"},
        {0, 1, "< Indéfini >"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model->NomBotaniste(c.id, c.format), QString::fromUtf8(c.name)) << c.id << " format " << c.format;
    EXPECT_EQ(model->TableName(), kCollecteurs);
}

// Writing the identifier positions the shared recordset on that collector; an identifier
// that names none leaves no row current.
TEST_F(CollectorFixture, WritingTheIdentifierPositionsTheRecordset)
{
    // Each case pairs the id written with the id read back; an id that names no collector reads
    // back as 0. Missing ids are placed between real ones, so a stale current row would show.
    const struct {
        qint32 written;
        qint32 read;
        const char* name;
    } cases[] = {{arbaud, arbaud, "Marie d'Arbaud"}, {999, 0, nullptr}, {dupont, dupont, "Jean Dupont"},
                 {-1, 0, nullptr}, {durand, durand, "Paul Durand"}};
    for (const auto& c : cases) {
        model->setIDcBotaniste(c.written);
        EXPECT_EQ(model->IDcBotaniste(), c.read) << c.written;
        db::Recordset& rows = *model->RefrsColl();
        if (c.read == 0) {
            // With no row found, the recordset must be off every row: not matched, or at either
            // end.
            EXPECT_TRUE(rows.NoMatch() || rows.IsEOF() || rows.IsBOF()) << c.written;
            continue;
        }
        EXPECT_EQ(rows.Fields(QStringLiteral("ID Collecteurs")).Value().toInt(), c.read);
        EXPECT_EQ(rows.Fields(QStringLiteral("Collecteur")).Value().toString(), QString::fromUtf8(c.name));
    }
}

// The display text of column 0 of each row, in row order.
QStringList listTexts(const QAbstractItemModel& list)
{
    QStringList texts;
    for (int row = 0; row < list.rowCount(); ++row)
        texts << list.index(row, 0).data().toString();
    return texts;
}

TEST_F(CollectorFixture, SearchByNameOrInitials)
{
    // As the rows show, the typed text is tried as whole initials or a whole name first, then as a
    // prefix. A "*" makes it a pattern only, with no second lookup, and empty text lists everyone
    // sorted by name.
    struct Case { const char* typed; QStringList names; };
    const Case cases[] = {
        {"", {QStringLiteral("Jean Dupont"), QStringLiteral("Marie d'Arbaud"), QStringLiteral("Paul Durand")}},
        {"PD", {QStringLiteral("Paul Durand")}},                         // initials, whole
        {"Jean", {QStringLiteral("Jean Dupont")}},                       // no whole name: then a prefix
        {"m", {QStringLiteral("Marie d'Arbaud")}},                       // initials or name starting with m
        {"*Du*", {QStringLiteral("Jean Dupont"), QStringLiteral("Paul Durand")}},
        {"*rien*", {}},                                  // a "*" makes no second lookup
        {"Marie d'Arbaud", {QStringLiteral("Marie d'Arbaud")}},
        {"Marie d'", {QStringLiteral("Marie d'Arbaud")}},
    };
    for (const Case& c : cases) {
        QStandardItemModel list;
        // A stale row is put in first, so every search must clear the list before filling it.
        list.appendRow(new QStandardItem(QStringLiteral("stale")));
        model->SearchBotanistes(list, QString::fromUtf8(c.typed));
        EXPECT_EQ(listTexts(list), c.names) << c.typed;
    }
    QStandardItemModel list;
    model->SearchBotanistes(list, QStringLiteral("Marie d'Arbaud"));
    ASSERT_EQ(list.rowCount(), 1);
    // Each listed row keeps the collector's id under Qt::UserRole.
    EXPECT_EQ(list.index(0, 0).data(Qt::UserRole).toInt(), arbaud);
}

// Double quotes in the typed text are matched as characters: a name with quotes is found. Text
// made of quotes and OR matches no row instead of widening the search.
TEST_F(CollectorFixture, SearchTakesQuotesAsText)
{
    const qint32 quoted = t.add(kCollecteurs, {{"Collecteur", QStringLiteral("Herbier \"A\"")}, {"Initiales", QStringLiteral("HA")}});
    QStandardItemModel list;
    model->SearchBotanistes(list, QStringLiteral("Herbier \"A\""));
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.index(0, 0).data(Qt::UserRole).toInt(), quoted);
    model->SearchBotanistes(list, QStringLiteral("x\" OR \"1\"=\"1"));
    EXPECT_EQ(list.rowCount(), 0);
}

TEST_F(CollectorFixture, DeleteOfAnEmptyListDoesNothing)
{
    QString ids;
    // An empty list deletes nothing, asks nothing and raises no Refresh.
    EXPECT_EQ(model->Delete(ids), 0);
    EXPECT_TRUE(events.refreshed.isEmpty());
    EXPECT_EQ(t.count(kCollecteurs), 3);
}

// A No to the single question for two ids keeps every row and raises no event. The prompt gives
// the count and breaks lines with "\r".
TEST_F(CollectorFixture, DeleteAsksOnceAndNoKeepsEverything)
{
    support::ScriptedMessages messages;
    messages.answer(desktop::vbNo);
    QString ids = QStringLiteral("%1,%2").arg(dupont).arg(durand);
    EXPECT_EQ(model->Delete(ids), 0);
    ASSERT_EQ(messages.messages().size(), 1);
    const desktop::MessageRequest& asked = messages.messages()[0];
    EXPECT_EQ(asked.prompt, QString::fromUtf8("Vous allez SUPPRIMER les 2 Collecteurs sélectionnés...!!!\r"
                                              "La suppression d'un Collecteur entraîne la rupture définitive des liens\r\r"
                                              "Supprimer les Collecteurs sélectionnés ?"));
    EXPECT_EQ(asked.title, QStringLiteral("Suppression..."));
    EXPECT_EQ(asked.buttons(), desktop::vbYesNo);
    EXPECT_EQ(asked.icon(), desktop::vbCritical);
    EXPECT_TRUE(events.refreshed.isEmpty());
    EXPECT_TRUE(events.deleted.isEmpty());
    EXPECT_EQ(t.count(kCollecteurs), 3);
}

// For a single id the prompt names the collector. A Yes deletes it between Refresh false and true
// and raises Delete with its id. Only the Botanistes node is relabelled, with the 2 collectors
// left.
TEST_F(CollectorFixture, DeleteOfOneNamesIt)
{
    support::ScriptedMessages messages;
    messages.answer(desktop::vbYes);
    QString ids = QString::number(arbaud);
    EXPECT_EQ(model->Delete(ids), 1);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].prompt.startsWith(
        QStringLiteral("Vous allez SUPPRIMER le Collecteur \"Marie d'Arbaud\"...!!!\rLa suppression")));
    EXPECT_EQ(events.refreshed, (QList<bool>{false, true}));
    EXPECT_EQ(events.deleted, QList<qint32>{arbaud});
    EXPECT_EQ(tree.texts, QStringList{QStringLiteral("Botanistes < 2 >")});
    EXPECT_EQ(model->NomBotaniste(arbaud, 0), QString::fromUtf8("< Indéfini >"));
}

TEST_F(CollectorFixture, DeleteWithItsOwnSeparatorHandsBackCommas)
{
    // No question is scripted for these calls that pass true. The list, split on ";", is rewritten
    // in place with commas: "5;7" comes back as "5,7".
    QString ids = QStringLiteral("%1;%2").arg(dupont).arg(durand);
    EXPECT_EQ(model->Delete(ids, true, QStringLiteral(";")), 2);
    EXPECT_EQ(ids, QStringLiteral("%1,%2").arg(dupont).arg(durand));
    EXPECT_EQ(events.deleted, (QList<qint32>{dupont, durand}));
    EXPECT_EQ(t.count(kCollecteurs), 1);
}

TEST_F(CollectorFixture, DeleteOfAMissingIdentifierCountsOnlyRealRows)
{
    // The missing 999 still gets a Delete signal, but the returned count covers only the row that
    // existed, so it is 1.
    QString ids = QStringLiteral("%1,999").arg(durand);
    EXPECT_EQ(model->Delete(ids, true), 1);
    EXPECT_EQ(events.deleted, (QList<qint32>{durand, 999}));
    EXPECT_EQ(events.refreshed, (QList<bool>{false, true}));
}

TEST_F(CollectorFixture, DeleteOfAListThatIsNotIdentifiersDeletesNothing)
{
    // Lists that are not comma-separated ids delete nothing. Each of the three calls still raises
    // its own Refresh false/true pair, giving six values, and no node text is written.
    for (const QString& list : {QStringLiteral("1) OR (1=1"), QStringLiteral("1,,2"), QStringLiteral("x")}) {
        QString ids = list;
        EXPECT_EQ(model->Delete(ids, true), 0) << list.toStdString();
    }
    EXPECT_EQ(t.count(kCollecteurs), 3);
    EXPECT_TRUE(events.deleted.isEmpty());
    EXPECT_EQ(events.refreshed, (QList<bool>{false, true, false, true, false, true}));
    EXPECT_TRUE(tree.texts.isEmpty());
}

TEST_F(CollectorFixture, TabOfANewAndOfAnExistingCollector)
{
    Cl_Editions tab;
    // ModeEdit 1 asks for the tab of a new collector: four fields, in this order, with only
    // Organisme allowed to be null.
    tab.ModeEdit = 1;
    model->FillTabEdit(tab);
    ASSERT_EQ(tab.Count(), 4);
    struct Expected { const char* caption; TypeChamp type; const char* column; const char* help; bool allowNull; };
    const Expected fields[] = {
        {"Nom", ct_texte, "Collecteur", "Indiquez le nom du ou des collecteurs(s)", false},
        {"Initiales", ct_texte, "Initiales", "Indiquez les initiales", false},
        {"Botaniste", ct_boolean, "Bot", "S'agit il d'un botaniste?", false},
        {"Organisme", ct_texte, "Organisme", "Indiquez éventuellement le nom de l'organisme", true},
    };
    for (int i = 0; i < 4; ++i) {
        const Cl_Editions::Field field = tab.Item(i);
        EXPECT_EQ(field->Caption(), QString::fromUtf8(fields[i].caption));
        EXPECT_EQ(field->ctype(), fields[i].type);
        EXPECT_EQ(field->champ(), QString::fromUtf8(fields[i].column));
        EXPECT_EQ(field->TextHelp(), QString::fromUtf8(fields[i].help));
        EXPECT_EQ(field->AllowNull(), fields[i].allowNull);
    }
    EXPECT_EQ(tab.Caption, QStringLiteral("< Nouveau botaniste >"));
    // A new collector starts as a botanist with an empty name.
    EXPECT_TRUE(tab.Item(2)->value().toBool());
    EXPECT_TRUE(tab.Item(0)->value().isNull());

    Cl_Editions existing;
    existing.IDItem = arbaud;
    // An existing id loads its stored values under the collector's name; the freshly loaded tab
    // reports no change.
    model->FillTabEdit(existing);
    EXPECT_EQ(existing.Caption, QStringLiteral("Marie d'Arbaud"));
    EXPECT_EQ(existing.Item(QStringLiteral("Initiales"))->value().toString(), QStringLiteral("MdA"));
    EXPECT_FALSE(existing.Item(QStringLiteral("Botaniste"))->value().toBool());
    EXPECT_TRUE(existing.Item(QStringLiteral("Organisme"))->value().isNull());
    EXPECT_EQ(existing.Item(0)->NomModule(), kCollecteurs);
    EXPECT_FALSE(existing.Changed());

    Cl_Editions missing;
    // An id with no row falls back to the tab of a new collector.
    missing.IDItem = 999;
    model->FillTabEdit(missing);
    EXPECT_EQ(missing.Caption, QStringLiteral("< Nouveau botaniste >"));
    EXPECT_TRUE(missing.Item(0)->value().isNull());
}

TEST_F(CollectorFixture, SaveWritesChangedTabsOnly)
{
    Cl_Editions tab;
    tab.IDItem = durand;
    model->FillTabEdit(tab);
    // An unchanged tab saves with success but writes nothing: DateModify stays unwritten and no
    // Change is raised.
    EXPECT_TRUE(model->Save(tab, false));
    EXPECT_FALSE(column(durand, "DateModify").isValid()); // nothing was written
    EXPECT_TRUE(events.changed.isEmpty());

    tab.Item(QStringLiteral("Organisme"))->setValue(Variant("IRD"));
    ASSERT_TRUE(model->Save(tab, false));
    EXPECT_EQ(column(durand, "Organisme").toString(), QStringLiteral("IRD"));
    // A real change writes the column and DateModify, which ends equal to DateCreate. It raises
    // Change for the id and leaves the recordset on durand, out of edit mode.
    EXPECT_EQ(column(durand, "DateCreate"), column(durand, "DateModify"));
    EXPECT_EQ(events.changed, QList<qint32>{durand});
    EXPECT_EQ(model->IDcBotaniste(), durand);
    EXPECT_EQ(model->RefrsColl()->EditMode(), db::dbEditNone);
}

TEST_F(CollectorFixture, SaveOfANewCollectorGivesItsIdentifier)
{
    Cl_Editions tab;
    tab.ModeEdit = 1;
    model->FillTabEdit(tab);
    tab.Item(QStringLiteral("Nom"))->setValue(Variant("Anne Martin"));
    tab.Item(QStringLiteral("Initiales"))->setValue(Variant("AM"));
    ASSERT_TRUE(model->Save(tab, false));
    // Saving a new tab fills IDItem with the new row's id, past every existing one, and stores Bot
    // at its default true.
    EXPECT_GT(tab.IDItem, durand);
    EXPECT_EQ(model->NomBotaniste(tab.IDItem, 0), QStringLiteral("Anne Martin"));
    EXPECT_EQ(column(tab.IDItem, "Bot"), QVariant(true));
    EXPECT_EQ(events.changed, QList<qint32>{tab.IDItem});
}

TEST_F(CollectorFixture, SaveRefusedLeavesNothingPending)
{
    Cl_Editions tab;
    tab.ModeEdit = 1;
    model->FillTabEdit(tab);
    // The name duplicates dupont's, which the unique index on Collecteur forbids.
    tab.Item(QStringLiteral("Nom"))->setValue(Variant("Jean Dupont")); // the name exists
    tab.Item(QStringLiteral("Initiales"))->setValue(Variant("JD2"));
    support::ScriptedMessages messages;
    messages.answer(desktop::vbOK);
    EXPECT_FALSE(model->Save(tab, false));
    // The refusal is explained by the record services, with no retry offered for a rule.
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Mise à jour"));
    EXPECT_TRUE(messages.messages()[0].prompt.startsWith(QStringLiteral("Modifications non autorisées par le serveur.")));
    // After the refusal the recordset is out of edit mode, no row is added and no Change is
    // raised.
    EXPECT_EQ(model->RefrsColl()->EditMode(), db::dbEditNone);
    EXPECT_EQ(t.count(kCollecteurs), 3);
    EXPECT_TRUE(events.changed.isEmpty());

    // An existing record that is gone is not written either.
    Cl_Editions gone;
    gone.IDItem = durand;
    model->FillTabEdit(gone);
    gone.Item(QStringLiteral("Organisme"))->setValue(Variant("IRD"));
    // The row is deleted under the filled tab, so its Save has no record to write and fails.
    t.base->Execute(QStringLiteral("DELETE FROM Collecteurs WHERE [ID Collecteurs]=%1").arg(durand));
    EXPECT_FALSE(model->Save(gone, false));
}

TEST_F(CollectorFixture, SaveWithConfirmationAsksFirst)
{
    Cl_Editions tab;
    tab.IDItem = dupont;
    model->FillTabEdit(tab);
    tab.Item(QStringLiteral("Initiales"))->setValue(Variant("J.D."));
    support::ScriptedMessages messages;
    // The first confirmation is answered No and the second Yes. The No makes Save return false and
    // keep "JD", and the Yes writes "J.D.".
    messages.answer(desktop::vbNo).answer(desktop::vbYes);
    EXPECT_FALSE(model->Save(tab, true));
    EXPECT_EQ(column(dupont, "Initiales").toString(), QStringLiteral("JD"));
    EXPECT_TRUE(model->Save(tab, true));
    EXPECT_EQ(column(dupont, "Initiales").toString(), QStringLiteral("J.D."));
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.messages()[0].prompt, QStringLiteral("Etes-vous sûr de modifier les initiales du Botaniste en cours?"));
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Modification d'un Botaniste"));
}

TEST_F(CollectorFixture, AddThroughTheWizard)
{
    modeltest::FakeWizard wizard;
    // The fake wizard runs this fill on the tab it is shown, in place of a user.
    wizard.fill = [](Cl_Editions& tab) {
        tab.Item(QStringLiteral("Nom"))->setValue(Variant("Anne Martin"));
        tab.Item(QStringLiteral("Initiales"))->setValue(Variant("AM"));
        tab.Item(QStringLiteral("Botaniste"))->setValue(Variant(false));
    };
    // Add shows the wizard once, at page 0 with no parent, under the new-collector caption, and
    // saves what it was given. The two node texts both give 4, the collectors after the add.
    const qint32 id = model->Add();
    ASSERT_GT(id, 0);
    EXPECT_EQ(wizard.shown, 1);
    EXPECT_EQ(wizard.startPage, 0);
    EXPECT_FALSE(wizard.hadParent);
    EXPECT_EQ(wizard.caption, QStringLiteral("< Nouveau botaniste >"));
    EXPECT_EQ(model->NomBotaniste(id, 1), QStringLiteral("AM"));
    EXPECT_EQ(column(id, "Bot"), QVariant(false));
    // The save's own notice, then the one of a new botanist.
    EXPECT_EQ(tree.texts, (QStringList{QStringLiteral("Collecteurs < 4 >"), QStringLiteral("Botanistes < 4 >")}));
    EXPECT_EQ(events.changed, QList<qint32>{id});
}

TEST_F(CollectorFixture, AddOrEditLeftWithoutFinishingChangesNothing)
{
    modeltest::FakeWizard wizard;
    wizard.fill = [](Cl_Editions& tab) { tab.Item(QStringLiteral("Nom"))->setValue(Variant("Anne")); };
    // An exit button other than models::kWizardFinished is taken as leaving without finishing, so
    // Add and Edit return 0 and save nothing.
    wizard.exitButton = 1;
    EXPECT_EQ(model->Add(), 0);
    EXPECT_EQ(model->Edit(dupont), 0);
    EXPECT_EQ(model->NomBotaniste(dupont, 0), QStringLiteral("Jean Dupont"));
    EXPECT_TRUE(tree.texts.isEmpty());
    EXPECT_EQ(t.count(kCollecteurs), 3);

    // Finished without a change: nothing is saved.
    wizard.exitButton = models::kWizardFinished;
    wizard.fill = nullptr;
    EXPECT_EQ(model->Edit(dupont), 0);
    EXPECT_FALSE(column(dupont, "DateModify").isValid());
    EXPECT_EQ(model->Edit(-1), 0);
    EXPECT_EQ(wizard.shown, 3);
}

TEST_F(CollectorFixture, EditThroughTheWizard)
{
    modeltest::FakeWizard wizard;
    wizard.fill = [](Cl_Editions& tab) { tab.Item(QStringLiteral("Organisme"))->setValue(Variant("CNRS")); };
    // An edit saved through the wizard returns the collector's id, and the wizard is shown under
    // the collector's name.
    EXPECT_EQ(model->Edit(durand), durand);
    EXPECT_EQ(wizard.caption, QStringLiteral("Paul Durand"));
    EXPECT_EQ(model->NomBotaniste(durand, 2), QStringLiteral("CNRS"));
}

// With no FakeWizard alive, Add returns 0 and adds no row.
TEST(CollectorModel, WithoutAWizardNothingIsAdded)
{
    TempBase t;
    Cl_Collecteur model(t.base);
    EXPECT_EQ(model.Add(), 0);
    EXPECT_EQ(t.count(kCollecteurs), 0);
}

} // namespace
