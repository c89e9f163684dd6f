/*
 * Reads database tables, running each step through passOver or passOverValue with a description
 * under lcModels; an empty optional from passOverValue counts as a failed step. The helpers open a
 * table positioned on its last row, seek a row by primary key, and read the current row's columns.
 * They also read id/text lists from SQL, retrying a search with a trailing '*', and copy such a
 * list into an item model.
 */
#include "models/model_table.h"

#include <QAbstractItemModel>

#include "common/pass_over.h"
#include "models/models_log.h"

namespace models {

db::RecordsetPtr OpenModelTable(db::Database& base, const QString& table)
{
    db::RecordsetPtr recordset;
    // The recordset stays null when the open fails.
    passOver(lcModels, QStringLiteral("opening table ") + table,
             [&] { recordset = base.OpenRecordset(table, db::dbOpenTable); });
    // An empty table has no last row: the engine's refusal would only be noise.
    if (recordset)
        passOver(lcModels, QStringLiteral("moving to the last row of ") + table, [&] {
            if (!recordset->IsEOF())
                recordset->MoveLast();
        });
    return recordset;
}

bool SeekID(db::Recordset* table, qint32 id)
{
    if (!table)
        return false;
    const std::optional<bool> found = passOverValue(lcModels, "seeking an identifier", [&] {
        // The index is set only when it differs.
        if (table->Index() != QLatin1String("PrimaryKey"))
            table->setIndex(QStringLiteral("PrimaryKey"));
        table->Seek(QStringLiteral("="), {QVariant(id)});
        return !table->NoMatch();
    });
    if (found)
        return *found;
    // Without its index the table cannot be positioned: leave no row current.
    passOver(lcModels, "leaving no row current", [&] {
        // MoveLast then MoveNext leaves the cursor past the end, at EOF. An empty table is
        // skipped, since it has no last row.
        if (table->RecordCount() > 0) {
            table->MoveLast();
            table->MoveNext();
        }
    });
    return false;
}

QVariant CurrentValue(db::Recordset* table, const QString& column)
{
    if (!table)
        return {};
    return passOverValue(lcModels, QStringLiteral("reading column ") + column, [&] {
               // With no current row, or when the read fails, the result is an invalid QVariant.
               if (table->IsEOF() || table->IsBOF())
                   return QVariant();
               return table->Fields(column).Value();
           })
        .value_or(QVariant());
}

qint32 CurrentID(db::Recordset* table, const QString& column)
{
    const QVariant value = CurrentValue(table, column);
    // An invalid value gives 0, and so does text that does not convert to a number.
    return value.isValid() ? value.toInt() : 0;
}

std::optional<QList<ListItem>> ReadListItems(db::Database& base, const QString& sql)
{
    return passOverValue(lcModels, QStringLiteral("list query ") + sql, [&] {
        db::RecordsetPtr rows = base.OpenRecordset(sql, db::dbOpenDynaset);
        QList<ListItem> items;
        while (!rows->IsEOF()) {
            const QVariant text = rows->Fields(1).Value();
            // Column 0 is the id and column 1 the text. An invalid text becomes an empty string.
            items.append({rows->Fields(0).Value().toInt(), text.isValid() ? text.toString() : QString()});
            rows->MoveNext();
        }
        return items;
    });
}

QList<ListItem> SearchListItems(db::Database& base, const QString& pattern,
                                const std::function<QString(const QString& pattern)>& statement)
{
    std::optional<QList<ListItem>> items = ReadListItems(base, statement(pattern));
    // A failed or empty search on "Foo" is retried once as "Foo*". Empty patterns and patterns
    // that already contain '*' are not retried.
    if ((!items || items->isEmpty()) && !pattern.isEmpty() && !pattern.contains(u'*'))
        items = ReadListItems(base, statement(pattern + u'*'));
    return items.value_or(QList<ListItem>());
}

void FillList(QAbstractItemModel& list, const QList<ListItem>& items)
{
    // The model is emptied, and a column is added if it has none.
    list.removeRows(0, list.rowCount());
    if (list.columnCount() < 1)
        list.insertColumns(0, 1);
    for (const ListItem& item : items) {
        const int row = list.rowCount();
        // The fill stops at the first refused insert, keeping the items already added.
        if (!list.insertRows(row, 1))
            return;
        const QModelIndex index = list.index(row, 0);
        list.setData(index, item.text, Qt::DisplayRole);
        // The id goes under Qt::UserRole, next to the text.
        list.setData(index, item.id, Qt::UserRole);
    }
}

} // namespace models
