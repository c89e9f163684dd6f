/*
 * Converts between the cached LsArray variant and a column-major item table, and fills a list
 * field's items lazily. ListeItems returns the cache when one is set. Otherwise it builds the
 * table from a SELECT through RecordServices::QueryItems, or from a ";"-joined text (SQLlsItems,
 * or the module's Descripteur property), then caches it. LocateListeItem, listItemNumber and the
 * searches all read column 0 through ListeItems, so they share that cache; item rows start at 1.
 */
#include "editing/list_items.h"

#include <algorithm>

#include "common/like_pattern.h"
#include "common/pass_over.h"
#include "editing/editing_log.h"
#include "editing/field.h"
#include "editing/field_services.h"
#include "editing/value_text.h"
#include "platform/db/jet_quote.h"

namespace editing {

ItemTable ItemTableOf(const Variant& lsArray)
{
    ItemTable table;
    if (!lsArray.hasValue() || lsArray.value().typeId() != QMetaType::QVariantList)
        return table;
    for (const QVariant& column : lsArray.value().toList())
        table << column.toList();
    return table;
}

Variant ToLsArray(const ItemTable& table)
{
    QVariantList columns;
    for (const QVariantList& column : table)
        columns << QVariant(column);
    return Variant(QVariant(columns));
}

QString ItemText(const ItemTable& table, int column, int row)
{
    if (column < 0 || column >= table.size() || row < 0 || row >= table[column].size())
        return QString();
    return ValueText(table[column][row]);
}

int ItemRowCount(const ItemTable& table)
{
    // Counts column 0 only; columnsOf pads the other columns to the same length.
    return table.isEmpty() ? 0 : int(table.first().size());
}

qint32 ChosenItemID(Cl_Edition& field)
{
    // IDItem holds the chosen row index here; row 0 is the header, so 0 or below means nothing
    // chosen.
    const qint32 row = field.IDItem();
    if (row <= 0)
        return 0;
    const ItemTable items = field.ListeItems();
    if (items.isEmpty())
        return 0;
    // With columns Nom and _ID and row 3 chosen, this reads cell (1, 3); a text that is not a
    // number gives 0.
    return ItemText(items, int(items.size()) - 1, row).toInt();
}

bool CheckValueHolds(const QString& value, const QString& item)
{
    // An empty value splits into one empty element, so it holds only an empty item.
    const QStringList elements = value.split(QLatin1Char(';'));
    return std::any_of(elements.begin(), elements.end(),
                       [&](const QString& element) { return element.compare(item, Qt::CaseInsensitive) == 0; });
}

} // namespace editing

namespace {

// Blanks at both ends, then separators at the start, blanks again, separators at the end.
QString trimResult(QString text)
{
    // " ;a;b; " gives "a;b"; separators inside, as in "a;;b", stay.
    text = text.trimmed();
    while (text.startsWith(QLatin1Char(';')))
        text.remove(0, 1);
    text = text.trimmed();
    while (text.endsWith(QLatin1Char(';')))
        text.chop(1);
    return text;
}

// Rows of a query (row 0 the names) turned into columns.
editing::ItemTable columnsOf(const editing::ItemRows& rows)
{
    editing::ItemTable table;
    // The width comes from row 0 (the names); cells of a longer row beyond it are dropped, and a
    // shorter row is padded with invalid values.
    const qsizetype width = rows.isEmpty() ? 0 : rows.first().size();
    for (qsizetype c = 0; c < width; ++c) {
        QVariantList column;
        for (const QVariantList& row : rows)
            column << (c < row.size() ? row[c] : QVariant());
        table << column;
    }
    return table;
}

} // namespace

