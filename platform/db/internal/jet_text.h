#pragma once

// Text rules of the Jet dialect shared by the SQL functions (jet_functions.cpp) and the
// validation rules (jet_rule.cpp): how a number reads as text, the leading number of a text,
// case mapping, and the LIKE pattern language.

#include <QString>
#include <QVariant>
#include <vector>

namespace db::detail::jet {

// A Double as Jet prints it: integral values without decimals ("12"), others with up to 15
// significant digits, exponents as "1E+20".
QString numberText(double value);

// The leading number of a text as Val reads it: blanks, tabs and line feeds are skipped wherever
// they stand, then an optional sign, digits with "." as decimal point and an optional exponent
// (E or D); reading stops at the first other character. No number gives 0. The result is a
// qint64 when the text holds a whole number that fits, else a double.
QVariant leadingNumber(const QString& text);

// Unicode-correct case mappings; ProperCase puts the first letter of every word (words are
// separated by white space) in capitals and the other letters in lower case.
QString lowerCase(const QString& text);
QString upperCase(const QString& text);
QString properCase(const QString& text);

// A compiled LIKE pattern: "*" any run, "?" any character, "#" any digit, "[abc]", "[a-z]",
// "[!a-z]" one character of (or not of) the set; "[*]", "[?]", "[#]", "[[]" match the character
// itself; "[]" matches nothing (no character). Letters match without regard to case, for all of
// Unicode, but keep their accents; ranges follow the order of the layer's text collation
// (collation.h), where an accented letter sorts beside its base letter. compile() raises
// db::Error 93 for a "[" without "]" or a reversed range.
class LikePattern
{
public:
    static LikePattern compile(const QString& pattern);

    bool matches(const QString& text) const;

private:
    struct Range
    {
        char32_t low;
        char32_t high;
    };
    struct Token
    {
        enum Kind { Literal, AnyRun, AnyChar, Digit, Set };
        Kind kind = Literal;
        char32_t character = 0; // Literal, already case-folded
        bool negated = false;   // Set
        std::vector<Range> ranges;
    };

    bool matchesOne(const Token& token, char32_t character) const;

    std::vector<Token> m_tokens;
};

} // namespace db::detail::jet
