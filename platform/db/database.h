#pragma once

// A database file opened through the layer: its tables, relations and properties, its
// recordsets and SQL statements. Open one with OpenDatabase, make one with CreateDatabase.
// Every failure raises db::Error with the engine's number and a French description.

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

#include "platform/db/db_export.h"
#include "platform/db/error.h"
#include "platform/db/page_cache.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/types.h"

namespace db {

namespace detail {
class Engine;
}

class OMBRELDB_EXPORT Database
{
public:
    OMBRELDB_INTERNAL explicit Database(std::shared_ptr<detail::Engine> engine);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QString Name() const; // the file's path
    // Closes the file; this object, its definitions and its recordsets raise 3420 afterwards.
    // Once no Database holds the file any more, every write is in the file (IsClosedCleanly).
    void Close();

    // Tables that the program sees (the layer's own are hidden; tables with dbHiddenObject are
    // listed), in the order they were made.
    std::vector<TableDefPtr> TableDefs() const;
    TableDef& TableDefs(const QString& name) const; // 3265 when missing
    TableDefPtr FindTableDef(const QString& name) const; // null when missing
    TableDefPtr CreateTableDef(const QString& name) const; // in memory until appended
    void AppendTableDef(const TableDefPtr& table); // 3010 when the name exists, 3264 without fields
    void DeleteTableDef(const QString& name); // 3303 while a relation uses it

    std::vector<RelationPtr> Relations() const;
    Relation& Relations(const QString& name) const;
    RelationPtr FindRelation(const QString& name) const;
    RelationPtr CreateRelation(const QString& name, const QString& table, const QString& foreignTable, int attributes = 0) const;
    void AppendRelation(const RelationPtr& relation); // 3012 when it exists, 3201 when rows break it
    void DeleteRelation(const QString& name);

    // Named text properties of the database: nullopt when missing (an empty text is a value).
    std::optional<QString> Properties(const QString& name) const;
    void CreateProperty(const QString& name, const QString& value); // 3012 when it exists
    void setProperty(const QString& name, const QString& value); // 3270 when missing

    // Saved queries (a name and a Jet SELECT text), which later statements name in their FROM
    // clauses as tables. CreateQueryDef stores the query at once: 3012 when a table or query has
    // the name, the translator's error when the text cannot be read, 3219 when it is no SELECT.
    std::vector<QueryDef> QueryDefs() const;
    QueryDef QueryDefs(const QString& name) const; // 3265 when missing
    std::optional<QueryDef> FindQueryDef(const QString& name) const;
    QueryDef CreateQueryDef(const QString& name, const QString& sql);
    void DeleteQueryDef(const QString& name); // 3265 when missing

    // A table name opens a table-type recordset by default, a saved query's name a dynaset on
    // it; anything else is a SELECT in the Jet dialect for a dynaset.
    RecordsetPtr OpenRecordset(const QString& source, int type = dbOpenDefault);
    // Runs an INSERT, UPDATE or DELETE in the Jet dialect and returns the number of rows it wrote
    // (also kept as RecordsAffected). With dbFailOnError in the options, a row that cannot be
    // written undoes the whole statement and raises its error (RecordsAffected is then 0);
    // without it, rows that break a unique index, a field rule or a relation are passed over and
    // the others are written. A text that cannot be read or run raises in both cases.
    int Execute(const QString& sql, int options = 0);
    int RecordsAffected() const { return m_recordsAffected; }

    // Writes made between BeginTrans and CommitTrans reach the file together or not at all:
    // Rollback (or a Close before CommitTrans) undoes them. Transactions nest; CommitTrans
    // and Rollback end the innermost one and raise 3034 when none was begun.
    void BeginTrans();
    void CommitTrans();
    void Rollback();

    // Gives the query planner statistics of the tables: those never measured are measured on a
    // sample, then SQLite's own optimisation runs. For the opening, once its tables and indexes
    // are checked; closing a base that was written to runs the optimisation again.
    void UpdateStatistics();

    // May be called from another thread than the one using this database, while it is open:
    // the statement running there, and the next one it starts meanwhile, stop and raise
    // 3009 (the engine's interruption).
    void Interrupt();

private:
    friend void SetPageCache(Database& base, int kibibytes);
    OMBRELDB_INTERNAL detail::Engine& engine() const;

    std::shared_ptr<detail::Engine> m_engine;
    int m_recordsAffected = 0;
};

using DatabasePtr = std::shared_ptr<Database>;

// Opens an existing file, shared and read-write. Raises 3024 when it is missing (no file is
// created), 3343 when it is not a database (it is left untouched), 3045 when it is locked.
// The indexes that relations keep on their foreign fields are made when missing.
// The password is accepted for later use.
OMBRELDB_EXPORT DatabasePtr OpenDatabase(const QString& path, const QString& password = QString());
// Makes a new, empty database; 3204 when the file exists. The locale has no effect.
OMBRELDB_EXPORT DatabasePtr CreateDatabase(const QString& path, const QString& locale = QString());
// Copies a database into a new, compacted file and checks that the copy opens; 3204 when the
// destination exists. The source may be open.
OMBRELDB_EXPORT void CompactDatabase(const QString& source, const QString& destination, const QString& locale = QString());
// Whether the file holds every write made to it, so that a copy of the file alone is the whole
// database. False while a connection that wrote to it, of this program or another, holds it
// open, and after a program that wrote to it ended without closing it (the next opening
// completes the file). A missing file has no pending write: true.
OMBRELDB_EXPORT bool IsClosedCleanly(const QString& path);
// The engine's own check of the file's structure (pages, indexes against their tables):
// "ok" when it is sound, else one line per fault. Reads only.
OMBRELDB_EXPORT QString CheckIntegrity(const QString& path);

// What a file holds, read without writing a byte: it is opened read-only, no journal or
// log is made beside it, and it stays as it was whatever it holds.
struct FileProbe
{
    enum class Kind {
        Missing,      // no file at the path
        NotAFile,     // a folder or another kind of entry
        Unreadable,   // a file that may not be read
        NotADatabase, // a file of another kind
        Damaged,      // a database whose file is incomplete (truncated) or broken
        Locked,       // a database another program holds, so that it cannot be read now
        Database,     // a database that could be read
    };
    Kind kind = Kind::Missing;
    // For a database: the names of its tables, in the order they were made, without the
    // engine's own and the layer's own (a new, empty base made by CreateDatabase has none).
    QStringList tables;
};
OMBRELDB_EXPORT FileProbe ProbeDatabase(const QString& path);

} // namespace db
