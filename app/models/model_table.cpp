#include "models/model_table.h"

#include <QAbstractItemModel>

#include <functional>

namespace models {

namespace {

// Runs one step; the engine's refusal leaves things as they were.
void passOver(const std::function<void()>& step)
{
    try {
        step();
    } catch (const db::Error&) {
    }
}

} // namespace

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
