#pragma once

#include <QString>

// The text as part of a LIKE pattern that matches only itself: its wildcards "*", "?",
// "#" and the "[" that opens a class stand between brackets.
QString LikeLiteral(const QString& text);
