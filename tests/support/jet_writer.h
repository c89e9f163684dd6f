#pragma once

// A small writer of Jet 4 files, after libmdb's description of the format, for tests that
// need a Jet file of their own: a header with a database password, the catalogue
// MSysObjects, and tables of Text, Long, Date and Long Binary columns whose rows lie on data
// pages and whose Long Binary values each lie on a long-value page, or on a chain of them
// when longer than a page. No indexes.

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <vector>

namespace support {

struct JetColumn
{
    enum class Kind { Text, Long, Date, LongBinary };
    QString name;
    Kind kind = Kind::Text;
};

// A row holds one value per column: QString, int, a double counting days from 30 December
// 1899 (the Date's stored value), QByteArray; an invalid QVariant is Null.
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

// A copy of a Jet file's bytes whose header holds the password, nothing else changed.
QByteArray withJetPassword(const QByteArray& file, const QString& password);

} // namespace support
