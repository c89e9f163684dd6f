#pragma once

// Separated lists: one text of items with a separator between them ("," when the
// separator is empty or left out). No quoting: an item never holds the separator.
// The empty text is a list of no items; every separator starts a new item, so "a,"
// holds two items. Positions count from 1. Splitting and comparing ignore letter case.

#include <QString>

bool ListLike(const QString& list, const QString& item, const QString& sep = QString());
int ListCount(const QString& list, const QString& sep = QString());
QString ListItem(const QString& list, int position, const QString& sep = QString());
QString ListSetItem(const QString& list, const QString& newItem, int position, const QString& sep = QString());
QString ListAdd(const QString& first, const QString& second, const QString& sep = QString());
QString ListRemove(const QString& list, const QString& item, const QString& sep = QString());
QString ListClean(const QString& list, const QString& sep = QString());
QString ListDistinct(const QString& list, const QString& sep = QString());
// The names the rest of the program calls: ListInsert replaces the item at a position
// (ListSetItem), ListToCollection drops repeated items (ListDistinct).
QString ListInsert(const QString& list, const QString& newItem, int position, const QString& sep = QString());
QString ListToCollection(const QString& list, const QString& sep = QString());

// Blanks are removed at both ends first, then every repetition of `c` (compared
// without regard to case, removed as a unit) at the start, the end, or both.
QString TrimLeftChar(const QString& text, const QString& c);
QString TrimRightChar(const QString& text, const QString& c);
QString TrimChar(const QString& text, const QString& c);
