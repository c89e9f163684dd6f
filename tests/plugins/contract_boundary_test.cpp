// The contract across a real library boundary: the test module is loaded by the real
// loader, connected to a fake host, and asked for its members, fields and events.

#include <memory>

#include <QDir>
#include <QList>
#include <QMap>
#include <QPair>
#include <gtest/gtest.h>

#include "contract/field_tab.h"
#include "contract/host_interface.h"
#include "contract/module_interface.h"
#include "platform/plugins/plugin_loader.h"

namespace {

// A host that answers properties from a map and keeps what the module asked of it.
class FakeBase : public Base
{
public:
    // Keys join module, name and object with '|'; a key absent from the map gives an empty
    // QString, as QMap::value does.
    QString PropertyGet(const QString& module, const QString& nom, const QString& objet) override
    {
        return properties.value(module + QLatin1Char('|') + nom + QLatin1Char('|') + objet);
    }
    QString OLEFiletype(const QString& ModuleChamp, const QString& sFileType) override
    {
        // Each registration is kept in call order so that a test can check both its count and its
        // arguments.
        fileTypes.append({ModuleChamp, sFileType});
        return QString();
    }
    // Only counts the request; the null it returns is what EssaisModule stores as its database.
    std::shared_ptr<db::Database> mdbase() override
    {
        ++databaseRequests;
        return nullptr;
    }

    QMap<QString, QString> properties;
    QList<QPair<QString, QString>> fileTypes;
    int databaseRequests = 0;
};

class ContractBoundary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plugins::LoadResult loaded =
            plugins::PluginLoader(QStringLiteral(OMBREL_TEST_ADDINS_DIR)).load(QStringLiteral("test_addin.so"));
        // On failure the result's reason is printed, so a library that does not load names its
        // cause in the test output.
        ASSERT_TRUE(loaded) << loaded.reason.toStdString();
        plugins::ConnectResult connected = plugins::PluginLoader::connect(*loaded.plugin, &host);
        ASSERT_TRUE(connected) << connected.reason.toStdString();
        module = connected.module;
        // The module outlives the Plugin that made it.
        loaded.plugin.reset();
        // Every test starts from a tab built after the Plugin was released, so the tab and its
        // listener come only from the module.
        tab = module->GetTabEditions(0);
        ASSERT_NE(tab, nullptr);
    }

    // Declared before module and tab, so it is destroyed after them, and the host pointer
    // EssaisModule holds stays valid for the module's whole life.
    FakeBase host;
    std::shared_ptr<cxAddin> module;
    std::shared_ptr<Tabedition> tab;
};

} // namespace

TEST_F(ContractBoundary, ConnexionCallsTheHost)
{
    // One request comes from the EssaisModule constructor, and one file type from
    // EssaisPlugin::Connexion, both during SetUp.
    EXPECT_EQ(host.databaseRequests, 1);
    ASSERT_EQ(host.fileTypes.size(), 1);
    EXPECT_EQ(host.fileTypes.front(), qMakePair(QStringLiteral("Essais.Fichier"), QStringLiteral("jpg")));
}

TEST_F(ContractBoundary, ModuleMembers)
{
    EXPECT_EQ(module->NomModule(), QStringLiteral("Essais"));
    EXPECT_EQ(module->Version(), QStringLiteral("2.5.1"));
    EXPECT_EQ(module->NomObjet(), QStringLiteral("Essai"));
    EXPECT_TRUE(module->IndividuUnique());
    // Members the module does not override answer the empty value across the boundary.
    EXPECT_FALSE(module->IndividuMixteUnique());
    EXPECT_FALSE(module->DynamicEdit());
    EXPECT_TRUE(module->Icone().isNull());
    EXPECT_EQ(module->MenuString(tp_print), QStringLiteral("Imprimer les essais"));
    EXPECT_TRUE(module->MenuString(tp_view).isEmpty());
    // No expectation here: the call only has to return across the boundary.
    module->setRecordset(nullptr);
}

TEST_F(ContractBoundary, FieldsKeepTheDefaultsOfAdd)
{
    EXPECT_EQ(tab->caption, QStringLiteral("Essais"));
    ASSERT_EQ(tab->count(), 3);

    const auto date = tab->Item(0);
    EXPECT_EQ(date->caption, QStringLiteral("Date"));
    // The column was given as "[Date essai]"; Champ answers it without the brackets.
    EXPECT_EQ(date->Champ(), QStringLiteral("Date essai"));
    EXPECT_EQ(date->ctype, ct_date);
    EXPECT_TRUE(date->value().isNull());
    // Date used the default of Add for null, while Hauteur passed false, which shows here as
    // AllowNull false and Flags equal to cf_NotNull.
    EXPECT_TRUE(date->AllowNull());
    EXPECT_EQ(date->Flags, 0);
    EXPECT_EQ(date->Txthelp, QStringLiteral("Date de l'essai"));

    const auto height = tab->Item(QStringLiteral("Hauteur"));
    ASSERT_NE(height, nullptr);
    EXPECT_FALSE(height->AllowNull());
    EXPECT_EQ(height->Flags, qint32(cf_NotNull));
    EXPECT_EQ(height->value(), Variant(1.5));

    // A digit string finds the field at that position, an index equal to count() finds nothing,
    // and Notes, added with no column, answers its own name as Champ.
    EXPECT_EQ(tab->Item(QStringLiteral("2")), tab->Item(QStringLiteral("Notes")));
    EXPECT_EQ(tab->Item(2)->Champ(), QStringLiteral("Notes"));
    EXPECT_EQ(tab->Item(tab->count()), nullptr);
    EXPECT_EQ(tab->Item(QStringLiteral("Date essai")), date);
}

