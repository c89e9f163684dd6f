#pragma once

// A base opened through the program's opening sequence with the modules "Individus",
// "Déterminations" (its field "Taxon" a taxon field) and two user modules that link to
// each other: "Herbiers", linked from the individuals ("Herbier"), and "Relevés de
// terrain", a name that is not a plain word, with a locality field "Localité". A tree of
// field paths (the plain model, or the module-and-field tree control over it) is installed
// as the registry's resolver before the opening, so that the module loading fills it.
//
// The fixture gives taxon fields a fixed tab of the fields its queries read: "Nom" (column
// "Nom Complet"), "Rang Taxonomique" and "Valide".

#include <optional>
#include <type_traits>

#include <gtest/gtest.h>

#include <QVariantList>

#include "editing/field.h"
#include "editing/fields.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "query/components/core/field_paths.h"
#include "registry/host_services.h"
#include "registry/structure_table.h"
#include "session/base_context.h"
#include "support/scoped_environment.h"
#include "support/statement_rows.h"
#include "support/empty_addins.h"
#include "support/temp_folder.h"

namespace querytest {

inline const QString kReleves = QStringLiteral("Relevés de terrain");

// The definitions below a field: the program's own, and the taxa's entry fields.
inline std::shared_ptr<Cl_Editions> definitionsWithTaxa(Cl_Edition& field)
{
    if (field.ctype() != ct_lstaxons)
        return query::RegistryDefinitionTab(field);
    auto tab = std::make_shared<Cl_Editions>();
    tab->ModeEdit = 2;
    tab->NomModule = QStringLiteral("Taxons");
    tab->Add(QStringLiteral("Nom"), ct_texte, Variant::missing(), QString(), QStringLiteral("Nom Complet"));
    tab->Add(QStringLiteral("Rang Taxonomique"), ct_texte, Variant::missing(), QString(), QStringLiteral("@@RANGTAXON@@"));
    tab->Add(QStringLiteral("Valide"), ct_boolean, Variant::missing(), QString(), QStringLiteral("@@TAXONVALID@@"));
    for (const Cl_Editions::Field& item : tab->items())
        item->setNomModule(tab->NomModule);
    return tab;
}

// The key number of a node ("12-key" gives "12").
inline QString keyNumber(const QString& key)
{
    return key.section(QLatin1Char('-'), 0, 0);
}

// Tree: query::FieldPaths or a control holding them (Paths()); Resolver: the registry's
// resolver on a Tree.
template <typename Tree, typename Resolver>
class FieldTreeFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        config.emplace("OMBREL_CONFIG_DIR", folder.file(QStringLiteral("config")));
        path = folder.file(QStringLiteral("base.obx"));
        {
            const db::DatabasePtr base = db::CreateDatabase(path);
            registry::OpenStructure(*base);
            const db::RecordsetPtr rows = base->OpenRecordset(registry::kStructureTable, db::dbOpenTable);
            const QString herbiers = QStringLiteral("Herbiers");
            addRow(*rows, {QStringLiteral("Addin"), 0, QStringLiteral("Individus"), QStringLiteral("Individus"),
                           QStringLiteral("Individus"), QStringLiteral("1.0"), 0, QString()});
            addRow(*rows, {QStringLiteral("Addin"), 1, QStringLiteral("Déterminations"), QStringLiteral("Déterminations"),
                           QStringLiteral("Déterminations"), QStringLiteral("1.0"), 0, QString()});
            addRow(*rows, {QStringLiteral("Addin"), 2, herbiers, herbiers, QStringLiteral("Herbier"),
                           QStringLiteral("1.0"), 0, QStringLiteral("User")});
            addRow(*rows, {QStringLiteral("Addin"), 3, kReleves, kReleves, QStringLiteral("Relevé"), QStringLiteral("1.0"),
                           0, QStringLiteral("User")});
            addRow(*rows, {QStringLiteral("TabEdit"), 0, QStringLiteral("Numéro"), herbiers, QStringLiteral("Numéro"),
                           QStringLiteral("3"), 0, QStringLiteral("User")});
            addRow(*rows, {QStringLiteral("TabEdit"), 1, QStringLiteral("ID ") + kReleves, herbiers,
                           QStringLiteral("Relevé"), QStringLiteral("17"), 0, kReleves});
            addRow(*rows, {QStringLiteral("TabEdit"), 0, QStringLiteral("Remarque"), kReleves, QStringLiteral("Remarque"),
                           QStringLiteral("3"), 0, QStringLiteral("User")});
            addRow(*rows, {QStringLiteral("TabEdit"), 1, QStringLiteral("ID Herbiers"), kReleves,
                           QStringLiteral("Herbier"), QStringLiteral("17"), 0, herbiers});
            addRow(*rows, {QStringLiteral("TabEdit"), 2, QStringLiteral("ID Localités"), kReleves,
                           QStringLiteral("Localité"), QStringLiteral("14"), 0, QStringLiteral("User")});
            addRow(*rows, {QStringLiteral("TabEdit"), 6, QStringLiteral("ID Herbiers"), QStringLiteral("Individus"),
                           QStringLiteral("Herbier"), QStringLiteral("17"), 0, herbiers});
            addStructure(*rows);
            base->Close();
        }
        tree.emplace();
        if constexpr (std::is_same_v<Tree, query::FieldPaths>)
            tree->setTabSource(definitionsWithTaxa);
        else
            tree->Paths().setTabSource(definitionsWithTaxa);
        resolver.emplace(*tree);
        installed.emplace(&*resolver);
        ASSERT_TRUE(BaseContext::current().open(path));
    }

    void TearDown() override
    {
        BaseContext::current().close();
        installed.reset();
        resolver.reset();
        tree.reset();
    }

    // More structure rows, written before the base is opened.
    virtual void addStructure(db::Recordset&) {}

    // A structure row: Type, Index, Table, NomModule, NomObjet, Version, Flags, ModuleConnexion.
    static void addRow(db::Recordset& rows, const QVariantList& values)
    {
        static const char* names[] = {"Type", "Index", "Table", "NomModule", "NomObjet", "Version", "Flags", "ModuleConnexion"};
        rows.AddNew();
        for (int i = 0; i < values.size(); ++i)
            rows.Fields(QString::fromUtf8(names[i])).setValue(values[i]);
        rows.Update();
    }

    static int execute(const QString& sql) { return MainDB()->Execute(sql, db::dbFailOnError); }

    // The key of the node at a display path; fails the test when there is none.
    QString keyOf(const QString& displayPath)
    {
        const QString key = tree->KeyFromPath(displayPath);
        EXPECT_FALSE(key.isEmpty()) << displayPath.toStdString();
        return key;
    }

    support::TempFolder folder;
    std::optional<support::ScopedEnvironment> config;
    support::EmptyAddinsFolder noPlugins;
    QString path;
    std::optional<Tree> tree;
    std::optional<Resolver> resolver;
    std::optional<services::Installed<registry::FieldPathResolver>> installed;
};

// On the plain model, without any window.
using FieldTreeTest = FieldTreeFixture<query::FieldPaths, query::FieldPathsResolver>;

} // namespace querytest
