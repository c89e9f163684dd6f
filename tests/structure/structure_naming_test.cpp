// The structure editor's naming rules, the rename of a module and the deletion of fields
// and modules, run without a window: the editor's tree is a list of node keys answered
// through the hooks, the icons an image list in a map, the questions scripted.

#include <gtest/gtest.h>

#include "contract/enumerations.h"
#include "editing/field.h"
#include "editing/fields.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/desktop/message_service.h"
#include "platform/services/service_registry.h"
#include "registry/module_registry.h"
#include "registry/registry_accessors.h"
#include "structure/structure_naming.h"
#include "structure/structure_properties.h"
#include "structure/structure_state.h"
#include "support/fake_module_images.h"
#include "editor_base.h"

namespace structuretest {
namespace {

using structure::StructureNaming;

// Names of modules that the base opened by the fixture is expected to hold. The tests select them,
// link to them and use them as refused rename targets.
const QString kObservations = QStringLiteral("Observations");
const QString kRecoltes = QStringLiteral("Récoltes");
const QString kIndividus = QStringLiteral("Individus");
// Deletion prompts join their paragraphs with this break. Two in a row leave an empty line between
// paragraphs.
const QString kCrLf = QStringLiteral("\r\n");

// Scans the module's field list in order and returns the first field whose column equals the given
// one, compared with case. It returns null both when the module has no list and when no column
// matches, so a test can assert that a field is gone with EXPECT_FALSE.
std::shared_ptr<Cl_Edition> fieldOf(const QString& module, const QString& column)
{
    const std::shared_ptr<Cl_Editions> fields = ModuleTabEdition(module);
    if (fields)
        for (const auto& field : fields->items())
            if (field->champ() == column)
                return field;
    return nullptr;
}

// Takes the registry's module names in slot order, so a test can compare the whole sequence before
// and after a rename or deletion, order included.
QStringList slotNames()
{
    QStringList names;
    for (const AddinInfo& slot : TabAddins)
        names.append(slot.NomModule);
    return names;
}

class NamingTest : public EditorBaseTest
{
protected:
    // Mirrors the editor's tree as a flat key list: the root "Bases", then each module followed by
    // its fields' keys. Each module also gets an empty icon, so renames and deletions can be
    // checked against the image map.
    void SetUp() override
    {
        EditorBaseTest::SetUp();
        // A fatal failure in the base fixture leaves nothing to mirror, so the rest of the setup
        // is skipped.
        if (HasFatalFailure())
            return;
        // Messages counted here come from opening the base. shown() returns only those that
        // follow, so each test sees just its own questions.
        openingMessages = int(messages.messages().size());
        nodes.append(QStringLiteral("Bases"));
        for (const AddinInfo& slot : TabAddins) {
            nodes.append(slot.NomModule);
            images.images.insert(slot.NomModule, QIcon());
            if (slot.TabEdit)
                for (const auto& field : slot.TabEdit->items())
                    nodes.append(field->key());
        }
    }

    // The questions asked since the base was opened.
    QList<desktop::MessageRequest> shown() const { return messages.messages().mid(openingMessages); }

    // Stands in for the tree. Lookups ignore letter case. A rename replaces the exact key in place
    // and reports false when that key is absent or treeTakesKeys is off. Removals are logged in
    // call order.
    StructureNaming::Hooks hooks()
    {
        StructureNaming::Hooks h;
        h.hasNode = [this](const QString& key) { return nodes.contains(key, Qt::CaseInsensitive); };
        h.renameNode = [this](const QString& former, const QString& name) {
            const int at = nodes.indexOf(former);
            // This false return lets a test check that RenameModule leaves every structure
            // untouched when the tree refuses the new key.
            if (at < 0 || !treeTakesKeys)
                return false;
            nodes[at] = name;
            return true;
        };
        // removeAll drops every copy of the key, while removedNodes gains one entry per call,
        // keeping the order in which the naming code asked.
        h.removeNode = [this](const QString& key) { removedNodes.append(key); nodes.removeAll(key); };
        h.showSelectedNode = [this] { ++nodeShows; };
        return h;
    }

    // Sets the selection that DeleteField, DeleteModule and the rename tests act on. An empty
    // field means a module is selected rather than a field.
    void select(const QString& module, const QString& field = QString())
    {
        state.CurrentModule = module;
        state.CurrentField = field;
    }

    // A user module as the new-module command leaves it: in the registry and the tree,
    // without a table yet.
    void addUserModule(const QString& name)
    {
        AddinInfo slot;
        slot.NomModule = name;
        slot.NomObjet = QStringLiteral("Nom ") + name;
        slot.ModuleConnexion = QStringLiteral("User");
        // The new slot's Index is its position at the end of TabAddins. The module deletion test
        // later checks that this position rule holds after the gap closes.
        slot.Index = qint16(TabAddins.size());
        // The list starts with no fields, and no table is created in the base. This is the state
        // that the "module without table" deletion test relies on.
        slot.TabEdit = std::make_shared<Cl_Editions>();
        slot.TabEdit->NomModule = name;
        TabAddins.push_back(slot);
        // Called after the push so that the rebuilt ColAddin includes the new slot's name.
        RebuildColAddin();
        nodes.append(name);
    }

