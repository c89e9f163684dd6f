// Loading the module rows into the registry, connecting the built-in modules and the
// plug-in libraries of the add-ins folder, creating the module tables and connecting
// every module to its table.

#include <gtest/gtest.h>

#include <optional>

#include <QBuffer>

#include "contract/field_tab.h"
#include "platform/desktop/message_service.h"
#include "registry/module_loading.h"
#include "registry/module_tables.h"
#include "registry/structure_rows.h"
#include "loading_fixture.h"
#include "support/scripted_messages.h"

namespace registrytest {
namespace {

// A module object that tells what it was handed.
class WatchingModule : public cxAddin
{
public:
    QString NomModule() override { return QStringLiteral("Herbiers"); }
    void setRecordset(const std::shared_ptr<db::Recordset>& value) override
    {
        handed.append(value != nullptr);
    }
    QList<bool> handed;
};

QByteArray pngOf(const QIcon& icon)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    icon.pixmap(16, 16).toImage().save(&buffer, "PNG");
    return bytes;
}

using LoadAddinDefsTest = LoadingTest;

TEST_F(LoadAddinDefsTest, ModuleRowsFillTheSlotsInTheirOrder)
{
    addModuleRow("Observations", 3, "User", mf_DynamicEdit | mf_IndividuUnique);
    addModuleRow("Herbiers", 2, "sorbanel", mf_DynamicEdit | mf_IndividuMixteUnique);
    addModuleRow("Déterminations", 1, "");
    addModuleRow("Individus", 0, "", mf_IndividuUnique | mf_IndividuMixteUnique);
    base->Execute("UPDATE RVTableDefs SET TextHelp=\"[Numéro]\" WHERE NomModule=\"Herbiers\"");
    addFieldRows({{"Herbiers", "Numéro", "Numéro", ct_texte}, {"Herbiers", "Lieu", "Lieu", ct_lslocalites}});
    {
        auto rs = base->OpenRecordset("SELECT * FROM RVTableDefs WHERE [Type]=\"Addin\" AND NomModule=\"Herbiers\"");
        rs->Edit();
        rs->Fields("Icon").AppendChunk(pngOf(filled(Qt::red)));
        rs->Update();
    }

    LoadAddinDefs();

    ASSERT_EQ(slotNames(), QStringList({"Individus", "Déterminations", "Herbiers", "Observations"}));
    for (std::size_t i = 0; i < TabAddins.size(); ++i)
        EXPECT_EQ(TabAddins[i].Index, qint16(i));
    const AddinInfo& herbiers = TabAddins[2];
    EXPECT_EQ(herbiers.ModuleConnexion, "sorbanel");
    EXPECT_EQ(herbiers.ChampsLabel, "[Numéro]");
    EXPECT_EQ(herbiers.Version, "1.0");
    EXPECT_EQ(herbiers.NomObjet, "Herbiers");
    EXPECT_TRUE(herbiers.DynamicEdit);
    EXPECT_TRUE(herbiers.IndividuMixteUnique);
    EXPECT_FALSE(herbiers.IndividuUnique);
    EXPECT_FALSE(herbiers.Icon.isNull());
    ASSERT_TRUE(herbiers.TabEdit);
    EXPECT_EQ(herbiers.TabEdit->Count(), 2);
    EXPECT_FALSE(herbiers.Addin);
    // A user module's dynamic edit is the structure editor's, not the row's.
    EXPECT_FALSE(TabAddins[3].DynamicEdit);
    EXPECT_TRUE(TabAddins[3].IndividuUnique);
    // The individuals never keep one record per individual.
    EXPECT_FALSE(TabAddins[0].IndividuUnique);
    EXPECT_TRUE(TabAddins[0].IndividuMixteUnique);
    EXPECT_EQ(ColAddin.Item("herbiers"), 2);
}

TEST_F(LoadAddinDefsTest, ABaseWithoutModuleRowsKeepsNothingOfThePreviousBase)
{
    auto watching = std::make_shared<WatchingModule>();
    AddinInfo previous;
    previous.NomModule = QStringLiteral("Herbiers");
    previous.Addin = watching;
    previous.Recordset = base->OpenRecordset(QStringLiteral("Propriétés"), db::dbOpenTable);
    TabAddins = {AddinInfo(), AddinInfo(), previous};
    RebuildColAddin();
    const auto recordset = TabAddins[2].Recordset;

    LoadAddinDefs();

    EXPECT_TRUE(TabAddins.empty());
    EXPECT_EQ(ColAddin.Count(), 0);
    EXPECT_EQ(watching->handed, QList<bool>{false});
    EXPECT_THROW(recordset->MoveFirst(), db::Error) << "the previous recordset stays open";

    ConnectAddins();
    EXPECT_EQ(slotNames(), QStringList({"Individus", "Déterminations"}));
}

TEST_F(LoadAddinDefsTest, ModuleRowsWithoutTheBuiltInModulesStillFitTheRegistry)
{
    addModuleRow("Herbiers", 2, "sorbanel");
    addModuleRow("Observations", 3, "User");
    addModuleRow("Photos", 4, "vistrel");

    LoadAddinDefs();

    EXPECT_EQ(slotNames(), QStringList({"", "Herbiers", "Observations", "Photos"}));
}

using ConnectAddinsTest = LoadingTest;

TEST_F(ConnectAddinsTest, PluginsGoToTheirSlotOrToANewOne)
{
    addModuleRow("Individus", 0, "");
    addModuleRow("Déterminations", 1, "");
    addModuleRow("Essais", 2, "ancien_nom");
    addModuleRow("Observations", 3, "User");
    install("libconduvex.so");
    install("test_addin.so");
    install("releves_addin.so");
    install("noentry_addin.so");
    install("otherabi_addin.so");
    LoadAddinDefs();

    ConnectAddins();

    ASSERT_EQ(slotNames(), QStringList({"Individus", "Déterminations", "Essais", "Observations", "Relevés"}));
    EXPECT_EQ(TabAddins[0].Addin, individus);
    EXPECT_EQ(TabAddins[1].Addin, identifications);
    ASSERT_TRUE(TabAddins[2].Addin);
    EXPECT_EQ(TabAddins[2].Addin->Version(), "2.5.1");
    EXPECT_EQ(TabAddins[2].ModuleConnexion, "test_addin");
    EXPECT_FALSE(TabAddins[3].Addin);
    EXPECT_EQ(TabAddins[3].ModuleConnexion, "User");
    ASSERT_TRUE(TabAddins[4].Addin);
    EXPECT_EQ(TabAddins[4].ModuleConnexion, "releves_addin");
    EXPECT_EQ(ColAddin.Item("Relevés"), 4);
    EXPECT_EQ(ColAddin.Count(), 5);
}

TEST_F(ConnectAddinsTest, AMissingFolderConnectsNoPlugin)
{
    SetAddinsFolder(folder.file(QStringLiteral("nulle part")));
    ConnectAddins();
    EXPECT_EQ(slotNames(), QStringList({"Individus", "Déterminations"}));
}

TEST_F(ConnectAddinsTest, OnlyTheAddinsFolderIsSearched)
{
    // A plug-in beside the folder, not in it, is not the program's.
    ASSERT_TRUE(QFile::copy(builtLibrary("test_addin.so"), folder.file("test_addin.so")));
    QDir().mkpath(QDir(addins).filePath("sous-dossier"));
    ASSERT_TRUE(QFile::copy(builtLibrary("test_addin.so"), QDir(addins).filePath("sous-dossier/test_addin.so")));
    ConnectAddins();
    EXPECT_EQ(slotNames(), QStringList({"Individus", "Déterminations"}));
}

// A plug-in always receives a host: the main window's, or, in a program without a main
// window, one whose every member answers its empty value.
TEST_F(ConnectAddinsTest, PluginsReceiveTheMainWindowOrElseAHostThatAnswersEmpty)
{
    install("libconduvex.so");
    install("sonde_addin.so");
    const QStringList empty = {
        "PropertyGet=", "PropertyLet=False", "EditItem=0", "OLEFiletype=", "GetEditObject=False", "mdbase=False",
        "Wizard=False", "Valeur=Empty", "Botaniste=", "Taxon=", "Determination=", "Localite=", "Individu=",
        "GetFileName=", "UpdateBase=False", "CurrentSQL=", "SelectedIDItems=", "AllIDItems=", "SelectedIDIndividu=",
        "ActiveModule=", "CountSel=0", "ModeRun=False", "Hwnd=0"};
    // The fake main window's host differs from the empty one in its database only.
    QStringList mainWindowHost = empty;
    mainWindowHost.replace(mainWindowHost.indexOf("mdbase=False"), "mdbase=True");

    enum class Window { Installed, WithoutHost, None };
    const struct {
        const char* label;
        Window window;
        QStringList answers;
    } cases[] = {
        {"main window", Window::Installed, mainWindowHost},
        {"main window without host", Window::WithoutHost, empty},
        {"no main window", Window::None, empty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        mainWindow.hostBase = c.window == Window::WithoutHost ? nullptr : &mainWindow.host;
        std::optional<services::Installed<registry::MainWindowHost>> none;
        if (c.window == Window::None)
            none.emplace(nullptr);
        LoadAddinDefs();

        ConnectAddins();

        const AddinInfo& sonde = slotNamed("Sonde");
        ASSERT_TRUE(sonde.Addin);
        EXPECT_EQ(sonde.ModuleConnexion, "sonde_addin");
        Variant answers;
        ASSERT_TRUE(sonde.Addin->RaiseEvents("HOTE", answers));
        EXPECT_EQ(answers.value().toStringList().join('\n').toStdString(), c.answers.join('\n').toStdString());
    }
}

class ConnectModulesTest : public LoadingTest
{
public:
    void SetUp() override
    {
        LoadingTest::SetUp();
        addModuleRow("Individus", 0, "");
        addModuleRow("Déterminations", 1, "");
        addModuleRow("Herbiers", 2, "User");
        addFieldRows({{"Herbiers", "Numéro", "Numéro", ct_texte, cf_ChampUnique},
                      {"Herbiers", "ID Photos", "Photo", ct_lsliens, 0, "Photos"},
                      {"Herbiers", "Date récolte", "Date", ct_date},
                      {"Herbiers", "Absent", "Absent", ct_texte}});
    }
};

TEST_F(ConnectModulesTest, ModulesGetTheirTabsTablesAndSelections)
{
    LoadModules(true);
    // A column that the table lacks leaves the field out of the tabs.
    base->FindTableDef("Herbiers")->DeleteField("Absent");
    SetProperty("Déterminations", "Déterminations", "Base", "Taxon\t\tDéterminations.Taxon");
    LoadModules(false);

    const AddinInfo& herbiers = slotNamed("Herbiers");
    ASSERT_TRUE(herbiers.TabEdit && herbiers.TabEditCopy1 && herbiers.TabEditCopy2);
    EXPECT_EQ(herbiers.TabEdit->Count(), 3);
    EXPECT_EQ(herbiers.TabEditCopy1->Count(), 3);
    EXPECT_NE(herbiers.TabEdit->Item(0)->ChpEdition(), herbiers.TabEditCopy1->Item(0)->ChpEdition());
    ASSERT_EQ(herbiers.TabEditCopy2->Count(), 1);
    EXPECT_EQ(herbiers.TabEditCopy2->Item(0)->champ(), "Date récolte");
    EXPECT_EQ(herbiers.TabEdit->NomModule, "Herbiers");
    ASSERT_TRUE(herbiers.Recordset);
    EXPECT_EQ(herbiers.Recordset->Type(), db::dbOpenTable);
    EXPECT_EQ(herbiers.IDField, "[ID Herbiers]");
    ASSERT_TRUE(herbiers.IDFieldObject);
    EXPECT_EQ(herbiers.IDFieldObject->Name(), "ID Herbiers");
    EXPECT_FALSE(herbiers.Lockable);
    EXPECT_TRUE(herbiers.BaseSQL.startsWith("Numéro\t\tHerbiers.Numéro")) << herbiers.BaseSQL.toStdString();
    EXPECT_EQ(slotNamed("Déterminations").BaseSQL, "Taxon\t\tDéterminations.Taxon");
    EXPECT_EQ(resolver.loads, QStringList({"Individus base", "Individus base"}));
}

TEST_F(ConnectModulesTest, EveryModuleHasAPictureUnderItsName)
{
    const QIcon previous = filled(Qt::blue);
    images.images.insert("Herbiers", previous);
    LoadModules(true);

    // Herbiers had no icon of its own: the generic picture, and the old one kept aside.
    EXPECT_EQ(images.images.value("Herbiers").cacheKey(), images.images.value("module").cacheKey());
    EXPECT_EQ(slotNamed("Herbiers").Icon.cacheKey(), images.images.value("module").cacheKey());
    int keptAside = 0;
    for (auto it = images.images.begin(); it != images.images.end(); ++it)
        keptAside += it.key().startsWith("Herbiers") && it.key() != "Herbiers" && it.value().cacheKey() == previous.cacheKey();
    EXPECT_EQ(keptAside, 1);
    EXPECT_TRUE(images.images.contains("Individus"));
    EXPECT_TRUE(images.images.contains("Déterminations"));
}

TEST_F(ConnectModulesTest, ModuleObjectsReceiveTheirTableAndGiveItBack)
{
    auto watching = std::make_shared<WatchingModule>();
    LoadModules(true);
    TabAddins[2].Addin = watching;
    ConnectModules();
    LoadAddinDefs();
    EXPECT_EQ(watching->handed, QList<bool>({true, false}));
}

TEST_F(ConnectModulesTest, ModulesWhoseTableFailsLeaveTheRegistryInOrder)
{
    addModuleRow("Observations", 3, "User");
    addFieldRows({{"Observations", "Note", "Note", ct_texte}});
    makeTable(*base, "herbiers", {{"ID Herbiers", db::dbLong, 0, true}});
    support::ScriptedMessages messages;
    messages.answer(desktop::vbOK);

    LoadModules(true);

    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages().front().prompt.startsWith("ERREUR Critique < Création de la base des données >"));
    EXPECT_EQ(slotNames(), QStringList({"Individus", "Déterminations", "Observations"}));
    EXPECT_EQ(ColAddin.Item("Observations"), 2);
    EXPECT_TRUE(slotNamed("Observations").Recordset);
}

} // namespace
} // namespace registrytest
