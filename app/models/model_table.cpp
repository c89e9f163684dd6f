#include "models/model_table.h"

#include <QAbstractItemModel>
#include <QStringList>

#include <functional>

namespace models {

namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Runs one step of the schema work; the engine's refusal leaves things as they were.
void passOver(const std::function<void()>& step)
{
    try {
        step();
    } catch (const db::Error&) {
    }
}

db::FieldPtr newField(const db::TableDef& table, const ColumnDescription& wanted)
{
    db::FieldPtr field = table.CreateField(text(wanted.name), wanted.type, wanted.size);
    if (wanted.flags & colCounter)
        field->setAttributes(db::dbAutoIncrField);
    if (wanted.defaultValue)
        field->setDefaultValue(text(wanted.defaultValue));
    field->setRequired((wanted.flags & colRequired) != 0);
    if (wanted.flags & colNoZeroLength)
        field->setAllowZeroLength(false);
    return field;
}

// The settings that an existing column takes again; each is tried alone and only when
// it differs, so that an opening that changes nothing writes nothing.
void applySettings(db::Field& field, const ColumnDescription& wanted)
{
    if ((wanted.flags & colRequired) && !field.Required())
        passOver([&] { field.setRequired(true); });
    if (wanted.defaultValue && field.DefaultValue() != text(wanted.defaultValue))
        passOver([&] { field.setDefaultValue(text(wanted.defaultValue)); });
    if ((wanted.flags & colNoZeroLength) && field.AllowZeroLength())
        passOver([&] { field.setAllowZeroLength(false); });
}

void ensureColumn(db::TableDef& table, const ColumnDescription& wanted)
{
    if (db::Field* existing = table.FindField(text(wanted.name))) {
        if (table.isStored())
            applySettings(*existing, wanted);
        return;
    }
    passOver([&] { table.AppendField(newField(table, wanted)); });
}

void ensureIndex(db::TableDef& table, const IndexDescription& wanted)
{
    if (table.FindIndex(text(wanted.name)))
        return;
    passOver([&] {
        db::IndexPtr index = table.CreateIndex(text(wanted.name));
        index->setPrimary(wanted.primary);
        index->setUnique(wanted.unique);
        index->setIgnoreNulls(wanted.ignoreNulls);
        for (const QString& column : text(wanted.columns).split(u';'))
            index->AppendField(index->CreateField(column));
        table.AppendIndex(index);
    });
}

} // namespace

void EnsureTable(db::Database& base, const TableDescription& wanted)
{
    const QString name = text(wanted.name);
    db::TableDefPtr table;
    passOver([&] { table = base.FindTableDef(name); });
    if (!table) {
        passOver([&] { table = base.CreateTableDef(name); });
        if (!table)
            return;
    }
    for (const ColumnDescription& column : wanted.columns)
        ensureColumn(*table, column);
    if (!table->isStored()) {
        passOver([&] { base.AppendTableDef(table); });
        passOver([&] { table = base.FindTableDef(name); });
        if (!table || !table->isStored())
            return;
    }
    for (const IndexDescription& index : wanted.indexes)
        ensureIndex(*table, index);
}

db::RecordsetPtr OpenModelTable(db::Database& base, const QString& table)
{
    db::RecordsetPtr recordset;
    passOver([&] { recordset = base.OpenRecordset(table, db::dbOpenTable); });
    if (recordset)
        passOver([&] { recordset->MoveLast(); });
    return recordset;
}

bool SeekID(db::Recordset* table, qint32 id)
{
    if (!table)
        return false;
    try {
        if (table->Index() != QLatin1String("PrimaryKey"))
            table->setIndex(QStringLiteral("PrimaryKey"));
        table->Seek(QStringLiteral("="), {QVariant(id)});
        return !table->NoMatch();
    } catch (const db::Error&) {
        // Without its index the table cannot be positioned: leave no row current.
        passOver([&] {
            if (table->RecordCount() > 0) {
                table->MoveLast();
                table->MoveNext();
            }
        });
        return false;
    }
}

QVariant CurrentValue(db::Recordset* table, const QString& column)
{
    if (!table)
        return {};
    try {
        if (table->IsEOF() || table->IsBOF())
            return {};
        return table->Fields(column).Value();
    } catch (const db::Error&) {
        return {};
    }
}

qint32 CurrentID(db::Recordset* table, const QString& column)
{
    const QVariant value = CurrentValue(table, column);
    return value.isValid() ? value.toInt() : 0;
}

std::optional<QList<ListItem>> ReadListItems(db::Database& base, const QString& sql)
{
    try {
        db::RecordsetPtr rows = base.OpenRecordset(sql, db::dbOpenDynaset);
        QList<ListItem> items;
        while (!rows->IsEOF()) {
            const QVariant text = rows->Fields(1).Value();
            items.append({rows->Fields(0).Value().toInt(), text.isValid() ? text.toString() : QString()});
            rows->MoveNext();
        }
        return items;
    } catch (const db::Error&) {
        return std::nullopt;
    }
}

QList<ListItem> SearchListItems(db::Database& base, const QString& pattern,
                                const std::function<QString(const QString& pattern)>& statement)
{
    std::optional<QList<ListItem>> items = ReadListItems(base, statement(pattern));
    if ((!items || items->isEmpty()) && !pattern.isEmpty() && !pattern.contains(u'*'))
        items = ReadListItems(base, statement(pattern + u'*'));
    return items.value_or(QList<ListItem>());
}

void FillList(QAbstractItemModel& list, const QList<ListItem>& items)
{
    list.removeRows(0, list.rowCount());
    if (list.columnCount() < 1)
        list.insertColumns(0, 1);
    for (const ListItem& item : items) {
        const int row = list.rowCount();
        if (!list.insertRows(row, 1))
            return;
        const QModelIndex index = list.index(row, 0);
        list.setData(index, item.text, Qt::DisplayRole);
        list.setData(index, item.id, Qt::UserRole);
    }
}

} // namespace models