editing::ItemTable Cl_Edition::ListeItems()
{
    editing::RecordServices* records = editing::recordServices();
    // A link field lists the linked module's records of its individual. The query follows
    // the individual: one built for another individual is rebuilt, with its cache.
    if (IDIndividu() > 0 && ctype() == ct_lsliens) {
        // Without a record service the query is empty, so no WHERE clause is built.
        const QString q = records ? records->SQLModuleSelect(NomModule()) : QString();
        QString where;
        if (!q.isEmpty()) {
            // The module's name goes into the statement as a name, never as SQL.
            passOver(lcEditing, QStringLiteral("module name in a link list ") + NomModule(), [&] {
                where = q + QStringLiteral(" WHERE ") + db::bracketJetName(NomModule())
                        + QStringLiteral(".[ID Individus]=");
            });
        }
        // The wanted query is the WHERE prefix followed by the individual's number.
        const QString wanted = where.isEmpty() ? QString() : where + QString::number(IDIndividu());
        const bool ownQuery = !where.isEmpty() && m_ce->SQLlsItems.startsWith(where);
        // The cache is reset when there is no query, or when the query was built by this code for
        // another individual (prefix matches, number differs); any other query the field was given
        // is kept.
        if (m_ce->SQLlsItems.isEmpty() || (ownQuery && m_ce->SQLlsItems != wanted)) {
            m_ce->LsArray = Variant();
            m_ce->SQLlsItems = wanted;
        }
    }
    // A cached table is returned as it is, without checking it against SQLlsItems.
    if (!m_ce->LsArray.isEmpty())
        return editing::ItemTableOf(m_ce->LsArray);

    editing::ItemTable table;
    // The "SELECT" prefix is case-sensitive, so a lowercase query is read as a ";"-joined list.
    if (m_ce->SQLlsItems.startsWith(QLatin1String("SELECT"))) {
        editing::ItemRows rows;
        // A failed query returns an empty table without caching it, so the next call tries again.
        if (!records || !records->QueryItems(m_ce->SQLlsItems, editing::kMaxItemRows, rows))
            return table;
        table = columnsOf(rows);
    } else {
        // The Descripteur text is stored in SQLlsItems, so it is looked up again only while it
        // comes back empty.
        if (m_ce->SQLlsItems.isEmpty() && !(MenuFlags() & cf_NoDescripteur) && records)
            m_ce->SQLlsItems = records->GetProperty(NomModule(), champ(), QStringLiteral("Descripteur"));
        // Row 0 is the caption: "a;b" gives the column [Caption, a, b] and ItemRowCount 3.
        QVariantList column{Caption()};
        if (!m_ce->SQLlsItems.isEmpty()) {
            for (const QString& item : m_ce->SQLlsItems.split(QLatin1Char(';')))
                column << item;
        }
        table << column;
    }
    m_ce->LsArray = editing::ToLsArray(table);
    return table;
}

void Cl_Edition::setListeItems(const Variant& items)
{
    // A Variant without a value clears the cache, so the next ListeItems rebuilds it.
    m_ce->LsArray = items.hasValue() ? items : Variant();
}

void Cl_Edition::LocateListeItem()
{
    const Variant v = value();
    if (v.isNull())
        return;
    const QString text = editing::ValueText(v);
    const editing::ItemTable items = ListeItems();
    // The current row is kept when it still shows the value.
    if (m_ce->IDItem > 0 && editing::ItemText(items, 0, m_ce->IDItem).compare(text, Qt::CaseInsensitive) == 0)
        return;
    m_ce->IDItem = -1;
    const int rows = editing::ItemRowCount(items);
    // The scan starts at row 0 (the header) and does not stop, so the last matching row wins.
    for (int i = 0; i < rows; ++i) {
        if (editing::ItemText(items, 0, i).compare(text, Qt::CaseInsensitive) == 0)
            m_ce->IDItem = i;
    }
}

qint32 Cl_Edition::listItemNumber()
{
    const editing::ItemTable items = ListeItems();
    const Variant v = value();
    const QString text = editing::ValueText(v);
    const int rows = editing::ItemRowCount(items);
    const qint32 stored = m_ce->IDItem;
    // A stored row that still matches is returned, row 0 included; this method never writes
    // IDItem.
    if (stored >= 0 && stored < rows && !v.isNull()
        && editing::ItemText(items, 0, stored).compare(text, Qt::CaseInsensitive) == 0)
        return stored;
    if (v.isNull())
        return -1;
    // A stored value is compared as it is, never taken as a pattern.
    for (int i = 1; i < rows; ++i) {
        if (editing::ItemText(items, 0, i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString Cl_Edition::SearchListeItem(const QString& text, bool exact)
{
    QString found;
    passOver(lcEditing, QStringLiteral("search of list items ") + text, [&] {
        const editing::ItemTable items = ListeItems();
        const int rows = editing::ItemRowCount(items);
        const auto pass = [&](const QString& pattern) {
            for (int i = 1; i < rows; ++i) {
                const QString item = editing::ItemText(items, 0, i);
                // Both sides are upper-cased, so the match ignores case; every matching item is
                // appended with ";".
                if (Like(item.toUpper(), pattern.toUpper(), Qt::CaseSensitive))
                    found += item + QLatin1Char(';');
            }
        };
        pass(text);
        // A second pass matches on the start: "Ros" finds nothing exact, then "Ros*" finds "Rosa".
        if (found.isEmpty() && !exact && !text.contains(QLatin1Char('*')))
            pass(text + QLatin1Char('*'));
    });
    // Removes the trailing separator that the loop leaves.
    return trimResult(found);
}

QString Cl_Edition::SearchListeCheck(const QString& text)
{
    QString found;
    for (const QString& element : text.split(QLatin1Char(';')))
        found += SearchListeItem(element.trimmed(), true) + QLatin1Char(';');
    return trimResult(found);
}
