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
#include "support/scoped_environment.h"
#include "support/scripted_messages.h"

namespace registrytest {
namespace {

// A module object that tells what it was handed.
class WatchingModule : public cxAddin
{
public:
    // Answers with a fixed module name so that the registry sees this object as the Herbiers
    // module.
    QString NomModule() override { return QStringLiteral("Herbiers"); }
    void setRecordset(const std::shared_ptr<db::Recordset>& value) override
    {
        // Records each handover in call order: true for a recordset, false for a null one. A test
        // can then read the sequence of gives and takes back, such as {true, false}.
        handed.append(value != nullptr);
    }
    // Starts empty and only grows, one entry per setRecordset call.
    QList<bool> handed;
};

// Encodes an icon as PNG bytes in memory. The bytes can then go into the binary Icon column of a
// module row through AppendChunk.
QByteArray pngOf(const QIcon& icon)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer has to be open for writing before save, or the image has nowhere to go.
    buffer.open(QIODevice::WriteOnly);
    // A 16 by 16 rendering is enough, because the test only checks that the loaded icon is not
    // null.
    icon.pixmap(16, 16).toImage().save(&buffer, "PNG");
    return bytes;
}

using LoadAddinDefsTest = LoadingTest;

// The rows are added in the order 3, 2, 1, 0 and must come out by their index, not by the order
// they were added.
TEST_F(LoadAddinDefsTest, ModuleRowsFillTheSlotsInTheirOrder)
{
    addModuleRow(QStringLiteral("Observations"), 3, QStringLiteral("User"), mf_DynamicEdit | mf_IndividuUnique);
    addModuleRow(QStringLiteral("Herbiers"), 2, QStringLiteral("sorbanel"), mf_DynamicEdit | mf_IndividuMixteUnique);
    addModuleRow(QStringLiteral("Déterminations"), 1, QStringLiteral(""));
    addModuleRow(QStringLiteral("Individus"), 0, QStringLiteral(""), mf_IndividuUnique | mf_IndividuMixteUnique);
    // The TextHelp column of a module row is what becomes its ChampsLabel.
    base->Execute(QStringLiteral("UPDATE RVTableDefs SET TextHelp=\"[Numéro]\" WHERE NomModule=\"Herbiers\""));
    // Herbiers has two field rows, so its loaded TabEdit is expected to count two fields.
    addFieldRows({{QStringLiteral("Herbiers"), QStringLiteral("Numéro"), QStringLiteral("Numéro"), ct_texte}, {QStringLiteral("Herbiers"), QStringLiteral("Lieu"), QStringLiteral("Lieu"), ct_lslocalites}});
    {
        // Gives Herbiers an icon of its own, so that the loaded Icon is not null.
        auto rs = base->OpenRecordset(QStringLiteral("SELECT * FROM RVTableDefs WHERE [Type]=\"Addin\" AND NomModule=\"Herbiers\""));
        rs->Edit();
        rs->Fields(QStringLiteral("Icon")).AppendChunk(pngOf(filled(Qt::red)));
        rs->Update();
    }

    // Only the rows are read here; nothing is connected, so no slot gets a module object.
    LoadAddinDefs();

    ASSERT_EQ(slotNames(), QStringList({QStringLiteral("Individus"), QStringLiteral("Déterminations"), QStringLiteral("Herbiers"), QStringLiteral("Observations")}));
    for (std::size_t i = 0; i < TabAddins.size(); ++i)
        EXPECT_EQ(TabAddins[i].Index, qint16(i));
    const AddinInfo& herbiers = TabAddins[2];
    EXPECT_EQ(herbiers.ModuleConnexion, QStringLiteral("sorbanel"));
    EXPECT_EQ(herbiers.ChampsLabel, QStringLiteral("[Numéro]"));
    EXPECT_EQ(herbiers.Version, QStringLiteral("1.0"));
    EXPECT_EQ(herbiers.NomObjet, QStringLiteral("Herbiers"));
    // The Herbiers row was given DynamicEdit and IndividuMixteUnique but not IndividuUnique, and
    // the three flags follow the row.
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
    // The lookup uses a lower-case key and still finds slot 2, so name lookup does not depend on
    // case.
    EXPECT_EQ(ColAddin.Item(QStringLiteral("herbiers")), 2);
}

// The registry starts from an earlier base: three slots, and the third has a module object and an
// open recordset.
TEST_F(LoadAddinDefsTest, ABaseWithoutModuleRowsKeepsNothingOfThePreviousBase)
{
    auto watching = std::make_shared<WatchingModule>();
    AddinInfo previous;
    previous.NomModule = QStringLiteral("Herbiers");
    previous.Addin = watching;
    previous.Recordset = base->OpenRecordset(QStringLiteral("Propriétés"), db::dbOpenTable);
    TabAddins = {AddinInfo(), AddinInfo(), previous};
    // Rebuilds the name index so that it matches the hand-built TabAddins before the load.
    RebuildColAddin();
    // Keeps its own pointer to the recordset so that its state can still be checked after the
    // registry drops it.
    const auto recordset = TabAddins[2].Recordset;

    LoadAddinDefs();

    EXPECT_TRUE(TabAddins.empty());
    EXPECT_EQ(ColAddin.Count(), 0);
    // The module is handed a null recordset exactly once: the load takes the table back from it
    // before it clears the slots.
    EXPECT_EQ(watching->handed, QList<bool>{false});
    // MoveFirst throwing db::Error shows that the load closed the earlier base's recordset.
    EXPECT_THROW(recordset->MoveFirst(), db::Error) << "the previous recordset stays open";

    // Even from an empty registry, connecting puts the two built-in modules in slots 0 and 1.
    ConnectAddins();
    EXPECT_EQ(slotNames(), QStringList({QStringLiteral("Individus"), QStringLiteral("Déterminations")}));
}

// Rows 2 to 4 come without rows 0 and 1. The load still gives four slots: an unnamed one first,
// then the three modules in index order.
TEST_F(LoadAddinDefsTest, ModuleRowsWithoutTheBuiltInModulesStillFitTheRegistry)
{
    addModuleRow(QStringLiteral("Herbiers"), 2, QStringLiteral("sorbanel"));
    addModuleRow(QStringLiteral("Observations"), 3, QStringLiteral("User"));
    addModuleRow(QStringLiteral("Photos"), 4, QStringLiteral("vistrel"));

    LoadAddinDefs();

    EXPECT_EQ(slotNames(), QStringList({QStringLiteral(""), QStringLiteral("Herbiers"), QStringLiteral("Observations"), QStringLiteral("Photos")}));
}

using ConnectAddinsTest = LoadingTest;

// Five libraries are installed, but only two bring a module. The other three add no slot, as the
// final count of five shows.
TEST_F(ConnectAddinsTest, PluginsGoToTheirSlotOrToANewOne)
{
    addModuleRow(QStringLiteral("Individus"), 0, QStringLiteral(""));
    addModuleRow(QStringLiteral("Déterminations"), 1, QStringLiteral(""));
    // The connexion ancien_nom is replaced once test_addin fills this slot. This shows that a
    // plug-in is matched to a row by its module name, not by the row's old connexion.
    addModuleRow(QStringLiteral("Essais"), 2, QStringLiteral("ancien_nom"));
    addModuleRow(QStringLiteral("Observations"), 3, QStringLiteral("User"));
    install(QStringLiteral("libconduvex.so"));
    install(QStringLiteral("test_addin.so"));
    install(QStringLiteral("releves_addin.so"));
    install(QStringLiteral("noentry_addin.so"));
    install(QStringLiteral("otherabi_addin.so"));
    LoadAddinDefs();

    ConnectAddins();

    ASSERT_EQ(slotNames(), QStringList({QStringLiteral("Individus"), QStringLiteral("Déterminations"), QStringLiteral("Essais"), QStringLiteral("Observations"), QStringLiteral("Relevés")}));
    // The built-in slots hold the fixture's own objects, not objects loaded from a library.
    EXPECT_EQ(TabAddins[0].Addin, individus);
    EXPECT_EQ(TabAddins[1].Addin, identifications);
    ASSERT_TRUE(TabAddins[2].Addin);
    EXPECT_EQ(TabAddins[2].Addin->Version(), QStringLiteral("2.5.1"));
    EXPECT_EQ(TabAddins[2].ModuleConnexion, QStringLiteral("test_addin"));
    // A User module gets no object and keeps its connexion.
    EXPECT_FALSE(TabAddins[3].Addin);
    EXPECT_EQ(TabAddins[3].ModuleConnexion, QStringLiteral("User"));
    ASSERT_TRUE(TabAddins[4].Addin);
    // A plug-in with no row of its own gets a new slot after the last row, and the name index
    // learns it too (see the next check).
    EXPECT_EQ(TabAddins[4].ModuleConnexion, QStringLiteral("releves_addin"));
    EXPECT_EQ(ColAddin.Item(QStringLiteral("Relevés")), 4);
    EXPECT_EQ(ColAddin.Count(), 5);
}

// A folder that does not exist is no error; only the built-in modules end up connected.
TEST_F(ConnectAddinsTest, AMissingFolderConnectsNoPlugin)
{
    SetAddinsFolder(folder.file(QStringLiteral("nulle part")));
    ConnectAddins();
    EXPECT_EQ(slotNames(), QStringList({QStringLiteral("Individus"), QStringLiteral("Déterminations")}));
}

// One copy lies in the fixture's folder and one in a subfolder of the add-ins folder. Neither is
// connected, so the search covers only the add-ins folder's own files and does not go down into
// subfolders.
TEST_F(ConnectAddinsTest, OnlyTheAddinsFolderIsSearched)
{
    // A plug-in beside the folder, not in it, is not the program's.
    ASSERT_TRUE(QFile::copy(builtLibrary(QStringLiteral("test_addin.so")), folder.file(QStringLiteral("test_addin.so"))));
    // mkpath creates the subfolder so that the copy below has somewhere to go.
    QDir().mkpath(QDir(addins).filePath(QStringLiteral("sous-dossier")));
    ASSERT_TRUE(QFile::copy(builtLibrary(QStringLiteral("test_addin.so")), QDir(addins).filePath(QStringLiteral("sous-dossier/test_addin.so"))));
    ConnectAddins();
    EXPECT_EQ(slotNames(), QStringList({QStringLiteral("Individus"), QStringLiteral("Déterminations")}));
}

// The libraries that loaded well are remembered beside the settings, each by its path, so
// that the next start-up does not try them again; a refused one is not.
TEST_F(ConnectAddinsTest, ThePlugInsThatLoadedWellAreRememberedBesideTheSettings)
{
    const QString config = folder.file(QStringLiteral("réglages"));
    // The settings folder is chosen through the environment for the length of this test only.
    support::ScopedEnvironment settings("OMBREL_CONFIG_DIR", config);
    install(QStringLiteral("test_addin.so"));
    install(QStringLiteral("noentry_addin.so"));
    LoadAddinDefs();

    ConnectAddins();

    ASSERT_TRUE(slotNames().contains(QStringLiteral("Essais")));
    // The record is a file named Ombrel.addins in the settings folder.
    QFile record(QDir(config).filePath(QStringLiteral("Ombrel.addins")));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    QStringList remembered;
    // Skips blank lines and lines starting with '#'. The path is the last space-separated token of
    // a line; undoing its percent-encoding gives back the path as text.
    for (const QByteArray& line : record.readAll().split('\n'))
        if (!line.isEmpty() && !line.startsWith('#'))
            remembered.append(QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(line.lastIndexOf(' ') + 1))));
    // Exactly one path is remembered, the canonical path of test_addin.so; the refused library is
    // not listed.
    EXPECT_EQ(remembered, QStringList{QFileInfo(QDir(addins).filePath(QStringLiteral("test_addin.so"))).canonicalFilePath()});
}

