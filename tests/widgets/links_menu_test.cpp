// The "Liens Web" submenu of the browsers on a real base: the links of the module by
// name, the links page that adds one, and a click that fills and opens its address.

#include <QAction>
#include <QMenu>
#include <functional>

#include <gtest/gtest.h>

#include "editing/fields.h"
#include "models/model_services.h"
#include "registry/individuals_module.h"
#include "registry/properties.h"
#include "session/base_context.h"
#include "support/context_base.h"
#include "support/recording_opener.h"
#include "support/scripted_messages.h"
#include "widgets/browsers/links_menu.h"

namespace {

// Runs a script in place of each wizard; depth counts the wizards open at once.
class ScriptedWizard : public models::EntryWizard
{
public:
    // Raises depth before running the script and lowers it afterwards. A wizard opened from inside
    // a script therefore sees depth 2. With no script, it returns 0.
    int CreateWizard(Cl_Editions& tab, int, QWidget*) override
    {
        ++depth;
        const int exit = script ? script(tab, depth) : 0;
        --depth;
        return exit;
    }
    void CloseWizard() override {}

    // Receives the wizard's page and the current nesting depth.
    std::function<int(Cl_Editions&, int)> script;
    int depth = 0;
};

struct LinksMenuTest : ::testing::Test
{
    support::ContextBase base;
    ScriptedWizard wizard;
    services::Installed<models::EntryWizard> wizardInstalled{&wizard};
    support::RecordingOpener opener;
    QMenu menu;
    // What the menu's callback returns when a link is triggered. An empty optional means there is
    // no current record, and the third test shows that then nothing opens.
    std::optional<QList<LinkValue>> current;

    std::unique_ptr<LinksMenu> links(const QString& module)
    {
        // The lambda reads current when a link is triggered, not when the menu is built, so tests
        // can set current later. "@NOM@" is the field name placed in the link addresses.
        return std::make_unique<LinksMenu>(&menu, module, QStringLiteral("@NOM@"), [this] { return current; });
    }

    // The visible entries' texts, "-" for the separator.
    QStringList shown() const
    {
        // Hidden actions are skipped, so only the entries a user would see are listed.
        QStringList texts;
        for (QAction* action : menu.actions())
            if (action->isVisible())
                texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    }
};

TEST_F(LinksMenuTest, LinksAreListedByNameAfterTheSeparator)
{
    ASSERT_TRUE(base.opened());
    const auto taxa = links(QStringLiteral("Taxons"));
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Organiser les Liens"), QStringLiteral("-"), QStringLiteral("GBIF"),
                                    QStringLiteral("Google Images"), QStringLiteral("IPNI"),
                                    QStringLiteral("Kew Garden")}));
    // Index 0 is "Organiser les Liens" and 1 is the separator, so 2 is the first link. The count
    // of 6 is those two plus the four links.
    EXPECT_EQ(taxa->mnulien(2)->text(), QStringLiteral("GBIF"));
    EXPECT_EQ(taxa->count(), 6);
}

TEST_F(LinksMenuTest, ALinkAddedOnTheLinksPageShowsAtOnceOnce)
{
    ASSERT_TRUE(base.opened());
    const auto botanists = links(QStringLiteral("Botanistes"));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Organiser les Liens")});

    // The links page adds one link on a page of its own.
    wizard.script = [&](Cl_Editions& page, int depth) {
        // Depth 2 is the page opened by clLinks_Add. The script fills in the name and address,
        // then finishes that page.
        if (depth == 2) {
            page.Item(QStringLiteral("LinkName"))->setValue(Variant(QStringLiteral("Herbier")));
            page.Item(QStringLiteral("LinkValue"))->setValue(Variant(QStringLiteral("https://herbier.example/?q=@NOM@")));
            return models::kWizardFinished;
        }
        // Depth 1 is the organising page. The script checks its mask, then opens the links page
        // from within it.
        EXPECT_EQ(page.Item(0)->TextMask(), QStringLiteral("@NOM@"));
        bool cancel = false;
        BaseContext::current().individu()->clLinks_Add(cancel);
        return 0;
    };
    botanists->mnulien(0)->trigger();
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Organiser les Liens"), QStringLiteral("-"), QStringLiteral("Herbier")}));
    wizard.script = nullptr;
    // Run again with no script, the organiser changes nothing, and "Herbier" still appears only
    // once.
    botanists->mnulien(0)->trigger();
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Organiser les Liens"), QStringLiteral("-"), QStringLiteral("Herbier")}));
    // Organising links never opens an address.
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST_F(LinksMenuTest, ALinkOpensItsFilledAddress)
{
    ASSERT_TRUE(base.opened());
    ASSERT_TRUE(SetProperty(QStringLiteral("Botanistes"), QStringLiteral("Herbier"), QStringLiteral("Liens"),
                            QStringLiteral("https://herbier.example/?q=@NOM@")));
    const auto botanists = links(QStringLiteral("Botanistes"));
    // The menu has the organiser, the separator and "Herbier".
    ASSERT_EQ(botanists->count(), 3);

    // No current record: nothing.
    botanists->mnulien(2)->trigger();
    EXPECT_TRUE(opener.opened.isEmpty());

    current = QList<LinkValue>{{QStringLiteral("@NOM@"), QStringLiteral("Jean & Marie")}};
    botanists->mnulien(2)->trigger();
    // "@NOM@" is replaced by the record's name and percent-encoded: the space becomes %20 and the
    // ampersand %26.
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl(QStringLiteral("https://herbier.example/?q=Jean%20%26%20Marie"))});

    // A link emptied meanwhile opens nothing and says nothing.
    ASSERT_TRUE(SetProperty(QStringLiteral("Botanistes"), QStringLiteral("Herbier"), QStringLiteral("Liens"), QString()));
    opener.opened.clear();
    botanists->mnulien(2)->trigger();
    EXPECT_TRUE(opener.opened.isEmpty());
}

} // namespace
