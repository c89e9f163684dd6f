#pragma once

// Definitions of tables, fields, indexes, relations and saved queries, as the program builds and
// reads them: a new definition is built in memory and stored when it is appended; a stored
// definition applies each change to the file at once, and refuses (db::Error) a change the data
// breaks.
// Names are looked up without regard to letter case and returned as declared.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

#include "platform/db/db_export.h"
#include "platform/db/error.h"
#include "platform/db/types.h"

namespace db {

class TableDef;
class Index;
class Relation;

namespace detail {
class Engine;
class Catalogue;
class RecordsetCore;
} // namespace detail

// A field of a table definition, of an index, of a relation, or of a recordset. Definition
// properties are read everywhere; the value members work on a recordset's fields only.
class OMBRELDB_EXPORT Field
{
public:
    explicit Field(const QString& name, int type = dbText, int size = 0);
    ~Field();
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    QString Name() const { return m_name; }
    int Type() const { return m_type; }
    int Size() const; // characters for Text; the value's size in bytes for numbers; 0 for Memo and Long Binary
    int Attributes() const { return m_attributes; }
    bool Required() const { return m_required; }
    bool AllowZeroLength() const { return m_allowZeroLength; }
    QString DefaultValue() const { return m_defaultValue; }
    QString ValidationRule() const { return m_validationRule; }
    QString ValidationText() const { return m_validationText; }
    int OrdinalPosition() const { return m_ordinalPosition; }
    QString ForeignName() const { return m_foreignName; } // field of a relation: the foreign table's field
    QString SourceTable() const { return m_sourceTable; } // field of a recordset: its table, if any
    QString SourceField() const { return m_sourceField; }

    // On a stored table a change is applied to the file, or refused with db::Error: type and
    // counter cannot change; size can only stay; Required, AllowZeroLength and ValidationRule
    // are refused when stored rows break them. A validation rule is Jet's expression syntax
    // (jet_rule.h); one that cannot be read is refused (3075) on any field.
    void setType(int type);
    void setSize(int size);
    void setAttributes(int attributes);
    void setRequired(bool required);
    void setAllowZeroLength(bool allow);
    void setDefaultValue(const QString& text);
    void setValidationRule(const QString& rule);
    void setValidationText(const QString& text);
    void setOrdinalPosition(int position);
    void setForeignName(const QString& name);

    // Value of the current row, or of the pending row while editing. Null is an invalid QVariant.
    // Booleans read as bool; Integer, Long and counters as int; Double as double; Text and Memo
    // as QString; Date/Time as QDateTime; Long Binary as QByteArray.
    QVariant Value() const;
    void setValue(const QVariant& value);
    // Long Binary (and Memo) contents in pieces; the first AppendChunk after Edit or AddNew
    // replaces the value, the next ones append to it.
    QByteArray GetChunk(qint64 offset, qint64 bytes) const;
    void AppendChunk(const QByteArray& bytes);
    qint64 FieldSize() const;

private:
    friend class TableDef;
    friend class Index;
    friend class Relation;
    friend class detail::Catalogue;
    friend class detail::RecordsetCore;

    OMBRELDB_INTERNAL void changeStored(const char* property, const QVariant& value);

    QString m_name;
    int m_type = dbText;
    int m_size = 0;
    int m_attributes = 0;
    bool m_required = false;
    bool m_allowZeroLength = false;
    QString m_defaultValue;
    QString m_validationRule;
    QString m_validationText;
    int m_ordinalPosition = 0;
    QString m_foreignName;
    QString m_sourceTable;
    QString m_sourceField;

    TableDef* m_table = nullptr; // set while the field belongs to a table definition
    detail::RecordsetCore* m_recordset = nullptr; // set while the field belongs to a recordset
    int m_column = -1;
};

using FieldPtr = std::shared_ptr<Field>;

class OMBRELDB_EXPORT Index
{
public:
    explicit Index(const QString& name);
    ~Index();
    Index(const Index&) = delete;
    Index& operator=(const Index&) = delete;

    QString Name() const { return m_name; }
    bool Primary() const { return m_primary; }
    bool Unique() const { return m_unique || m_primary; }
    bool IgnoreNulls() const { return m_ignoreNulls; }
    bool isStored() const { return m_stored; }
    // Properties of a stored index cannot change (db::Error 3219).
    void setPrimary(bool primary);
    void setUnique(bool unique);
    void setIgnoreNulls(bool ignore);

    // The indexed fields, in order; a field whose Attributes hold dbDescending sorts descending.
    int FieldCount() const { return int(m_fields.size()); }
    Field& Fields(int position) const;
    Field& Fields(const QString& name) const;
    FieldPtr CreateField(const QString& name, int attributes = 0) const;
    void AppendField(const FieldPtr& field);

private:
    friend class TableDef;
    friend class detail::Catalogue;

