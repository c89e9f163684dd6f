/*
 * Describes the hidden structure table once, as constant data: OpenStructure hands it to the
 * schema helper, and StructureTextSize searches it for text widths. StructureDigest hashes every
 * row's non-binary columns in [ID Def] order. RememberStructure keeps that digest, with the base's
 * name, in one process-wide slot. StructureChangedSinceRead compares a fresh digest with the kept
 * one, and only for the same file.
 */
#include "registry/structure_table.h"

#include <array>

#include <QCryptographicHash>

#include "common/table_schema.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/db/types.h"

namespace registry {

namespace {

using schema::Counter;
using schema::Required;
using schema::ZeroLengthAllowed;
using schema::ZeroLengthRefused;

constexpr const char* kTableName = "RVTableDefs";
constexpr const char* kIndexName = "Unique";

// Each entry gives the name, the engine type, the text size (0 where none applies), the attributes
// and the default; text defaults carry their own quotes, numeric ones do not.
constexpr std::array<schema::Column, 12> kColumns = {{
    {"ID Def", db::dbLong, 0, Counter},
    {"Type", db::dbText, 50, Required | ZeroLengthRefused, "\"TabEdit\""},
    {"Index", db::dbInteger, 0, Required, "0"},
    {"Table", db::dbText, 50, Required | ZeroLengthRefused},
    {"Validation", db::dbText, 255, ZeroLengthAllowed},
    {"NomModule", db::dbText, 50, Required | ZeroLengthRefused, "\"Individus\""},
    {"NomObjet", db::dbText, 50, ZeroLengthRefused},
    {"Version", db::dbText, 50, ZeroLengthAllowed},
    {"Icon", db::dbLongBinary},
    {"Flags", db::dbLong, 0, 0, "0"},
    {"TextHelp", db::dbText, 255, ZeroLengthAllowed},
    {"ModuleConnexion", db::dbText, 50, ZeroLengthAllowed},
}};

// Rows are keyed by kind, module and column, in this order.
constexpr std::array<schema::Index, 1> kIndexes = {{
    {kIndexName, "Type;NomModule;Table", false, true, true},
}};

// Rows stored before a column was added hold Null in it, whatever its default.
constexpr schema::Table kTable = {.name = kTableName, .columns = kColumns, .indexes = kIndexes, .hidden = true};

// The structure last read, with the file it was read from.
struct ReadStructure
{
    QString file;
    QByteArray digest;
};

// Made on the first call and shared by the whole process: remembering a second base replaces the
// first base's file and digest.
ReadStructure& readStructure()
{
    static ReadStructure read;
    return read;
}

} // namespace

const QString kStructureTable = QString::fromUtf8(kTableName);
const QString kStructureIndex = QString::fromUtf8(kIndexName);

void OpenStructure(db::Database& base)
{
    schema::EnsureTable(base, kTable);
}

int StructureTextSize(const QString& column)
{
    // Names compare case-sensitively and only text columns match, so "Flags" or "nomobjet" gives
    // 0.
    for (const schema::Column& c : kColumns) {
        if (c.type == db::dbText && column == QString::fromUtf8(c.name))
            return c.size;
    }
    return 0;
}

QByteArray StructureDigest(db::Database& base)
{
    QStringList columns;
    for (const schema::Column& c : kColumns) {
        // Icon is left out; names are bracketed because some hold a space, as "ID Def" does.
        if (c.type != db::dbLongBinary)
            columns.append(QLatin1Char('[') + QString::fromUtf8(c.name) + QLatin1Char(']'));
    }
    // Ordering by the counter makes two readings walk the rows in the same order; Fields(i)
    // follows the SELECT's column order, which is the order of columns.
    const db::RecordsetPtr rows =
        base.OpenRecordset(QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) + QStringLiteral(" FROM ")
                               + kStructureTable + QStringLiteral(" ORDER BY [ID Def]"),
                           db::dbOpenDynaset);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (; !rows->IsEOF(); rows->MoveNext()) {
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant value = rows->Fields(i).Value();
            // A Null and an empty text differ; each value ends where the next begins.
            const QByteArray bytes = value.isNull() ? QByteArray() : value.toString().toUtf8();
            // Null feeds "N0:", an empty text "V0:", and "ab" feeds "V2:ab", so a Null and an
            // empty text hash differently.
            hash.addData(value.isNull() ? QByteArrayView("N") : QByteArrayView("V"));
            hash.addData(QByteArray::number(bytes.size()) + ':');
            hash.addData(bytes);
        }
        hash.addData(QByteArrayView("\n"));
    }
    rows->Close();
    return hash.result();
}

void RememberStructure(db::Database& base)
{
    RememberStructure(base, StructureDigest(base));
}

void RememberStructure(db::Database& base, const QByteArray& digest)
{
    readStructure() = {base.Name(), digest};
}

bool StructureChangedSinceRead(db::Database& base)
{
    const ReadStructure& read = readStructure();
    // An empty digest means nothing was remembered, and a different file name means the digest
    // belongs to another base; neither counts as a change.
    if (read.digest.isEmpty() || read.file != base.Name())
        return false;
    return StructureDigest(base) != read.digest;
}

} // namespace registry