TEST_F(ContractBoundary, TabEventsReachTheModulesListener)
{
    int hostCalls = 0;
    // The host's listener runs beside the module's, so two raises of VALIDATE give hostCalls 2.
    QObject::connect(tab.get(), &Tabedition::Validate, [&hostCalls](bool&) { ++hostCalls; });

    // Hauteur still holds 1.5, so the module leaves cancel false; once it is null the module
    // cancels and RaiseEvents answers false.
    EXPECT_TRUE(tab->RaiseEvents(QStringLiteral("VALIDATE")));
    tab->Item(QStringLiteral("Hauteur"))->setValue(Variant::null());
    EXPECT_FALSE(tab->RaiseEvents(QStringLiteral("VALIDATE")));
    EXPECT_EQ(hostCalls, 2);
    // The module listens to Validate only.
    EXPECT_TRUE(tab->RaiseEvents(QStringLiteral("SAVE")));
    qint16 index = 1;
    EXPECT_FALSE(tab->RaiseEvents(QStringLiteral("CHANGE"), index));
}

TEST_F(ContractBoundary, CancelEditionRefusesAndPointsAtTheField)
{
    // Only state 3 looks at the height: -2.0 is refused with the index moved to 1, where Hauteur
    // sits, while 3.0, a null height and state 4 keep index -1.
    const struct {
        Variant height;
        qint16 state;
        qint16 index;
        bool refused;
        qint16 indexAfter;
    } cases[] = {
        {-2.0, 3, -1, true, 1},
        {3.0, 3, -1, false, -1},
        {Variant::null(), 3, -1, false, -1},
        {-2.0, 4, -1, false, -1},
    };
    for (const auto& c : cases) {
        tab->Item(QStringLiteral("Hauteur"))->setValue(c.height);
        qint16 index = c.index;
        EXPECT_EQ(module->CancelEdition(tab, index, c.state), c.refused) << c.height.toString().toStdString();
        EXPECT_EQ(index, c.indexAfter);
    }

    qint16 changed = 0;
    // With index 0 and no state given, the call takes the date branch and writes into Notes.
    EXPECT_FALSE(module->CancelEdition(tab, changed));
    EXPECT_EQ(tab->Item(QStringLiteral("Notes"))->value(), Variant(QStringLiteral("Date changée")));
}

TEST_F(ContractBoundary, RaiseEventsAnswersThroughItsArguments)
{
    // The key matches how FakeBase::PropertyGet joins its arguments, with "Essais" and "Réglage"
    // as the module sends them.
    host.properties.insert(QStringLiteral("Essais|Seuil|Réglage"), QStringLiteral("12"));
    // Only the exact upper-case names ECHO and PROPRIETE are answered; every other event,
    // lower-case "echo" among them, answers false and leaves its argument as given.
    const struct {
        QString event;
        Variant argument;
        bool answer;
        Variant argumentAfter;
    } cases[] = {
        {QStringLiteral("ECHO"), QStringLiteral("bonjour"), true, QStringLiteral("écho : bonjour")},
        {QStringLiteral("PROPRIETE"), QStringLiteral("Seuil"), true, QStringLiteral("12")},
        {QStringLiteral("ADD_ITEM"), 7, false, 7},
        {QStringLiteral("EDIT_ITEM"), Variant(), false, Variant()},
        {QStringLiteral("DELETE_ITEM"), Variant::missing(), false, Variant::missing()},
        {QStringLiteral("echo"), QStringLiteral("x"), false, QStringLiteral("x")},
    };
    for (const auto& c : cases) {
        Variant argument = c.argument;
        EXPECT_EQ(module->RaiseEvents(c.event, argument), c.answer) << c.event.toStdString();
        EXPECT_EQ(argument, c.argumentAfter) << c.event.toStdString();
    }
}

TEST_F(ContractBoundary, EachConnexionMakesItsOwnModule)
{
    // A second load and connect to another host give a distinct module and tab, and each host sees
    // exactly one database request.
    plugins::LoadResult again =
        plugins::PluginLoader(QStringLiteral(OMBREL_TEST_ADDINS_DIR)).load(QStringLiteral("test_addin.so"));
    ASSERT_TRUE(again);
    FakeBase otherHost;
    const auto second = plugins::PluginLoader::connect(*again.plugin, &otherHost).module;
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, module);
    EXPECT_EQ(otherHost.databaseRequests, 1);
    EXPECT_EQ(host.databaseRequests, 1);
    EXPECT_NE(second->GetTabEditions(0), tab);
}
