/*
 * Shared machinery behind recordsets over SQLite. It holds the field list, a position state (Bof,
 * Row, Eof or Deleted) with the current row's key and position, and an edit buffer. Moves rely on
 * the row-access methods reach, keyAt, rowValues, positionOfKey and fullSize. AddNew or Edit fills
 * m_buffer and setValue marks columns as changed. Update then writes to the base table by rowid
 * and calls inserted or updated, and remove deletes by rowid and calls deleted. Bookmarks are the
 * row key as 8 little-endian bytes.
 */
#include "platform/db/internal/recordset_core.h"

#include <sqlite3.h>

#include <QtEndian>

#include <cmath>

#include "platform/db/collation.h"
#include "platform/db/internal/catalogue.h"
#include "platform/db/internal/engine_errors.h"
#include "platform/db/internal/values.h"

namespace db::detail {

namespace {

// A fixed little-endian layout lets setBookmark read the key back with qFromLittleEndian whatever
// the host's byte order.
QByteArray keyBytes(qint64 key)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian(key, bytes.data());
    return bytes;
}

// True when any relation whose Table() is this table has dbRelationDeleteCascade set.
bool hasCascade(const Catalogue& catalogue, const QString& table)
{
    for (const RelationPtr& r : catalogue.relations())
        if (sameText(r->Table(), table) && (r->Attributes() & dbRelationDeleteCascade))
            return true;
    return false;
}

} // namespace

RecordsetCore::RecordsetCore(std::shared_ptr<Engine> engine, int type) : m_engine(std::move(engine)), m_type(type) {}

// Fields are shared pointers and may outlive the core, so their back-pointer is cleared here.
RecordsetCore::~RecordsetCore()
{
    for (const FieldPtr& f : m_fields)
        f->m_recordset = nullptr;
}

// An exact match wins over a case-insensitive one, so with fields "id" and "ID", "ID" finds the
// second. No match raises errItemNotFound.
Field& RecordsetCore::field(const QString& name) const
{
    for (const FieldPtr& f : m_fields)
        if (f->Name() == name)
            return *f;
    for (const FieldPtr& f : m_fields)
        if (sameText(f->Name(), name))
            return *f;
    throw engineError(errItemNotFound);
}

// Returns the table's shared pointer to that very Field object, or null when the field is not one
// of the table's.
FieldPtr RecordsetCore::sharedField(const TableDef& table, const Field* field)
{
    for (const FieldPtr& f : table.m_fields)
        if (f.get() == field)
            return f;
    return nullptr;
}

// Copies the definition's properties and records which source field and table it came from. The
// ordinal position and column both equal the field's index. m_baseFields stays parallel to
// m_fields, and a null base marks a column that setValue refuses and insertRow skips.
Field& RecordsetCore::addField(const QString& name, int type, const Field* definition, const QString& sourceTable,
                              FieldPtr base)
{
    auto f = std::make_shared<Field>(name, type, definition ? definition->Size() : 0);
    if (definition) {
        f->m_size = definition->m_size;
        f->m_attributes = definition->m_attributes;
        f->m_required = definition->m_required;
        f->m_allowZeroLength = definition->m_allowZeroLength;
        f->m_defaultValue = definition->m_defaultValue;
        f->m_validationRule = definition->m_validationRule;
        f->m_validationText = definition->m_validationText;
        f->m_sourceField = definition->m_name;
        f->m_sourceTable = sourceTable;
    }
    f->m_ordinalPosition = int(m_fields.size());
    f->m_recordset = this;
    f->m_column = int(m_fields.size());
    m_fields.push_back(f);
    m_baseFields.push_back(std::move(base));
    return *f;
}

// ---- position ----

bool RecordsetCore::bof()
{
    // In the Eof or Deleted state, BOF is true only when row 0 cannot be reached, that is, when
    // the recordset is empty. eof works the same way.
    if (m_at == At::Bof)
        return true;
    if (m_at == At::Row)
        return false;
    return !reach(0);
}

bool RecordsetCore::eof()
{
    if (m_at == At::Eof)
        return true;
    if (m_at == At::Row)
        return false;
    return !reach(0);
}

