// A descriptor renamed in a check list: the descriptor row and every stored value that
// holds it change together, even when the program is killed on the way.

#include <gtest/gtest.h>

#include <QMap>

#include "registry/descriptor_upkeep.h"
#include "registry_fixture.h"
#include "support/killed_writes.h"

namespace registrytest {
namespace {

// kEtats is used both as the table's name and as the object part of the descriptor property.
// kQualite is used both as the column's name and as the property's name, so the rename has to
// touch the rows and the property together.
const QString kEtats = QStringLiteral("Etats");
const QString kQualite = QStringLiteral("Qualité");

class DescriptorRename : public RegistryTest
{
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        // Qualité holds at most 24 characters of text. That fits the longest stored value,
        // "Mauvais;Correct", which has 15.
        makeTable(*base, kEtats,
                  {{QStringLiteral("ID Etats"), db::dbLong, 0, true}, {kQualite, db::dbText, 24},
                   {QStringLiteral("DateModify"), db::dbText, 30}});
        // This is the descriptor list before the rename. The state lambda reads this same row back
        // from [Propriétés], so a run where it still reads "Mauvais;Bon" next to records holding
        // "Correct" would show a half-done rename.
        SetProperty(kEtats, kQualite, QStringLiteral("Descripteur"), QStringLiteral("Mauvais;Bon"));
    }
};

// 1,500 records whose values hold "Bon" in three spellings and places.
TEST_F(DescriptorRename, AKilledRenameLeavesTheOldNameOrTheNewEverywhere)
{
    // The seed builds the base, open attaches to it, write performs the rename, and state turns a
    // base into comparable text. The 6 is passed through to KillRepeatedly as it stands.
    support::KillRepeatedly(
        {.seed =
             [&] {
                 // With i % 3, each of the 1,500 records takes one of these values in turn, so 500
                 // records hold each one. The last value puts "bon" in lower case and first in the
                 // list.
                 const QStringList values = {QStringLiteral("Bon"), QStringLiteral("Mauvais;Bon"), QStringLiteral("bon;Mauvais")};
                 // All 1,500 inserts sit in one transaction, so the seeded base is written as a
                 // whole before any kill.
                 base->BeginTrans();
                 auto rows = base->OpenRecordset(kEtats, db::dbOpenTable);
                 for (int i = 0; i < 1500; ++i) {
                     rows->AddNew();
                     rows->Fields(kQualite).setValue(values[i % 3]);
                     rows->Update();
                 }
                 rows->Close();
                 base->CommitTrans();
                 return folder.file(QStringLiteral("base.obx"));
             },
         .open = [&](const QString& path) { useBase(path); },
         .write =
             [] {
                 QString error;
                 // The error text is not checked; a run is judged only by the base that the state
                 // lambda reads afterwards.
                 registry::ReplaceCheckDescripteur(kEtats, kQualite, QStringLiteral("Bon"), QStringLiteral("Correct"),
                                                   true, QStringLiteral("Mauvais;Correct"), error);
             },
         .state =
             [&](const QString& path) {
                 const db::DatabasePtr copy = db::OpenDatabase(path);
                 QMap<QString, int> values;
                 auto rows = copy->OpenRecordset(QStringLiteral("SELECT [Qualité] FROM Etats"));
                 for (; !rows->IsEOF(); rows->MoveNext())
                     ++values[rows->Fields(0).Value().toString()];
                 rows->Close();
                 auto descriptor = copy->OpenRecordset(
                     QStringLiteral("SELECT [Value] FROM [Propriétés] WHERE [Objet]=\"Descripteur\" AND [Nom]=\"Qualité\""));
                 QString state = QStringLiteral("descriptors: ") + descriptor->Fields(0).Value().toString();
                 descriptor->Close();
                 copy->Close();
                 // Each line reads "value: count", for example "Bon: 500" for the untouched seed.
                 for (auto it = values.cbegin(); it != values.cend(); ++it)
                     state += QStringLiteral("\n%1: %2").arg(it.key()).arg(it.value());
                 return state;
             }},
        6);
}

} // namespace
} // namespace registrytest
