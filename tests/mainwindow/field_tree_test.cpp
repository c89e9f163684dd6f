// The main window's module-and-field tree: filled with every module when a base opens,
// and the field paths of the whole program resolve through it.
#include <QTreeWidget>

#include "editing/field.h"
#include "mainwindow_fixture.h"
#include "query/components/module_field_tree.h"
#include "registry/module_registry.h"
#include "sample_base.h"

namespace mainwindowtest {
namespace {

// Opens a real base with the program's plugins and expects the tree's top-level items to list the
// module names of TabAddins in the same order; requiring at least two modules keeps the comparison
// from passing on an empty or one-item list.
TEST(MainFieldTree, HoldsEveryModuleOfTheOpenBase)
{
    support::OpenBase base(QStringLiteral("base.obx"), support::Plugins::Program);
    ASSERT_TRUE(base.opened());
    ASSERT_TRUE(FillSampleRecords(*base.window().SharedObjects()));
    CbModule* tree = base.window().CbModule1();
    ASSERT_TRUE(tree);
    // The tree is already filled when the base opens, yet it stays hidden until it is shown.
    EXPECT_TRUE(tree->isHidden());
    QStringList modules;
    for (const AddinInfo& slot : TabAddins)
        modules << slot.NomModule;
    ASSERT_GE(modules.size(), 2);
    QStringList roots;
    for (int i = 0; i < tree->TreeView1()->topLevelItemCount(); ++i)
        roots << tree->TreeView1()->topLevelItem(i)->text(0);
    EXPECT_EQ(roots, modules);

    // The program's paths resolve through it.
    registry::FieldPathResolver* resolver = registry::fieldPathResolver();
    ASSERT_TRUE(resolver);
    const std::shared_ptr<Cl_Edition> field = resolver->ClasseFromPath(QStringLiteral("Individus.Taxon courant"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field, tree->ClasseFromPath(QStringLiteral("Individus.Taxon courant")));
    EXPECT_EQ(resolver->PermanentFieldName(QStringLiteral("Déterminations.Taxon")), QStringLiteral("Déterminations.ID Taxons"));
    // The expected column comes from the tree's key for "Déterminations.Déterminateur", of which
    // only the part before the first '-' is appended to "Collecteurs": a key "3-x" gives
    // "[Collecteurs3].[Collecteur]".
    EXPECT_EQ(resolver->ChampsFromPath(QStringLiteral("Déterminations.Déterminateur.Nom"), 0),
              QStringLiteral("[Collecteurs%1].[Collecteur]")
                  .arg(tree->KeyFromPath(QStringLiteral("Déterminations.Déterminateur")).section(QLatin1Char('-'), 0, 0)));
}

} // namespace
} // namespace mainwindowtest