// A non-negative, reachable position becomes the current row. Otherwise the state turns to Bof
// (negative) or Eof (past the end), and m_key and m_position keep their old values.
void RecordsetCore::goTo(int position)
{
    if (position >= 0 && reach(position)) {
        m_at = At::Row;
        m_key = keyAt(position);
        m_position = position;
    } else {
        m_at = position < 0 ? At::Bof : At::Eof;
    }
}

// A negative position means unknown; currentPosition later recovers it from the key.
void RecordsetCore::standOnKey(qint64 key, int position)
{
    m_at = At::Row;
    m_key = key;
    m_position = position;
}

// When the position is unknown it is looked up by key. A key that is no longer found raises
// errRecordDeleted.
int RecordsetCore::currentPosition()
{
    syncPosition();
    if (m_position < 0) {
        m_position = positionOfKey(m_key);
        if (m_position < 0)
            throw engineError(errRecordDeleted);
    }
    return m_position;
}

void RecordsetCore::moveFirst()
{
    // Every move first drops any pending AddNew or Edit without writing it.
    leaveEdit();
    if (!reach(0))
        throw engineError(errNoCurrentRecord);
    goTo(0);
}

void RecordsetCore::moveLast()
{
    leaveEdit();
    if (!standOnLast())
        throw engineError(errNoCurrentRecord);
}

bool RecordsetCore::standOnLast()
{
    // fullSize gives the number of rows; 0 means there is no last row to stand on.
    const int size = fullSize();
    if (size == 0)
        return false;
    goTo(size - 1);
    return true;
}

void RecordsetCore::moveNext()
{
    leaveEdit();
    switch (m_at) {
    case At::Eof: throw engineError(errNoCurrentRecord);
    case At::Bof: goTo(0); break;
    case At::Row:
        // On the known last row MoveNext goes straight to Eof. Otherwise passing is told of the
        // next position before goTo moves there.
        if (onKnownLast()) {
            m_at = At::Eof;
        } else {
            const int next = currentPosition() + 1;
            passing(next);
            goTo(next);
        }
        break;
    // remove leaves the deleted row's position in m_position, so the next move counts from that
    // position.
    case At::Deleted: goTo(m_position); break;
    }
}

void RecordsetCore::movePrevious()
{
    leaveEdit();
    switch (m_at) {
    case At::Bof: throw engineError(errNoCurrentRecord);
    // On an empty set fullSize() - 1 is -1, so goTo lands on Bof.
    case At::Eof: goTo(fullSize() - 1); break;
    case At::Row: goTo(currentPosition() - 1); break;
    case At::Deleted: goTo(m_position - 1); break;
    }
}

int RecordsetCore::absolutePosition()
{
    return m_at == At::Row ? currentPosition() : -1;
}

void RecordsetCore::setAbsolutePosition(int position)
{
    leaveEdit();
    // Negative or unreachable positions raise errInvalidArgument and leave the current row where
    // it was.
    if (position < 0 || !reach(position))
        throw engineError(errInvalidArgument);
    goTo(position);
}

// Reads rows from the current one until it has `rows` of them or goTo reaches Eof. With 5 rows and
// the current row at position 3, GetRows(10) returns rows 3 and 4 and ends at Eof. No current row,
// or rows <= 0, gives an empty list.
QList<QVariantList> RecordsetCore::getRows(int rows)
{
    leaveEdit();
    QList<QVariantList> result;
    if (m_at != At::Row || rows <= 0)
        return result;
    result.reserve(rows);
    int position = currentPosition();
    while (result.size() < rows && m_at == At::Row) {
        result.append(rowValues(m_key));
        goTo(++position);
    }
    return result;
}

void RecordsetCore::findFirst(const QString& criteria)
{
    leaveEdit();
    // The search starts from position 0, not from the current row. An unknown field name raises
    // errItemNotFound before NoMatch changes.
    const auto [name, wanted] = parseCriteria(criteria);
    const Field& target = field(name);
    const std::optional<qint64> key = findKey(target.m_column, wanted);
    m_noMatch = !key.has_value();
    if (key)
        standOnKey(*key);
}

// A linear scan that reads every reachable row and compares the column with valuesEqual.
std::optional<qint64> RecordsetCore::findKey(int column, const QVariant& value)
{
    for (int position = 0; reach(position); ++position) {
        const qint64 key = keyAt(position);
        if (valuesEqual(rowValues(key).at(column), value))
            return key;
    }
    return std::nullopt;
}