    QString m_name;
    bool m_primary = false;
    bool m_unique = false;
    bool m_ignoreNulls = false;
    bool m_stored = false;
    QString m_sqliteName; // the index in the file (none when it is the table's row key)
    std::vector<FieldPtr> m_fields;
};

using IndexPtr = std::shared_ptr<Index>;

class OMBRELDB_EXPORT TableDef
{
public:
    explicit TableDef(const QString& name);
    ~TableDef();
    TableDef(const TableDef&) = delete;
    TableDef& operator=(const TableDef&) = delete;

    QString Name() const { return m_name; }
    bool isStored() const { return m_stored; }
    int Attributes() const { return m_attributes; }
    void setAttributes(int attributes); // dbHiddenObject; applied at once on a stored table
    qint64 RecordCount() const; // rows of a stored table; 0 for a new definition

    int FieldCount() const { return int(m_fields.size()); }
    Field& Fields(int position) const; // db::Error 3265 when out of range
    Field& Fields(const QString& name) const; // db::Error 3265 when missing
    Field* FindField(const QString& name) const; // nullptr when missing
    FieldPtr CreateField(const QString& name, int type = dbText, int size = 0) const;
    // Adds the field; on a stored table the column is added at once (3191 when it exists).
    void AppendField(const FieldPtr& field);
    // Deletes a column of a stored table (3280 when an index uses it, 3303 when a relation does).
    void DeleteField(const QString& name);

    int IndexCount() const { return int(m_indexes.size()); }
    Index& Indexes(int position) const;
    Index& Indexes(const QString& name) const;
    Index* FindIndex(const QString& name) const;
    IndexPtr CreateIndex(const QString& name) const;
    // Adds the index; on a stored table it is built at once: 3284 when the name exists, 3283 for
    // a second primary key, 3264 without fields, 3022 when the rows break it.
    void AppendIndex(const IndexPtr& index);
    void DeleteIndex(const QString& name);

private:
    friend class Field;
    friend class detail::Catalogue;
    friend class detail::RecordsetCore;

    OMBRELDB_INTERNAL std::shared_ptr<detail::Engine> engine() const; // the open database of a stored table, or 3420

    QString m_name;
    int m_attributes = 0;
    bool m_stored = false;
    bool m_managed = false; // described by the layer's catalogue (else read from SQLite alone)
    std::weak_ptr<detail::Engine> m_engine;
    std::vector<FieldPtr> m_fields;
    std::vector<IndexPtr> m_indexes;
};

using TableDefPtr = std::shared_ptr<TableDef>;

// A relation between a primary table (Table) and a foreign table (ForeignTable); its fields
// name the primary table's fields, and their ForeignName the foreign table's.
class OMBRELDB_EXPORT Relation
{
public:
    Relation(const QString& name, const QString& table, const QString& foreignTable, int attributes = 0);
    ~Relation();
    Relation(const Relation&) = delete;
    Relation& operator=(const Relation&) = delete;

    QString Name() const { return m_name; }
    QString Table() const { return m_table; }
    QString ForeignTable() const { return m_foreignTable; }
    int Attributes() const { return m_attributes; }
    bool isStored() const { return m_stored; }
    void setTable(const QString& table);
    void setForeignTable(const QString& table);
    void setAttributes(int attributes);

    int FieldCount() const { return int(m_fields.size()); }
    Field& Fields(int position) const;
    Field& Fields(const QString& name) const;
    FieldPtr CreateField(const QString& name) const;
    void AppendField(const FieldPtr& field);

private:
    friend class detail::Catalogue;
    OMBRELDB_INTERNAL void checkNotStored() const;

    QString m_name;
    QString m_table;
    QString m_foreignTable;
    int m_attributes = 0;
    bool m_stored = false;
    std::vector<FieldPtr> m_fields;
};

using RelationPtr = std::shared_ptr<Relation>;

// A saved query: a name and a SELECT text in the Jet dialect, which later statements name in
// their FROM clauses as if it were a table. A copy of what the file holds when it was read.
class QueryDef
{
public:
    QueryDef(const QString& name, const QString& sql, const QDateTime& dateCreated)
        : m_name(name), m_sql(sql), m_dateCreated(dateCreated)
    {
    }

    QString Name() const { return m_name; }
    QString SQL() const { return m_sql; } // the Jet text as it was given
    QDateTime DateCreated() const { return m_dateCreated; }

private:
    QString m_name;
    QString m_sql;
    QDateTime m_dateCreated;
};

} // namespace db
