/*
 * Checks the text helpers on tables of cases: splitting stored paths written with either
 * separator, cleaning field names, replacing marked spans, counting bracket nesting, testing flag
 * masks, and picking the greater or smaller of two Variants. Each row goes through the helper
 * under test, and the failure message carries its input so the failing row can be found. All
 * literals go through q, so accented cases compare as real text.
 */
#include <gtest/gtest.h>

#include "qstring_print.h"

#include "common/text_helpers.h"

namespace {

// fromUtf8 keeps multibyte letters such as "é" in "Date de récolte" whole; a Latin-1 reading of
// the same literal would split them into two characters.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

TEST(TextHelpers, PathParts)
{
    // Stored paths may use "\" (written on another system) or "/"; only the file name's
    // own dot makes an extension.
    struct Case { const char* path; const char* base; const char* file; const char* extension; };
    // The last separator of either kind ends the folder, and the last dot of the file name starts
    // the extension. For "C:\\img/mixed\\p1.tar.gz" the file is "p1.tar.gz", the extension is "gz"
    // and the base is "p1.tar". A dot inside a folder, as in "a.b", gives no extension, and a
    // trailing separator leaves every part empty.
    const Case cases[] = {
        {"C:\\img\\p1.jpg", "p1", "p1.jpg", "jpg"},
        {"/home/u/img/p1.jpg", "p1", "p1.jpg", "jpg"},
        {"p1", "p1", "p1", ""},
        {"C:\\img\\p1", "p1", "p1", ""},
        {"C:\\a.b\\file", "file", "file", ""},
        {"/data/a.b/file", "file", "file", ""},
        {"C:\\img/mixed\\p1.tar.gz", "p1.tar", "p1.tar.gz", "gz"},
        {"C:\\img\\", "", "", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathBaseName(q(c.path)), q(c.base)) << c.path;
        // The name other windows call it by.
        EXPECT_EQ(PathFolder(q(c.path)), q(c.base)) << c.path;
        EXPECT_EQ(PathFileName(q(c.path)), q(c.file)) << c.path;
        EXPECT_EQ(PathExtension(q(c.path)), q(c.extension)) << c.path;
    }
    // Backslashes become forward slashes; a path that already uses "/" passes through unchanged,
    // blanks included.
    EXPECT_EQ(LocalPath(q("C:\\img\\p1.jpg")), q("C:/img/p1.jpg"));
    EXPECT_EQ(LocalPath(q("/home/u/Mes images/p.jpg")), q("/home/u/Mes images/p.jpg"));
}

TEST(TextHelpers, CleanFieldName)
{
    struct Case { QString name; QString cleaned; };
    // Dots, "!", brackets and ";" become "_", outer blanks are trimmed, double quotes, backticks
    // and control characters are dropped, and apostrophes and accents stay. In the last row, 62
    // "x" plus " \"yz" is 66 characters. The cut to 64 leaves " \"" at the end, and dropping the
    // quote then leaves a blank that no trim removes.
    const Case cases[] = {
        {q("a.b!c[d]e;f"), q("a_b_c_d_e_f")},
        {q("  Nom  "), q("Nom")},
        {q("a\"b`c'd"), q("abc'd")},
        {q("a\tb\r\nc\nd\be"), q("abcde")},
        {q("Date de récolte"), q("Date de récolte")},
        {QString(70, QLatin1Char('x')), QString(64, QLatin1Char('x'))},
        // Cut before the removals: a blank brought to the end by the cut stays.
        {QString(62, QLatin1Char('x')) + q(" \"yz"), QString(62, QLatin1Char('x')) + q(" ")},
    };
    for (const Case& c : cases) {
        // CleanFieldName works in place, so each row is cleaned on a copy of its const input.
        QString name = c.name;
        CleanFieldName(name);
        EXPECT_EQ(name, c.cleaned) << c.name.toStdString();
    }
}

TEST(TextHelpers, ReplaceBetweenAndNesting)
{
    // Every marked span goes, not only the first, whatever the case of its content.
    EXPECT_EQ(ReplaceBetween(q("a{x}b{Y}c"), q("{"), q("}"), QString()), q("abc"));
    EXPECT_EQ(ReplaceBetween(q("a<!--x-->b<!--X-->"), q("<!--"), q("-->"), QString()), q("ab"));
    // The markers match without regard to case: "start" finds "START".
    EXPECT_EQ(ReplaceBetween(q("aSTARTxENDb"), q("start"), q("end"), q("-")), q("a-b"));
    EXPECT_EQ(ReplaceBetween(q("a{x"), q("{"), q("}"), QString()), q("a{x")); // unclosed: left as is
    // A replacement that holds the start marker must still end.
    EXPECT_EQ(ReplaceBetween(q("a{x}b"), q("{"), q("}"), q("{x}")), q("a{x}b"));

    // The level is opens minus closes: "{a{b}" gives 2 - 1 = 1. Order does not count, so "}{"
    // gives 0, and nothing clamps at zero, so "a}" gives -1.
    EXPECT_EQ(NestingLevel(q("{a{b}"), '{', '}'), 1);
    EXPECT_EQ(NestingLevel(q("abc"), '{', '}'), 0);
    EXPECT_EQ(NestingLevel(q("}{"), '{', '}'), 0);
    EXPECT_EQ(NestingLevel(q("a}"), '{', '}'), -1);
    // Every "[" and "]" is removed; the dot and the inner blank are kept.
    EXPECT_EQ(StripBrackets(q("[Taxons].[ID Valid]")), q("Taxons.ID Valid"));
}

TEST(TextHelpers, FlagSet)
{
    struct Case { qint32 mask; qint32 flags; bool set; };
    // A flag set is true only when every mask bit is present: 0x8000 is set in 0x18000, but mask
    // 0xC000 fails on 0x8000 because 0x4000 is missing. Mask 0 is true for any flags, and the sign
    // bit works like any other bit.
    const Case cases[] = {
        {0x8000, 0x8000 + 0x10000, true}, {0x8000, 0x4000, false}, {0, 0, true}, {0, 0x12345, true},
        {0x8000 | 0x4000, 0x8000, false}, {qint32(0x80000000u), qint32(0x80000001u), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FlagSet(c.mask, c.flags), c.set) << c.mask << " in " << c.flags;
}

TEST(TextHelpers, GreaterAndSmaller)
{
    struct Case { Variant a; Variant b; Variant max; Variant min; };
    // Text compares without regard to case, so "abc" < "ABD" and "a" < "B", and any number sorts
    // below any text, even 10 against "9". An Empty value behaves like zero: it loses to 5 and
    // beats -5. A Null on either side compares as a tie, so the tie rule below picks b as the max
    // and a as the min.
    const Case cases[] = {
        {3, 7, 7, 3},
        {7, 3, 7, 3},
        {2.5, 2, 2.5, 2},
        {"abc", "ABD", "ABD", "abc"},
        {"B", "a", "B", "a"},
        {10, "9", "9", 10}, // a number is smaller than a text
        {Variant(), 5, 5, Variant()},
        {Variant(), -5, Variant(), -5},
        {Variant::null(), 5, 5, Variant::null()},
        {5, Variant::null(), Variant::null(), 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VMax(c.a, c.b), c.max) << c.a.toString().toStdString() << " " << c.b.toString().toStdString();
        EXPECT_EQ(VMin(c.a, c.b), c.min) << c.a.toString().toStdString() << " " << c.b.toString().toStdString();
    }
    // Ties: VMax gives the second, VMin the first.
    EXPECT_EQ(VMax(5, 5.0).value().typeId(), QMetaType::Double);
    EXPECT_EQ(VMin(5, 5.0).value().typeId(), QMetaType::Int);
    // "abc" and "ABC" tie without regard to case, so the tie rule picks which spelling comes back.
    EXPECT_EQ(VMax(QStringLiteral("abc"), QStringLiteral("ABC")).toString(), QStringLiteral("ABC"));
    EXPECT_EQ(VMin(QStringLiteral("abc"), QStringLiteral("ABC")).toString(), QStringLiteral("abc"));
}
