#pragma once

// A small writer of Jet 4 files, after libmdb's description of the format, for tests that
// need a Jet file of their own: a header with a database password, the catalogue
// MSysObjects, and tables of columns of the common types (a counter is a Long marked as
// one) whose rows lie on data pages and whose Memo and Long Binary values each lie on a
// long-value page, or on a chain of them when longer than a page. No indexes.

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <vector>

namespace db {
class Database;
}

namespace support {

struct JetColumn
{
    enum class Kind { Text, Long, Date, LongBinary, Counter, Boolean, Byte, Integer, Single, Double, Currency, Memo };
    QString name;
    Kind kind = Kind::Text;
    int size = 255; // characters of a Text
};

// A row holds one value per column: QString (Text, Memo), a number, a double counting days
// from 30 December 1899 (the Date's stored value), a bool, QByteArray; an invalid QVariant is
// Null (a Boolean has no Null: it is False).
struct JetTable
{
    QString name;
    std::vector<JetColumn> columns;
    std::vector<std::vector<QVariant>> rows;
    // Every second row moved to a page of its own, as rows that grew are: its place on the
    // data page holds where it went.
    bool movedRows = false;
};

// The file's bytes; `password` is empty for a file without one.
QByteArray jet4File(const std::vector<JetTable>& tables, const QString& password = QString());
// Writes them to the path; false when the file cannot be written.
bool writeJet4File(const QString& path, const std::vector<JetTable>& tables, const QString& password = QString());

// Every table of the base (hidden ones too) with its columns and rows, as the Windows version
// kept them: counters, types and text sizes as the layer has them, dates as their stored value.
std::vector<JetTable> jetTablesOf(db::Database& base);

// A copy of a Jet file's bytes whose header holds the password, nothing else changed.
QByteArray withJetPassword(const QByteArray& file, const QString& password);

} // namespace support