    // A user field as the add-field menu leaves it: in the list, its column not yet in the table.
    std::shared_ptr<Cl_Edition> addUserField(const QString& module, const QString& caption, const QString& column)
    {
        // The caption is what the user typed and the column is the name in the table. Selection
        // goes by column while the prompts show Module.Caption: column USER3_1 with caption "Lieu"
        // appears as "Observations.Lieu".
        ModuleTabEdition(module)->Add(caption, ct_texte, Variant::missing(), QString(), column);
        std::shared_ptr<Cl_Edition> field = fieldOf(module, column);
        field->setMenuFlags(cf_User);
        field->setNomModule(module);
        // The tree mirror gets the field's key, so hasNode and removeNode see it like any other
        // field.
        nodes.append(field->key());
        return field;
    }

    // The link field of "Individus" to a module, as the link menu makes it.
    std::shared_ptr<Cl_Edition> addLinkField(const QString& module)
    {
        // The link column is "ID " plus the module's name, e.g. "ID Observations". Those three
        // characters are why a linked module's name may use only 47 of the structure's 50.
        const QString column = QStringLiteral("ID ") + module;
        // The link lives in Individus with type ct_lsliens. Its NomModule, set below, names the
        // linked module, and renames and deletions of that module are expected to update or remove
        // this field.
        ModuleTabEdition(kIndividus)->Add(QStringLiteral("Lien courant ") + module, ct_lsliens, Variant::missing(), QString(),
                                          column);
        std::shared_ptr<Cl_Edition> link = fieldOf(kIndividus, column);
        link->setMenuFlags(cf_User);
        link->setNomModule(module);
        nodes.append(link->key());
        return link;
    }

