#pragma once

// The working parts of a recordset: the rows as a list of keys with a current row (kept by the
// two kinds below), and, shared by both, field values, the pending row of an edit and the
// writes to the base table. Internal.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db/internal/engine.h"
#include "platform/db/schema.h"

namespace db::detail {

class RecordsetCore : public Cursor
{
public:
    RecordsetCore(std::shared_ptr<Engine> engine, int type);
    ~RecordsetCore() override;

    int type() const { return m_type; }
    virtual QString name() const = 0;
    bool updatable() const { return m_baseTable != nullptr; }
    const std::vector<FieldPtr>& fields() const { return m_fields; }
    Field& field(const QString& name) const;
    void drain(bool keepRows) override { (void)keepRows; }

    // position
    bool bof();
    bool eof();
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    virtual int recordCount() = 0;
    int absolutePosition();
    void setAbsolutePosition(int position);
    QList<QVariantList> getRows(int rows);
    void findFirst(const QString& criteria);
    bool noMatch() const { return m_noMatch; }
    virtual void requery() = 0;
    virtual QString index() const;
    virtual void setIndex(const QString& name);
    virtual void seek(const QString& comparison, const QVariantList& keys);

    // values and editing
    QVariant value(int column);
    void setValue(int column, const QVariant& value);
    QByteArray chunk(int column, qint64 offset, qint64 bytes);
    void appendChunk(int column, const QByteArray& bytes);
    qint64 fieldSize(int column);
    void addNew();
    void edit();
    void update();
    void cancelUpdate();
    void remove();
    int editMode() const { return m_mode; }
    QByteArray lastModified() const;
    QByteArray bookmark();
    void setBookmark(const QByteArray& bookmark);

protected:
    enum class At { Bof, Row, Eof, Deleted };

    // The row list kept by each kind: keys in order, reached as needed.
    virtual bool reach(int position) = 0; // true when the row at that position exists
    // MoveNext is leaving the current row for the one at that position.
    virtual void passing(int position) { (void)position; }
    virtual int fullSize() = 0; // all rows
    virtual qint64 keyAt(int position) = 0;
    virtual int positionOfKey(qint64 key) = 0; // -1 when absent
    // Whether the key is a row of the recordset, with its position when that is known
    // (-1 when it is worked out later); nullopt when absent.
    virtual std::optional<int> locateKey(qint64 key);
    virtual const QVariantList& rowValues(qint64 key) = 0;
    // One value of a row, for kinds that can read it without the others.
    virtual QVariant rowValue(qint64 key, int column) { return rowValues(key).at(column); }
    virtual void syncPosition() {} // brings m_position up to date for the current key
    virtual bool standOnLast(); // false when there is no row
    // Whether the current row is known to be the last one without its position being known.
    virtual bool onKnownLast() { return false; }
    // Finds the first row matching column = value from the first row; -1 when none.
    virtual std::optional<qint64> findKey(int column, const QVariant& value);
    // The base table's row id of a row of this recordset.
    virtual qint64 baseRowid(qint64 key) = 0;
    // After a write of this recordset: the row inserted (its base row id), updated or deleted.
    // `written` holds the values as written, for when the row cannot be read back.
    virtual void inserted(qint64 rowid, const QVariantList& written) = 0;
    virtual void updated(qint64 key, qint64 rowid, const std::vector<bool>& changed, const QVariantList& written) = 0;
    virtual void deleted(qint64 key) = 0;

    // Adds a field of this recordset: its definition copied from `definition` when there is
    // one; `base` is its column in the base table (null for a column that cannot be written).
    Field& addField(const QString& name, int type, const Field* definition, const QString& sourceTable,
                    FieldPtr base);
    // The shared handle of a field of a table definition, kept so that a column deleted while
    // the recordset is open does not leave it pointing nowhere.
    static FieldPtr sharedField(const TableDef& table, const Field* field);
    static void setFieldType(Field& field, int type) { field.m_type = type; }

    void goTo(int position); // Row at that position, or Eof past the end
    void standOnKey(qint64 key, int position = -1); // position -1: not known yet
    int currentPosition();
    void requireRow();
    void leaveEdit();
    void setupBase(const TableDefPtr& table); // base table and its columns for the fields
    QVariantList readBaseRow(qint64 rowid); // the fields' values of a base row (non-base: Null)
    // The base table's rows as readBaseRow reads them: the SELECT of the row id and the columns
    // (no WHERE), and the values of its current row.
    QString baseSelect() const;
    QVariantList baseValues(const Statement& statement) const;
    bool readableBaseField(size_t column) const;
    QString orderClause(const Index* index, bool reversed = false) const; // reversed: last row first

    std::shared_ptr<Engine> m_engine;
    int m_type;
    std::vector<FieldPtr> m_fields;
    TableDefPtr m_baseTable; // the table written to; null when read-only
    std::vector<FieldPtr> m_baseFields; // per field: its column in the base table, or null
    int m_counterColumn = -1;

    At m_at = At::Eof;
    qint64 m_key = 0;
    int m_position = -1;
    bool m_noMatch = false;

    int m_mode = 0;
    QVariantList m_buffer;
    std::vector<bool> m_changed;
    std::vector<bool> m_chunked;
    qint64 m_editRowid = 0;
    // After AddNew, the counter is read from the file only when the caller asks for it: a row
    // whose counter nobody read takes the next one when it is written, without a read first.
    bool m_counterPending = false;
    std::optional<qint64> m_lastModified;

private:
    // A base column's default as its DefaultValue text gives it, kept for the next AddNew.
    struct Default
    {
        bool read = false;
        int type = 0;
        QString text;
        QVariant value;
    };
    std::vector<Default> m_defaults;
    std::string m_insertSql; // the base table's INSERT in UTF-8, made once
    QString m_insertTableKey; // its table case-folded, as the engine counts writes
    std::vector<int> m_insertSources;

    qint64 insertRow();
    void updateRow();
    QVariant nextCounter();
};

std::unique_ptr<RecordsetCore> openTableRecordset(const std::shared_ptr<Engine>& engine, const TableDefPtr& table);
// type: dbOpenDynaset, or dbOpenForwardOnly for a read-only one that keeps no row behind
// the current one.
std::unique_ptr<RecordsetCore> openDynaset(const std::shared_ptr<Engine>& engine, const QString& sql, bool callerSql,
                                           int type = dbOpenDynaset);

// "[Field]=value" read into the field name and the value; raises 3077 when it cannot be read.
std::pair<QString, QVariant> parseCriteria(const QString& criteria);

} // namespace db::detail
