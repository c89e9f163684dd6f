/*
 * Matches a text against a wildcard pattern in two steps. First the pattern is cut into tokens,
 * one per plain character or bracketed set. Then the text is walked against those tokens,
 * backtracking only to the most recent "*". A pattern with an unclosed "[" yields no tokens, and
 * the match fails.
 */
#include "common/like_pattern.h"

#include <QList>
#include <optional>

namespace {

struct Token {
    enum Kind { Literal, AnyChar, Digit, AnyRun, Set } kind = Literal;
    QChar ch;                            // Literal
    QList<std::pair<QChar, QChar>> ranges; // Set: single characters are ranges of one
    bool negated = false;                // Set
};

// Returns no tokens when a "[" has no later "]". Otherwise each character outside brackets is one
// token and each bracketed set is one Set token.
std::optional<QList<Token>> tokenize(const QString& pattern)
{
    QList<Token> tokens;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        Token token;
        if (c == QLatin1Char('*')) {
            token.kind = Token::AnyRun;
        } else if (c == QLatin1Char('?')) {
            token.kind = Token::AnyChar;
        } else if (c == QLatin1Char('#')) {
            token.kind = Token::Digit;
        } else if (c == QLatin1Char('[')) {
            const qsizetype close = pattern.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0)
                return std::nullopt;
            QString body = pattern.mid(i + 1, close - i - 1);
            token.kind = Token::Set;
            if (body.startsWith(QLatin1Char('!'))) {
                token.negated = true;
                body.remove(0, 1);
            }
            for (qsizetype k = 0; k < body.size(); ++k) {
                // "a-z" is a range; a "-" first or last stands for itself.
                if (k + 2 < body.size() && body.at(k + 1) == QLatin1Char('-')) {
                    token.ranges.append({body.at(k), body.at(k + 2)});
                    k += 2;
                } else {
                    token.ranges.append({body.at(k), body.at(k)});
                }
            }
            i = close;
        } else {
            token.ch = c;
        }
        tokens.append(token);
    }
    return tokens;
}

bool inRanges(const Token& token, QChar c, Qt::CaseSensitivity cs)
{
    // Without case sensitivity, a character also counts when its lower or upper form falls in a
    // range, so "[a-z]" takes "Q".
    const QChar forms[] = {c, c.toLower(), c.toUpper()};
    const int count = cs == Qt::CaseSensitive ? 1 : 3;
    for (int f = 0; f < count; ++f) {
        for (const auto& range : token.ranges) {
            QChar low = range.first;
            QChar high = range.second;
            // A reversed range such as "z-a" covers the same characters as "a-z".
            if (low > high)
                std::swap(low, high);
            if (forms[f] >= low && forms[f] <= high)
                return true;
        }
    }
    return false;
}

bool matchesOne(const Token& token, QChar c, Qt::CaseSensitivity cs)
{
    switch (token.kind) {
    case Token::AnyChar: return true;
    // Only the ASCII digits 0 to 9 count.
    case Token::Digit: return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    case Token::Set: return inRanges(token, c, cs) != token.negated;
    case Token::Literal:
        return cs == Qt::CaseSensitive ? c == token.ch : c.toCaseFolded() == token.ch.toCaseFolded();
    // A run never matches a single character here; Like handles runs itself.
    case Token::AnyRun: break;
    }
    return false;
}

} // namespace

bool Like(const QString& text, const QString& pattern, Qt::CaseSensitivity cs)
{
    const auto tokens = tokenize(pattern);
    if (!tokens)
        return false;
    // Every token but "*" takes exactly one character, so backing up to the last "*"
    // is enough: no earlier choice needs revisiting.
    qsizetype t = 0, p = 0;
    qsizetype starToken = -1, starText = 0;
    // Example, "abc" against "a*c": "a" matches and "*" records text position 1. Then "b" fails
    // against "c", so the run absorbs it and matching resumes at position 2, where "c" matches and
    // every token is used.
    while (t < text.size()) {
        if (p < tokens->size() && tokens->at(p).kind == Token::AnyRun) {
            starToken = p++;
            starText = t;
        } else if (p < tokens->size() && matchesOne(tokens->at(p), text.at(t), cs)) {
            ++p;
            ++t;
        } else if (starToken >= 0) {
            p = starToken + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    // Trailing "*" tokens match an empty rest, so "ab" matches "ab*".
    while (p < tokens->size() && tokens->at(p).kind == Token::AnyRun)
        ++p;
    return p == tokens->size();
}