    support::FakeModuleImages images;
    // Installs the fake map as the ModuleImages service, so tests can read which icon keys a
    // rename or deletion left behind.
    services::Installed<registry::ModuleImages> installedImages{&images};
    structure::EditorState state;
    // state is declared first because properties and naming are both built from it.
    structure::StructureProperties properties{state};
    // The hook lambdas capture this and read nodes, removedNodes and the counters only when the
    // naming code invokes them.
    StructureNaming naming{state, properties, hooks()};
    QStringList nodes;
    QStringList removedNodes;
    int nodeShows = 0;
    // Turned off by a test to make the tree refuse renames.
    bool treeTakesKeys = true;
    // Set in SetUp and moved forward by looping tests, so that shown() starts empty for each
    // iteration.
    int openingMessages = 0;
};

// ---- field names ----

struct CaptionCase
{
    const char* name;
    QString input;
    QString ownColumn;  // the field whose caption changes; empty for a new field
    bool accepted;
    // What the input becomes after cleaning, whether accepted or refused. The refusal message
    // quotes this cleaned form, not the input.
    QString cleaned;
};

// Lets gtest print a failing case by its name instead of its bytes.
std::ostream& operator<<(std::ostream& out, const CaptionCase& c)
{
    return out << c.name;
}

// Seventy characters, which cleaning cuts to 64 before the 50-character check refuses them.
const QString kSeventy = QString(70, u'x');

// Each row runs quiet and then loud. The rows cover reserved words in any letter case, the
// module's own key column, other fields' captions and columns, and characters that cleaning
// replaces or drops: "[a]!b;c" becomes "_a__b_c", and the point in "Date.Récolte" is replaced
// before the checks, so the name is accepted.
const CaptionCase kCaptions[] = {
    {"NewName", QStringLiteral("Lieu"), {}, true, QStringLiteral("Lieu")},
    {"LockedInAnyCase", QStringLiteral("lOCKED"), {}, false, QStringLiteral("lOCKED")},
    {"LinkToIndividuals", QStringLiteral("id individus"), {}, false, QStringLiteral("id individus")},
    {"OwnKeyColumn", QStringLiteral("ID OBSERVATIONS"), {}, false, QStringLiteral("ID OBSERVATIONS")},
    {"KeyParent", QStringLiteral("keyparent"), {}, false, QStringLiteral("keyparent")},
    {"DateCreate", QStringLiteral("DateCreate"), {}, false, QStringLiteral("DateCreate")},
    {"DateModify", QStringLiteral("DATEMODIFY"), {}, false, QStringLiteral("DATEMODIFY")},
    {"ReservedAfterTrimming", QStringLiteral("  Locked\t"), {}, false, QStringLiteral("Locked")},
    {"PointReplacedBeforeTheChecks", QStringLiteral("Date.Récolte"), {}, true, QStringLiteral("Date_Récolte")},
    {"BracketsAndSeparators", QStringLiteral("[a]!b;c"), {}, true, QStringLiteral("_a__b_c")},
    {"QuotesAndControlsRemoved", QStringLiteral("l'\"herbier\"`\r\n\x01"), {}, true, QStringLiteral("l'herbier")},
    {"FiftyCharacters", QString(50, u'x'), {}, true, QString(50, u'x')},
    {"OneCharacter", QStringLiteral("a"), {}, true, QStringLiteral("a")},
    {"NothingLeftAfterCleaning", QStringLiteral(" \"` "), {}, false, QString()},
    {"OwnCaptionAgain", QStringLiteral("Note"), QStringLiteral("Note"), true, QStringLiteral("Note")},
    {"OwnCaptionInOtherLetters", QStringLiteral("NOTE"), QStringLiteral("Note"), true, QStringLiteral("NOTE")},
    {"AnotherFieldsCaption", QStringLiteral("récolte"), QStringLiteral("Note"), false, QStringLiteral("récolte")},
    {"AnotherFieldsColumn", QStringLiteral("id récoltes"), QStringLiteral("Note"), false, QStringLiteral("id récoltes")},
    {"ANewFieldTakingACaption", QStringLiteral("Note"), {}, false, QStringLiteral("Note")},
    {"AFieldNamedByANumber", QStringLiteral("1"), {}, false, QStringLiteral("1")},
};

class CaptionTest : public NamingTest, public ::testing::WithParamInterface<CaptionCase>
{
};

// The quiet call must show nothing. The loud call must show nothing on acceptance and exactly one
// OK-only critical message on refusal.
TEST_P(CaptionTest, CleansThenAcceptsOrRefusesWithItsMessage)
{
    const CaptionCase& c = GetParam();
    // A field renaming itself passes its own key, so its current caption, in any letter case, is
    // not counted as taken. An empty key means a new field, for which "Note" is taken.
    const QString ownKey = c.ownColumn.isEmpty() ? QString() : fieldOf(kObservations, c.ownColumn)->key();
    select(kObservations, c.ownColumn);

    QString quiet = c.input;
    // Quiet mode cleans the name in place and returns the verdict without any message box.
    EXPECT_EQ(naming.ValidNewCaption(quiet, kObservations, ownKey, false), c.accepted);
    EXPECT_EQ(quiet, c.cleaned);
    EXPECT_TRUE(shown().isEmpty());

    // The scripted reply is queued before the loud call, so the refusal's message box has an
    // answer waiting.
    if (!c.accepted)
        messages.answer(desktop::vbOK);
    QString loud = c.input;
    EXPECT_EQ(naming.ValidNewCaption(loud, kObservations, ownKey, true), c.accepted);
    EXPECT_EQ(loud, c.cleaned);
    if (c.accepted) {
        EXPECT_TRUE(shown().isEmpty());
    } else {
        ASSERT_EQ(shown().size(), 1);
        const desktop::MessageRequest message = shown().first();
        EXPECT_EQ(message.prompt, QStringLiteral("Erreur: le nom de champ ") + c.cleaned
                                      + QStringLiteral(" est invalide ou déja défini dans le tableau \r"
                                                       "Modifier le nom afin qu'il soit unique"));
        EXPECT_EQ(message.style, desktop::vbOKOnly + desktop::vbCritical);
        EXPECT_EQ(message.title, desktop::defaultTitle());
    }
}

INSTANTIATE_TEST_SUITE_P(Names, CaptionTest, ::testing::ValuesIn(kCaptions),
                         [](const ::testing::TestParamInfo<CaptionCase>& info) { return std::string(info.param.name); });

// An empty name is refused even in loud mode, and no message box appears.
TEST_F(NamingTest, AnEmptyFieldNameIsRefusedWithoutAMessage)
{
    QString name;
    EXPECT_FALSE(naming.ValidNewCaption(name, kObservations, QString(), true));
    EXPECT_TRUE(shown().isEmpty());
}

// A table column that no field holds still counts as taken, compared without letter case:
// "vestige" matches "Vestige" in Observations but is free in Récoltes.
TEST_F(NamingTest, AColumnOfTheTableThatNoFieldHoldsIsRefused)
{
    db::TableDef& table = base()->TableDefs(kObservations);
    table.AppendField(table.CreateField(QStringLiteral("Vestige")));
    QString name = QStringLiteral("vestige");
    EXPECT_FALSE(naming.ValidNewCaption(name, kObservations, QString(), false));
    // The same name is free in a module whose table lacks it.
    EXPECT_TRUE(naming.ValidNewCaption(name, kRecoltes, QString(), false));
}

// The structure table keeps 50 characters of a caption and of a module's name, and the
// link of "Individus" to a module as "ID " and its name: a longer name is refused where
// it is typed, with the limit, rather than stopping the save or being lost there.
TEST_F(NamingTest, NamesLongerThanTheStructureKeepsAreRefusedWithTheLimit)
{
    // Appended after the sentence that counts the too-long caption's characters.
    const QString captionLimit = QStringLiteral("\rUn nom de champ ne peut dépasser 50 caractères");
    const struct
    {
        QString input;
        QString cleaned;
    } captions[] = {{QString(51, u'x'), QString(51, u'x')}, {kSeventy, QString(64, u'x')}};
    for (const auto& c : captions) {
        QString quiet = c.input;
        EXPECT_FALSE(naming.ValidNewCaption(quiet, kObservations, QString(), false));
        EXPECT_EQ(quiet, c.cleaned);
        EXPECT_TRUE(shown().isEmpty());
        messages.answer(desktop::vbOK);
        QString loud = c.input;
        EXPECT_FALSE(naming.ValidNewCaption(loud, kObservations, QString(), true));
        ASSERT_EQ(shown().size(), 1);
        EXPECT_EQ(shown().first().prompt, QStringLiteral("Erreur: le nom de champ %1 compte %2 caractères")
                                                  .arg(c.cleaned)
                                                  .arg(c.cleaned.size())
                                              + captionLimit);
        EXPECT_EQ(shown().first().style, desktop::vbOKOnly + desktop::vbCritical);
        // Moves the baseline forward so the next iteration's shown() holds only its own message.
        openingMessages = int(messages.messages().size());
    }

    // The limit is 50 unless Individus links to the module, in which case "ID " takes three and
    // leaves 47. The 48 row refuses with the linked wording, and the 47 row passes.
    const struct
    {
        int length;
        bool linked;
        QString refusal;  // empty: accepted
    } renames[] = {
        {51, false, QStringLiteral("Impossible de renommer ce module: le Nom compte 51 caractères, la structure n'en garde "
                                   "que 50\r\n")},
        {48, true, QStringLiteral("Impossible de renommer ce module: le Nom compte 48 caractères, la structure n'en garde "
                                  "que 47, car le lien des Individus vers ce module s'enregistre sous « ID » suivi de "
                                  "son Nom\r\n")},
        {47, true, QString()},
    };
    std::shared_ptr<Cl_Edition> link;
    for (const auto& c : renames) {
        SCOPED_TRACE(c.length);
        // The link is made once and carries over, so the accepted 47-character row still has it.
        if (c.linked && !link)
            link = addLinkField(kObservations);
        select(kObservations);
        if (!c.refusal.isEmpty())
            messages.answer(desktop::vbOK);
        QString newName = QString(c.length, u'r');
        // RenameModule receives the current module's name and the typed name, and updates the
        // selection only when the rename goes through.
        naming.RenameModule(state.CurrentModule, newName);
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(shown().isEmpty());
            EXPECT_EQ(state.CurrentModule.size(), c.length);
            // Three characters for "ID " plus 47 for the name give exactly the structure's 50.
            EXPECT_EQ(link->champ().size(), 50);
            continue;
        }
        ASSERT_EQ(shown().size(), 1);
        EXPECT_EQ(shown().first().prompt.toStdString(), c.refusal.toStdString());
        EXPECT_EQ(state.CurrentModule, kObservations);
        // A refused rename records no changed module, so nothing is queued for the save.
        EXPECT_FALSE(state.ChangedModules.has_value());
        openingMessages = int(messages.messages().size());
    }
}

// ---- new module names ----

TEST_F(NamingTest, ANewModuleTakesTheFirstFreeNumber)
{
    // An empty argument yields "Module", written back into the argument too. After that, numbers
    // from 1 are tried until the name is free of modules in any case, tree nodes and base tables:
    // "module 1" blocks "Module 1", and node "Module 2" plus table "MODULE 3" lead to "Module 4".
    QString name;
    EXPECT_EQ(naming.UniqueModuleName(name), QStringLiteral("Module"));
    EXPECT_EQ(name, QStringLiteral("Module"));
    addUserModule(QStringLiteral("Module"));
    name.clear();
    EXPECT_EQ(naming.UniqueModuleName(name), QStringLiteral("Module 1"));
    addUserModule(QStringLiteral("module 1"));
    name.clear();
    EXPECT_EQ(naming.UniqueModuleName(name), QStringLiteral("Module 2"));
    // A node of the tree counts as taken, and so does a table of the base.
    nodes.append(QStringLiteral("Module 2"));
    db::TableDefPtr table = base()->CreateTableDef(QStringLiteral("MODULE 3"));
    table->AppendField(table->CreateField(QStringLiteral("Valeur")));
    base()->AppendTableDef(table);
    name.clear();
    EXPECT_EQ(naming.UniqueModuleName(name), QStringLiteral("Module 4"));
    QString given = QStringLiteral("Observations");
    // A given name is numbered the same way: "Observations" is taken, so the result is
    // "Observations 1".
    EXPECT_EQ(naming.UniqueModuleName(given), QStringLiteral("Observations 1"));
    // No number makes these free.
    for (const QString& never : {QStringLiteral("_ombrel_x"), QStringLiteral("A]")}) {
        // Copied because UniqueModuleName writes into its argument, as the empty-name call above
        // shows.
        QString copy = never;
        EXPECT_EQ(naming.UniqueModuleName(copy), QString()) << never.toStdString();
    }
}

// ---- module renames ----

struct RenameCase
{
    const char* name;
    QString module;
    QString input;
    QString result;  // the name the module then has; empty when it is refused with the message
};

std::ostream& operator<<(std::ostream& out, const RenameCase& c)
{
    return out << c.name;
}

// Accepted names are cleaned like captions and put in proper case: "relevés de terrain" becomes
// "Relevés De Terrain", and "x" followed by 49 more becomes "X" and 49 x. Refused names include
// blanks, the root key, other modules, and reserved table or key names in any case. The last row
// renames a built-in module, which keeps its name without a message.
const RenameCase kRenames[] = {
    {"ProperCase", kObservations, QStringLiteral("relevés de terrain"), QStringLiteral("Relevés De Terrain")},
    {"Cleaned", kObservations, QStringLiteral("  notes.[brutes]  "), QStringLiteral("Notes__brutes_")},
    {"FiftyCharacters", kObservations, QString(50, u'x'), QStringLiteral("X") + QString(49, u'x')},
    {"OwnNameInOtherLetters", kObservations, QStringLiteral("OBSERVATIONS"), kObservations},
    {"Empty", kObservations, QString(), {}},
    {"OnlyBlanks", kObservations, QStringLiteral("   "), {}},
    {"ProgramName", kObservations, QStringLiteral("Ombrel"), {}},
    {"RootKey", kObservations, QStringLiteral("Bases"), {}},
    {"AnotherModule", kObservations, QStringLiteral("récoltes"), {}},
    {"BuiltInModule", kObservations, QStringLiteral("individus"), {}},
    {"TaxaTable", kObservations, QStringLiteral("taxons"), {}},
    {"LocalitiesTable", kObservations, QStringLiteral("LOCALITÉS"), {}},
    {"CollectorsTable", kObservations, QStringLiteral("collecteurs"), {}},
    {"StructureTable", kObservations, QStringLiteral("rvtabledefs"), {}},
    {"PropertiesTable", kObservations, QStringLiteral("propriétés"), {}},
    {"BotanistsKey", kObservations, QStringLiteral("botanistes"), {}},
    {"SelectionsKey", kObservations, QStringLiteral("sélections"), {}},
    {"QueriesKey", kObservations, QStringLiteral("requête"), {}},
    {"TemplatesKey", kObservations, QStringLiteral("modèle"), {}},
    {"LayerCatalogue", kObservations, QStringLiteral("_ombrel_fields"), {}},
    {"EngineTable", kObservations, QStringLiteral("sqlite_master"), {}},
    {"BuiltInModuleKeepsItsName", QStringLiteral("Déterminations"), QStringLiteral("Identifications"),
     QStringLiteral("Déterminations")},
};

class RenameTest : public NamingTest, public ::testing::WithParamInterface<RenameCase>
{
};

TEST_P(RenameTest, RenamesEverywhereOrRefusesWithItsMessage)
{
    const RenameCase& c = GetParam();
    select(c.module);
    const QStringList before = slotNames();
    const bool refused = c.result.isEmpty();
    // Only refusals show a message box, so an answer is queued just for them.
    if (refused)
        messages.answer(desktop::vbOK);

    QString newName = c.input;
    naming.RenameModule(state.CurrentModule, newName);

    if (refused) {
        ASSERT_EQ(shown().size(), 1);
        EXPECT_EQ(shown().first().prompt,
                  QStringLiteral("Impossible de renommer ce module: le Nom est invalide ou déjà existant dans la base\r\n"));
        EXPECT_EQ(shown().first().style, desktop::vbOKOnly + desktop::vbCritical);
        EXPECT_EQ(shown().first().title, desktop::defaultTitle());
        // A refusal leaves the registry order, the selection, the changed list and the tree node
        // exactly as they were.
        EXPECT_EQ(slotNames(), before);
        EXPECT_EQ(state.CurrentModule, c.module);
        EXPECT_FALSE(state.ChangedModules.has_value());
        EXPECT_TRUE(nodes.contains(c.module));
        return;
    }
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(state.CurrentModule, c.result);
    // The new name must resolve to a slot whose NomModule matches, with the slot count unchanged.
    const qint16 slot = ColAddin.Item(c.result);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(TabAddins[std::size_t(slot)].NomModule, c.result);
    EXPECT_EQ(slotNames().size(), before.size());
    // Picks out the built-in row: a different name was typed, the module kept its own, and that
    // module is not Observations. The OWN-NAME-in-capitals row also returns Observations
    // unchanged, but it falls through and is expected to be recorded.
    if (c.result == c.module && c.input != c.module && c.module != kObservations) {
        // A built-in module: nothing changed, nothing recorded.
        EXPECT_FALSE(state.ChangedModules.has_value());
        return;
    }
    // A rename records exactly one changed module, under its new name.
    EXPECT_EQ(state.ChangedModules, std::optional<QStringList>(QStringList{c.result}));
    EXPECT_TRUE(nodes.contains(c.result));
    EXPECT_TRUE(images.images.contains(c.result));
    // The stored rows wait for the save.
    EXPECT_EQ(storedValue(QStringLiteral("Addin"), kObservations, kObservations, QStringLiteral("NomModule")).toString(),
              kObservations);
}

INSTANTIATE_TEST_SUITE_P(Names, RenameTest, ::testing::ValuesIn(kRenames),
                         [](const ::testing::TestParamInfo<RenameCase>& info) { return std::string(info.param.name); });

// Only bracketed references whose module part is exactly "Observations" are rewritten.
// "[Observations.Note]", "[Observations.Récolte.Numéro]" and "[Observations]" change, while
// "[Observations Anciennes.Note]", "[ObservationsX]" and the unbracketed "Observations.Note" stay.
TEST_F(NamingTest, ARenameFollowsInTheExpressionTheLinkFieldAndTheModulesOwnFields)
{
    addUserModule(QStringLiteral("Observations Anciennes"));
    const auto link = addLinkField(kObservations);
    // A second link to a module whose name starts the same way checks that only the renamed
    // module's link follows.
    const auto neighbour = addLinkField(QStringLiteral("Observations Anciennes"));
    AddinInfo& slot = TabAddins[std::size_t(ColAddin.Item(kObservations))];
    slot.ChampsLabel = QStringLiteral("[Observations.Note] - {[Observations.Récolte.Numéro]} [Observations] "
                                      "[Observations Anciennes.Note] [ObservationsX] Observations.Note");
    select(kObservations);

    QString newName = QStringLiteral("relevés");
    naming.RenameModule(state.CurrentModule, newName);

    const QString releves = QStringLiteral("Relevés");
    ASSERT_EQ(state.CurrentModule, releves);
    EXPECT_EQ(ModuleChampsLabel(releves), QStringLiteral("[Relevés.Note] - {[Relevés.Récolte.Numéro]} [Relevés] "
                                                         "[Observations Anciennes.Note] [ObservationsX] Observations.Note"));
    EXPECT_EQ(link->champ(), QStringLiteral("ID Relevés"));
    EXPECT_EQ(link->NomModule(), releves);
    // The link's caption keeps the old name; only its column and its module change.
    EXPECT_EQ(link->Caption(), QStringLiteral("Lien courant Observations"));
    EXPECT_EQ(neighbour->champ(), QStringLiteral("ID Observations Anciennes"));
    EXPECT_EQ(neighbour->NomModule(), QStringLiteral("Observations Anciennes"));
    // The module's own fields follow; its link to another module keeps that module.
    EXPECT_EQ(fieldOf(releves, QStringLiteral("Note"))->NomModule(), releves);
    // A field of the renamed module that links to Récoltes keeps Récoltes as its module.
    EXPECT_EQ(fieldOf(releves, QStringLiteral("ID Récoltes"))->NomModule(), kRecoltes);
    EXPECT_EQ(ModuleTabEdition(releves)->NomModule, releves);
    // The module's ID field expression becomes "[ID " plus the new name and "]".
    EXPECT_EQ(TabAddins[std::size_t(ColAddin.Item(releves))].IDField, QStringLiteral("[ID Relevés]"));
    EXPECT_FALSE(ColAddin.Contains(kObservations));
    EXPECT_FALSE(images.images.contains(kObservations));
}

// A module with no expression gets the bracketed new name as its expression.
TEST_F(NamingTest, AModuleWithoutExpressionGetsItsNewNameAsExpression)
{
    select(kObservations);
    QString newName = QStringLiteral("Relevés");
    naming.RenameModule(state.CurrentModule, newName);
    EXPECT_EQ(TabAddins[std::size_t(ColAddin.Item(newName))].ChampsLabel, QStringLiteral("[Relevés]"));
}

// Covers two no-op paths. In the first, the tree hook refuses the key; in the second, the module
// has no tree node, and no message appears either.
TEST_F(NamingTest, ARenameThatTheTreeRefusesOrThatFindsNoNodeChangesNothing)
{
    select(kObservations);
    treeTakesKeys = false;
    QString newName = QStringLiteral("Relevés");
    naming.RenameModule(state.CurrentModule, newName);
    EXPECT_EQ(state.CurrentModule, kObservations);
    EXPECT_TRUE(ColAddin.Contains(kObservations));
    EXPECT_FALSE(state.ChangedModules.has_value());

    treeTakesKeys = true;
    // With the node gone, hasNode misses the current module.
    nodes.removeAll(kObservations);
    naming.RenameModule(state.CurrentModule, newName);
    EXPECT_EQ(state.CurrentModule, kObservations);
    EXPECT_TRUE(shown().isEmpty());
}

// The lowercase "observations" still finds the link, so the match ignores letter case. With an
// empty new name, the link field is removed, and its node is removed exactly once.
TEST_F(NamingTest, TheLinkFieldGoesWithItsModule)
{
    const auto link = addLinkField(kObservations);
    const QString key = link->key();
    const int count = ModuleTabEdition(kIndividus)->Count();
    naming.UpdateLinkField(QStringLiteral("observations"), QString());
    EXPECT_EQ(ModuleTabEdition(kIndividus)->Count(), count - 1);
    EXPECT_FALSE(fieldOf(kIndividus, QStringLiteral("ID Observations")));
    EXPECT_EQ(removedNodes, QStringList{key});
    // A module without link field leaves the list as it is.
    naming.UpdateLinkField(kRecoltes, QString());
    EXPECT_EQ(ModuleTabEdition(kIndividus)->Count(), count - 1);
}

// ---- deleting a field ----

const QString kFieldTitleSuffix = QStringLiteral(": Suppression d'un champ");

TEST_F(NamingTest, DeletingAFieldWithDataWarnsOfTheLossThenRemovesItAndItsReferences)
{
    AddinInfo& slot = TabAddins[std::size_t(ColAddin.Item(kObservations))];
    // Every reference to the Note field is removed and the surrounding braces and text stay:
    // "[Observations.Note]", "[Note]" and "[Observations.Note.Autre]" go, while
    // "[Observations.Récolte.Numéro]" stays.
    slot.ChampsLabel = QStringLiteral("{[Observations.Note] / }[Observations.Récolte.Numéro] [Note] {[Observations.Note.Autre] x}");
    const QString key = fieldOf(kObservations, QStringLiteral("Note"))->key();
    select(kObservations, QStringLiteral("Note"));
    // Yes confirms the deletion.
    messages.answer(desktop::vbYes);

    naming.DeleteField();

    ASSERT_EQ(shown().size(), 1);
    const desktop::MessageRequest message = shown().first();
    EXPECT_EQ(message.prompt, QStringLiteral("Vous allez supprimer le champ < Observations.Note >") + kCrLf + kCrLf
                                  + QStringLiteral("Ce champ est actuellement fonctionnel, il peut contenir des données...")
                                  + kCrLf
                                  + QStringLiteral("La suppression de ce champ entraînera la perte irrémédiable des "
                                                   "données associées")
                                  + kCrLf + kCrLf + QStringLiteral("Supprimer définitivement ce champ ?"));
    // A field that may hold data gets the critical icon; the no-data prompt below uses the
    // exclamation icon.
    EXPECT_EQ(message.style, desktop::vbYesNo + desktop::vbCritical);
    EXPECT_EQ(message.title, desktop::defaultTitle() + kFieldTitleSuffix);
    EXPECT_FALSE(fieldOf(kObservations, QStringLiteral("Note")));
    EXPECT_EQ(ModuleChampsLabel(kObservations), QStringLiteral("{ / }[Observations.Récolte.Numéro]  { x}"));
    EXPECT_EQ(removedNodes, QStringList{key});
    // After the node is removed, the tree is asked once to show the selection.
    EXPECT_EQ(nodeShows, 1);
    EXPECT_EQ(state.ChangedModules, std::optional<QStringList>(QStringList{kObservations}));
    // The column stays until the save.
    EXPECT_TRUE(TableHasColumn(kObservations, QStringLiteral("Note")));
}

TEST_F(NamingTest, DeletingAFieldWithoutDataSaysItIsSafeAndANoKeepsIt)
{
    // A field whose column is not yet in the table, so the prompt says it holds no data.
    addUserField(kObservations, QStringLiteral("Lieu"), QStringLiteral("USER3_1"));
    select(kObservations, QStringLiteral("USER3_1"));
    // No keeps the field: nothing is removed, shown or recorded.
    messages.answer(desktop::vbNo);

    naming.DeleteField();

    ASSERT_EQ(shown().size(), 1);
    const desktop::MessageRequest message = shown().first();
    EXPECT_EQ(message.prompt, QStringLiteral("Vous allez supprimer le champ < Observations.Lieu >") + kCrLf + kCrLf
                                  + QStringLiteral("Ce champ ne contient aucune donnée, sa suppression est sans risque...")
                                  + kCrLf + kCrLf + QStringLiteral("Supprimer définitivement ce champ ?"));
    EXPECT_EQ(message.style, desktop::vbYesNo + desktop::vbExclamation);
    EXPECT_EQ(message.title, desktop::defaultTitle() + kFieldTitleSuffix);
    EXPECT_TRUE(fieldOf(kObservations, QStringLiteral("USER3_1")));
    EXPECT_TRUE(removedNodes.isEmpty());
    EXPECT_EQ(nodeShows, 0);
    EXPECT_FALSE(state.ChangedModules.has_value());
}

TEST_F(NamingTest, FieldsTheUserDidNotAddAndMissingFieldsAreNotDeleted)
{
    // The cases are a built-in field of Individus, one of Récoltes, no selected field, and a field
    // the module lacks. None of them asks a question or changes the count.
    const struct
    {
        QString module;
        QString field;
    } cases[] = {
        {kIndividus, QStringLiteral("Dominance")},
        {kRecoltes, QStringLiteral("Numéro")},
        {kObservations, QString()},
        {kObservations, QStringLiteral("Absent")},
    };
    for (const auto& c : cases) {
        select(c.module, c.field);
        const int count = ModuleTabEdition(c.module)->Count();
        naming.DeleteField();
        EXPECT_EQ(ModuleTabEdition(c.module)->Count(), count) << c.module.toStdString() << "." << c.field.toStdString();
    }
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_FALSE(state.ChangedModules.has_value());
}

// ---- deleting a module ----

const QString kModuleTitleSuffix = QStringLiteral(": Suppression d'un module");

TEST_F(NamingTest, DeletingAModuleWithRecordsCountsThemThenClosesTheGap)
{
    // Three records in Observations; the prompt counts them.
    addRecords(*base(), kObservations, 3);
    addUserModule(QStringLiteral("Module"));
    addUserModule(QStringLiteral("Module 1"));
    const auto link = addLinkField(kObservations);
    const QString linkKey = link->key();
    QStringList expected = slotNames();
    const int deleted = int(ColAddin.Item(kObservations));
    // The deleted slot must have two slots before it and at least one after, so closing the gap
    // has later slots to shift down.
    ASSERT_GE(deleted, 2);
    ASSERT_LT(deleted, int(TabAddins.size()) - 1);
    expected.removeAt(deleted);
    select(kObservations);
    messages.answer(desktop::vbYes);

    naming.DeleteModule();

    ASSERT_EQ(shown().size(), 1);
    const desktop::MessageRequest message = shown().first();
    EXPECT_EQ(message.prompt, QStringLiteral("Vous allez supprimer le module < Observations >") + kCrLf + kCrLf
                                  + QStringLiteral("Ce module est actuellement fonctionnel, il contient 3 "
                                                   "enregistrement(s)...")
                                  + kCrLf
                                  + QStringLiteral("La suppression de ce module entraînera la perte irrémédiable des "
                                                   "données et des liens associés")
                                  + kCrLf + kCrLf + QStringLiteral("Etes-vous certain de vouloir supprimer ce module ?"));
    EXPECT_EQ(message.style, desktop::vbYesNo + desktop::vbCritical);
    EXPECT_EQ(message.title, desktop::defaultTitle() + kModuleTitleSuffix);

    EXPECT_EQ(slotNames(), expected);
    // After the deletion, each slot's Index equals its position, and ColAddin maps each name to
    // that position.
    for (std::size_t i = 0; i < TabAddins.size(); ++i) {
        EXPECT_EQ(TabAddins[i].Index, qint16(i)) << TabAddins[i].NomModule.toStdString();
        EXPECT_EQ(ColAddin.Item(TabAddins[i].NomModule), qint16(i));
    }
    EXPECT_FALSE(ColAddin.Contains(kObservations));
    EXPECT_FALSE(fieldOf(kIndividus, QStringLiteral("ID Observations")));
    // The link field's node is removed before the module's own node.
    EXPECT_EQ(removedNodes, (QStringList{linkKey, kObservations}));
    EXPECT_EQ(nodeShows, 1);
    EXPECT_TRUE(state.ChangedModules.has_value());
    // The table and its records wait for the save.
    EXPECT_EQ(base()->TableDefs(kObservations).RecordCount(), 3);
}

TEST_F(NamingTest, DeletingAModuleWithoutTableSaysItHoldsNothingAndANoKeepsIt)
{
    // A user module with no table, for which the prompt says it holds nothing.
    addUserModule(QStringLiteral("Module"));
    const QStringList before = slotNames();
    select(QStringLiteral("Module"));
    // No keeps the module in the registry and the tree.
    messages.answer(desktop::vbNo);

    naming.DeleteModule();

    ASSERT_EQ(shown().size(), 1);
    const desktop::MessageRequest message = shown().first();
    EXPECT_EQ(message.prompt, QStringLiteral("Vous allez supprimer le module < Module >") + kCrLf + kCrLf
                                  + QStringLiteral("Ce module n'est actuellement pas fonctionnel et ne contient aucune "
                                                   "donnée...")
                                  + kCrLf + kCrLf + QStringLiteral("Etes-vous certain de vouloir supprimer ce module ?"));
    EXPECT_EQ(message.style, desktop::vbYesNo + desktop::vbExclamation);
    EXPECT_EQ(message.title, desktop::defaultTitle() + kModuleTitleSuffix);
    EXPECT_EQ(slotNames(), before);
    EXPECT_TRUE(removedNodes.isEmpty());
    EXPECT_FALSE(state.ChangedModules.has_value());
}

TEST_F(NamingTest, BuiltInAndPluginModulesAreNeverDeletedNorAsked)
{
    const QStringList before = slotNames();
    // Built-in modules, the Photos module and a name missing from the registry all return without
    // a question or a change.
    for (const QString& module : {kIndividus, QStringLiteral("Déterminations"), kRecoltes, QStringLiteral("Photos"),
                                  QStringLiteral("Absent")}) {
        select(module);
        naming.DeleteModule();
    }
    EXPECT_EQ(slotNames(), before);
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_FALSE(state.ChangedModules.has_value());
}

} // namespace
} // namespace structuretest
