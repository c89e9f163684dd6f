/*
 * Formats numbers as text, reads the number at the start of a text, changes letter case, and
 * compiles and matches LIKE patterns. LikePattern::compile turns a pattern into a token list once,
 * and matches then walks any number of texts against those tokens. Literal tokens compare after
 * case folding. Set ranges compare through compareCharacters, and compile uses the same ordering
 * to reject ranges whose ends are reversed.
 */
#include "platform/db/internal/jet_text.h"

#include <QLocale>
#include <cmath>
#include <limits>

#include "platform/db/error.h"
#include "platform/db/internal/sql_collation.h"

namespace db::detail::jet {

namespace {

// Both sides of a literal comparison are folded: compile stores the folded pattern character and
// matchesOne folds the text character, so "A" matches "a".
char32_t fold(char32_t c)
{
    return QChar::toCaseFolded(c);
}

// Only these three characters are removed by leadingNumber. Any other character, such as a
// carriage return, stays in the text and ends the number.
bool isValSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

// Copies the run of ASCII digits that starts at pos into out. Returns the index of the first
// character that is not a digit, or text.size() when the run reaches the end.
int appendDigits(const QString& text, int pos, QString& out)
{
    while (pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9')
        out += text[pos++];
    return pos;
}

} // namespace

// Whole values under 1e15 in magnitude print with no decimal point, so 3.0 gives "3". Other finite
// values use 15 significant digits with an upper-case exponent, so 1e20 gives "1E+20".
QString numberText(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // The 1e15 bound keeps the cast to qint64 well within range.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    QString text = QString::number(value, 'g', 15);
    text.replace(u'e', u'E');
    return text;
}

// Every space, tab and newline is removed first, so " 1 2 3x" reads as 123. Then an optional sign,
// digits, a fraction and an exponent are read, and the rest is ignored. Whole values that fit in
// qint64 come back as integers and anything else as a double. Text with no digit gives qint64 0.
QVariant leadingNumber(const QString& raw)
{
    QString text;
    text.reserve(raw.size());
    for (QChar c : raw) {
        if (!isValSpace(c))
            text += c;
    }
    QString number;
    int pos = 0;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-'))
        number += text[pos++];
    const int digitsStart = number.size();
    pos = appendDigits(text, pos, number);
    bool whole = true;
    if (pos < text.size() && text[pos] == u'.') {
        whole = false;
        number += u'.';
        pos = appendDigits(text, pos + 1, number);
    }
    // number holds the sign, the digits and, when there is a fraction, the ".", which is
    // discounted here. So "-." finds no digit, while ".5" finds one.
    const bool anyDigit = number.size() > digitsStart + (whole ? 0 : 1);
    if (!anyDigit)
        return QVariant(qint64(0));
    // "D" counts as an exponent marker as well as "E", and the marker is rewritten to "E" for the
    // parse. It is taken only when a digit follows, so "12E" reads as 12.
    if (pos < text.size() && QStringLiteral("EeDd").contains(text[pos])) {
        QString exponent = QStringLiteral("E");
        int next = pos + 1;
        if (next < text.size() && (text[next] == u'+' || text[next] == u'-'))
            exponent += text[next++];
        const int before = exponent.size();
        appendDigits(text, next, exponent);
        if (exponent.size() > before) {
            whole = false;
            number += exponent;
        }
    }
    bool ok = false;
    // A whole number too large for qint64 fails toLongLong and falls through to the double parse.
    if (whole) {
        const qint64 integer = number.toLongLong(&ok);
        if (ok)
            return QVariant(integer);
    }
    // The C locale keeps "." as the decimal separator whatever the user's locale is.
    const double real = QLocale::c().toDouble(number, &ok);
    return QVariant(ok ? real : 0.0);
}

QString lowerCase(const QString& text)
{
    return text.toLower();
}

QString upperCase(const QString& text)
{
    return text.toUpper();
}

// Lower-cases the whole text, then title-cases the first character of each word, so "hELLO wORLD"
// gives "Hello World". The text is handled as UCS-4, so a character outside the BMP counts as one.
QString properCase(const QString& text)
{
    const QList<uint> lower = text.toLower().toUcs4();
    QList<uint> out;
    out.reserve(lower.size());
    bool wordStart = true;
    for (uint c : lower) {
        // Only whitespace and NUL start a new word. Punctuation does not, so "jean-paul" gives
        // "Jean-paul".
        const bool separator = c == 0 || QChar::isSpace(c);
        out.append(wordStart && !separator ? QChar::toTitleCase(c) : c);
        wordStart = separator;
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(out.constData()), out.size());
}

// "*" matches any run of characters, "?" one character and "#" one digit. "[...]" is a set,
// negated by a leading "!" and holding single characters or "a-z" ranges. Every other character is
// a literal. An unclosed "[" or a reversed range raises errInvalidPattern.
LikePattern LikePattern::compile(const QString& pattern)
{
    const QList<uint> chars = pattern.toUcs4();
    LikePattern compiled;
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        Token token;
        if (c == U'*') {
            token.kind = Token::AnyRun;
        } else if (c == U'?') {
            token.kind = Token::AnyChar;
        } else if (c == U'#') {
            token.kind = Token::Digit;
        } else if (c == U'[') {
            // The first "]" closes the set, so "]" can never be a member. Inside a set, "*", "?"
            // and "#" are plain members, not wildcards.
            const qsizetype close = chars.indexOf(U']', i + 1);
            if (close < 0)
                throw Error(errInvalidPattern, QStringLiteral("Modèle de chaîne incorrect : « [ » sans « ] » dans « %1 »").arg(pattern));
            QList<uint> set = chars.mid(i + 1, close - i - 1);
            i = close;
            if (set.isEmpty())
                continue; // "[]" stands for no character at all
            token.kind = Token::Set;
            // "!" negates the set only when something follows it, so "[!]" is a set holding just
            // "!".
            if (set.size() > 1 && set.front() == U'!') {
                token.negated = true;
                set.removeFirst();
            }
            for (qsizetype k = 0; k < set.size();) {
                // A "-" makes a range only between two members. At either end it is a plain
                // member, so "[a-]" holds "a" and "-".
                if (k + 2 < set.size() && set[k + 1] == U'-') {
                    if (compareCharacters(set[k], set[k + 2]) > 0)
                        throw Error(errInvalidPattern, QStringLiteral("Modèle de chaîne incorrect : intervalle inversé dans « %1 »").arg(pattern));
                    token.ranges.push_back({set[k], set[k + 2]});
                    k += 3;
                } else {
                    token.ranges.push_back({set[k], set[k]});
                    ++k;
                }
            }
        } else {
            // Literals are stored already folded so that matchesOne folds only the text side.
            token.character = fold(c);
        }
        compiled.m_tokens.push_back(std::move(token));
    }
    return compiled;
}

// Tests one text character against a token that takes exactly one character. AnyRun gives false
// because matches handles "*" before calling here.
bool LikePattern::matchesOne(const Token& token, char32_t c) const
{
    switch (token.kind) {
    case Token::Literal:
        return fold(c) == token.character;
    case Token::AnyChar:
        return true;
    case Token::Digit:
        // QChar::isDigit accepts any Unicode decimal digit, not only 0 to 9.
        return QChar::isDigit(c);
    case Token::Set: {
        bool inSet = false;
        for (const Range& range : token.ranges) {
            if (compareCharacters(c, range.low) >= 0 && compareCharacters(c, range.high) <= 0) {
                inSet = true;
                break;
            }
        }
        // Compares membership with negated, so a negated set accepts exactly the characters
        // outside its ranges.
        return inSet != token.negated;
    }
    case Token::AnyRun:
        break;
    }
    return false;
}

// Scans forward and, on a mismatch, lets the last "*" swallow one more character before retrying
// from the token after it. Trace "a*c" on "abcc": "a" matches, "*" marks text 1, "b" fails and the
// retry starts at 2, the first "c" matches but text remains, and the retry at 3 matches the final
// "c", so the result is true.
bool LikePattern::matches(const QString& text) const
{
    const QList<uint> chars = text.toUcs4();
    const size_t count = m_tokens.size();
    const size_t none = std::numeric_limits<size_t>::max();
    size_t t = 0, p = 0, starToken = none, starText = 0;
    // Every token but "*" takes exactly one character, so retrying from the last "*" is enough.
    while (t < size_t(chars.size())) {
        if (p < count && m_tokens[p].kind == Token::AnyRun) {
            starToken = p++;
            starText = t;
        } else if (p < count && matchesOne(m_tokens[p], chars[t])) {
            ++p;
            ++t;
        } else if (starToken != none) {
            p = starToken + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    // Trailing "*" tokens match an empty rest, so "ab*" matches "ab".
    while (p < count && m_tokens[p].kind == Token::AnyRun)
        ++p;
    // The match succeeds only when every token is used, so an empty pattern matches only empty
    // text.
    return p == count;
}

} // namespace db::detail::jet
