// Record tabs written into a base opened by the program: the failures of the module
// record writer, each with its text and source and nothing left pending, the writes
// that go through, the shared models' tabs, the fresh tabs for the field editors and
// the descriptor lists built from a column's values.

#include <gtest/gtest.h>

#include "common/text_helpers.h"
#include "editing/fields.h"
#include "registry/module_record_save.h"
#include "taxonomy/taxon_model.h"
#include "registry/properties.h"
#include "session/shared_models.h"
#include "collectors/collector_model.h"
#include "record_fixture.h"

namespace registrytest {
namespace {

const QString kIndividus = QStringLiteral("Individus");
const QString kReleves = QStringLiteral("Relevés");
const QString kObservations = QStringLiteral("Observations");
// The same text is reported for a field whose column is missing and for a refusal by the module;
// only the source differs. It ends with a space.
const QString kWriteRefused =
    QStringLiteral("Erreur d'écriture: L'enregistrement n'est pas valide. Impossible d'écrire les données dans la base ");

// A tab of the module's fields as the field editors get it, for a record and individual,
// with a value in every field that requires one.
std::shared_ptr<Cl_Editions> tabOf(const QString& module, qint32 id, qint32 individu)
{
    // Mode 3 gives a tab with every column of the module's registry tab and no field hidden, as
    // FreshTabsForEachEditMode shows.
    std::shared_ptr<Cl_Editions> tab = RefreshTabEditions(module, 3);
    // A module name the registry does not know, even one differing only in case, gives no tab.
    if (!tab)
        return tab;
    tab->IDItem = id;
    tab->IDIndividu = individu;
    for (const auto& field : tab->items()) {
        // Fills only the fields that must not be null and are empty: 1 for a number field, "x" for
        // any other.
        if (!field->AllowNull() && field->value().isNull())
            field->setValue(field->IsNombre() ? Variant(1) : Variant(QStringLiteral("x")));
    }
    return tab;
}

class ModuleRecordSave : public RecordTest
{
public:
    // A failed save: its failure record, the tab's identifiers kept, no row pending and
    // no row added.
    void expectFailure(Cl_Editions& tab, const QString& source, const QString& text)
    {
        const QString module = tab.NomModule;
        // The row count is taken before the save. A module outside the registry has no table to
        // count, so 0 stands in.
        const qint64 rows = ModuleExists(module) ? rowCount(module) : 0;
        const qint32 id = tab.IDItem;
        const qint32 individu = tab.IDIndividu;
        const registry::SaveResult result = SaveModuleRecord(tab);
        EXPECT_FALSE(result);
        // Every refusal checked here carries the same error number, 34901. The source is the
        // position of the field at fault, or -1 when no field is.
        EXPECT_EQ(result.failure.number, 34901);
        EXPECT_EQ(result.failure.source, source);
        EXPECT_EQ(result.failure.description, text);
        EXPECT_EQ(tab.IDItem, id);
        EXPECT_EQ(tab.IDIndividu, individu);
        // A refusal must leave no edit begun on the module's recordset and no new row.
        if (ModuleExists(module)) {
            EXPECT_EQ(ModuleRecordset(module)->EditMode(), db::dbEditNone);
            EXPECT_EQ(rowCount(module), rows);
        }
    }
};

TEST_F(ModuleRecordSave, EachRefusalHasItsTextAndSourceAndLeavesNothingBegun)
{
    const qint32 individu = addRow(kIndividus);
    // A locked Observations row of a stored individual, for the locked-record case below.
    const qint32 locked = addRow(kObservations, {{QStringLiteral("ID Individus"), individu}, {QStringLiteral("Locked"), true}});

    {
        SCOPED_TRACE("an invalid field at position 2");
        Cl_Editions tab;
        tab.NomModule = kObservations;
        for (const char* caption : {"Remarque", "Note", "Obligatoire"})
            tab.Add(QString::fromUtf8(caption), ct_texte, QStringLiteral("x"), QString(), QString::fromUtf8(caption));
        // The third field is made non-nullable and then emptied, so the save stops at position 2.
        tab.Item(2)->setAllowNull(false);
        // The null is set on the edit control itself, which is what the save checks.
        tab.Item(2)->ChpEdition()->setValue(Variant::null());
        expectFailure(tab, QStringLiteral("2"), QStringLiteral("Valeur Nulle non autorisée pour ce champ"));
        EXPECT_EQ(tab.Item(2)->TextError(), QStringLiteral("Valeur Nulle non autorisée pour ce champ"));
    }
    {
        SCOPED_TRACE("a refused entry at position 1, whether Null is allowed or not");
        Cl_Editions tab;
        tab.NomModule = kObservations;
        tab.Add(QStringLiteral("Remarque"), ct_texte, QStringLiteral("x"), QString(), QStringLiteral("Remarque"));
        // A double field whose text entry is refused at position 1, even though it was created
        // with a missing value.
        tab.Add(QStringLiteral("Altitude"), ct_double, Variant::missing(), QString(), QStringLiteral("Altitude"));
        tab.Item(1)->setValue(Variant(QStringLiteral("deux mille")));
        expectFailure(tab, QStringLiteral("1"), QStringLiteral("La valeur n'est pas un nombre"));
        EXPECT_EQ(tab.Item(1)->TextError(), QStringLiteral("La valeur n'est pas un nombre"));
    }
    {
        SCOPED_TRACE("a module outside the registry");
        Cl_Editions tab;
        // Module names are matched with their case: observations is not Observations.
        tab.NomModule = QStringLiteral("observations");
        expectFailure(tab, QStringLiteral("-1"), QStringLiteral("Erreur Système: ce n'est pas un module sauvegardable"));
    }
    {
        SCOPED_TRACE("a locked record");
        auto tab = tabOf(kObservations, locked, individu);
        tab->Item(QStringLiteral("Remarque"))->setValue(QStringLiteral("changée"));
        expectFailure(*tab, QStringLiteral("-1"), QStringLiteral("Erreur d'accès: l'enregistrement est actuellement verrouillé"));
        // The locked row is not touched; its Remarque is still null.
        EXPECT_TRUE(valueOf(kObservations, locked, QStringLiteral("Remarque")).isNull());
    }
    {
        SCOPED_TRACE("a field whose column the table lacks");
        auto tab = tabOf(kObservations, 0, individu);
        tab->Add(QStringLiteral("Absente"), ct_texte, QStringLiteral("x"), QString(), QStringLiteral("Absente"));
        // The added field is the last one, so the source is Count() - 1.
        expectFailure(*tab, QString::number(tab->Count() - 1), kWriteRefused);
    }
    {
        SCOPED_TRACE("the module refuses, naming a field or not");
        auto module = replaceModuleObject(kReleves);
        module->refuse = true;
        // The source reported follows the field the module names: 1 first, then -1.
        for (qint16 field : {qint16(1), qint16(-1)}) {
            module->refusedField = field;
            auto tab = tabOf(kReleves, 0, individu);
            expectFailure(*tab, QString::number(field), kWriteRefused);
        }
        // Steps are written step:record:individual. Each attempt reaches step 3 with record 0 and
        // never step 4, so the module refused before the write.
        EXPECT_EQ(module->steps, (QStringList{QStringLiteral("3:0:%1").arg(individu), QStringLiteral("3:0:%1").arg(individu)}));
    }
}

TEST_F(ModuleRecordSave, ARuleRefusalIsToldOnceWithoutARetryAndFailsWithTheServerText)
{
    // A second relevé of the same individual on the same day breaks the module's rule: no
    // lock, so nothing to retry.
    const qint32 individu = addRow(kIndividus);
    auto first = tabOf(kReleves, 0, individu);
    // The first relevé of that individual on that date is saved, so the second one on the same
    // date breaks the module's rule.
    first->Item(QStringLiteral("Date relevé"))->setValue(QStringLiteral("01/05/2026"));
    ASSERT_TRUE(SaveModuleRecord(*first));
    auto tab = tabOf(kReleves, 0, individu);
    tab->Item(QStringLiteral("Date relevé"))->setValue(QStringLiteral("01/05/2026"));
    support::ScriptedMessages messages;
    messages.answer(desktop::vbOK);
    expectFailure(*tab, QStringLiteral("-1"),
                  QStringLiteral("Erreur d'écriture: La sauvegarde a échoué ! Le serveur a bloqué la transaction"));
    // The user is told once, and the one scripted OK answer is all that is used.
    EXPECT_EQ(messages.messages().size(), 1);
}

TEST_F(ModuleRecordSave, AModuleWithoutItsLibraryTakesNewRecordsOnly)
{
    const qint32 individu = addRow(kIndividus);
    const qint32 stored = addRow(QStringLiteral("Essais"), {{QStringLiteral("ID Individus"), individu}});
    // The fixture reopens the base without the Essais library; a stored row already exists at that
    // point.
    reopenWithoutEssais();
    auto edit = tabOf(QStringLiteral("Essais"), stored, individu);
    // Editing a stored record of that module is refused as a locked module.
    expectFailure(*edit, QStringLiteral("-1"), QStringLiteral("Erreur d'accès: le Module est actuellement verrouillé"));

    const qint32 other = addRow(kIndividus);
    auto added = tabOf(QStringLiteral("Essais"), 0, other);
    ASSERT_TRUE(SaveModuleRecord(*added));
    // A new record is still accepted and gets an identifier above the stored one, tied to its
    // individual.
    EXPECT_GT(added->IDItem, stored);
    EXPECT_EQ(valueOf(QStringLiteral("Essais"), added->IDItem, QStringLiteral("ID Individus")).toInt(), other);
}

TEST_F(ModuleRecordSave, NewAndStoredRecordsAreWrittenAndTheModuleTold)
{
    const qint32 individu = addRow(kIndividus);
    auto module = replaceModuleObject(kReleves);

    auto tab = tabOf(kReleves, 0, individu);
    tab->Item(QStringLiteral("Surface"))->setValue(12.5);
    ASSERT_TRUE(SaveModuleRecord(*tab));
    // A new record gets its identifier from the write, and the tab keeps it for the next save.
    const qint32 id = tab->IDItem;
    ASSERT_GT(id, 0);
    EXPECT_EQ(tab->IDIndividu, individu);
    EXPECT_EQ(valueOf(kReleves, id, QStringLiteral("Surface")).toDouble(), 12.5);
    EXPECT_EQ(valueOf(kReleves, id, QStringLiteral("ID Individus")).toInt(), individu);
    // DateCreate is filled by the save itself, since the tab never set it.
    EXPECT_FALSE(valueOf(kReleves, id, QStringLiteral("DateCreate")).toString().isEmpty());
    // The module's record field reads the new identifier, so its recordset is left on the new row.
    EXPECT_EQ(RecordFieldValue(kReleves).toLong(), id);

    tab->Item(QStringLiteral("Surface"))->setValue(20.0);
    ASSERT_TRUE(SaveModuleRecord(*tab));
    EXPECT_EQ(tab->IDItem, id);
    EXPECT_EQ(valueOf(kReleves, id, QStringLiteral("Surface")).toDouble(), 20.0);
    // The second save updates the same row instead of adding one.
    EXPECT_EQ(rowCount(kReleves), 1);
    // For each save, step 3 gets the record as it was before the write (0 for the new one), and
    // step 4 gets the written identifier.
    EXPECT_EQ(module->steps, (QStringList{QStringLiteral("3:0:%1").arg(individu), QStringLiteral("4:%1:%2").arg(id).arg(individu),
                                          QStringLiteral("3:%1:%2").arg(id).arg(individu),
                                          QStringLiteral("4:%1:%2").arg(id).arg(individu)}));
}

// A record deleted by someone else meanwhile comes back as a new row, and the tab takes
// that row's identifier, not the one of the record the recordset stood on.
TEST_F(ModuleRecordSave, AStoredRecordDeletedMeanwhileIsWrittenAsANewRow)
{
    const qint32 individu = addRow(kIndividus);
    const qint32 gone = addRow(kObservations, {{QStringLiteral("ID Individus"), individu}});
    const qint32 kept = addRow(kObservations, {{QStringLiteral("ID Individus"), individu}, {QStringLiteral("Remarque"), QStringLiteral("intacte")}});
    // Leaves the recordset on the kept row before the edited row disappears.
    ASSERT_TRUE(SeekRecord(kObservations, kept));
    base->Execute(QStringLiteral("DELETE FROM [Observations] WHERE [ID Observations]=%1").arg(gone));

    auto tab = tabOf(kObservations, gone, individu);
    tab->Item(QStringLiteral("Remarque"))->setValue(QStringLiteral("revenue"));
    ASSERT_TRUE(SaveModuleRecord(*tab));
    // The row comes back with a new identifier above kept, and the kept row is untouched.
    EXPECT_GT(tab->IDItem, kept);
    EXPECT_EQ(valueOf(kObservations, tab->IDItem, QStringLiteral("Remarque")).toString(), QStringLiteral("revenue"));
    EXPECT_EQ(valueOf(kObservations, kept, QStringLiteral("Remarque")).toString(), QStringLiteral("intacte"));
    EXPECT_EQ(rowCount(kObservations), 2);
}

// The module object shares the recordset and may move it while asked before the write:
// the stored record is still the one edited.
TEST_F(ModuleRecordSave, AStoredRecordIsWrittenWhereverTheModuleMovedTheRecordset)
{
    const qint32 individu = addRow(kIndividus);
    const qint32 first = addRow(kReleves, {{QStringLiteral("ID Individus"), individu}, {QStringLiteral("Surface"), 1.0}});
    const qint32 second = addRow(kReleves, {{QStringLiteral("ID Individus"), individu}, {QStringLiteral("Surface"), 2.0}});
    auto module = replaceModuleObject(kReleves);
    for (const bool moves : {false, true}) {
        SCOPED_TRACE(moves ? "moved to the first record" : "left where the lock check put it");
        // On the second pass the module moves the recordset to the first row during step 3. The
        // second row is still the one written, and the first keeps 1.0.
        module->atStep3 = [&] {
            if (moves)
                ModuleRecordset(kReleves)->MoveFirst();
        };
        auto tab = tabOf(kReleves, second, individu);
        // The two passes use different values so that each write can be told from the other.
        tab->Item(QStringLiteral("Surface"))->setValue(moves ? 30.0 : 20.0);
        ASSERT_TRUE(SaveModuleRecord(*tab));
        EXPECT_EQ(tab->IDItem, second);
        EXPECT_EQ(valueOf(kReleves, second, QStringLiteral("Surface")).toDouble(), moves ? 30.0 : 20.0);
        EXPECT_EQ(valueOf(kReleves, first, QStringLiteral("Surface")).toDouble(), 1.0);
        EXPECT_EQ(rowCount(kReleves), 2);
    }
}

TEST_F(ModuleRecordSave, AnIndividualIsItsOwnIndividual)
{
    // The individual 777 passed in is not kept: an individual's IDIndividu becomes its own new
    // identifier.
    auto tab = tabOf(kIndividus, 0, 777);
    ASSERT_TRUE(SaveModuleRecord(*tab));
    EXPECT_GT(tab->IDItem, 0);
    EXPECT_EQ(tab->IDIndividu, tab->IDItem);
    EXPECT_EQ(valueOf(kIndividus, tab->IDItem, QStringLiteral("ID Individus")).toInt(), tab->IDItem);
}

// The module refuses at its step: nothing is written, the tab keeps its identifier.
TEST_F(ModuleRecordSave, ARefusalKeepsTheStoredRecordAsItWas)
{
    const qint32 individu = addRow(kIndividus);
    const qint32 id = addRow(kReleves, {{QStringLiteral("ID Individus"), individu}, {QStringLiteral("Surface"), 3.0}});
    auto module = replaceModuleObject(kReleves);
    module->refuse = true;
    auto tab = tabOf(kReleves, id, individu);
    tab->Item(QStringLiteral("Surface"))->setValue(99.0);
    // SaveEdition reports the refusal. The tab keeps its identifier and its changed mark, and the
    // row keeps 3.0.
    EXPECT_FALSE(SaveEdition(*tab));
    EXPECT_EQ(tab->IDItem, id);
    EXPECT_TRUE(tab->Changed());
    EXPECT_EQ(valueOf(kReleves, id, QStringLiteral("Surface")).toDouble(), 3.0);
    EXPECT_EQ(ModuleRecordset(kReleves)->EditMode(), db::dbEditNone);
}

TEST_F(ModuleRecordSave, SaveEditionRoutesByModuleNameAndClearsTheChangedMarks)
{
    Cl_Editions blank;
    blank.NomModule = QStringLiteral("  ");
    // A name of spaces only is routed nowhere and fails.
    EXPECT_FALSE(SaveEdition(blank));

    auto tab = tabOf(kObservations, 0, addRow(kIndividus));
    tab->Item(QStringLiteral("Remarque"))->setValue(QStringLiteral("vue"));
    ASSERT_TRUE(tab->Changed());
    ASSERT_TRUE(SaveEdition(*tab));
    // A successful save clears the changed marks.
    EXPECT_FALSE(tab->Changed());

    // A collector's tab goes to the collectors' model.
    Cl_Editions collector;
    collector.ModeEdit = 1;
    BaseContext::current().sharedModels()->SharedCollecteur().FillTabEdit(collector);
    // The module name Botanistes sends the tab to the collectors' model, which writes to the
    // Collecteurs table and its Collecteur column.
    collector.NomModule = QStringLiteral("Botanistes");
    collector.Item(QStringLiteral("Nom"))->setValue(QStringLiteral("Lamarck"));
    collector.Item(QStringLiteral("Initiales"))->setValue(QStringLiteral("JBL"));
    ASSERT_TRUE(SaveEdition(collector));
    EXPECT_GT(collector.IDItem, 0);
    EXPECT_EQ(valueOf(QStringLiteral("Collecteurs"), collector.IDItem, QStringLiteral("Collecteur")).toString(),
              QStringLiteral("Lamarck"));
    EXPECT_FALSE(collector.Changed());

    // An entry a field refused stops a shared model's save with its reason: nothing written.
    Cl_Editions refused;
    refused.ModeEdit = 1;
    BaseContext::current().sharedModels()->SharedCollecteur().FillTabEdit(refused);
    refused.NomModule = QStringLiteral("Botanistes");
    refused.Item(QStringLiteral("Nom"))->setValue(QStringLiteral("Jussieu"));
    // An added double field receives text, so the save stops at its position before anything is
    // written.
    refused.Add(QStringLiteral("Altitude"), ct_double);
    const int altitude = refused.Count() - 1;
    refused.Item(altitude)->setValue(QStringLiteral("deux mille"));
    const registry::SaveResult refusal = SaveEdition(refused);
    EXPECT_FALSE(refusal);
    EXPECT_EQ(refusal.failure.source, QString::number(altitude));
    EXPECT_EQ(refusal.failure.description, QStringLiteral("La valeur n'est pas un nombre"));
    // IDItem stays 0, and no Jussieu row exists afterwards.
    EXPECT_EQ(refused.IDItem, 0);
    EXPECT_TRUE(refused.Changed());
    EXPECT_TRUE(MainDB()->OpenRecordset(QStringLiteral("SELECT * FROM Collecteurs WHERE Collecteur='Jussieu'"))->IsEOF());

    // A taxon's tab goes to the taxa's model.
    Cl_Editions taxon;
    taxon.ModeEdit = 1;
    BaseContext::current().sharedModels()->SharedTaxon().FillTabEdit(taxon);
    taxon.NomModule = QStringLiteral("Taxons");
    taxon.Item(QStringLiteral("Nom Complet"))->setValue(QStringLiteral("fagaceae"));
    ASSERT_TRUE(SaveEdition(taxon));
    // The taxa's model stores the name with a capital first letter: fagaceae becomes Fagaceae.
    EXPECT_EQ(valueOf(QStringLiteral("Taxons"), taxon.IDItem, QStringLiteral("Nom Complet")).toString(),
              QStringLiteral("Fagaceae"));

    // Localities are not written from a tab yet, and a tab without a taxon's name is no
    // taxon; the models give no reason, and the refusal above is not theirs.
    for (const char* name : {"Localités", "Taxons"}) {
        Cl_Editions shared;
        shared.NomModule = QString::fromUtf8(name);
        shared.Add(QStringLiteral("Nom"), ct_texte, QStringLiteral("x"), QString(), QStringLiteral("Nom"));
        shared.Item(0)->setValue(QStringLiteral("y"));
        const registry::SaveResult result = SaveEdition(shared);
        EXPECT_FALSE(result) << name;
        // These refusals come with an empty description, unlike the field refusal above.
        EXPECT_TRUE(result.failure.description.isEmpty()) << name;
        EXPECT_TRUE(shared.Changed()) << name;
    }
}

TEST_F(ModuleRecordSave, FreshTabsForEachEditMode)
{
    // An unknown module, or a name that differs only in case, gives no tab.
    EXPECT_FALSE(RefreshTabEditions(QStringLiteral("Inconnus"), 3));
    EXPECT_FALSE(RefreshTabEditions(QStringLiteral("observations"), 3));

    const auto columns = [](const Cl_Editions& tab) {
        QStringList names;
        for (const auto& field : tab.items())
            names << field->champ();
        return names;
    };
    // The registry's tab gives the full list of columns to compare against.
    const std::shared_ptr<Cl_Editions> registryTab = ModuleTabEdition(kReleves);
    ASSERT_TRUE(registryTab);
    const QStringList all = columns(*registryTab);

    for (qint16 mode : {qint16(1), qint16(2), qint16(3), qint16(4)}) {
        SCOPED_TRACE(mode);
        const std::shared_ptr<Cl_Editions> tab = RefreshTabEditions(kReleves, mode);
        ASSERT_TRUE(tab);
        EXPECT_EQ(tab->ModeEdit, mode);
        EXPECT_EQ(tab->NomModule, kReleves);
        EXPECT_FALSE(tab->Changed());
        for (const auto& field : tab->items()) {
            // Hidden means any of menu flags 4, 8 or 16 is set. Only mode 2 sets them, and it sets
            // them on every field.
            const bool hidden = FlagSet(4 | 8 | 16, field->MenuFlags());
            EXPECT_EQ(hidden, mode == 2) << field->champ().toStdString();
            if (mode == 1) {
                // Mode 1 tabs start with every value null.
                EXPECT_TRUE(field->value().isNull());
            }
            if (mode == 4) {
                // Mode 4 tabs leave out unique fields and link lists.
                EXPECT_FALSE(FlagSet(cf_ChampUnique, field->MenuFlags()) || field->ctype() == ct_lsliens);
            }
        }
        if (mode == 2 || mode == 3) {
            // Modes 2 and 3 keep every column of the registry's tab, in the same order.
            EXPECT_EQ(columns(*tab), all);
        }
    }
}

TEST_F(ModuleRecordSave, DescriptorListsGatherTheDistinctValuesOfAColumn)
{
    for (const QVariant& value : {QVariant(QStringLiteral("a;b")), QVariant(QStringLiteral("B; c")), QVariant()})
        addRow(kObservations, {{QStringLiteral("Remarque"), value}});
    // The values are split on ';' and trimmed, and duplicates differing only in case count once.
    // So "a;b", "B; c" and a null give "a;b;c".
    ConvertDescripteurs(kObservations, QStringLiteral("Remarque"));
    EXPECT_EQ(GetProperty(kObservations, QStringLiteral("Remarque"), QStringLiteral("Descripteur")), QStringLiteral("a;b;c"));

    // A column without values leaves the list as it is; a missing table gives none.
    base->Execute(QStringLiteral("UPDATE [Observations] SET [Remarque]=Null"));
    ConvertDescripteurs(kObservations, QStringLiteral("Remarque"));
    ConvertDescripteurs(QStringLiteral("Inconnus"), QStringLiteral("Remarque"));
    EXPECT_EQ(GetProperty(kObservations, QStringLiteral("Remarque"), QStringLiteral("Descripteur")), QStringLiteral("a;b;c"));
    EXPECT_EQ(GetProperty(QStringLiteral("Inconnus"), QStringLiteral("Remarque"), QStringLiteral("Descripteur")), QString());
}

// The import reads a module's list columns in one pass: each list is the one its column
// alone gives, and a column the table lacks gives none without stopping the others.
TEST_F(ModuleRecordSave, DescriptorListsOfSeveralColumnsAreThoseOfEachColumnAlone)
{
    const QString remarque = QStringLiteral("Remarque");
    const QString parent = QStringLiteral("KeyParent");
    addRow(kObservations, {{remarque, QStringLiteral("a;b")}, {parent, QStringLiteral("x")}});
    addRow(kObservations, {{remarque, QStringLiteral("B; c")}, {parent, QStringLiteral("y;X")}});
    // One list per asked column, in the order asked: a repeated column gives its list again, and a
    // missing column gives an empty string without stopping the others.
    EXPECT_EQ(DescriptorLists(kObservations, {remarque, QStringLiteral("Absente"), parent, remarque}),
              QStringList({QStringLiteral("a;b;c"), QString(), QStringLiteral("x;y"), QStringLiteral("a;b;c")}));
    // An unknown table gives an empty list for each asked column.
    EXPECT_EQ(DescriptorLists(QStringLiteral("Inconnus"), {remarque, parent}), QStringList({QString(), QString()}));
}

} // namespace
} // namespace registrytest
