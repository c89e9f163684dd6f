// The items of list fields: the searches users type, the exact lookups of stored values,
// the item queries and the link lists that follow their individual.

#include <gtest/gtest.h>

#include "editing/field.h"
#include "editing/field_services.h"
#include "editing/list_items.h"
#include "fakes.h"

namespace {

const char kStates[] = "Mauvais;Moyen;Bon;Excellent;Perdu;Détruit";

class ListSearch : public ::testing::Test
{
protected:
    ListSearch()
    {
        field.setCtype(ct_lsitems);
        field.setCaption(QStringLiteral("Etat"));
        field.ChpEdition()->SQLlsItems = QString::fromUtf8(kStates);
    }

    fakes::Installed installed;
    Cl_Edition field;
};

TEST_F(ListSearch, TheItemListHoldsTheCaptionThenTheItems)
{
    const editing::ItemTable items = field.ListeItems();
    ASSERT_EQ(items.size(), 1);
    ASSERT_EQ(editing::ItemRowCount(items), 7);
    EXPECT_EQ(editing::ItemText(items, 0, 0), QStringLiteral("Etat"));
    EXPECT_EQ(editing::ItemText(items, 0, 1), QStringLiteral("Mauvais"));
    EXPECT_EQ(editing::ItemText(items, 0, 6), QStringLiteral("Détruit"));
}

TEST_F(ListSearch, SearchesFindTheItemsInListOrder)
{
    struct Case
    {
        const char* text;
        bool exact;
        const char* found;
    };
    const Case items[] = {
        {"mo", false, "Moyen"},        // no whole item: the prefix pass
        {"mo", true, ""},              // exact: no prefix pass
        {"*o*", false, "Moyen;Bon"},   // case ignored, list order
        {"*z", false, ""},             // a star never gets the prefix pass
        {"BON", true, "Bon"},          // a whole item, whatever the case
        {"d?truit", true, "Détruit"},  // "?" is any one character, accented too
        {"detruit", true, ""},         // accents count
        {"?oyen", true, "Moyen"},
        {"[bm]on", true, "Bon"},
        {"", false, "Mauvais;Moyen;Bon;Excellent;Perdu;Détruit"},
    };
    for (const Case& c : items)
        EXPECT_EQ(field.SearchListeItem(QString::fromUtf8(c.text), c.exact), QString::fromUtf8(c.found)) << c.text;

    const std::pair<const char*, const char*> checks[] = {
        {"bon; moyen", "Bon;Moyen"},
        {"bon;x;moyen", "Bon;;Moyen"},
        {"x;bon", "Bon"}, // the empty place at the start is trimmed away
        {"mo", ""},       // elements are searched exactly
    };
    for (const auto& [text, found] : checks)
        EXPECT_EQ(field.SearchListeCheck(QString::fromUtf8(text)), QString::fromUtf8(found)) << text;
}

TEST_F(ListSearch, TheHeaderIsNeverSearched)
{
    EXPECT_EQ(field.SearchListeItem(QStringLiteral("etat"), true), QString());
}

TEST(ListSearchFailure, AListThatCannotBeBuiltFindsNothing)
{
    // No record services: no descriptor, no items.
    Cl_Edition field;
    field.setCtype(ct_lsitems);
    EXPECT_EQ(field.SearchListeItem(QStringLiteral("*"), false), QString());
    EXPECT_EQ(field.SearchListeCheck(QStringLiteral("a;b")), QString());
}

// A check list's value ticks the items it holds, each compared as stored: no pattern,
// no trimming of the blank after a separator.
TEST(CheckValue, ItemsAreComparedExactlyWithoutRegardToCase)
{
    struct Case
    {
        const char* value;
        const char* item;
        bool holds;
    };
    const Case cases[] = {
        {"bon;MAUVAIS", "Bon", true},    {"bon;MAUVAIS", "Mauvais", true}, {"bon;MAUVAIS", "Moyen", false},
        {"Bon; Mauvais", "Bon", true},   {"Bon; Mauvais", "Mauvais", false}, {"Ab", "A*", false},
        {"A*", "A*", true},              {"A*", "Ab", false},              {"[x]", "[x]", true},
        {"x", "[x]", false},             {"", "Bon", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(editing::CheckValueHolds(QString::fromUtf8(c.value), QString::fromUtf8(c.item)), c.holds)
            << c.value << " / " << c.item;
}

TEST(ItemQuery, OnlyACapitalSelectIsAQuery)
{
    fakes::Installed installed;
    installed.records.queryRows = {{QStringLiteral("Nom")}, {QStringLiteral("Un")}};
    Cl_Edition field;
    field.setCtype(ct_lsitems);
    field.setCaption(QStringLiteral("Etat"));
    field.ChpEdition()->SQLlsItems = QStringLiteral("select Nom from T");
    EXPECT_EQ(editing::ItemRowCount(field.ListeItems()), 2);
    EXPECT_EQ(editing::ItemText(field.ListeItems(), 0, 1), QStringLiteral("select Nom from T"));
    EXPECT_TRUE(installed.records.queries.isEmpty());

    field.ChpEdition()->SQLlsItems = QStringLiteral("SELECT Nom FROM T");
    field.setListeItems(Variant());
    EXPECT_EQ(editing::ItemText(field.ListeItems(), 0, 1), QStringLiteral("Un"));
    EXPECT_EQ(installed.records.queries, QStringList{QStringLiteral("SELECT Nom FROM T")});
}

// The link list follows the field's individual: a second individual gets its own records,
// with the cache rebuilt; a query the module gave is left as it is.
TEST(LinkList, ALinkFieldIsReusedForASecondIndividual)
{
    fakes::Installed installed;
    Cl_Edition field;
    field.setCtype(ct_lsliens);
    field.setNomModule(QStringLiteral("Relevés"));
    installed.records.queryRows = {{QStringLiteral("_ID")}, {1}};
    field.setIDIndividu(5);
    EXPECT_EQ(editing::ItemText(field.ListeItems(), 0, 1), QStringLiteral("1"));
    field.ListeItems(); // cached
    installed.records.queryRows = {{QStringLiteral("_ID")}, {2}};
    field.setIDIndividu(6);
    EXPECT_EQ(editing::ItemText(field.ListeItems(), 0, 1), QStringLiteral("2"));
    EXPECT_EQ(installed.records.queries,
              (QStringList{QStringLiteral("SELECT [Relevés].* FROM [Relevés] WHERE [Relevés].[ID Individus]=5"),
                           QStringLiteral("SELECT [Relevés].* FROM [Relevés] WHERE [Relevés].[ID Individus]=6")}));

    Cl_Edition given;
    given.setCtype(ct_lsliens);
    given.setNomModule(QStringLiteral("Relevés"));
    given.ChpEdition()->SQLlsItems = QStringLiteral("SELECT [ID] FROM [Relevés]");
    given.setIDIndividu(6);
    given.ListeItems();
    EXPECT_EQ(installed.records.queries.last(), QStringLiteral("SELECT [ID] FROM [Relevés]"));
}

} // namespace
