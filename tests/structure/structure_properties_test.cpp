// Writing the properties of modules and fields in the structure editor, the rules a
// module's own definition imposes, the record of changed modules and the type names.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "contract/field.h"
#include "contract/module_interface.h"
#include "editing/fields.h"
#include "registry/module_registry.h"
#include "registry/registry_accessors.h"
#include "structure/expression_references.h"
#include "structure/structure_properties.h"
#include "structure/structure_state.h"
#include "editor_base.h"

namespace structuretest {
namespace {

using structure::StructureProperties;

// The tests treat Récoltes as a module whose own object imposes properties, Observations as a user
// module whose fields carry cf_User, Individus as a built-in module and Photos as a module that
// select() finds inactive.
const QString kRecoltes = QStringLiteral("Récoltes");
const QString kObservations = QStringLiteral("Observations");
const QString kIndividus = QStringLiteral("Individus");
const QString kPhotos = QStringLiteral("Photos");

// Returns a reference into the global TabAddins, so whatever a test writes through it stays in the
// registry for the tests that follow unless it is put back.
AddinInfo& slotOf(const QString& module)
{
    const qint16 slot = ColAddin.Item(module);
    // An unknown module is recorded as a failure here. Its negative slot then becomes a huge
    // std::size_t, so at() throws std::out_of_range instead of reading past the vector.
    EXPECT_GE(slot, 0) << module.toStdString();
    return TabAddins.at(std::size_t(slot));
}

// Finds a field by its column name (champ), not by its caption, in the slot's own edition list.
// The pointer it returns is the registry's own item, so reads see the setter's writes in place.
std::shared_ptr<Cl_Edition> fieldOf(const QString& module, const QString& column)
{
    for (const auto& field : slotOf(module).TabEdit->items())
        if (field->champ() == column)
            return field;
    ADD_FAILURE() << "no field " << column.toStdString() << " in " << module.toStdString();
    // On a miss the caller gets a fresh default field rather than null. A reader closure then
    // compares against defaults and fails its expectation instead of crashing the run.
    return std::make_shared<Cl_Edition>();
}

// What the editor's window saw of the setter: redraws and the save button's states.
class PropertiesTest : public EditorBaseTest
{
protected:
    // Each call builds a new setter over the fixture's one state and fresh hooks. ChangedModules
    // and the current selection therefore carry over from one setter to the next within a test.
    StructureProperties properties() { return StructureProperties(state, hooks()); }

    // The hooks stand in for the window and count what the setter asks of it. The rename hook
    // accepts by writing the new name into the caller's variable; a hook that leaves the variable
    // alone is what the setter takes as a refusal.
    StructureProperties::Hooks hooks()
    {
        StructureProperties::Hooks h;
        h.refresh = [this] { ++refreshes; };
        h.enableSave = [this](bool enabled) { saveStates.append(enabled); };
        h.renameModule = [this](QString& module, QString& newName) {
            renames.append(module + QStringLiteral(" -> ") + newName);
            module = newName;
        };
        return h;
    }

    // Sets the selection the setter reads. ModuleInactive is computed from ModuleLockable here,
    // because the setter relies on the flag in the state and does not recompute it.
    void select(const QString& module, const QString& field = QString())
    {
        state.CurrentModule = module;
        state.CurrentField = field;
        state.ModuleInactive = ModuleLockable(module);
    }