QString RecordsetCore::index() const
{
    // Index, setIndex and seek raise errNotSupported here.
    throw engineError(errNotSupported);
}

void RecordsetCore::setIndex(const QString&)
{
    throw engineError(errNotSupported);
}

void RecordsetCore::seek(const QString&, const QVariantList&)
{
    throw engineError(errNotSupported);
}

QByteArray RecordsetCore::bookmark()
{
    requireRow();
    return keyBytes(m_key);
}

void RecordsetCore::setBookmark(const QByteArray& bookmark)
{
    leaveEdit();
    // A bookmark is exactly 8 bytes, and its key must still be found among the rows; otherwise
    // errBadBookmark is raised.
    if (bookmark.size() != 8)
        throw engineError(errBadBookmark);
    const qint64 key = qFromLittleEndian<qint64>(bookmark.constData());
    const std::optional<int> position = locateKey(key);
    if (!position)
        throw engineError(errBadBookmark);
    standOnKey(key, *position);
}

std::optional<int> RecordsetCore::locateKey(qint64 key)
{
    const int position = positionOfKey(key);
    return position < 0 ? std::nullopt : std::optional<int>(position);
}

QByteArray RecordsetCore::lastModified() const
{
    // Raises errNoCurrentRecord while m_lastModified holds no key.
    if (!m_lastModified)
        throw engineError(errNoCurrentRecord);
    return keyBytes(*m_lastModified);
}

void RecordsetCore::requireRow()
{
    // Deleted raises errRecordDeleted; Bof and Eof raise errNoCurrentRecord.
    if (m_at == At::Deleted)
        throw engineError(errRecordDeleted);
    if (m_at != At::Row)
        throw engineError(errNoCurrentRecord);
}

// ---- values ----

QVariant RecordsetCore::value(int column)
{
    // The counter of an added row is fetched on its first read and kept in the buffer, so later
    // reads show the same value. insertRow writes that value unless the row is taken by then.
    if (m_mode == dbEditAdd && column == m_counterColumn && m_counterPending) {
        m_buffer[column] = nextCounter();
        m_counterPending = false;
    }
    // While editing, reads come from the buffer rather than the table.
    if (m_mode != dbEditNone)
        return m_buffer.at(column);
    requireRow();
    return rowValue(m_key, column);
}

void RecordsetCore::setValue(int column, const QVariant& value)
{
    // Writes need AddNew or Edit first. Columns with no base field and the counter raise
    // errFieldNotUpdatable, and each stored value is coerced to the field's type.
    if (m_mode == dbEditNone)
        throw engineError(errUpdateWithoutEdit);
    const Field& f = *m_fields[size_t(column)];
    if (!m_baseFields[size_t(column)] || column == m_counterColumn)
        throw engineError(errFieldNotUpdatable, f.Name());
    m_buffer[column] = coerceToField(value, f.Type());
    m_changed[size_t(column)] = true;
}

QByteArray RecordsetCore::chunk(int column, qint64 offset, qint64 bytes)
{
    const QVariant v = value(column);
    // Non-binary values are sliced as UTF-8 bytes. mid returns empty past the end, and negative
    // arguments raise errInvalidArgument.
    const QByteArray all = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
    if (offset < 0 || bytes < 0)
        throw engineError(errInvalidArgument);
    return all.mid(offset, bytes);
}

void RecordsetCore::appendChunk(int column, const QByteArray& bytes)
{
    if (m_mode == dbEditNone)
        throw engineError(errUpdateWithoutEdit);
    // The first chunk in an edit replaces the value and later chunks append to it. AddNew and Edit
    // reset m_chunked.
    if (!m_chunked[size_t(column)]) {
        setValue(column, bytes);
        m_chunked[size_t(column)] = true;
        return;
    }
    const QVariant current = m_buffer.at(column);
    const QByteArray before = current.typeId() == QMetaType::QByteArray ? current.toByteArray() : current.toString().toUtf8();
    setValue(column, before + bytes);
}