// A plug-in always receives a host: the main window's, or, in a program without a main
// window, one whose every member answers its empty value.
TEST_F(ConnectAddinsTest, PluginsReceiveTheMainWindowOrElseAHostThatAnswersEmpty)
{
    install(QStringLiteral("libconduvex.so"));
    install(QStringLiteral("sonde_addin.so"));
    // These are the answers of a host whose every member gives its empty value, written name=value
    // in the order the probe plug-in reports them.
    const QStringList empty = {
        QStringLiteral("PropertyGet="), QStringLiteral("PropertyLet=False"), QStringLiteral("EditItem=0"), QStringLiteral("OLEFiletype="), QStringLiteral("GetEditObject=False"), QStringLiteral("mdbase=False"),
        QStringLiteral("Wizard=False"), QStringLiteral("Valeur=Empty"), QStringLiteral("Botaniste="), QStringLiteral("Taxon="), QStringLiteral("Determination="), QStringLiteral("Localite="), QStringLiteral("Individu="),
        QStringLiteral("GetFileName="), QStringLiteral("UpdateBase=False"), QStringLiteral("CurrentSQL="), QStringLiteral("SelectedIDItems="), QStringLiteral("AllIDItems="), QStringLiteral("SelectedIDIndividu="),
        QStringLiteral("ActiveModule="), QStringLiteral("CountSel=0"), QStringLiteral("ModeRun=False"), QStringLiteral("Hwnd=0")};
    // The fake main window's host differs from the empty one in its database only.
    QStringList mainWindowHost = empty;
    // Only the database member, mdbase, answers True for the fake main window's host.
    mainWindowHost.replace(mainWindowHost.indexOf(QStringLiteral("mdbase=False")), QStringLiteral("mdbase=True"));

    // There are three setups: a main window with its host, a main window whose host is null, and
    // no main window at all.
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
        // Only the WithoutHost case leaves the main window without a host; the other two point it
        // at the fixture's host.
        mainWindow.hostBase = c.window == Window::WithoutHost ? nullptr : &mainWindow.host;
        std::optional<services::Installed<registry::MainWindowHost>> none;
        // Emplacing nullptr makes this case run without a main window. The optional lives only for
        // this iteration, so the next case is not affected.
        if (c.window == Window::None)
            none.emplace(nullptr);
        // Reloading the rows each time clears the registry, so every case connects its plug-ins
        // afresh.
        LoadAddinDefs();

        ConnectAddins();

        const AddinInfo& sonde = slotNamed(QStringLiteral("Sonde"));
        ASSERT_TRUE(sonde.Addin);
        EXPECT_EQ(sonde.ModuleConnexion, QStringLiteral("sonde_addin"));
        Variant answers;
        // Raising the HOTE event fills answers with the host's replies. Both lists are joined into
        // one string so that a failure prints them side by side.
        ASSERT_TRUE(sonde.Addin->RaiseEvents(QStringLiteral("HOTE"), answers));
        EXPECT_EQ(answers.value().toStringList().join(QLatin1Char('\n')).toStdString(), c.answers.join(QLatin1Char('\n')).toStdString());
    }
}

