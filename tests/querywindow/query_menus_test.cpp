// The query window's menus on their own: what walking the table makes, entries added
// later to an array shared with others in one popup, and the handlers of the arrays.

#include <string>

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include "query/window/query_menus.h"

namespace {

class QueryMenusTest : public ::testing::Test
{
protected:
    // The initializers run in declaration order, so window exists before the bar takes it as
    // parent and before the menus are built on both; the window owns the bar and deletes it.
    QueryMenusTest() : bar(new QMenuBar(&window)), menus(bar, &window) {}

    // The texts of a popup's entries, separators as "-".
    QStringList texts(const QString& popup) const
    {
        QStringList found;
        // Menu(popup) is used without a check, so the popup must exist; the list follows the
        // popup's own order, which mixes the entries of every array placed in it.
        for (const QAction* entry : menus.Menu(popup)->actions())
            found << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
        return found;
    }

    QWidget window;
    QMenuBar* bar;
    querywindow::QueryMenus menus;
};

TEST_F(QueryMenusTest, TheTableMakesTheBarThePopupsAndTheArrays)
{
    // Only visible top-level entries are kept, so popups whose bar entry is hidden do not appear
    // in the expected list; the loop below checks that they are hidden.
    QStringList shown;
    for (const QAction* top : bar->actions()) {
        if (top->isVisible())
            shown << top->text();
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("&Fichier"), QStringLiteral("&Edition"), QStringLiteral("&Affichage"),
                                  QStringLiteral("&Carte"), QStringLiteral("&Données"), QStringLiteral("&Images"),
                                  QStringLiteral("Fe&nêtre"), QStringLiteral("&?")}));
    // The link words and the operators are popups only.
    for (const char* popup : {"MenuqLock", "MenuLiens", "MenuOps"})
        EXPECT_FALSE(menus.Menu(QString::fromUtf8(popup))->menuAction()->isVisible()) << popup;
    // An unknown popup, an index past an array's end and an unknown array all answer null rather
    // than failing.
    EXPECT_EQ(menus.Menu(QStringLiteral("Nowhere")), nullptr);
    EXPECT_EQ(menus.Entry(QStringLiteral("mnufic"), 99), nullptr);
    EXPECT_EQ(menus.Entry(QStringLiteral("nothing"), 0), nullptr);

    // Separators keep their index; the File menu holds three arrays in its order.
    EXPECT_EQ(menus.EntryCount(QStringLiteral("mnufic")), 14);
    EXPECT_TRUE(menus.Entry(QStringLiteral("mnufic"), 2)->isSeparator());
    EXPECT_EQ(menus.Entry(QStringLiteral("mnufic"), 6)->text(), QStringLiteral("Exporter..."));
    // mnufic's 14 entries fill the popup's places 0 to 13, so place 13 is its last entry,
    // &Imprimer, and the separator and the two entries after it come from the arrays that follow
    // it in the File menu.
    EXPECT_EQ(texts(QStringLiteral("MenuFic")).mid(13),
              (QStringList{QStringLiteral("&Imprimer"), QStringLiteral("-"), QStringLiteral("&Fermer la Requête"),
                           QStringLiteral("&Quitter")}));
    // The counts match, so MenuRun holds the mnurun array and nothing else.
    EXPECT_EQ(menus.Menu(QStringLiteral("MenuRun"))->actions().size(), menus.EntryCount(QStringLiteral("mnurun")));

    // Each row gives the state the table must leave on one entry; an empty flags string means
    // hidden, disabled and not checkable, and a null opens means the entry has no submenu.
    const struct {
        const char* array;
        int index;
        const char* text;
        const char* flags; // v visible, e enabled, c can be ticked, t ticked
        const char* shortcut;
        const char* opens;
    } cases[] = {
        // A hidden entry is off as well.
        {"mnufic", 10, "Exporter la Carte", "", "", nullptr},
        {"mnufic", 12, "Mise en Page", "v", "", nullptr},
        {"mnufic", 13, "&Imprimer", "v", "", "MenuPrint"},
        {"mnuedition", 0, "&Copier", "ve", "Ctrl+C", nullptr},
        {"mnuedition", 2, "Copier &mise en forme", "", "Ctrl+K", nullptr},
        {"mnuedition", 4, "Sélection", "ve", "", "MenuSel1"},
        {"mnusel1", 5, "&Soustraire de la sélection flottante", "ve", "Ctrl+M", nullptr},
        {"mnuvue", 0, "Mode &Exécution", "vec", "", nullptr},
        {"mnunav", 0, "Données", "vec", "", nullptr},
        {"mnulsChampsPicture", 0, "", "c", "", nullptr},
        {"mnurun", 0, "Trier", "ve", "", "MenuSort"},
        {"mnurun", 10, "Dénombrer le champ", "vec", "", nullptr},
        {"mnurun", 11, "Fusionner le champ", "vec", "", nullptr},
        {"mnupts", 0, "Croix", "vect", "", nullptr},
        {"mnupicture", 1, "Afficher les &Noms", "vect", "", nullptr},
        {"mnuhelp", 0, "&Sommaire", "v", "F1", nullptr},
        {"mnuOp", 0, "", "ve", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.array) + " " + std::to_string(c.index));
        const QAction* entry = menus.Entry(QString::fromUtf8(c.array), c.index);
        // ASSERT_NE returns from the whole test, so a missing entry stops it before the null
        // pointer is used below.
        ASSERT_NE(entry, nullptr);
        const QByteArray flags(c.flags);
        EXPECT_EQ(entry->text(), QString::fromUtf8(c.text));
        // Each flag letter is checked both ways: leaving a letter out requires that property to be
        // false.
        EXPECT_EQ(entry->isVisible(), flags.contains('v'));
        EXPECT_EQ(entry->isEnabled(), flags.contains('e'));
        EXPECT_EQ(entry->isCheckable(), flags.contains('c'));
        EXPECT_EQ(entry->isChecked(), flags.contains('t'));
        // An empty shortcut string makes an empty QKeySequence, so those entries must carry no
        // shortcut.
        EXPECT_EQ(entry->shortcut(), QKeySequence(QString::fromUtf8(c.shortcut)));
        // The submenu must be the very popup object that Menu answers for that name.
        if (c.opens)
            EXPECT_EQ(entry->menu(), menus.Menu(QString::fromUtf8(c.opens)));
        else
            EXPECT_EQ(entry->menu(), nullptr);
    }
}

