#pragma once

// Small text jobs shared by the whole program: parts of file paths, field names,
// marked spans, brace nesting, flag bits, the greater and smaller of two values.
// None of them reports an error: each gives back what it could make.

#include <QString>
#include <QStringList>
#include <QVariant>

#include "contract/variant.h"

// Paths: "\" (as in paths stored by earlier versions of the program) and "/" both
// separate folders.
QString PathBaseName(const QString& path);  // file name without folder and extension
QString PathFolder(const QString& path);    // PathBaseName, under the name other windows call
QString PathFileName(const QString& path);  // file name with its extension
QString PathExtension(const QString& path); // extension of the file name, without its dot
// A path of this machine: every "\" becomes "/".
QString LocalPath(const QString& path);

QString StripBrackets(const QString& text);

// Whether the value is held as a number (Yes/No values included), not as text.
bool IsNumberValue(const QVariant& v);

// The number a key or tag starts with (12 for the record key "12-Individus", the
// "ID Prop" of a stored query's node); 0 when it does not start with one or the
// number does not fit 32 bits.
qint32 LeadingID(const QString& text);

// Cleans a text into a column name in place: blanks trimmed, cut to 64 characters,
// ". ! [ ] ;" made "_", grave accents, double quotes and control characters removed.
void CleanFieldName(QString& name);

// Deletes (or replaces) every span from `start` to the next `end`, both included,
// ignoring letter case.
QString ReplaceBetween(const QString& text, const QString& start, const QString& end, const QString& replacement);

// Number of `open` characters minus number of `close` characters.
int NestingLevel(const QString& text, int open, int close);

// The depth of a stored query's condition line, split at its Tabs: one leading Tab per level
// before its four items, so the items past four (a shorter line: its leading empty items), at
// most one deeper than the line before it (`previous`, -1 for the first line), as the condition
// tree places it.
int ConditionLineDepth(const QStringList& items, int previous);

// True when every bit of the mask is set in the flags (a mask of 0 always is).
bool FlagSet(qint32 mask, qint32 flags);

// Numbers compare by value, texts without regard to letter case. On a tie, or when
// the values do not compare (a Null on either side), VMax gives b and VMin gives a.
Variant VMax(const Variant& a, const Variant& b);
Variant VMin(const Variant& a, const Variant& b);
