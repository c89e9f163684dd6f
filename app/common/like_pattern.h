#pragma once

#include <QString>

// Pattern matching with the wildcards the program's lists and queries use:
//   "*" any run of characters, "?" any one character, "#" any one digit,
//   "[abc]" / "[a-z]" one character of the set, "[!abc]" one character outside it.
// Inside brackets "*", "?" and "#" stand for themselves. Letter case is ignored unless
// asked for; accents always count. A pattern with an unclosed "[" matches nothing.
bool Like(const QString& text, const QString& pattern, Qt::CaseSensitivity cs = Qt::CaseInsensitive);
