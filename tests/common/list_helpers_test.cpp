/*
 * Tests the helpers for separated lists. ListCount and ListItem count and fetch items, ListLike
 * tests whether any single whole item matches a wildcard pattern, and the rebuilders (ListSetItem,
 * ListAdd, ListRemove, ListClean, ListDistinct) and the Trim functions return new text. An empty
 * separator argument means a comma: "a;b;c" with "" counts as one item. The helper q turns UTF-8
 * literals into QString.
 */
#include <gtest/gtest.h>

#include "qstring_print.h"

#include "common/list_helpers.h"

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

TEST(ListHelpers, CountAndItem)
{
    struct Case { const char* list; const char* sep; int count; };
    // A non-empty list holds one more item than it has separators, so "a," counts 2 and ",,"
    // counts 3, while an empty list counts 0. A separator of several characters such as " - " is
    // one unit.
    const Case counts[] = {
        {"", "", 0}, {"a", "", 1}, {"a,", "", 2}, {",,", "", 3}, {"a;b;c", ";", 3}, {"a;b;c", "", 1},
        {"aXbxc", "x", 3}, // letter separators split without regard to case
        {"a - b - c", " - ", 3},
    };
    for (const Case& c : counts)
        EXPECT_EQ(ListCount(q(c.list), q(c.sep)), c.count) << c.list << " sep " << c.sep;

    struct ItemCase { const char* list; int position; const char* item; };
    // Positions start at 1, and a position past the end gives the last item ("a,b,c" at 9 gives
    // "c"). Zero or a negative position gives an empty string.
    const ItemCase items[] = {
        {"a,b,c", 2, "b"}, {"a,b,c", 9, "c"}, {"a,b,c", 0, ""}, {"a,b,c", -3, ""}, {"", 1, ""},
        {" a , b ", 2, " b "}, // items come back as they are
        {"a,,c", 2, ""},
    };
    for (const ItemCase& c : items)
        EXPECT_EQ(ListItem(q(c.list), c.position), q(c.item)) << c.list << " @" << c.position;
}

TEST(ListHelpers, ListLikeFindsWholeItemsAndKeepsWildcards)
{
    struct Case { const char* list; const char* item; const char* sep; bool found; };
    // The pattern must match one whole item, so "2" does not find "12". An empty list is a single
    // empty item, which is why both "" and "*" are found in it. With a comma separator, "a;b" is
    // one item.
    const Case cases[] = {
        {"12,5,7", "5", "", true},   {"12,5,7", "2", "", false}, {"12,5,7", "12", "", true},
        {"A,b", "a", "", true},      {"", "*", "", true},        {"a,b", "*", "", true},
        {"", "", "", true},          {"a,b", "", "", false},     {"a,,b", "", "", true},
        {"a;b", "b", ";", true},     {"a;b", "a;b", ",", true},
        {"12,5,7", "#", "", true},   {"12,5,7", "1?", "", true}, {"12,5,7", "[!0-9]", "", false},
        {"1-Individus\\4-Photos", "4-Photos", "\\", true}, {"1-Individus\\4-Photos", "4-Photo", "\\", false},
        {"é,f", "E", "", false}, // accents count
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListLike(q(c.list), q(c.item), q(c.sep)), c.found) << c.list << " / " << c.item;
}

TEST(ListHelpers, Rebuilders)
{
    struct Case { const char* name; QString result; QString expected; };
    // An out-of-range position leaves the list unchanged. ListSetItem drops empty end items, so
    // ",b," with 2 set to "a" gives "a". ListAdd trims both sides and skips empty ones. ListRemove
    // ignores case but not inner blanks. ListDistinct trims, compares without case and keeps the
    // first spelling: "a, b,A,,b," reduces to a, b and one empty item.
    const Case cases[] = {
        {"set first of a path", ListSetItem(q("a.b.c"), q("M"), 1, q(".")), q("M.b.c")},
        {"set last", ListSetItem(q("a,b,c"), q("x"), 3), q("a,b,x")},
        {"set beyond", ListSetItem(q("a,b"), q("x"), 3), q("a,b")},
        {"set zero", ListSetItem(q("a,b"), q("x"), 0), q("a,b")},
        {"set negative", ListSetItem(q("a,b"), q("x"), -1), q("a,b")},
        {"set on empty", ListSetItem(q(""), q("x"), 1), q("")},
        {"set drops empty ends", ListSetItem(q(",b,"), q("a"), 2), q("a")},
        {"add trims", ListAdd(q(" a "), q(" b ")), q("a,b")},
        {"add empty first", ListAdd(q(""), q("b")), q("b")},
        {"add empty second", ListAdd(q("a"), q(""), q(";")), q("a")},
        {"add both empty", ListAdd(q(" "), q("")), q("")},
        {"remove every case", ListRemove(q("a,B,c,b"), q("b")), q("a,c")},
        {"remove leading empty", ListRemove(q(",a,b"), q("b")), q("a")},
        {"remove keeps blanks significant", ListRemove(q("a, b,b"), q("b")), q("a, b")},
        {"clean", ListClean(q(" a ,, b ,")), q("a,b")},
        {"clean semicolons", ListClean(q(";; x ;y;;"), q(";")), q("x;y")},
        {"distinct", ListDistinct(q("a, b,A,,b,")), q("a,b,")},
        {"distinct first case wins", ListDistinct(q("Photos;photos;PHOTOS"), q(";")), q("Photos")},
        {"distinct leading empty", ListDistinct(q(",a,,a")), q(",a")},
        {"distinct empty", ListDistinct(q("")), q("")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.name;
}

TEST(ListHelpers, Trims)
{
    struct Case { const char* name; QString result; QString expected; };
    // Repeats of the unit are removed at the ends together with surrounding blanks. Only spaces
    // count as blanks, so tabs stay, and blanks inside a removed unit's neighbour stay too (", a"
    // gives " a"). An empty unit trims blanks alone.
    const Case cases[] = {
        {"both", TrimChar(q("  ,,a,b,, "), q(",")), q("a,b")},
        {"left", TrimLeftChar(q("xxab"), q("x")), q("ab")},
        {"right any case", TrimRightChar(q("abXx"), q("x")), q("ab")},
        {"unit of several characters", TrimChar(q("--a--b----"), q("--")), q("a--b")},
        {"only the character", TrimChar(q(",,,"), q(",")), q("")},
        {"empty character", TrimChar(q("  a  "), q("")), q("a")},
        {"inner blanks stay", TrimLeftChar(q(", a"), q(",")), q(" a")},
        {"tabs are no blanks", TrimChar(q("\ta\t"), q(",")), q("\ta\t")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.name;
}