// Three modules, with Herbiers as a User module, plus four field rows for Herbiers: a unique text
// field, a link list to Photos, a date and a text field named Absent.
class ConnectModulesTest : public LoadingTest
{
public:
    void SetUp() override
    {
        LoadingTest::SetUp();
        addModuleRow(QStringLiteral("Individus"), 0, QStringLiteral(""));
        addModuleRow(QStringLiteral("Déterminations"), 1, QStringLiteral(""));
        addModuleRow(QStringLiteral("Herbiers"), 2, QStringLiteral("User"));
        addFieldRows({{QStringLiteral("Herbiers"), QStringLiteral("Numéro"), QStringLiteral("Numéro"), ct_texte, cf_ChampUnique},
                      {QStringLiteral("Herbiers"), QStringLiteral("ID Photos"), QStringLiteral("Photo"), ct_lsliens, 0, QStringLiteral("Photos")},
                      {QStringLiteral("Herbiers"), QStringLiteral("Date récolte"), QStringLiteral("Date"), ct_date},
                      {QStringLiteral("Herbiers"), QStringLiteral("Absent"), QStringLiteral("Absent"), ct_texte}});
    }
};

TEST_F(ConnectModulesTest, ModulesGetTheirTabsTablesAndSelections)
{
    // The first load creates the tables. The column is then dropped, the Base property is set, and
    // the second load reads both changes.
    LoadModules(true);
    // A column that the table lacks leaves the field out of the tabs.
    base->FindTableDef(QStringLiteral("Herbiers"))->DeleteField(QStringLiteral("Absent"));
    SetProperty(QStringLiteral("Déterminations"), QStringLiteral("Déterminations"), QStringLiteral("Base"), QStringLiteral("Taxon\t\tDéterminations.Taxon"));
    LoadModules(false);

    const AddinInfo& herbiers = slotNamed(QStringLiteral("Herbiers"));
    ASSERT_TRUE(herbiers.TabEdit && herbiers.TabEditCopy1 && herbiers.TabEditCopy2);
    // Absent is left out, so three of the four fields remain.
    EXPECT_EQ(herbiers.TabEdit->Count(), 3);
    EXPECT_EQ(herbiers.TabEditCopy1->Count(), 3);
    // The copy has its own edit controls rather than sharing those of TabEdit.
    EXPECT_NE(herbiers.TabEdit->Item(0)->ChpEdition(), herbiers.TabEditCopy1->Item(0)->ChpEdition());
    // The second copy keeps only the date field.
    ASSERT_EQ(herbiers.TabEditCopy2->Count(), 1);
    EXPECT_EQ(herbiers.TabEditCopy2->Item(0)->champ(), QStringLiteral("Date récolte"));
    EXPECT_EQ(herbiers.TabEdit->NomModule, QStringLiteral("Herbiers"));
    ASSERT_TRUE(herbiers.Recordset);
    EXPECT_EQ(herbiers.Recordset->Type(), db::dbOpenTable);
    EXPECT_EQ(herbiers.IDField, QStringLiteral("[ID Herbiers]"));
    ASSERT_TRUE(herbiers.IDFieldObject);
    EXPECT_EQ(herbiers.IDFieldObject->Name(), QStringLiteral("ID Herbiers"));
    EXPECT_FALSE(herbiers.Lockable);
    // BaseSQL is built from the fields when no Base property is set, starting with Numéro in the
    // form caption, two tabs, table.column.
    EXPECT_TRUE(herbiers.BaseSQL.startsWith(QStringLiteral("Numéro\t\tHerbiers.Numéro"))) << herbiers.BaseSQL.toStdString();
    // A Base property set on the module is used as it stands.
    EXPECT_EQ(slotNamed(QStringLiteral("Déterminations")).BaseSQL, QStringLiteral("Taxon\t\tDéterminations.Taxon"));
    // There is one load of the Individus registry per LoadModules call, so two here.
    EXPECT_EQ(resolver.loads, QStringList({QStringLiteral("Individus registry"), QStringLiteral("Individus registry")}));
}