    // Shared with every setter a test builds, so it is the one place to read what was recorded.
    structure::EditorState state;
    int refreshes = 0;
    // One entry per enableSave call, in call order, so repeated enables show as repeated trues.
    QList<bool> saveStates;
    QStringList renames;
};

// One write: where, what, how to read the property back apart from the setter, what it
// then holds, and whether the write counted (recorded, save enabled, pages redrawn).
struct WriteCase
{
    // The case's name doubles as the generated test name, so it must be a unique identifier.
    const char* name;
    QString module;
    QString field;
    QString key;
    Variant value;
    // Evaluated only after the write and going straight to the registry. The check does not depend
    // on the setter's own getter.
    std::function<Variant()> read;
    Variant expected;
    // True when the write must record the module, enable save once and redraw once. False when it
    // must do none of these.
    bool counts;
};

// Lets gtest print a failing parameter by its name instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& out, const WriteCase& c)
{
    return out << c.name;
}

// Captures by value and looks the field up at read time, so the read sees the field as it stands
// after the write. It reads only the bit in mask, giving true or false.
std::function<Variant()> flagOf(const QString& module, const QString& column, qint32 mask)
{
    return [=] { return Variant((fieldOf(module, column)->MenuFlags() & mask) != 0); };
}

// Reads the stored field flags in ChpEdition rather than MenuFlags. The answer is true exactly
// when cf_NotNull is clear.
std::function<Variant()> allowNullOf(const QString& module, const QString& column)
{
    return [=] { return Variant((fieldOf(module, column)->ChpEdition()->Flags & cf_NotNull) == 0); };
}

std::function<Variant()> slotValue(const QString& module, std::function<Variant(const AddinInfo&)> member)
{
    return [=] { return member(slotOf(module)); };
}

// Reads one member of the field's ChampEdition through the given accessor, at the time the closure
// runs.
std::function<Variant()> fieldValue(const QString& module, const QString& column,
                                    std::function<Variant(const ChampEdition&)> member)
{
    return [=] { return member(*fieldOf(module, column)->ChpEdition()); };
}

const Variant kYes(true);
const Variant kNo(false);

// For example, "UserModuleOneRecordPerIndividual" writes -1 and reads back true.
// "KeysCompareWithTheirLetterCase" shows "nomobjet" matching no key, so NomObjet keeps
// "Observations". "MissingFieldWritesNothing" checks that Note's empty description was not hit
// instead.
const WriteCase kWrites[] = {
    {"UserModuleRecordName", kObservations, {}, QStringLiteral("NomObjet"), Variant(QStringLiteral("Observation")),
     slotValue(kObservations, [](const AddinInfo& s) { return Variant(s.NomObjet); }), Variant(QStringLiteral("Observation")), true},
    {"SameRecordNameCountsForNothing", kObservations, {}, QStringLiteral("NomObjet"), Variant(QStringLiteral("Observations")),
     slotValue(kObservations, [](const AddinInfo& s) { return Variant(s.NomObjet); }), Variant(QStringLiteral("Observations")), false},
    {"TextsCompareWithTheirLetterCase", kObservations, {}, QStringLiteral("NomObjet"), Variant(QStringLiteral("observations")),
     slotValue(kObservations, [](const AddinInfo& s) { return Variant(s.NomObjet); }), Variant(QStringLiteral("observations")), true},
    {"DisplayExpression", kObservations, {}, QStringLiteral("ChampsLabel"), Variant(QStringLiteral("[Note]")),
     slotValue(kObservations, [](const AddinInfo& s) { return Variant(s.ChampsLabel); }), Variant(QStringLiteral("[Note]")), true},
    {"UserModuleOneRecordPerIndividual", kObservations, {}, QStringLiteral("IndividuUnique"), Variant(-1),
     slotValue(kObservations, [](const AddinInfo& s) { return Variant(s.IndividuUnique); }), kYes, true},
    {"ImposedOneRecordPerIndividualStays", kRecoltes, {}, QStringLiteral("IndividuUnique"), kNo,
     slotValue(kRecoltes, [](const AddinInfo& s) { return Variant(s.IndividuUnique); }), kYes, false},
    {"CombinationLeftOpenByTheModuleCanBeSet", kRecoltes, {}, QStringLiteral("IndividuMixteUnique"), kYes,
     slotValue(kRecoltes, [](const AddinInfo& s) { return Variant(s.IndividuMixteUnique); }), kYes, true},
    {"UserFieldRequired", kObservations, QStringLiteral("Note"), QStringLiteral("AllowNull"), kNo,
     allowNullOf(kObservations, QStringLiteral("Note")), kNo, true},
    {"AllowNullSameValue", kObservations, QStringLiteral("Note"), QStringLiteral("AllowNull"), kYes,
     allowNullOf(kObservations, QStringLiteral("Note")), kYes, false},
    {"BuiltInRequiredFieldStaysRequired", kIndividus, QStringLiteral("Dominance"), QStringLiteral("AllowNull"), kYes,
     allowNullOf(kIndividus, QStringLiteral("Dominance")), kNo, false},
    {"BuiltInOptionalFieldMadeRequired", kIndividus, QStringLiteral("Commentaire"), QStringLiteral("AllowNull"), kNo,
     allowNullOf(kIndividus, QStringLiteral("Commentaire")), kNo, true},
    {"ImposedRequiredFieldStaysRequired", kRecoltes, QStringLiteral("Numéro"), QStringLiteral("AllowNull"), kYes,
     allowNullOf(kRecoltes, QStringLiteral("Numéro")), kNo, false},
    {"ImposedUniqueValueStays", kRecoltes, QStringLiteral("Numéro"), QStringLiteral("ChampUnique"), kNo,
     flagOf(kRecoltes, QStringLiteral("Numéro"), cf_ChampUnique), kYes, false},
    {"UniqueValueOfAnAddedFieldCanGo", kRecoltes, QStringLiteral("Étiquette"), QStringLiteral("ChampUnique"), kNo,
     flagOf(kRecoltes, QStringLiteral("Étiquette"), cf_ChampUnique), kNo, true},
    {"UserFieldMadeUnique", kObservations, QStringLiteral("Note"), QStringLiteral("ChampUnique"), kYes,
     flagOf(kObservations, QStringLiteral("Note"), cf_ChampUnique), kYes, true},
    {"UniqueBitSetTwiceStaysSet", kRecoltes, QStringLiteral("Étiquette"), QStringLiteral("ChampUnique"), kYes,
     flagOf(kRecoltes, QStringLiteral("Étiquette"), cf_ChampUnique), kYes, false},
    {"ImposedCombinationStays", kRecoltes, QStringLiteral("Date récolte"), QStringLiteral("ChampMixteUnique"), kNo,
     flagOf(kRecoltes, QStringLiteral("Date récolte"), cf_ChampMixteUnique), kYes, false},
    {"FreeFieldOfAPluginJoinsTheCombination", kRecoltes, QStringLiteral("Remarque"), QStringLiteral("ChampMixteUnique"), kYes,
     flagOf(kRecoltes, QStringLiteral("Remarque"), cf_ChampMixteUnique), kYes, true},
    {"InterfaceLinkIsNeverImposed", kRecoltes, QStringLiteral("Numéro"), QStringLiteral("Interface"), kYes,
     flagOf(kRecoltes, QStringLiteral("Numéro"), cf_Interface), kYes, true},
    {"InterfaceLinkOfALinkField", kObservations, QStringLiteral("ID Récoltes"), QStringLiteral("Interface"), kYes,
     flagOf(kObservations, QStringLiteral("ID Récoltes"), cf_Interface), kYes, true},
    {"Description", kObservations, QStringLiteral("Note"), QStringLiteral("Txthelp"), Variant(QStringLiteral("Notes libres")),
     fieldValue(kObservations, QStringLiteral("Note"), [](const ChampEdition& f) { return Variant(f.Txthelp); }),
     Variant(QStringLiteral("Notes libres")), true},
    {"ImposedValidationRuleStays", kRecoltes, QStringLiteral("Numéro"), QStringLiteral("ValidationRule"), Variant(QString()),
     fieldValue(kRecoltes, QStringLiteral("Numéro"), [](const ChampEdition& f) { return Variant(f.ValidationRule); }),
     Variant(QStringLiteral("Like \"R*\"")), false},
    {"ValidationRuleOfAFreeField", kRecoltes, QStringLiteral("Remarque"), QStringLiteral("ValidationRule"),
     Variant(QStringLiteral("Len([Remarque])<50")),
     fieldValue(kRecoltes, QStringLiteral("Remarque"), [](const ChampEdition& f) { return Variant(f.ValidationRule); }),
     Variant(QStringLiteral("Len([Remarque])<50")), true},
    {"ValidationMessageIsNeverImposed", kRecoltes, QStringLiteral("Numéro"), QStringLiteral("ValidationTexte"),
     Variant(QStringLiteral("Numéro en R")),
     fieldValue(kRecoltes, QStringLiteral("Numéro"), [](const ChampEdition& f) { return Variant(f.ValidationTexte); }),
     Variant(QStringLiteral("Numéro en R")), true},
    {"FieldFoundByItsCaptionToo", kObservations, QStringLiteral("Récolte"), QStringLiteral("Txthelp"), Variant(QStringLiteral("Lien")),
     fieldValue(kObservations, QStringLiteral("ID Récoltes"), [](const ChampEdition& f) { return Variant(f.Txthelp); }),
     Variant(QStringLiteral("Lien")), true},
    {"AFieldNamedByANumberIsNoPosition", kObservations, QStringLiteral("1"), QStringLiteral("Txthelp"), Variant(QStringLiteral("Un")),
     fieldValue(kObservations, QStringLiteral("1"), [](const ChampEdition& f) { return Variant(f.Txthelp); }),
     Variant(QStringLiteral("Un")), true},
    {"KeysCompareWithTheirLetterCase", kObservations, {}, QStringLiteral("nomobjet"), Variant(QStringLiteral("Autre")),
     slotValue(kObservations, [](const AddinInfo& s) { return Variant(s.NomObjet); }), Variant(QStringLiteral("Observations")), false},
    {"TypeIsNotWrittenHere", kObservations, QStringLiteral("Note"), QStringLiteral("ctype"), Variant(int(ct_date)),
     fieldValue(kObservations, QStringLiteral("Note"), [](const ChampEdition& f) { return Variant(int(f.ctype)); }),
     Variant(int(ct_texte)), false},
    {"MissingFieldWritesNothing", kObservations, QStringLiteral("Absent"), QStringLiteral("Txthelp"), Variant(QStringLiteral("x")),
     fieldValue(kObservations, QStringLiteral("Note"), [](const ChampEdition& f) { return Variant(f.Txthelp); }),
     Variant(QString()), false},
    {"NoFieldSelectedWritesNothing", kObservations, {}, QStringLiteral("ChampUnique"), kYes,
     flagOf(kObservations, QStringLiteral("Note"), cf_ChampUnique), kNo, false},
};

// Combines the window-less fixture with one WriteCase per instance.
class WriteTest : public PropertiesTest, public ::testing::WithParamInterface<WriteCase>
{
};

TEST_P(WriteTest, WritesTheRegistryInPlaceAndRecordsTheModule)
{
    const WriteCase& c = GetParam();
    select(c.module, c.field);
    // Both stored values are taken before the write, so the end of the test can show the setter
    // changed only the in-memory registry and not the structure table.
    const QVariant storedFlags = storedValue(QStringLiteral("TabEdit"), c.module, c.field, QStringLiteral("Flags"));
    const QVariant storedName = storedValue(QStringLiteral("Addin"), c.module, c.module, QStringLiteral("NomObjet"));

    // A setter built here sees the selection select() just made.
    properties().SetStructureProperty(c.key, c.value);

    // The comparison is done on the text, so Variants of different types that hold the same value
    // agree. For example, a bool false read back and kNo both give "false".
    EXPECT_EQ(c.read().toString(), c.expected.toString());
    if (c.counts) {
        // A counted write records exactly the selected module, once, even though the write itself
        // names no module.
        EXPECT_EQ(state.ChangedModules, std::optional<QStringList>(QStringList{c.module}));
        EXPECT_EQ(saveStates, QList<bool>{true});
        EXPECT_EQ(refreshes, 1);
    } else {
        // No change leaves the record unset (nullopt), not merely empty.
        EXPECT_FALSE(state.ChangedModules.has_value());
        EXPECT_TRUE(saveStates.isEmpty());
        EXPECT_EQ(refreshes, 0);
    }
    // The structure table waits for the save.
    EXPECT_EQ(storedValue(QStringLiteral("TabEdit"), c.module, c.field, QStringLiteral("Flags")), storedFlags);
    EXPECT_EQ(storedValue(QStringLiteral("Addin"), c.module, c.module, QStringLiteral("NomObjet")), storedName);
}

// The generator names each instance after its case. Two cases with the same name would clash at
// registration.
INSTANTIATE_TEST_SUITE_P(Keys, WriteTest, ::testing::ValuesIn(kWrites),
                         [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// Each step writes one key and then checks the whole MenuFlags word, so any bit touched by mistake
// shows up. Trace: cf_User, then +ChampUnique, +ChampMixteUnique, +Interface, −ChampUnique,
// +NotNull for AllowNull false, −Interface, the same again, and −NotNull for AllowNull true.
TEST_F(PropertiesTest, FlagKeysTouchTheirOwnBitAlone)
{
    select(kObservations, QStringLiteral("Note"));
    const auto note = fieldOf(kObservations, QStringLiteral("Note"));
    // One setter serves all the steps, so any state it keeps between writes is exercised too.
    StructureProperties setter = properties();

    struct Step
    {
        QString key;
        bool value;
        qint32 flags;
    };
    const Step steps[] = {
        {QStringLiteral("ChampUnique"), true, cf_User | cf_ChampUnique},
        {QStringLiteral("ChampMixteUnique"), true, cf_User | cf_ChampUnique | cf_ChampMixteUnique},
        {QStringLiteral("Interface"), true, cf_User | cf_ChampUnique | cf_ChampMixteUnique | cf_Interface},
        {QStringLiteral("ChampUnique"), false, cf_User | cf_ChampMixteUnique | cf_Interface},
        {QStringLiteral("AllowNull"), false, cf_User | cf_ChampMixteUnique | cf_Interface | cf_NotNull},
        {QStringLiteral("Interface"), false, cf_User | cf_ChampMixteUnique | cf_NotNull},
        {QStringLiteral("Interface"), false, cf_User | cf_ChampMixteUnique | cf_NotNull},
        {QStringLiteral("AllowNull"), true, cf_User | cf_ChampMixteUnique},
    };
    for (const Step& step : steps) {
        setter.SetStructureProperty(step.key, Variant(step.value));
        // The step's key and value are streamed so a failure names the step; bools print as 1 or
        // 0.
        EXPECT_EQ(note->MenuFlags(), step.flags) << step.key.toStdString() << " " << step.value;
    }
    // The unchanged write of "Interface" redrew nothing.
    EXPECT_EQ(refreshes, int(std::size(steps)) - 1);
}

// A new caption changes only what is displayed. The column and the key stay, and the registry
// lookup by caption now finds the same object.
TEST_F(PropertiesTest, ACaptionRewritesTheReferencesThenKeepsKeyAndColumn)
{
    select(kObservations, QStringLiteral("Note"));
    const auto note = fieldOf(kObservations, QStringLiteral("Note"));
    const QString key = note->key();
    // The expression mixes a bare reference, one qualified by the module, one to another name
    // (Récolte.Numéro) and a longer name that contains "Note". Only whole references to the
    // renamed field may change.
    slotOf(kObservations).ChampsLabel = QStringLiteral("[Note] {[Observations.Note]} [Récolte.Numéro] [Notes]");

    properties().SetStructureProperty(QStringLiteral("Caption"), Variant(QStringLiteral("Remarques")));

    EXPECT_EQ(note->Caption(), QStringLiteral("Remarques"));
    EXPECT_EQ(note->champ(), QStringLiteral("Note"));
    EXPECT_EQ(note->key(), key);
    EXPECT_EQ(ModuleTabEdition(kObservations)->Item(QStringLiteral("Remarques")), note);
    // Expected result for the expression above: "[Note]" and "[Observations.Note]" are rewritten,
    // while "[Récolte.Numéro]" and "[Notes]" stay as written.
    EXPECT_EQ(slotOf(kObservations).ChampsLabel, QStringLiteral("[Remarques] {[Observations.Remarques]} [Récolte.Numéro] [Notes]"));
    EXPECT_EQ(state.ChangedModules, std::optional<QStringList>(QStringList{kObservations}));
    // The structure table still holds the old column name, because nothing is stored before a
    // save.
    EXPECT_EQ(storedValue(QStringLiteral("TabEdit"), kObservations, QStringLiteral("Note"), QStringLiteral("NomObjet")),
              QVariant(QStringLiteral("Note")));
}

// Writing the module's current name is no change and must not even call the rename hook. A new
// name goes through the hook, which then renames the current module in the state.
TEST_F(PropertiesTest, TheModuleNameGoesThroughTheRename)
{
    select(kObservations);
    StructureProperties setter = properties();

    setter.SetStructureProperty(QStringLiteral("NomModule"), Variant(kObservations));
    EXPECT_TRUE(renames.isEmpty());
    EXPECT_EQ(refreshes, 0);

    setter.SetStructureProperty(QStringLiteral("NomModule"), Variant(QStringLiteral("Relevés")));
    EXPECT_EQ(renames, QStringList{QStringLiteral("Observations -> Relevés")});
    EXPECT_EQ(state.CurrentModule, QStringLiteral("Relevés"));
    // The setter itself names nothing: the registry keeps the name until the rename does.
    EXPECT_EQ(slotOf(kObservations).NomModule, kObservations);
    // The record holds the name the module has after the rename, not the name it had before.
    EXPECT_EQ(state.ChangedModules, std::optional<QStringList>(QStringList{QStringLiteral("Relevés")}));
    EXPECT_EQ(refreshes, 1);
}

// A name the rename refuses is no change: nothing recorded, nothing redrawn.
TEST_F(PropertiesTest, ARefusedModuleNameRecordsNothing)
{
    // This hook sees the request but leaves the module variable as it was. The setter reads that
    // as a refusal, so nothing is recorded, saved or redrawn.
    select(kObservations);
    StructureProperties::Hooks refusing = hooks();
    refusing.renameModule = [this](QString& module, QString& newName) {
        renames.append(module + QStringLiteral(" -> ") + newName);
    };
    StructureProperties setter(state, refusing);
    setter.SetStructureProperty(QStringLiteral("NomModule"), Variant(QStringLiteral("Taxons")));
    EXPECT_EQ(renames, QStringList{QStringLiteral("Observations -> Taxons")});
    EXPECT_EQ(state.CurrentModule, kObservations);
    EXPECT_FALSE(setter.HasChanges());
    EXPECT_TRUE(saveStates.isEmpty());
    EXPECT_EQ(refreshes, 0);
}

// Writes to an inactive module still land in the registry and redraw the pages. They are neither
// recorded nor allowed to enable save, so they cannot reach a save.
TEST_F(PropertiesTest, AnInactiveModuleIsWrittenAndRedrawnButNotRecorded)
{
    select(kPhotos, QStringLiteral("Fichier"));
    ASSERT_TRUE(state.ModuleInactive);
    StructureProperties setter = properties();

    setter.SetStructureProperty(QStringLiteral("NomObjet"), Variant(QStringLiteral("Photo")));
    setter.SetStructureProperty(QStringLiteral("Txthelp"), Variant(QStringLiteral("Chemin de l'image")));

    EXPECT_EQ(slotOf(kPhotos).NomObjet, QStringLiteral("Photo"));
    EXPECT_EQ(fieldOf(kPhotos, QStringLiteral("Fichier"))->TextHelp(), QStringLiteral("Chemin de l'image"));
    // One redraw per write: the module-level NomObjet and the field-level Txthelp.
    EXPECT_EQ(refreshes, 2);
    EXPECT_FALSE(setter.HasChanges());
    EXPECT_TRUE(saveStates.isEmpty());
}

// Code 13 is the "one record per individual" row. Whether it is imposed comes from the module
// object (slot.Addin), even when the slot's copy of the flag says otherwise.
TEST_F(PropertiesTest, TheImposedTestFollowsTheModuleObjectNotTheSlot)
{
    select(kRecoltes);
    StructureProperties setter = properties();
    // Someone made the slot's copy disagree with the module object.
    slotOf(kRecoltes).IndividuUnique = false;

    EXPECT_TRUE(setter.GetStructureProperty(QString(), 13));
    // The write is refused as imposed, so the disagreeing slot copy stays false and no change is
    // recorded.
    setter.SetStructureProperty(QStringLiteral("IndividuUnique"), kYes);
    EXPECT_FALSE(slotOf(kRecoltes).IndividuUnique);
    EXPECT_FALSE(setter.HasChanges());

    // What the object leaves open goes both ways.
    setter.SetStructureProperty(QStringLiteral("IndividuMixteUnique"), kYes);
    // Both writes count because the value differs each time; that gives the two redraws checked
    // next.
    setter.SetStructureProperty(QStringLiteral("IndividuMixteUnique"), kNo);
    EXPECT_FALSE(slotOf(kRecoltes).IndividuMixteUnique);
    EXPECT_EQ(refreshes, 2);
}

// A module object that fails whatever it is asked.
class FailingModule : public cxAddin
{
public:
    // Two different exception types, a std::runtime_error and a plain int, so the setter must
    // catch more than std::exception.
    bool IndividuUnique() override { throw std::runtime_error("panne"); }
    bool IndividuMixteUnique() override { throw 3; }
};

// When the module object throws instead of answering, codes 13 and 14 count as not imposed. A
// write to the slot then goes through and is recorded like any free property.
TEST_F(PropertiesTest, AModuleObjectThatFailsToAnswerImposesNothing)
{
    select(kRecoltes);
    AddinInfo& slot = slotOf(kRecoltes);
    const std::shared_ptr<cxAddin> own = slot.Addin;
    slot.Addin = std::make_shared<FailingModule>();
    StructureProperties setter = properties();

    EXPECT_FALSE(setter.GetStructureProperty(QString(), 13));
    EXPECT_FALSE(setter.GetStructureProperty(QString(), 14));
    setter.SetStructureProperty(QStringLiteral("IndividuUnique"), kNo);
    EXPECT_FALSE(slot.IndividuUnique);
    EXPECT_TRUE(setter.HasChanges());
    // Puts the original object back into the global slot so later tests meet the real module.
    slot.Addin = own;
}

struct ImposedCase
{
    QString module;
    QString field;
    // Module codes are 10 to 14 and field codes 20 to 29. The sweep up to 30 also covers unused
    // codes, which must answer false.
    QList<qint32> imposed;  // the codes answered true; every other code from 0 to 30 false
};

TEST_F(PropertiesTest, ImposedPropertiesByModuleFieldAndCode)
{
    // For example, Numéro in Récoltes adds not-null (22), unique value (23) and validation rule
    // (28) to the module's 13. An empty field, a field the module does not define and an unknown
    // module impose only what the module itself imposes, or nothing at all.
    const ImposedCase cases[] = {
        {kRecoltes, QStringLiteral("Numéro"), {13, 22, 23, 28}},
        {kRecoltes, QStringLiteral("Date récolte"), {13, 24}},
        {kRecoltes, QStringLiteral("Date de récolte"), {13, 24}},  // the caption finds it too
        {kRecoltes, QStringLiteral("Remarque"), {13}},
        {kRecoltes, QStringLiteral("Étiquette"), {13}},  // added by the user
        {kRecoltes, QString(), {13}},
        {kRecoltes, QStringLiteral("0"), {13}},  // a name, not the position of "Numéro"
        {kIndividus, QStringLiteral("Dominance"), {22}},
        {kIndividus, QStringLiteral("Commentaire"), {}},
        {kIndividus, QStringLiteral("Taxon courant"), {}},
        {kObservations, QStringLiteral("Note"), {}},
        {kObservations, QStringLiteral("ID Récoltes"), {}},
        {kPhotos, QStringLiteral("Fichier"), {}},
        {QStringLiteral("Inconnu"), QStringLiteral("Numéro"), {}},
    };
    // select() runs before each setter is built, so the inactive flag and the current module match
    // the case.
    for (const ImposedCase& c : cases) {
        select(c.module);
        const StructureProperties setter = properties();
        // The field is passed by name on each call. The current field in the state plays no part
        // in this answer.
        for (qint32 code = 0; code <= 30; ++code)
            EXPECT_EQ(setter.GetStructureProperty(c.field, code), c.imposed.contains(code))
                << c.module.toStdString() << "." << c.field.toStdString() << " code " << code;
    }
}

// The record keeps each module once, in the order of first recording. Each active
// MarkChanged(true) enables save again, even for a module already recorded.
TEST_F(PropertiesTest, TheChangeRecordDrivesTheSaveButton)
{
    StructureProperties setter = properties();
    EXPECT_FALSE(setter.HasChanges());

    select(kObservations);
    setter.MarkChanged(true);
    setter.MarkChanged(true);
    state.CurrentModule = QStringLiteral("observations");  // the registry's keys ignore letter case
    setter.MarkChanged(true);
    select(kRecoltes);
    setter.MarkChanged(true);
    // Four calls for Observations, one of them in lower case, and one for Récoltes leave exactly
    // two entries.
    EXPECT_EQ(state.ChangedModules, std::optional<QStringList>(QStringList({kObservations, kRecoltes})));
    EXPECT_TRUE(setter.HasChanges());

    select(kPhotos);
    setter.MarkChanged(true);  // inactive: not recorded, the button left alone
    // Four active calls gave four enables; the call for the inactive Photos added none.
    EXPECT_EQ(saveStates, QList<bool>({true, true, true, true}));

    // Clearing drops the whole record back to unset and disables save.
    setter.MarkChanged(false);
    EXPECT_FALSE(state.ChangedModules.has_value());
    EXPECT_FALSE(setter.HasChanges());
    EXPECT_EQ(saveStates.last(), false);

    // An emptied record counts as none.
    state.ChangedModules.emplace();
    EXPECT_FALSE(setter.HasChanges());
}

// With default hooks there is no rename, refresh or save callback to call. Both writes must still
// complete, and the flag write must land and be recorded.
TEST_F(PropertiesTest, WithoutHooksTheSetterStillWrites)
{
    select(kObservations, QStringLiteral("Note"));
    StructureProperties setter(state);
    setter.SetStructureProperty(QStringLiteral("NomModule"), Variant(QStringLiteral("Autre")));
    setter.SetStructureProperty(QStringLiteral("ChampUnique"), kYes);
    EXPECT_NE(fieldOf(kObservations, QStringLiteral("Note"))->MenuFlags() & cf_ChampUnique, 0);
    EXPECT_TRUE(setter.HasChanges());
}

// Codes with no name (10, 16, 18, 19) and codes outside the table, negative or large, give an
// empty string. QMap::value yields the same empty string for them on the expected side.
TEST(TypeNameTest, EveryCodeHasItsNameOrNone)
{
    const QMap<qint32, QString> names = {
        {0, QStringLiteral("Label")},          {1, QStringLiteral("Longitude")},   {2, QStringLiteral("Latitude")},
        {3, QStringLiteral("Texte")},          {4, QStringLiteral("OuiNon")},      {5, QStringLiteral("Réel")},
        {6, QStringLiteral("Entier")},         {7, QStringLiteral("Date")},        {8, QStringLiteral("Image")},
        {9, QStringLiteral("TexteMémo")},      {11, QStringLiteral("ListeMultiple")}, {12, QStringLiteral("ListeSimple")},
        {13, QStringLiteral("Botaniste")},     {14, QStringLiteral("Localité")},   {15, QStringLiteral("Taxon")},
        {17, QStringLiteral("LienCourant")},
    };
    for (qint32 code : {-65536, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 255, 65536})
        EXPECT_EQ(StructureProperties::TexteFromcType(code), names.value(code)) << code;
}

TEST(PropertyRowsTest, KeysAndCodesFindTheirRow)
{
    // Every row is found by its own code, and by its key when it has one. A row with an empty key
    // is never returned by a key lookup.
    for (const structure::PropertyRow& row : structure::PropertyRows()) {
        EXPECT_EQ(structure::PropertyRowOfCode(row.code), &row);
        EXPECT_EQ(structure::PropertyRowOfKey(row.key), row.key.isEmpty() ? nullptr : &row) << row.code;
    }
    EXPECT_EQ(structure::PropertyRowOfCode(15), nullptr);
    // A caption is not a key, so a lookup by caption finds nothing.
    EXPECT_EQ(structure::PropertyRowOfKey(QStringLiteral("Valeur unique")), nullptr);
    EXPECT_EQ(structure::PropertyRowOfCode(22)->caption, QStringLiteral("Valeur nulle interdite"));
}

// The display expression after a field or module is renamed or deleted.
class ReferencesTest : public ::testing::Test
{
protected:
    // Swaps the global registry for a single Observations slot and rebuilds the name index, so
    // RenameReferences sees only this slot. TearDown swaps the original back and rebuilds the
    // index again.
    void SetUp() override
    {
        saved.swap(TabAddins);
        AddinInfo slot;
        slot.NomModule = kObservations;
        TabAddins.push_back(std::move(slot));
        RebuildColAddin();
    }
    void TearDown() override
    {
        saved.swap(TabAddins);
        RebuildColAddin();
    }
    std::vector<AddinInfo> saved;
};

TEST_F(ReferencesTest, RenamesAndDeletionsRewriteEveryReference)
{
    struct Case
    {
        QString expression;
        QString former;
        QString newName;
        QString rewritten;
    };
    // An empty expression is replaced by the module in brackets, under its new name after a module
    // rename. An empty new name deletes each matching reference and leaves the text around it, so
    // "[Note] {([Observations.Note])} [Date]" becomes " {()} [Date]". An empty former name changes
    // nothing.
    const Case cases[] = {
        {QStringLiteral("[Note] - [Note]"), QStringLiteral("Note"), QStringLiteral("Texte"), QStringLiteral("[Texte] - [Texte]")},
        {QStringLiteral("[Récolte.Numéro] {[Observations.Récolte.Date]}"), QStringLiteral("Récolte"), QStringLiteral("Part"),
         QStringLiteral("[Part.Numéro] {[Observations.Part.Date]}")},
        {QStringLiteral("[Observations.Note]"), QStringLiteral("Note"), QStringLiteral("Texte"), QStringLiteral("[Observations.Texte]")},
        {QStringLiteral("[note] [Notes] [Observations.Notes]"), QStringLiteral("Note"), QStringLiteral("Texte"),
         QStringLiteral("[note] [Notes] [Observations.Notes]")},
        {QString(), QStringLiteral("Note"), QStringLiteral("Texte"), QStringLiteral("[Observations]")},
        {QString(), kObservations, QStringLiteral("Relevés"), QStringLiteral("[Relevés]")},
        {QStringLiteral("[Note] {([Observations.Note])} [Date]"), QStringLiteral("Note"), QString(), QStringLiteral(" {()} [Date]")},
        {QStringLiteral("[Date] {[observations.récolte.Numéro]} [Récolte]"), QStringLiteral("Récolte"), QString(),
         QStringLiteral("[Date] {} ")},
        {QStringLiteral("[Note]"), QString(), QStringLiteral("Texte"), QStringLiteral("[Note]")},
    };
    // The expression is set afresh before each case, so no rewrite carries into the next one.
    for (const Case& c : cases) {
        TabAddins[0].ChampsLabel = c.expression;
        structure::RenameReferences(kObservations, c.former, c.newName);
        EXPECT_EQ(TabAddins[0].ChampsLabel, c.rewritten) << c.expression.toStdString() << " / " << c.former.toStdString();
    }
    // For a module the registry does not know, the expression from the last case, "[Note]", stays
    // as it is.
    structure::RenameReferences(QStringLiteral("Inconnu"), QStringLiteral("Note"), QStringLiteral("Texte"));
    EXPECT_EQ(TabAddins[0].ChampsLabel, QStringLiteral("[Note]"));
}

} // namespace
} // namespace structuretest