// The view entries come with the fields, into a popup that several arrays share: each
// array stays together, in the table's order.
TEST_F(QueryMenusTest, LaterEntriesStayWithTheirArray)
{
    const QString popup = QStringLiteral("MenuLsChamps");
    menus.Append(QStringLiteral("mnulsChampsPicture"), popup, QStringLiteral("P1"));
    menus.Append(QStringLiteral("mnulsChampsCarte"), popup, QStringLiteral("C1"));
    // P2 is appended after C1 yet lands right after P1, before the map array's empty entry and C1,
    // as the expected list below shows.
    menus.Append(QStringLiteral("mnulsChampsPicture"), popup, QStringLiteral("P2"), "hc");
    EXPECT_EQ(texts(popup), (QStringList{QStringLiteral("Depuis une &Requête"), QStringLiteral("-"),
                                         QStringLiteral("depuis la &Base"), QString(), QStringLiteral("P1"),
                                         QStringLiteral("P2"), QString(), QStringLiteral("C1"), QStringLiteral("-")}));
    // Three entries: the array's empty entry from the table, then P1 and P2.
    EXPECT_EQ(menus.EntryCount(QStringLiteral("mnulsChampsPicture")), 3);
    const QAction* hidden = menus.Entry(QStringLiteral("mnulsChampsPicture"), 2);
    // The flags "hc" gave an entry that is hidden and can be ticked.
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_TRUE(hidden->isCheckable());
    // Appending into a popup that does not exist answers null.
    EXPECT_EQ(menus.Append(QStringLiteral("mnunav"), QStringLiteral("Nowhere"), QStringLiteral("X")), nullptr);

    // Trimming to one entry drops only P1 and P2, so the popup shrinks from nine entries to seven
    // and the map array's entries stay.
    menus.Trim(QStringLiteral("mnulsChampsPicture"), 1);
    EXPECT_EQ(menus.EntryCount(QStringLiteral("mnulsChampsPicture")), 1);
    EXPECT_EQ(texts(popup).size(), 7);
}

TEST_F(QueryMenusTest, HandlersRunWithTheIndexForLaterEntriesToo)
{
    QList<int> nav;
    menus.Connect(QStringLiteral("mnunav"), [&nav](int index) { nav << index; }, false);
    QList<int> sorts;
    menus.Connect(QStringLiteral("mnusort"), [&sorts](int index) { sorts << index; }, true);
    // Appended after Connect, the new entry is index 1 of mnunav and still reaches the handler
    // with that index.
    menus.Append(QStringLiteral("mnunav"), QStringLiteral("MenuNav"), QStringLiteral("Images"), "c");

    menus.Entry(QStringLiteral("mnunav"), 1)->trigger();
    menus.Entry(QStringLiteral("mnunav"), 0)->trigger();
    EXPECT_EQ(nav, (QList<int>{1, 0}));
    // Without keepTicks the menu's own turn of the mark stays.
    EXPECT_EQ(menus.Ticked(QStringLiteral("mnunav")), 0);

    // Entry 1 is ticked first, so the triggers below can be seen to leave the marks untouched.
    menus.TickOnly(QStringLiteral("mnusort"), 1);
    menus.Entry(QStringLiteral("mnusort"), 2)->trigger();
    menus.Entry(QStringLiteral("mnusort"), 1)->trigger();
    EXPECT_EQ(sorts, (QList<int>{2, 1}));
    // With it the marks are the handler's: the trigger left them as they were.
    EXPECT_EQ(menus.Ticked(QStringLiteral("mnusort")), 1);
    EXPECT_FALSE(menus.Entry(QStringLiteral("mnusort"), 2)->isChecked());

    // Index -1 unticks every entry, and Ticked answers -1 when none is ticked.
    menus.TickOnly(QStringLiteral("mnusort"), -1);
    EXPECT_EQ(menus.Ticked(QStringLiteral("mnusort")), -1);
}

} // namespace