TEST_F(ConnectModulesTest, EveryModuleHasAPictureUnderItsName)
{
    // A picture is already stored under the module's name before the load.
    const QIcon previous = filled(Qt::blue);
    images.images.insert(QStringLiteral("Herbiers"), previous);
    LoadModules(true);

    // Herbiers had no icon of its own: the generic picture, and the old one kept aside.
    EXPECT_EQ(images.images.value(QStringLiteral("Herbiers")).cacheKey(), images.images.value(QStringLiteral("module")).cacheKey());
    EXPECT_EQ(slotNamed(QStringLiteral("Herbiers")).Icon.cacheKey(), images.images.value(QStringLiteral("module")).cacheKey());
    int keptAside = 0;
    for (auto it = images.images.begin(); it != images.images.end(); ++it)
        keptAside += it.key().startsWith(QStringLiteral("Herbiers")) && it.key() != QStringLiteral("Herbiers") && it.value().cacheKey() == previous.cacheKey();
    EXPECT_EQ(keptAside, 1);
    EXPECT_TRUE(images.images.contains(QStringLiteral("Individus")));
    EXPECT_TRUE(images.images.contains(QStringLiteral("Déterminations")));
}

TEST_F(ConnectModulesTest, ModuleObjectsReceiveTheirTableAndGiveItBack)
{
    auto watching = std::make_shared<WatchingModule>();
    LoadModules(true);
    // The watching object replaces the slot's object after the load, so it sees only the two calls
    // below.
    TabAddins[2].Addin = watching;
    ConnectModules();
    LoadAddinDefs();
    // ConnectModules hands the table (true), and the next LoadAddinDefs takes it back (false), in
    // that order.
    EXPECT_EQ(watching->handed, QList<bool>({true, false}));
}