qint64 RecordsetCore::fieldSize(int column)
{
    const QVariant v = value(column);
    // Null counts as size 0, binary values count bytes, and texts count UTF-16 units.
    if (!v.isValid())
        return 0;
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray().size();
    return v.toString().size();
}

// ---- editing ----

void RecordsetCore::leaveEdit()
{
    // Discards the pending row without writing it. Every move and the start of each edit call
    // this.
    m_mode = dbEditNone;
    m_buffer.clear();
    m_changed.clear();
    m_chunked.clear();
}

// Takes the greater of the sqlite_sequence entry and the largest rowid, then adds one. For
// example, seq 10 and max rowid 7 give 11, and an empty table with no sequence gives 1.
QVariant RecordsetCore::nextCounter()
{
    const QString table = m_baseTable->Name();
    Statement s = m_engine->prepare(QStringLiteral(
        "SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE name = ?1), 0), "
        "coalesce((SELECT max(rowid) FROM %1), 0)) + 1").arg(quoteName(table)));
    s.bind(1, table);
    s.step();
    return s.column(0, dbLong);
}

void RecordsetCore::addNew()
{
    // Only updatable recordsets may add. Columns with no base field and the counter start as Null,
    // and every other column starts with its default.
    if (!updatable())
        throw engineError(errReadOnly);
    leaveEdit();
    const size_t count = m_fields.size();
    m_buffer = QVariantList();
    m_buffer.reserve(qsizetype(count));
    m_defaults.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const Field* base = m_baseFields[i].get();
        if (!base || int(i) == m_counterColumn) {
            m_buffer.append(QVariant()); // the counter is read when asked for (value)
            continue;
        }
        // Each default read from its text once, and again only when the text changed.
        Default& known = m_defaults[i];
        // A cached default is read again only when the field's type or default text has changed.
        if (!known.read || known.type != base->Type() || known.text != base->DefaultValue()) {
            known.text = base->DefaultValue();
            known.type = base->Type();
            known.value = defaultFromText(known.text, known.type);
            known.read = true;
        }
        m_buffer.append(known.value);
    }
    m_changed.assign(count, false);
    m_chunked.assign(count, false);
    // The counter is fetched on first read only when the table has a counter column.
    m_counterPending = m_counterColumn >= 0;
    m_mode = dbEditAdd;
}

void RecordsetCore::edit()
{
    if (!updatable())
        throw engineError(errReadOnly);
    leaveEdit();
    requireRow();
    // The base rowid is kept for the UPDATE, and the buffer starts as the current row's values.
    const qint64 rowid = baseRowid(m_key);
    m_buffer = rowValues(m_key);
    m_editRowid = rowid;
    m_changed.assign(m_fields.size(), false);
    m_chunked.assign(m_fields.size(), false);
    m_mode = dbEditInProgress;
}

