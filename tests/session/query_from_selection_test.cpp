// The query on a browser's selection: the candidate fields offered on the wizard page,
// the condition lines handed to a new query window, and nothing at all when the
// selection is empty, of another kind, or the wizard is left unfinished.
#include <gtest/gtest.h>

#include <QAbstractItemModel>

#include "../registry/fake_field_paths.h"
#include "editing/field.h"
#include "editing/field_services.h"
#include "editing/fields.h"
#include "models/model_services.h"
#include "registry/registry_accessors.h"
#include "registry/window_services.h"
#include "session/query_from_selection.h"

namespace {

// A wizard that keeps what its page offered and chooses a path, or is left unfinished.
class ChoosingWizard : public models::EntryWizard
{
public:
    // Records what the page offered through the first field of tab, writes choice into that field
    // as the user's pick, and reports the wizard finished or, when finish is false, unfinished.
    int CreateWizard(Cl_Editions& tab, int index, QWidget*) override
    {
        ++runs;
        caption = tab.Caption;
        startIndex = index;
        const Cl_Editions::Field champ = tab.Item(0);
        fields = tab.Count();
        fieldCaption = champ->Caption();
        fieldType = champ->ctype();
        flags = champ->MenuFlags();
        allowNull = champ->AllowNull();
        help = champ->TextHelp();
        offered = champ->ChpEdition()->SQLlsItems;
        // The value set here is the path that the resulting Where lines name.
        champ->setValue(Variant(choice));
        return finish ? models::kWizardFinished : 1;
    }

    QString choice;
    bool finish = true;
    int runs = 0;
    int startIndex = -1;
    int fields = 0;
    QString caption, fieldCaption, help, offered;
    qint32 fieldType = -1;
    qint32 flags = 0;
    bool allowNull = true;
};

// Query windows that log what they are told.
class LoggedQuery : public windows::QueryWindow
{
public:
    // Every window writes to the one log of the factory that owns it, so the log shows the calls
    // of all windows in order.
    explicit LoggedQuery(QStringList& log) : m_log(log) {}
    QWidget* widget() override { return nullptr; }
    void LoadRequete(qint32& ID, QString& module) override
    {
        m_log << QStringLiteral("LoadRequete %1 '%2'").arg(ID).arg(module);
    }
    void LoadBase(qint32&, QString&) override { m_log << QStringLiteral("LoadBase"); }
    void setModeRun(bool run) override { m_log << QStringLiteral("ModeRun %1").arg(run); }
    void setTextSQLSelect(const QString& text) override { m_log << QStringLiteral("Select ") + text; }
    void setTextSQLWhere(const QString& text) override { m_log << QStringLiteral("Where ") + text; }
    QString key() const override { return QString(); }
    void setKey(const QString&) override {}
    Requete* Requete1() override { return nullptr; }

private:
    QStringList& m_log;
};

class QueryWindows : public windows::QueryWindowFactory
{
public:
    // The factory keeps each window it makes, so a test can count how many were opened; the
    // pointer returned stays owned by the vector.
    windows::QueryWindow* NewQueryWindow(QWidget*) override
    {
        windows.push_back(std::make_unique<LoggedQuery>(log));
        return windows.back().get();
    }
    std::vector<std::unique_ptr<LoggedQuery>> windows;
    QStringList log;
};

// Taxa whose level is their identifier's last digit (5 and above: none).
class Levels : public editing::TaxonNames
{
public:
    QString NomTaxon(qint32, int) override { return QString(); }
    qint32 IDRangTaxon(qint32, int) override { return 0; }
    // Records each identifier asked about; the level is the last digit when below 5, otherwise 0,
    // so 52 gives 2, 61 gives 1 and 57 gives 0.
    int OrdreTaxon(qint32 id) override
    {
        asked << id;
        return id % 10 < 5 ? id % 10 : 0;
    }
    QString Ordre(int) override { return QString(); }
    QString TableName() override { return QStringLiteral("Taxons"); }
    void Search(QAbstractItemModel&, const QString&) override {}
    void FillTabEdit(Cl_Editions&) override {}
    QList<qint32> asked;
};

class QueryFromSelectionTest : public ::testing::Test
{
protected:
    QueryFromSelectionTest()
    {
        // Keys are a type and a column joined by '|'; values are the paths the tree offers for
        // them, separated by ';'.
        tree.pathsOfType.insert(QStringLiteral("13|"), QStringLiteral("Herbiers\\Collecteur;Individus\\Observateur"));
        tree.pathsOfType.insert(QStringLiteral("14|"), QStringLiteral("Individus\\Localité"));
        tree.pathsOfType.insert(QStringLiteral("15|ID Taxons"), QStringLiteral("Déterminations\\Taxon"));
        tree.pathsOfType.insert(QStringLiteral("15|ID Genre"), QStringLiteral("Déterminations\\Genre"));
    }

    // The log is never cleared between calls, so in one test it holds every window opened so far,
    // joined by newlines.
    QString run(TypeChamp type, const QString& ids, const QString& choice)
    {
        Cl_Edition list;
        list.setCtype(type);
        wizard.choice = choice;
        QueryFromSelection(list, ids);
        return windows.log.join(QLatin1Char('\n'));
    }

