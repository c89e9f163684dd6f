// A module or a host that adds no behaviour of its own answers the empty value of every
// member, changes none of its arguments and raises nothing.

#include <memory>
#include <type_traits>

#include <gtest/gtest.h>

#include "contract/field_tab.h"
#include "contract/host_interface.h"
#include "contract/module_interface.h"
#include "contract/plugin.h"

namespace {

// It adds nothing to cxAddin, so every answer checked below comes from the interface's own
// defaults.
struct BareModule : cxAddin {};
struct BareHost : Base {};

// Only classes that derive from the contract's interfaces exist.
static_assert(std::is_abstract_v<cxAddin> && std::is_abstract_v<Base> && std::is_abstract_v<Plugin>);
// This checks at compile time that deriving with nothing added is enough to make a concrete class,
// so a module or host overrides only what it needs.
static_assert(!std::is_abstract_v<BareModule> && !std::is_abstract_v<BareHost>);

} // namespace

// The default module answers empty text, false, a null icon and no tab for every query. Its
// CancelEdition and RaiseEvents leave their by-reference arguments exactly as passed.
TEST(Interfaces, BareModuleAnswersEmptyValues)
{
    const std::shared_ptr<cxAddin> module = std::make_shared<BareModule>();
    EXPECT_TRUE(module->Version().isEmpty());
    EXPECT_TRUE(module->NomModule().isEmpty());
    EXPECT_FALSE(module->IndividuUnique());
    EXPECT_FALSE(module->IndividuMixteUnique());
    EXPECT_FALSE(module->DynamicEdit());
    EXPECT_TRUE(module->NomObjet().isEmpty());
    module->setRecordset(nullptr);
    EXPECT_TRUE(module->Icone().isNull());
    for (const TypeMenu menu : {tp_fichier, tp_print, tp_view, tp_selection, tp_filtre, tp_windows})
        EXPECT_TRUE(module->MenuString(menu).isEmpty());
    EXPECT_EQ(module->GetTabEditions(0), nullptr);
    EXPECT_EQ(module->GetTabEditions(1, std::make_shared<ChampEdition>()), nullptr);

    auto tab = std::make_shared<Tabedition>();
    tab->Add(QStringLiteral("Notes"), ct_texte);
    // -1 is passed so that any write by CancelEdition would show when it is read back.
    qint16 index = -1;
    EXPECT_FALSE(module->CancelEdition(tab, index, 3));
    EXPECT_EQ(index, -1);
    EXPECT_TRUE(tab->Item(0)->value().isNull());

    for (const char* event : {"ADD_ITEM", "DELETE_ITEM", "EDIT_ITEM", ""}) {
        // Each event gets a fresh argument, so a change made by one event cannot hide behind the
        // next.
        Variant arguments = QStringLiteral("args");
        EXPECT_FALSE(module->RaiseEvents(QString::fromLatin1(event), arguments));
        EXPECT_EQ(arguments, Variant(QStringLiteral("args")));
    }
}

// Each host query gives an empty or zero answer, each action reports failure, GetEditObject and
// mdbase give null, and Hwnd gives the zero window id.
TEST(Interfaces, BareHostAnswersEmptyValues)
{
    BareHost bare;
    Base& host = bare;
    const QString any = QStringLiteral("x");
    EXPECT_TRUE(host.PropertyGet(any, any, any).isEmpty());
    EXPECT_FALSE(host.PropertyLet(any, any, any, any));
    EXPECT_EQ(host.EditItem(any, 1), 0);
    EXPECT_TRUE(host.OLEFiletype(any, any).isEmpty());
    EXPECT_EQ(host.GetEditObject(any, QStringLiteral("1;2")), nullptr);
    EXPECT_EQ(host.mdbase(), nullptr);
    EXPECT_FALSE(host.Wizard(std::make_shared<Tabedition>()));
    EXPECT_TRUE(host.Valeur(1, any).isEmpty()); // Empty, not Null
    EXPECT_TRUE(host.Botaniste(1).isEmpty());
    EXPECT_TRUE(host.Botaniste(1, fbInitiales).isEmpty());
    EXPECT_TRUE(host.Taxon(1, ftnomEtauteurs).isEmpty());
    EXPECT_TRUE(host.Determination(1, fddate).isEmpty());
    EXPECT_TRUE(host.Localite(1, flcoordonnees).isEmpty());
    EXPECT_TRUE(host.Individu(1, fiCoordonneesXYZ).isEmpty());
    EXPECT_TRUE(host.GetFileName().isEmpty());
    EXPECT_TRUE(host.GetFileName(QStringLiteral("photo.jpg"), QStringLiteral("Images")).isEmpty());
    EXPECT_FALSE(host.UpdateBase(any));
    EXPECT_TRUE(host.CurrentSQL().isEmpty());
    EXPECT_TRUE(host.SelectedIDItems().isEmpty());
    EXPECT_TRUE(host.AllIDItems().isEmpty());
    EXPECT_TRUE(host.SelectedIDIndividu().isEmpty());
    EXPECT_TRUE(host.ActiveModule().isEmpty());
    EXPECT_EQ(host.CountSel(), 0);
    EXPECT_FALSE(host.ModeRun());
    EXPECT_EQ(host.Hwnd(), WId(0));
}