qint64 RecordsetCore::insertRow()
{
    // The INSERT is built once per core and reused, along with m_insertSources, the buffer columns
    // it binds in slot order.
    if (m_insertSql.empty()) {
        QStringList columns;
        QStringList values;
        for (size_t i = 0; i < m_fields.size(); ++i) {
            if (!m_baseFields[i])
                continue;
            columns << quoteName(m_baseFields[i]->Name());
            // Slots are numbered by the column count so far, so ?k binds the buffer column
            // m_insertSources[k - 1].
            const QString slot = u'?' + QString::number(columns.size());
            // The counter shown since AddNew, unless another program took it meanwhile; the
            // next one when it was not asked for (Null).
            values << (int(i) == m_counterColumn
                           ? QStringLiteral("(SELECT CASE WHEN EXISTS (SELECT 1 FROM %1 WHERE rowid = %2) THEN NULL ELSE %2 END)")
                                 .arg(quoteName(m_baseTable->Name()), slot)
                           : slot);
            m_insertSources.push_back(int(i));
        }
        m_insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(quoteName(m_baseTable->Name()), columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")))
                          .toStdString();
        m_insertTableKey = m_baseTable->Name().toCaseFolded();
    }
    // beforeWrite comes before every write statement in this file: insert, update and delete.
    m_engine->beforeWrite();
    Statement s = m_engine->prepare(m_insertSql);
    for (size_t k = 0; k < m_insertSources.size(); ++k)
        s.bind(int(k) + 1, m_buffer.at(m_insertSources[k]));
    s.step();
    m_engine->noteFoldedWrite(m_insertTableKey);
    // The new row's rowid is passed to inserted by update.
    return sqlite3_last_insert_rowid(m_engine->handle());
}

// Sets only the changed base columns, so changes to columns a and b give "SET a = ?1, b = ?2 WHERE
// rowid = ?3". With nothing changed no statement runs.
void RecordsetCore::updateRow()
{
    const QString table = m_baseTable->Name();
    QStringList assignments;
    std::vector<int> sources;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (!m_changed[i] || !m_baseFields[i])
            continue;
        sources.push_back(int(i));
        assignments << quoteName(m_baseFields[i]->Name()) + QStringLiteral(" = ?") + QString::number(sources.size());
    }
    if (sources.empty())
        return;
    m_engine->beforeWrite();
    Statement s = m_engine->prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                                        .arg(quoteName(table), assignments.join(QStringLiteral(", ")))
                                        .arg(sources.size() + 1));
    for (size_t k = 0; k < sources.size(); ++k)
        s.bind(int(k) + 1, m_buffer.at(sources[k]));
    s.bind(int(sources.size()) + 1, m_editRowid);
    s.step();
    const int changes = sqlite3_changes(m_engine->handle());
    m_engine->noteWrite(table);
    // Zero changed rows means the row is gone, but noteWrite has already been called by then.
    if (changes == 0)
        throw engineError(errRecordDeleted);
}

void RecordsetCore::update()
{
    if (m_mode == dbEditNone)
        throw engineError(errUpdateWithoutEdit);
    // Text sizes count UTF-16 units, as the program's strings do. The table's own check counts
    // characters, after the other rules of the fields before it; the texts that only the units
    // make too long are refused here.
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const Field& f = *m_fields[i];
        if (!m_changed[i] || f.Type() != dbText || f.Size() <= 0)
            continue;
        const QString text = m_buffer.at(qsizetype(i)).toString();
        // With Size 2, "a" followed by an emoji is 3 UTF-16 units but 2 characters, so it is
        // refused here.
        if (text.size() > f.Size() && QStringView(text).toUcs4().size() <= f.Size())
            throw engineError(errFieldTooSmall);
    }
    // If the insert or update throws, the edit state is still intact. The buffer is moved out
    // before leaveEdit so that inserted and updated receive the written values once edit mode has
    // ended.
    if (m_mode == dbEditAdd) {
        const qint64 rowid = insertRow();
        const QVariantList written = std::move(m_buffer);
        leaveEdit();
        inserted(rowid, written);
        return;
    }
    updateRow();
    const std::vector<bool> changed = m_changed;
    const QVariantList written = std::move(m_buffer);
    const qint64 rowid = m_editRowid;
    leaveEdit();
    updated(m_key, rowid, changed, written);
}

void RecordsetCore::cancelUpdate()
{
    if (m_mode == dbEditNone)
        throw engineError(errUpdateWithoutEdit);
    leaveEdit();
}

void RecordsetCore::remove()
{
    // Deletes the base row by rowid, then puts the recordset in the Deleted state.
    if (!updatable())
        throw engineError(errReadOnly);
    leaveEdit();
    requireRow();
    const qint64 rowid = baseRowid(m_key);
    // The position is read before the delete; afterwards the key could no longer be found.
    const int position = currentPosition();
    const QString table = m_baseTable->Name();
    m_engine->beforeWrite();
    {
        Statement s = m_engine->prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(quoteName(table)));
        s.bind(1, rowid);
        s.step();
    }
    m_engine->noteWrite(table);
    // A cascading delete can remove rows in other tables, so a write to every table is noted.
    if (hasCascade(m_engine->catalogue(), table))
        m_engine->noteWriteAll();
    deleted(m_key);
    m_at = At::Deleted;
    m_position = position;
}

// ---- shared helpers ----

void RecordsetCore::setupBase(const TableDefPtr& table)
{
    // The counter column is the one whose base field is the table's row key field, or -1 when
    // there is none or no table. Fields must already be added.
    m_baseTable = table;
    m_counterColumn = -1;
    const Field* counter = table ? Catalogue::rowKeyField(*table) : nullptr;
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (counter && m_baseFields[i].get() == counter)
            m_counterColumn = int(i);
}

