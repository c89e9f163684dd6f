#pragma once

// Copies the user tables of a Jet 3 or Jet 4 file of the earlier program into a new base of
// the layer (the staging base), which the import reads in its place. Only the helper program
// calls it: the file comes from outside, and libmdb, which reads it, is C that a damaged file
// can crash or hang.

#include <QString>

namespace jetfile {

struct CopyResult
{
    bool copied = false;
    QString reason; // one line, when not copied
    qint64 rows = 0; // rows copied
};

// Refuses a file that is no Jet 3 or Jet 4 file, whose database password is neither empty nor
// `password`, that is truncated or damaged, or that holds a column of a type the staging base
// cannot keep. The staging base is made at `stagingPath` (a file there is refused) and left
// behind only when the copy is whole.
// Tables and columns keep their names; Text, Memo, Byte, Integer, Long, Single, Double,
// Currency, Date/Time, Yes/No and OLE Object columns become the layer's types, a counter the
// layer's counter keeping its values, a replication identifier the text of its GUID; Null
// stays apart from the empty text, which only the text columns holding it accept; texts
// become UTF-8 (Jet 3 read as Windows-1252); dates are read from their stored Double.
CopyResult copyJetFile(const QString& jetPath, const QString& stagingPath, const QString& password);

} // namespace jetfile