TEST_F(ConnectModulesTest, ModulesWhoseTableFailsLeaveTheRegistryInOrder)
{
    addModuleRow(QStringLiteral("Observations"), 3, QStringLiteral("User"));
    addFieldRows({{QStringLiteral("Observations"), QStringLiteral("Note"), QStringLiteral("Note"), ct_texte}});
    // A table named herbiers that already exists with only the ID column makes the creation of the
    // Herbiers table fail.
    makeTable(*base, QStringLiteral("herbiers"), {{QStringLiteral("ID Herbiers"), db::dbLong, 0, true}});
    support::ScriptedMessages messages;
    // The single error message is answered OK in advance, so the load does not wait for a user.
    messages.answer(desktop::vbOK);

    LoadModules(true);

    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages().front().prompt.startsWith(QStringLiteral("ERREUR Critique < Création de la base des données >")));
    // The failed module is dropped and the later module moves down from 3 to 2. The name index
    // follows the move, and the moved module still gets its recordset.
    EXPECT_EQ(slotNames(), QStringList({QStringLiteral("Individus"), QStringLiteral("Déterminations"), QStringLiteral("Observations")}));
    EXPECT_EQ(ColAddin.Item(QStringLiteral("Observations")), 2);
    EXPECT_TRUE(slotNamed(QStringLiteral("Observations")).Recordset);
}

} // namespace
} // namespace registrytest
