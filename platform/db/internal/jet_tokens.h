#pragma once

// The tokenizer of the Jet dialect, shared by the SQL translator (jet_sql.cpp) and the
// validation rules (jet_rule.cpp): texts in double or single quotes with the quote doubled
// inside, [bracketed names], numbers, words and operators. Jet has no comments, so "--" and
// "/*" are operators like any other.

#include <QString>
#include <vector>

namespace db::detail::jet {

struct Token
{
    enum Kind { Word, Name, Text, Number, Symbol, End };
    Kind kind = End;
    QString text;     // the word, the name without brackets, the text without quotes, the symbol
    int position = 0; // offset of the token in the source
};

// Whether the token is one of the comparison operators = <> < > <= >=.
bool isComparison(const Token& token);

// The tokens of the text, ended by one End token. A quote or a bracket left open, a malformed
// number or a character outside the dialect raises db::Error 3075 naming the place.
std::vector<Token> tokenize(const QString& source);

// Raises db::Error with the number and the message, followed by the position (from 1) in the
// source and the text from there.
[[noreturn]] void raiseAt(int number, const QString& message, const QString& source, int position);

} // namespace db::detail::jet