    registrytest::FakeFieldPaths tree;
    ChoosingWizard wizard;
    QueryWindows windows;
    Levels levels;
    // Declared after the fakes they install, so these go before the fakes do when the fixture is
    // destroyed.
    services::Installed<registry::FieldPathResolver> treeInstalled{&tree};
    services::Installed<models::EntryWizard> wizardInstalled{&wizard};
    services::Installed<windows::QueryWindowFactory> windowsInstalled{&windows};
    services::Installed<editing::TaxonNames> levelsInstalled{&levels};
};

TEST_F(QueryFromSelectionTest, ThreeBotanistsGiveOneConditionEachOneLevelDeeper)
{
    const QString log = run(ct_lsbotanistes, QStringLiteral("4,7,9"), QStringLiteral("Herbiers\\Collecteur"));
    // The page: one list field offering every botanist field of the tree.
    EXPECT_EQ(wizard.caption, QStringLiteral("Requête sur"));
    EXPECT_EQ(wizard.startIndex, 0);
    EXPECT_EQ(wizard.fields, 1);
    EXPECT_EQ(wizard.fieldCaption, QStringLiteral("Champ"));
    EXPECT_EQ(wizard.fieldType, ct_lsitems);
    // The menu flags replace the whole set, the Null bit with them: a wizard finished
    // without a choice runs on an empty path.
    EXPECT_EQ(wizard.flags, 0x8001C);
    EXPECT_TRUE(wizard.allowNull);
    EXPECT_EQ(wizard.help, QStringLiteral("Sélectionner le champ d'exécution de la requête pour les termes sélectionnés"));
    EXPECT_EQ(wizard.offered, QStringLiteral("Herbiers\\Collecteur;Individus\\Observateur"));
    const QString path = QStringLiteral("Herbiers\\Collecteur");
    // Each condition line begins one tab deeper than the one before (ET, then a tab and OU, then
    // two tabs and OU), lines are joined by a carriage return and line feed, and the last line has
    // no line break.
    const QString expected = QStringLiteral("LoadRequete 0 ''\nSelect ") + ModuleDisplaySQL(QStringLiteral("Individus"))
                             + QStringLiteral("\nWhere ET\t") + path + QStringLiteral("\t=\t4\r\n\tOU\t") + path
                             + QStringLiteral("\t=\t7\r\n\t\tOU\t") + path + QStringLiteral("\t=\t9\nModeRun 1");
    EXPECT_EQ(log, expected);
    EXPECT_EQ(windows.windows.size(), 1u);
}

TEST_F(QueryFromSelectionTest, LocalitiesAreSoughtWithinAndOneItemEndsWithoutLineBreak)
{
    run(ct_lslocalites, QStringLiteral("12"), QStringLiteral("Individus\\Localité"));
    EXPECT_EQ(wizard.offered, QStringLiteral("Individus\\Localité"));
    ASSERT_EQ(windows.log.size(), 4);
    // Localities are compared with "<" where botanists use "=".
    EXPECT_EQ(windows.log.at(2), QStringLiteral("Where ET\tIndividus\\Localité\t<\t12"));
}

TEST_F(QueryFromSelectionTest, TaxaAddTheColumnOfTheFirstTaxonsLevel)
{
    // 52 is a genus: the genus columns join the taxon columns.
    run(ct_lstaxons, QStringLiteral("52,61"), QStringLiteral("Déterminations\\Genre"));
    // Only the first selected taxon is asked for its level; 52 gives 2, which adds the genus path
    // to the taxon path.
    EXPECT_EQ(levels.asked, QList<qint32>{52});
    EXPECT_EQ(wizard.offered, QStringLiteral("Déterminations\\Taxon;Déterminations\\Genre"));
    EXPECT_TRUE(windows.log.at(2).startsWith(QStringLiteral("Where ET\tDéterminations\\Genre\t=\t52\r\n\tOU\t")));
    // A taxon without level adds nothing.
    tree.typeRequests.clear();
    run(ct_lstaxons, QStringLiteral("57"), QStringLiteral("Déterminations\\Taxon"));
    EXPECT_EQ(wizard.offered, QStringLiteral("Déterminations\\Taxon"));
    EXPECT_EQ(tree.typeRequests, QStringList{QStringLiteral("15|ID Taxons")});
}

TEST_F(QueryFromSelectionTest, NothingOpensWithoutItemsOfAKnownKindOrAFinishedWizard)
{
    // An empty selection, a text field and a plain item list each end before the wizard is shown.
    run(ct_lsbotanistes, QString(), QStringLiteral("Herbiers\\Collecteur"));
    run(ct_texte, QStringLiteral("4"), QStringLiteral("Herbiers\\Collecteur"));
    run(ct_lsitems, QStringLiteral("4"), QStringLiteral("Herbiers\\Collecteur"));
    EXPECT_EQ(wizard.runs, 0);
    wizard.finish = false;
    // Here the wizard runs once but is left unfinished, so no query window is made and nothing is
    // logged.
    run(ct_lsbotanistes, QStringLiteral("4,7"), QStringLiteral("Herbiers\\Collecteur"));
    EXPECT_EQ(wizard.runs, 1);
    EXPECT_TRUE(windows.windows.empty());
    EXPECT_TRUE(windows.log.isEmpty());
}

// Items are taken as written between the commas.
TEST_F(QueryFromSelectionTest, ItemsAreNotTrimmed)
{
    run(ct_lsbotanistes, QStringLiteral("4, 7"), QStringLiteral("P"));
    // The space before 7 stays in the condition, after the tab that follows "=".
    EXPECT_EQ(windows.log.at(2), QStringLiteral("Where ET\tP\t=\t4\r\n\tOU\tP\t=\t 7"));
}

} // namespace
