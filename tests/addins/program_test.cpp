// The program as it starts: a new base opened by the main window through the start-up
// wiring, with the add-ins folder beside the program, connects the three plug-in
// modules, makes their tables and shows them.
#include <QDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "editing/field.h"
#include "editing/fields.h"
#include "mainwindow/main_window.h"
#include "mainwindow/program_wiring.h"
#include "platform/db/database.h"
#include "registry/host_services.h"
#include "registry/module_loading.h"
#include "registry/module_registry.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "widgets/tree_helpers.h"

namespace addinstest {
namespace {

struct ExpectedIndex
{
    const char* name;
    std::vector<const char*> fields;
    bool primary;
};

struct ExpectedModule
{
    const char* name;
    const char* connection;
    const char* version;
    std::vector<const char*> columns;
    std::vector<ExpectedIndex> indexes;
};

TEST(PluginsInTheProgram, ANewBaseConnectsTheThreeModulesAndMakesTheirTables)
{
    support::TempFolder folder;
    support::ScopedEnvironment config("OMBREL_CONFIG_DIR", folder.path());
    const QString path = folder.file(QStringLiteral("Flore.obx"));
    db::CreateDatabase(path)->Close();
    // The folder the program looks in is the build's own.
    ASSERT_EQ(QDir(AddinsFolder()).canonicalPath(), QDir(QStringLiteral(OMBREL_ADDINS_DIR)).canonicalPath());

    ProgramWiring wiring;
    MDIForm1 window;
    wiring.setDialogOwner(&window);
    window.BaseFile = path;
    ASSERT_TRUE(window.LoadDataBase());

    const std::vector<ExpectedModule> modules = {
        {"Images", "Vistrel", "2.0.9",
         {"ID Images", "ID Individus", "KeyParent", "Nom de Fichier", "Date Photo", "ID Photographe", "Qualité", "Contenu",
          "Commentaire", "DateCreate", "DateModify", "Locked"},
         {{"PrimaryKey", {"ID Images"}, true}, {"Nom de Fichier", {"Nom de Fichier"}, false}}},
        {"Herbiers", "Sorbanel", "2.0.8",
         {"ID Herbiers", "ID Individus", "KeyParent", "ID Récolteur", "Référence", "Qualif", "Date Récolte", "NbParts", "Etat",
          "Notes Ecologie", "Notes diverses", "Etiquette", "Duplicatas", "Contenu", "Commentaire", "DateCreate", "DateModify",
          "Locked"},
         {{"PrimaryKey", {"ID Herbiers"}, true}, {"MixUnique", {"ID Récolteur", "Référence", "Qualif"}, false}}},
        {"Inventaires", "Parcelor", "2.0.12",
         {"ID Inventaires", "ID Individus", "KeyParent", "ID Parcelle", "X", "Y", "Z", "Identifiant", "ID Observateur",
          "Date Inventaire", "DateCreate", "DateModify", "Locked"},
         {{"PrimaryKey", {"ID Inventaires"}, true}}},
    };
    const auto base = MainDB();
    ASSERT_TRUE(base);
    for (const ExpectedModule& module : modules) {
        const QString name = QString::fromUtf8(module.name);
        SCOPED_TRACE(module.name);
        const qint16 slot = ColAddin.Item(name);
        ASSERT_GE(slot, 2);
        const AddinInfo& info = TabAddins[std::size_t(slot)];
        EXPECT_EQ(info.ModuleConnexion, QString::fromLatin1(module.connection));
        EXPECT_EQ(info.Version, QString::fromLatin1(module.version));
        ASSERT_TRUE(info.Addin);
        EXPECT_FALSE(info.Lockable);
        ASSERT_TRUE(info.Recordset);
        EXPECT_EQ(info.Recordset->Name(), name);

        const db::TableDefPtr table = base->FindTableDef(name);
        ASSERT_TRUE(table);
        for (const char* column : module.columns)
            EXPECT_TRUE(table->FindField(QString::fromUtf8(column))) << column;
        for (const ExpectedIndex& expected : module.indexes) {
            SCOPED_TRACE(expected.name);
            const db::Index* index = table->FindIndex(QString::fromUtf8(expected.name));
            ASSERT_TRUE(index);
            EXPECT_TRUE(index->Unique());
            EXPECT_EQ(index->Primary(), expected.primary);
            ASSERT_EQ(index->FieldCount(), int(expected.fields.size()));
            for (int i = 0; i < index->FieldCount(); ++i)
                EXPECT_EQ(index->Fields(i).Name(), QString::fromUtf8(expected.fields[std::size_t(i)]));
        }
        // The structure table keeps the library as the module's connection.
        const auto row = base->OpenRecordset(
            QStringLiteral("SELECT ModuleConnexion FROM RVTableDefs WHERE [Type]=\"Addin\" AND NomModule=\"%1\"").arg(name));
        ASSERT_FALSE(row->IsEOF());
        EXPECT_EQ(row->Fields(0).Value().toString(), QString::fromLatin1(module.connection));

        // The main tree shows the module with its count.
        const QTreeWidgetItem* node = FindNode(*window.TreeView1(), name);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->text(0), name + QStringLiteral(" < 0 >"));
    }
}

// A new record of a module, as the record editor makes it through a link field, starts
// with the defaults that the module object offers, and every other field Null.
TEST(PluginsInTheProgram, ANewRecordStartsWithTheModulesDefaults)
{
    support::TempFolder folder;
    support::ScopedEnvironment config("OMBREL_CONFIG_DIR", folder.path());
    const QString path = folder.file(QStringLiteral("Flore.obx"));
    db::CreateDatabase(path)->Close();
    ProgramWiring wiring;
    MDIForm1 window;
    wiring.setDialogOwner(&window);
    window.BaseFile = path;
    ASSERT_TRUE(window.LoadDataBase());

    const auto newRecord = [](const QString& module) {
        Cl_Edition link;
        link.setCtype(ct_lsliens);
        link.setNomModule(module);
        auto tab = std::make_shared<Cl_Editions>();
        tab->ModeEdit = 1;
        link.GetTabEdition(tab);
        QStringList values;
        if (tab) {
            for (const Cl_Editions::Field& field : tab->items())
                values << field->champ() + QLatin1Char('=')
                              + (field->ChpEdition()->value().isNull() ? QStringLiteral("Null") : field->ChpEdition()->value().toString());
        }
        return values;
    };
    EXPECT_EQ(newRecord(QStringLiteral("Herbiers")),
              (QStringList{QStringLiteral("ID Récolteur=Null"), QStringLiteral("Référence=Null"), QStringLiteral("Qualif=Null"),
                           QStringLiteral("Date Récolte=Null"), QStringLiteral("NbParts=1"), QStringLiteral("Etat=Bon"),
                           QStringLiteral("Notes Ecologie=Null"), QStringLiteral("Notes diverses=Null"),
                           QStringLiteral("Etiquette=Null"), QStringLiteral("Duplicatas=Null"), QStringLiteral("Contenu=Null"),
                           QStringLiteral("Commentaire=Null")}));
    EXPECT_EQ(newRecord(QStringLiteral("Inventaires")),
              (QStringList{QStringLiteral("ID Parcelle=Null"), QStringLiteral("X=Null"), QStringLiteral("Y=Null"),
                           QStringLiteral("Z=Null"), QStringLiteral("Identifiant=Null"), QStringLiteral("ID Observateur=Null"),
                           QStringLiteral("Date Inventaire=Null")}));
}

} // namespace
} // namespace addinstest
