#include "import/copy_remap.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

#include "common/dates.h"
#include "common/pass_over.h"
#include "common/transaction.h"
#include "editing/value_text.h"
#include "import/import_log.h"
#include "import/old_base.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "registry/host_services.h"

namespace import {

namespace {

const QString kIndexPrefix = QStringLiteral("ImportKRX_");

QString bracketed(const QString& name)
{
    return u'[' + name + u']';
}

// Runs the step; the refusal numbered `expected` passes over, any other goes on.
template <typename Step>
void unlessAlready(int expected, const QString& what, Step&& step)
{
    try {
        step();
    } catch (const db::Error& e) {
        if (e.number() != expected)
            throw;
        qCInfo(lcImport).noquote() << what << "passed over:" << e.description();
    }
}

// True when the older rows are a SELECT text rather than an older table.
bool readsStatement(const TableCopy& copy)
{
    return copy.oldRows.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive);
}

// How the report names the older rows: their table, or their key for a SELECT text.
QString olderName(const TableCopy& copy)
{
    return readsStatement(copy) ? copy.oldKey : copy.oldRows;
}

void indexColumn(db::TableDef& table, const QString& column)
{
    const QString name = kIndexPrefix + column;
    if (table.FindIndex(name))
        return;
    db::IndexPtr index = table.CreateIndex(name);
    index->AppendField(index->CreateField(column));
    table.AppendIndex(index);
}

// The older keys of the rows that a condition on the target picks, for the report.
QStringList olderKeys(db::Database& base, const QString& from, const QString& where, const QString& value)
{
    QStringList keys;
    db::RecordsetPtr set = base.OpenRecordset(QStringLiteral("SELECT T.IDKRX, %1 FROM %2 WHERE %3").arg(value, from, where), db::dbOpenDynaset);
    for (; !set->IsEOF(); set->MoveNext())
        keys << set->Fields(0).Value().toString() + u'\t' + set->Fields(1).Value().toString();
    set->Close();
    return keys;
}

// The fields of an open recordset by name, each looked up once: a copy asks for the same
// few on every row.
class FieldsByName
{
public:
    explicit FieldsByName(db::Recordset& rows) : m_rows(rows) {}
    db::Field& operator()(const QString& name)
    {
        auto found = m_fields.find(name);
        if (found == m_fields.end())
            found = m_fields.emplace(name, &m_rows.Fields(name)).first;
        return *found->second;
    }

private:
    db::Recordset& m_rows;
    std::unordered_map<QString, db::Field*> m_fields;
};

// The older key a reference holds, as the engine compares it with a Long column: a whole
// number in range, else none.
std::optional<qint32> olderKey(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qint64 n = value.toLongLong(&ok);
        if (ok && n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max())
            return qint32(n);
        return std::nullopt;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (d == std::trunc(d) && d >= std::numeric_limits<qint32>::min() && d <= std::numeric_limits<qint32>::max())
            return qint32(d);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// The new keys of a table imported before the one being copied, by the older key its rows keep
// in IDKRX. A reference to it takes its new key as each row is copied: one pass, where a remap
// afterwards would rewrite the whole table once per reference.
class NewKeys
{
public:
    NewKeys(db::Database& base, const QString& table)
    {
        db::RecordsetPtr rows = base.OpenRecordset(QStringLiteral("SELECT IDKRX, %1 FROM %2 WHERE IDKRX Is Not Null")
                                                       .arg(bracketed(QStringLiteral("ID ") + table), bracketed(table)),
                                                   db::dbOpenForwardOnly);
        for (; !rows->IsEOF(); rows->MoveNext())
            m_keys.push_back({rows->Fields(0).Value().toInt(), rows->Fields(1).Value().toInt()});
        rows->Close();
        // Of two rows under one older key, the one read last is taken.
        std::stable_sort(m_keys.begin(), m_keys.end(), [](const Pair& a, const Pair& b) { return a.first < b.first; });
        auto last = std::unique(m_keys.rbegin(), m_keys.rend(), [](const Pair& a, const Pair& b) { return a.first == b.first; });
        m_keys.erase(m_keys.begin(), last.base());
        m_keys.shrink_to_fit();
    }
    std::optional<qint32> find(const QVariant& older) const
    {
        const std::optional<qint32> key = olderKey(older);
        if (!key)
            return std::nullopt;
        const auto found = std::lower_bound(m_keys.begin(), m_keys.end(), *key, [](const Pair& p, qint32 k) { return p.first < k; });
        if (found == m_keys.end() || found->first != *key)
            return std::nullopt;
        return found->second;
    }

private:
    using Pair = std::pair<qint32, qint32>;
    std::vector<Pair> m_keys;
};

// A reference of the copied rows to a table imported before: the individual of a module
// row (no `reference`), or one of the importer's references to another table.
struct Link
{
    db::Field* field;
    const OlderReference* reference;
    bool required;
    NewKeys keys;
    QStringList lines; // the report's lines for rows without counterpart, in row order
};

bool linksAtCopy(const TableCopy& copy, const OlderReference& reference)
{
    return reference.table != copy.table;
}

// Copies the older rows, each reference to a table imported before given its new key on the
// way; returns the report's lines for rows whose reference had no counterpart (removed, or the
// reference left empty), which the report gives after the copy's own.
QStringList copyRows(const TableCopy& copy, OldBase& old, db::Database& base, QStringList& report, CopyCounts& counts)
{
    // A module row whose individual was not imported goes; so does one whose required
    // reference names no imported row; an optional reference without counterpart is left empty.
    std::vector<Link> links;
    if (copy.moduleTable)
        links.push_back({nullptr, nullptr, true, NewKeys(base, QStringLiteral("Individus")), {}});
    db::TableDef& def = base.TableDefs(copy.table);
    for (const OlderReference& reference : copy.references) {
        if (!linksAtCopy(copy, reference))
            continue;
        const db::Field* field = def.FindField(reference.column);
        links.push_back({nullptr, &reference, field && field->Required(), NewKeys(base, reference.table), {}});
    }
    db::RecordsetPtr target = base.OpenRecordset(copy.table, db::dbOpenTable);
    // Read once in order, counted as they come: a whole older table is never kept.
    db::RecordsetPtr rows = old.database().OpenRecordset(copy.oldRows, db::dbOpenForwardOnly);
    counts.read = 0;
    const QString stamp = NowStamp();
    ShowImportStatus(QStringLiteral("Importation des données ") + copy.importName);
    FieldsByName olderField(*rows);
    FieldsByName targetField(*target);
    const OlderRow older = [&olderField](const QString& column) { return olderField(column).Value(); };
    // A column the target lacks, or an older column missing, fails at its first use on
    // every row, as when looked up there.
    const auto field = [](FieldsByName& fields, const QString& name) -> db::Field* {
        try {
            return &fields(name);
        } catch (const db::Error&) {
            return nullptr;
        }
    };
    struct Column
    {
        const ColumnCopy* copy;
        QString what; // the log's name of the column
        db::Field* target;
        db::Field* source;
    };
    std::vector<Column> columns;
    for (const ColumnCopy& column : copy.columns)
        columns.push_back({&column, copy.table + u'.' + column.target, field(targetField, column.target),
                           column.fromRow ? nullptr : field(olderField, column.source)});
    // The columns every row sets, looked up at the first row as the others are.
    struct Fixed
    {
        db::Field* olderKey;
        db::Field* key;
        db::Field* created;
        db::Field* modified;
        db::Field* locked;
    };
    std::optional<Fixed> fixed;
    for (Link& link : links)
        link.field = &targetField(link.reference ? link.reference->column : QStringLiteral("ID Individus"));
    std::vector<std::pair<Link*, QString>> unmatched; // this row's references without counterpart
    for (; !rows->IsEOF(); rows->MoveNext()) {
        ++counts.read;
        if (!fixed)
            fixed = Fixed{&olderField(copy.oldKey), &targetField(QStringLiteral("IDKRX")), &targetField(QStringLiteral("DateCreate")),
                          &targetField(QStringLiteral("DateModify")), copy.moduleTable ? &targetField(QStringLiteral("Locked")) : nullptr};
        const QVariant key = fixed->olderKey->Value();
        target->AddNew();
        fixed->key->setValue(key);
        for (const Column& column : columns) {
            // A value the column refuses leaves it unset and is reported; the row's save
            // decides. A Null refused by a required column is left to the row's refusal.
            std::optional<QVariant> value;
            passOver(
                lcImport, column.what,
                [&] {
                    const ColumnCopy& c = *column.copy;
                    if (c.fromRow)
                        value = c.fromRow(older);
                    else {
                        const QVariant read = (column.source ? *column.source : olderField(c.source)).Value();
                        value = c.convert ? c.convert(read) : read;
                    }
                    (column.target ? *column.target : targetField(c.target)).setValue(*value);
                },
                [&](const db::Error& e) {
                    if (!value || !value->isNull())
                        report << QStringLiteral("%1 : %2 n° %3, %4 non repris : %5").arg(copy.table, olderName(copy), key.toString(), column.copy->target, e.description());
                });
        }
        fixed->created->setValue(stamp);
        fixed->modified->setValue(stamp);
        if (fixed->locked)
            fixed->locked->setValue(false);
        // A required reference without counterpart keeps its older key for the row's save,
        // which decides whether the row is refused or written and then removed; an optional
        // one is left empty.
        unmatched.clear();
        for (Link& link : links) {
            const QVariant value = link.field->Value();
            if (value.isNull() && link.reference)
                continue;
            if (const std::optional<qint32> newKey = link.keys.find(value)) {
                link.field->setValue(*newKey);
                continue;
            }
            unmatched.emplace_back(&link, value.toString());
            if (!link.required)
                link.field->setValue(QVariant());
        }
        // The row's older key as stored, which names it in the report.
        const QString olderRowKey = unmatched.empty() ? QString() : fixed->key->Value().toString();
        try {
            target->Update();
            ++counts.added;
        } catch (const db::Error& e) {
            target->CancelUpdate();
            ++counts.refused;
            report << QStringLiteral("%1 : ligne refusée, %2 n° %3 : %4").arg(copy.table, olderName(copy), key.toString(), e.description());
            continue;
        }
        bool removed = false;
        for (const auto& [link, value] : unmatched) {
            const OlderReference* reference = link->reference;
            if (!reference)
                link->lines << QStringLiteral("%1 : ligne n° %2 retirée, l'individu %3 n'a pas été importé").arg(copy.table, olderRowKey, value);
            else if (link->required)
                link->lines << QStringLiteral("%1 : ligne n° %2 retirée, %3 %4 sans correspondance dans %5")
                                   .arg(copy.table, olderRowKey, reference->column, value, reference->table);
            else {
                ++counts.nulled;
                link->lines << QStringLiteral("%1 : ligne n° %2, %3 %4 sans correspondance dans %5, laissé vide")
                                   .arg(copy.table, olderRowKey, reference->column, value, reference->table);
            }
            if (link->required) {
                removed = true;
                break;
            }
        }
        if (removed) {
            ++counts.removed;
            target->setBookmark(target->LastModified());
            target->Delete();
        }
    }
    rows->Close();
    target->Close();
    QStringList lines;
    for (const Link& link : links)
        lines << link.lines;
    return lines;
}

// A reference whose older key names no imported row would name an unrelated new row
// once the keys are remapped: it becomes Null, or the row goes when the column is required.
void clearUnmatched(const TableCopy& copy, db::Database& base, const OlderReference& ref, bool required, QStringList& report, CopyCounts& counts)
{
    const QString from = QStringLiteral("%1 AS T LEFT JOIN %2 AS R ON T.%3 = R.IDKRX").arg(bracketed(copy.table), bracketed(ref.table), bracketed(ref.column));
    const QString where = QStringLiteral("T.%1 Is Not Null AND R.IDKRX Is Null").arg(bracketed(ref.column));
    const QStringList unmatched = olderKeys(base, from, where, QStringLiteral("T.") + bracketed(ref.column));
    for (const QString& line : unmatched) {
        const QStringList parts = line.split(u'\t');
        if (required) {
            ++counts.removed;
            report << QStringLiteral("%1 : ligne n° %2 retirée, %3 %4 sans correspondance dans %5").arg(copy.table, parts[0], ref.column, parts[1], ref.table);
        } else {
            ++counts.nulled;
            report << QStringLiteral("%1 : ligne n° %2, %3 %4 sans correspondance dans %5, laissé vide").arg(copy.table, parts[0], ref.column, parts[1], ref.table);
        }
    }
    if (unmatched.isEmpty())
        return;
    const QString orphans = QStringLiteral("%1 Not In (SELECT IDKRX FROM %2 WHERE IDKRX Is Not Null)").arg(bracketed(ref.column), bracketed(ref.table));
    if (required)
        base.Execute(QStringLiteral("DELETE * FROM %1 WHERE %2 Is Not Null AND %3").arg(bracketed(copy.table), bracketed(ref.column), orphans), db::dbFailOnError);
    else
        base.Execute(QStringLiteral("UPDATE %1 SET %2 = Null WHERE %2 Is Not Null AND %3").arg(bracketed(copy.table), bracketed(ref.column), orphans), db::dbFailOnError);
}

void remap(const TableCopy& copy, db::Database& base, QStringList& report, CopyCounts& counts)
{
    if (!copy.transformName.isEmpty())
        ShowImportStatus(QStringLiteral("Transformation des données ") + copy.transformName);
    db::TableDef& def = base.TableDefs(copy.table);
    // The statement that picks each individual's current record reads the module's rows by
    // individual. Indexed once the rows are in: one build of the index costs less than moving
    // its entries at each row written.
    if (copy.moduleTable)
        indexColumn(def, QStringLiteral("ID Individus"));
    for (const OlderReference& ref : copy.references) {
        if (linksAtCopy(copy, ref))
            continue;
        const db::Field* field = def.FindField(ref.column);
        clearUnmatched(copy, base, ref, field && field->Required(), report, counts);
    }
    for (const QString& statement : copy.remaps)
        base.Execute(statement, db::dbFailOnError);
    if (copy.afterRemaps)
        copy.afterRemaps(base, report);
}

// The columns the copy appends, in order: IDKRX first unless the importer places it.
std::vector<AddedColumn> appendedColumns(const TableCopy& copy)
{
    std::vector<AddedColumn> columns;
    const bool keyPlaced = std::any_of(copy.addedColumns.begin(), copy.addedColumns.end(), [](const AddedColumn& c) { return c.name == QStringLiteral("IDKRX"); });
    if (!keyPlaced)
        columns.push_back({QStringLiteral("IDKRX"), db::dbLong, false});
    for (const AddedColumn& column : copy.addedColumns)
        columns.push_back(column.name == QStringLiteral("IDKRX") ? AddedColumn{column.name, db::dbLong, false} : column);
    for (const QString& column : copy.tempColumns)
        columns.push_back({column});
    return columns;
}

} // namespace

CopyCounts CopyTable(const TableCopy& copy, OldBase& old, QStringList& report)
{
    CopyCounts counts;
    db::Database& base = *MainDB();
    inTransaction(lcImport, base, [&] {
        // A plug-in module whose library is missing made no table: nothing to empty or fill.
        db::TableDefPtr def = base.FindTableDef(copy.table);
        if (!def) {
            report << QStringLiteral("%1 : table absente de la base, rien importé").arg(copy.table);
            return;
        }
        const QString table = bracketed(copy.table);
        base.Execute(QStringLiteral("DELETE * From ") + table, db::dbFailOnError);
        if (copy.moduleTable)
            unlessAlready(db::errItemNotFound, QStringLiteral("relation ") + copy.table, [&] { base.DeleteRelation(copy.table); });
        const std::vector<AddedColumn> added = appendedColumns(copy);
        for (const AddedColumn& column : added) {
            unlessAlready(db::errFieldExists, copy.table + u'.' + column.name, [&] { def->AppendField(def->CreateField(column.name, column.type)); });
            if (column.type == db::dbLong)
                indexColumn(*def, column.name);
        }
        // An older base without the table has nothing to give: the target stays empty.
        const QStringList oldTables = readsStatement(copy) ? copy.oldTables : QStringList{copy.oldRows};
        const auto missing = std::find_if(oldTables.begin(), oldTables.end(), [&](const QString& name) { return !old.database().FindTableDef(name); });
        QStringList unmatched;
        if (missing != oldTables.end())
            report << QStringLiteral("%1 : table %2 absente de l'ancienne base, rien importé").arg(copy.table, *missing);
        else
            unmatched = copyRows(copy, old, base, report, counts);
        if (copy.afterCopy)
            copy.afterCopy(base, report);
        report << unmatched;
        remap(copy, base, report, counts);
        for (const AddedColumn& column : added) {
            if (!column.temporary)
                continue;
            if (column.type == db::dbLong)
                def->DeleteIndex(kIndexPrefix + column.name);
            def->DeleteField(column.name);
        }
    });
    report << QStringLiteral("%1 : %2 lignes lues, %3 ajoutées, %4 refusées, %5 retirées, %6 références laissées vides")
                  .arg(copy.table)
                  .arg(counts.read)
                  .arg(counts.added)
                  .arg(counts.refused)
                  .arg(counts.removed)
                  .arg(counts.nulled);
    return counts;
}

QVariant OlderDateText(const QVariant& older)
{
    QDate day;
    if (older.typeId() == QMetaType::QDateTime)
        day = older.toDateTime().date();
    else if (older.typeId() == QMetaType::QDate)
        day = older.toDate();
    else if (older.isValid())
        // A date column stores its value as "yyyy/mm/dd hh:mm:ss" and keeps a text it
        // cannot read as such: only the stored form is taken.
        day = QDate::fromString(older.toString().left(10), QStringLiteral("yyyy/MM/dd"));
    if (!day.isValid() || day.year() < 1)
        return {};
    return day.toString(QStringLiteral("yyyy/MM/dd"));
}

double OlderLeadingNumber(const QVariant& older)
{
    if (older.typeId() == QMetaType::Bool)
        return older.toBool() ? -1 : 0;
    bool ok = false;
    const double number = older.toDouble(&ok);
    return ok ? number : editing::LeadingNumber(older.toString());
}

QStringList CurrentRecordStatements(const QString& table, const QString& column)
{
    const QString key = bracketed(QStringLiteral("ID ") + table);
    return {QStringLiteral("UPDATE Individus SET Individus.%1 = (SELECT Min(C.%2) FROM %3 AS C WHERE C.[ID Individus] = Individus.[ID Individus] "
                           "AND C.Valid = True)")
                .arg(bracketed(column), key, bracketed(table))};
}

void ShowImportStatus(const QString& text)
{
    if (registry::MainWindowHost* host = registry::mainWindowHost())
        host->ShowStatus(text);
}

bool BaseHasTable(const QString& table)
{
    return MainDB()->FindTableDef(table) != nullptr;
}

void DropImportIndexes()
{
    db::Database& base = *MainDB();
    for (const db::TableDefPtr& table : base.TableDefs()) {
        QStringList names;
        for (int i = 0; i < table->IndexCount(); ++i)
            if (table->Indexes(i).Name().startsWith(kIndexPrefix))
                names << table->Indexes(i).Name();
        for (const QString& name : names)
            table->DeleteIndex(name);
    }
}

} // namespace import