// A column deleted from the table since the recordset was opened reads as Null.
bool RecordsetCore::readableBaseField(size_t column) const
{
    return m_baseFields[column] && m_baseFields[column]->m_table;
}

QString RecordsetCore::baseSelect() const
{
    // rowid comes first, then the readable base columns in field order. baseValues reads them from
    // index 1 in the same order and gives Null for the columns it skips.
    QStringList columns{QStringLiteral("rowid")};
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (readableBaseField(i))
            columns << quoteName(m_baseFields[i]->Name());
    return QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), quoteName(m_baseTable->Name()));
}

QVariantList RecordsetCore::baseValues(const Statement& s) const
{
    QVariantList values;
    values.reserve(qsizetype(m_fields.size()));
    int k = 1;
    for (size_t i = 0; i < m_fields.size(); ++i)
        values.append(readableBaseField(i) ? s.column(k++, m_baseFields[i]->Type()) : QVariant());
    return values;
}

QVariantList RecordsetCore::readBaseRow(qint64 rowid)
{
    Statement s = m_engine->prepare(baseSelect() + QStringLiteral(" WHERE rowid = ?1"));
    s.bind(1, rowid);
    // A row that is no longer in the table raises errRecordDeleted.
    if (!s.step())
        throw engineError(errRecordDeleted);
    return baseValues(s);
}

// Each index field gets DESC when its descending flag differs from reversed, and rowid closes the
// list so that rows with equal keys keep a fixed order.
QString RecordsetCore::orderClause(const Index* index, bool reversed) const
{
    QStringList parts;
    if (index)
        for (int i = 0; i < index->FieldCount(); ++i)
            parts << quoteName(index->Fields(i).Name())
                    + (bool(index->Fields(i).Attributes() & dbDescending) != reversed ? QStringLiteral(" DESC") : QString());
    parts << (reversed ? QStringLiteral("rowid DESC") : QStringLiteral("rowid"));
    return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

// ---- criteria ----

std::pair<QString, QVariant> parseCriteria(const QString& criteria)
{
    // Splits the criteria at the first "=" outside brackets; the name may be bracketed. A quoted
    // value has doubled quotes undone, True gives -1 and False gives 0. Whole numbers below 9e15
    // give qlonglong and other numbers give double. Anything else raises errSyntaxInExpression, so
    // "[Last Name] = 'O''Neil'" gives ("Last Name", "O'Neil").
    const QString text = criteria.trimmed();
    const int equals = [&] {
        // The first "=" outside brackets.
        bool inBracket = false;
        for (int i = 0; i < text.size(); ++i) {
            if (text.at(i) == u'[') inBracket = true;
            else if (text.at(i) == u']') inBracket = false;
            else if (text.at(i) == u'=' && !inBracket) return i;
        }
        return -1;
    }();
    // equals is -1 with no "=" and 0 when nothing precedes the "="; both are syntax errors.
    if (equals <= 0)
        throw engineError(errSyntaxInExpression, criteria);
    QString name = text.left(equals).trimmed();
    if (name.startsWith(u'[') && name.endsWith(u']'))
        name = name.mid(1, name.size() - 2);
    const QString literal = text.mid(equals + 1).trimmed();
    if (name.isEmpty() || literal.isEmpty())
        throw engineError(errSyntaxInExpression, criteria);
    const QChar first = literal.front();
    // Requiring at least two characters stops a lone quote from being read as an empty text.
    if ((first == u'"' || first == u'\'') && literal.size() >= 2 && literal.back() == first) {
        QString inner = literal.mid(1, literal.size() - 2);
        return {name, QVariant(inner.replace(QString(2, first), QString(first)))};
    }
    if (literal.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return {name, QVariant(-1)};
    if (literal.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return {name, QVariant(0)};
    bool ok = false;
    const double number = literal.toDouble(&ok);
    if (!ok)
        throw engineError(errSyntaxInExpression, criteria);
    if (number == std::floor(number) && std::abs(number) < 9e15)
        return {name, QVariant(qlonglong(number))};
    return {name, QVariant(number)};
}

} // namespace db::detail
