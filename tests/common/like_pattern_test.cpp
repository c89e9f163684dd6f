/*
 * Tests Like, a wildcard matcher in which * matches any run, ? one character and # one digit, and
 * brackets hold sets, ranges and ! negation. Inside brackets, * and ? match only themselves.
 * Matching ignores case unless Qt::CaseSensitive is passed, but accents are never folded away. The
 * second test runs a 20000-character text against a pattern with five stars.
 */
#include <gtest/gtest.h>

#include "qstring_print.h"

#include "common/like_pattern.h"

TEST(LikePattern, Wildcards)
{
    struct Case { const char* text; const char* pattern; bool matches; };
    const Case cases[] = {
        {"", "", true},           {"", "*", true},          {"a", "", false},
        {"abc", "a*", true},      {"abc", "*c", true},      {"abc", "*b*", true},     {"abc", "a*d", false},
        {"abc", "a?c", true},     {"ac", "a?c", false},     {"a1c", "a#c", true},     {"abc", "a#c", false},
        {"ABC", "abc", true},     {"abc", "A*C", true},     {"été", "ETE", false},    {"Été", "été", true},
        {"b", "[abc]", true},     {"d", "[abc]", false},    {"d", "[!abc]", true},    {"B", "[a-c]", true},
        {"-", "[a-]", true},      {"*", "[*]", true},       {"x", "[*]", false},      {"?", "[?]", true},
        {"a[b", "a[b", false}, // an unclosed bracket matches nothing
        {"aXbXc", "*X*X*", true}, {"aaaab", "*a*b", true},  {"abab", "*ab", true},    {"abba", "*ab", false},
        {"x,12,5,7,", "*,5,*", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Like(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.matches)
            << c.text << " like " << c.pattern;
    // With Qt::CaseSensitive, case matters both for plain letters and for bracket ranges.
    EXPECT_FALSE(Like(QStringLiteral("ABC"), QStringLiteral("abc"), Qt::CaseSensitive));
    EXPECT_FALSE(Like(QStringLiteral("B"), QStringLiteral("[a-c]"), Qt::CaseSensitive));
}

TEST(LikePattern, LongTextsWithManyStarsStayFast)
{
    const QString text(20000, QLatin1Char('a'));
    EXPECT_FALSE(Like(text, QStringLiteral("*a*a*a*a*a*b")));
    EXPECT_TRUE(Like(text + QLatin1Char('b'), QStringLiteral("*a*a*a*a*a*b")));
}
