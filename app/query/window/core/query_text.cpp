// The query's model and its stored text.

#include "query/window/core/query_definition.h"

#include <algorithm>

#include <QStringList>

#include "common/list_helpers.h"
#include "common/messages.h"
#include "common/text_helpers.h"
#include "editing/field.h"
#include "editing/query_operators.h"
#include "query/components/core/field_paths.h"

namespace query {

namespace {

const QString kTab = QStringLiteral("\t");
const QString kLineEnd = QStringLiteral("\r\n");
const QString kNull = QStringLiteral("NULL");

// A stored line never gains a line or an item: Tabs and line breaks become blanks.
QString oneLine(QString text, const QString& breakAs = QStringLiteral(" "))
{
    // CR LF is replaced first so that a pair becomes one breakAs and not two: "a\r\nb" with ","
    // gives "a,b", not "a,,b".
    text.replace(kLineEnd, breakAs).replace(QLatin1Char('\r'), breakAs).replace(QLatin1Char('\n'), breakAs);
    return text.replace(QLatin1Char('\t'), QLatin1Char(' '));
}

QString withoutBrackets(QString text)
{
    return text.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
}

} // namespace

// Builds a new grid when none is given. The five columns get their titles, and ColHidden is given
// zero width so it stays out of view.
QueryDefinition::QueryDefinition(FieldPaths& paths, std::shared_ptr<treegrid::TreeGridCore> conditions)
    : m_paths(paths), m_conditions(conditions ? std::move(conditions) : std::make_shared<treegrid::TreeGridCore>())
{
    m_conditions->setCols(5);
    m_conditions->setColText(ColLink, QStringLiteral("Liaison"));
    m_conditions->setColText(ColField, QStringLiteral("Champ"));
    m_conditions->setColText(ColOperator, QStringLiteral("Opérateur"));
    m_conditions->setColText(ColValue, QStringLiteral("Valeur"));
    m_conditions->setColWidth(ColHidden, 0);
}

QueryDefinition::~QueryDefinition() = default;

QString QueryDefinition::NodeKey(qint32 node)
{
    // For example, node 12 gives "12-key". AddColumn and setTextSQLSelect get the node back from
    // the number before the first '-'.
    return QString::number(node) + QStringLiteral("-key");
}

int QueryDefinition::ColumnRowFromID(qint32 node) const
{
    // Returns a 1-based row, or 0 when no column shows that node.
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].node == node)
            return int(i) + 1;
    }
    return 0;
}

int QueryDefinition::ColumnRowFromText(const QString& text) const
{
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        // Captions match without regard to case. The result is 1-based, and 0 means none.
        if (m_columns[i].caption.compare(text, Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    }
    return 0;
}

QString QueryDefinition::KeyFromCaption(const QString& caption) const
{
    const int row = ColumnRowFromText(caption);
    return row > 0 ? NodeKey(m_columns[std::size_t(row - 1)].node) : QString();
}

int QueryDefinition::AddColumn(const QString& path, int position, bool* added)
{
    // Cleared first, so every early return reports that nothing was added.
    if (added)
        *added = false;
    const std::shared_ptr<Cl_Edition> field = m_paths.ClasseFromPath(path);
    if (!field)
        return 0;
    const qint32 node = field->key().section(QLatin1Char('-'), 0, 0).toInt();
    // A field that is already shown returns its existing row, and added stays false.
    if (const int row = ColumnRowFromID(node); row > 0)
        return row;
    const QString display = m_paths.PathFromKey(field->key());
    const QStringList elements = display.split(QLatin1Char('.'));
    QString caption = elements.last();
    // The caption starts as the path's last element and takes on the elements before it while it
    // collides: if "Ville" is taken, "A.B.Ville" gives "Ville de B", then "Ville de B de A".
    for (qsizetype i = elements.size() - 2; i >= 0 && ColumnRowFromText(caption) > 0; --i)
        caption += QStringLiteral(" de ") + elements[i].trimmed();
    const int rows = int(m_columns.size()) + 1;
    // A position of -1 means the end, and any other position is clamped to 1..rows. With 3
    // columns, 10 gives 4 and 0 gives 1.
    const int at = std::clamp(position == -1 ? rows : position, 1, rows);
    m_columns.insert(m_columns.begin() + (at - 1), ColumnRow{caption, QString(), node});
    if (onColumnAdded)
        onColumnAdded(field->key());
    if (added)
        *added = true;
    return at;
}

QueryDefinition::AliasCheck QueryDefinition::CheckAlias(int row, const QString& caption) const
{
    const int found = ColumnRowFromText(caption);
    // The column's own caption counts as unchanged before any other check runs.
    if (found == row)
        return AliasCheck::Unchanged;
    if (found > 0)
        return AliasCheck::NotUnique;
    // Brackets are refused because setTextSQLSelect strips them when it reads a caption back.
    if (caption.trimmed().isEmpty() || caption.contains(QLatin1Char('[')) || caption.contains(QLatin1Char(']')))
        return AliasCheck::NotAName;
    // The control category includes Tab, CR and LF, which the stored text would turn into blanks.
    if (std::any_of(caption.cbegin(), caption.cend(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return AliasCheck::NotOneLine;
    return AliasCheck::Accepted;
}

QString QueryDefinition::AddCondition(const QString& parentKey, const QString& link, const QString& fieldPath,
                                      const QString& op, const QString& value)
{
    const QString key = NewConditionKey();
    const QString display = m_paths.PathFromKey(fieldPath);
    // The batch lasts until return, so it covers the row insert and every cell change below.
    const treegrid::TreeGridCore::ChangeBatch batch(*m_conditions);
    // When fieldPath yields no display path, it is stored as given.
    if (!InsertCondition(parentKey, true, key, link, display.isEmpty() ? fieldPath : display))
        return QString();
    const std::shared_ptr<Cl_Edition> field = m_paths.ClasseFromPath(display);
    // A field that cannot be resolved is handled as text when the operator is chosen.
    const qint32 type = field ? field->ctype() : ct_texte;
    Condition& condition = m_rows[key];
    condition.op = editing::StoredOperator(type, op);
    // A null value becomes the "NULL" text, which setConditionValue stores as a null Variant and
    // shows as an empty cell.
    setConditionValue(key, value.isNull() ? kNull : value);
    m_conditions->setTextMatrix(key, ColOperator,
                                editing::LabelOfOperator(type, editing::ReadOperator(condition.op, value.isNull())));
    return key;
}

bool QueryDefinition::InsertCondition(const QString& parentKey, bool child, const QString& key, const QString& link,
                                      const QString& fieldPath)
{
    // The row text is Tab-separated cells (link, field, operator, value), so oneLine keeps the
    // link and path from adding cells or rows.
    const Condition condition{oneLine(link), oneLine(fieldPath), QString(), Variant::null()};
    // The "<>" the new row shows names no operator label: its field editor gives it the
    // field's first operator.
    m_conditions->AddRow(parentKey, child,
                         condition.link + kTab + condition.fieldPath + kTab + QStringLiteral("<>") + kTab + kNull, key);
    // The row's absence shows that AddRow failed, and then the model gains no entry.
    if (!m_conditions->HasItem(key))
        return false;
    m_rows.insert(key, condition);
    return true;
}

QString QueryDefinition::ConditionValue(const QString& key) const
{
    const auto row = m_rows.constFind(key);
    return row == m_rows.constEnd() ? QString() : StoredText(row->value);
}

void QueryDefinition::setConditionValue(const QString& key, const QString& value)
{
    // Each setter ignores keys the grid lacks, so m_rows[key] never creates an entry for an
    // unknown key.
    if (!m_conditions->HasItem(key))
        return;
    m_rows[key].value = value == kNull ? Variant::null() : Variant(value);
    m_conditions->setTextMatrix(key, ColValue, value == kNull ? QString() : value);
}

void QueryDefinition::setConditionLink(const QString& key, const QString& link)
{
    if (!m_conditions->HasItem(key))
        return;
    m_rows[key].link = oneLine(link);
    m_conditions->setTextMatrix(key, ColLink, m_rows[key].link);
}

void QueryDefinition::setConditionField(const QString& key, const QString& path)
{
    if (!m_conditions->HasItem(key))
        return;
    m_rows[key].fieldPath = oneLine(path);
    m_conditions->setTextMatrix(key, ColField, m_rows[key].fieldPath);
}

void QueryDefinition::RemoveCondition(const QString& key)
{
    // The root row cannot be removed.
    if (!m_conditions->HasItem(key) || key == treegrid::TreeGridCore::kRootKey)
        return;
    // The model rows of every key NodePath gives for the node are dropped before the node's own
    // row and its grid row.
    for (const QString& gone : m_conditions->NodePath(key))
        m_rows.remove(gone);
    m_rows.remove(key);
    m_conditions->RemoveItem(key);
}

void QueryDefinition::ClearConditions()
{
    m_rows.clear();
    // The lines kept aside by setTextSQLWhere go too.
    m_unreadConditions.clear();
    m_conditions->Clear();
}

std::shared_ptr<Cl_Edition> QueryDefinition::conditionField(const QString& key) const
{
    const QString path = m_rows.value(key).fieldPath;
    // A missing key gives an empty path, so it yields no field.
    return path.trimmed().isEmpty() ? nullptr : m_paths.ClasseFromPath(m_paths.PathFromKey(path));
}

// ---- column part ----

QString QueryDefinition::TextSQLSelect() const
{
    // Each line keeps its four items: an empty caption is still the line's first item.
    QStringList lines;
    // Each line reads caption, sort, permanent field name and width, with width 0 when the field
    // is not found. Lines are joined by CR LF with no line end after the last.
    for (const ColumnRow& row : m_columns) {
        const QString key = NodeKey(row.node);
        const std::shared_ptr<Cl_Edition> field = m_paths.ClasseFromPath(key);
        lines.append(oneLine(row.caption) + kTab + oneLine(row.sort) + kTab + m_paths.PermanentFieldName(key) + kTab
                     + QString::number(field ? field->WidthCol : 0));
    }
    return lines.join(kLineEnd);
}

void QueryDefinition::setTextSQLSelect(const QString& lsChampsQuery)
{
    // An empty text leaves the columns and their callbacks untouched.
    if (lsChampsQuery.isEmpty())
        return;
    m_columns.clear();
    if (onClearChecked)
        onClearChecked();
    for (const QString& line : lsChampsQuery.split(kLineEnd)) {
        const QStringList items = line.split(kTab);
        // Lines with fewer than three items, or whose field name is not known, are skipped.
        const QString key = items.size() < 3 ? QString() : m_paths.KeyFromPath(items[2]);
        if (key.isEmpty())
            continue;
        const qint32 node = key.section(QLatin1Char('-'), 0, 0).toInt();
        // When a field appears twice, the first line wins.
        if (ColumnRowFromID(node) > 0)
            continue;
        m_columns.push_back({withoutBrackets(items[0]), items[1], node});
        if (onColumnAdded)
            onColumnAdded(key);
        const std::shared_ptr<Cl_Edition> field = m_paths.ClasseFromPath(key);
        // The stored width applies only to a field that has no width yet. Text that is not a
        // number gives 0.
        if (field && field->WidthCol == 0 && items.size() >= 4)
            field->WidthCol = items[3].trimmed().toInt();
    }
}

// ---- condition part ----

QString QueryDefinition::TextSQLWhere()
{
    QString text;
    for (int i = 0; i < m_conditions->GridRows(); ++i) {
        const QString key = m_conditions->KeyRow(i);
        const std::shared_ptr<Cl_Edition> field = conditionField(key);
        if (!field)
            continue;
        const Condition condition = m_rows.value(key);
        QString value = ConditionValue(key);
        // An empty value and "NULL" both become "NULL", and ReadOperator is told the value is
        // null.
        const bool isNull = value == kNull || value.isEmpty();
        if (isNull)
            value = kNull;
        // A link list's line breaks separate its items.
        value = oneLine(value, field->ctype() == ct_lsliens ? QStringLiteral(",") : QStringLiteral(" "));
        // The leading Tabs give the row's nesting level, so setTextSQLWhere can rebuild the tree.
        text += QString(m_conditions->RowLevel(key), QLatin1Char('\t')) + oneLine(condition.link) + kTab
            + m_paths.PermanentFieldName(condition.fieldPath) + kTab
            + editing::ReadOperator(condition.op.isEmpty() ? QStringLiteral("=") : condition.op, isNull) + kTab + value
            + kLineEnd;
    }
    return TrimChar(text, kLineEnd);
}

void QueryDefinition::setTextSQLWhere(const QString& NewSQLWhere)
{
    // An empty text keeps the present conditions.
    if (NewSQLWhere.isEmpty())
        return;
    QStringList kept;
    QStringList unread;
    // The sub-conditions of a line that cannot be read go with it: left in, they would hang
    // under the condition above and join it by their own link word.
    int depth = -1;
    int unreadDepth = -1;
    for (const QString& line : NewSQLWhere.split(kLineEnd)) {
        // Blank lines are skipped and do not change the depth.
        if (line.trimmed().isEmpty())
            continue;
        QStringList items = line.split(kTab);
        depth = ConditionLineDepth(items, depth);
        const QString shown = line.trimmed().replace(kTab, QStringLiteral(" "));
        // Lines nested under an unread line go with it, indented four blanks for each level below
        // it.
        if (unreadDepth >= 0 && depth > unreadDepth) {
            unread.append(QString(4 * (depth - unreadDepth), QLatin1Char(' ')) + shown);
            continue;
        }
        unreadDepth = -1;
        // Nesting Tabs give a line extra leading items, so the field is counted from the end: it
        // is followed by the operator and the value.
        const qsizetype field = items.size() - 3;
        if (items.size() < 4 || m_paths.ChampsFromPath(items[field]).isEmpty()) {
            unread.append(shown);
            unreadDepth = depth;
            continue;
        }
        items[field] = m_paths.PathFromKey(items[field]);
        // The empty item fills the Value cell, so the stored value lands in ColHidden, which the
        // loop below reads and then moves through setConditionValue.
        items.insert(items.size() - 1, QString());
        kept.append(items.join(kTab));
    }
    const treegrid::TreeGridCore::ChangeBatch batch(*m_conditions);
    ClearConditions();
    // This has to come after ClearConditions, which empties m_unreadConditions.
    m_unreadConditions = unread;
    // The grid store reads the lines into rows; each row's cells then become its condition.
    m_conditions->setText(kept.join(kLineEnd));
    m_conditions->setColWidth(ColHidden, 0);
    for (int i = 0; i < m_conditions->GridRows(); ++i) {
        const QString key = m_conditions->KeyRow(i);
        m_conditions->setSelectedItem(key);
        Condition& condition = m_rows[key];
        condition.link = m_conditions->TextMatrix(key, ColLink);
        condition.fieldPath = m_conditions->TextMatrix(key, ColField);
        const std::shared_ptr<Cl_Edition> edition = conditionField(key);
        const QString value = m_conditions->TextMatrix(key, ColHidden);
        // The hidden cell is emptied once read, so it never shows the value twice.
        m_conditions->setTextMatrix(key, ColHidden, QString());
        const bool isNull = value.isEmpty() || value == kNull;
        const qint32 type = edition ? edition->ctype() : ct_texte;
        // The grid holds the operator as stored, which is turned back into the stored form and
        // then shown as its label.
        condition.op = editing::StoredOperator(type, m_conditions->TextMatrix(key, ColOperator));
        m_conditions->setTextMatrix(key, ColOperator,
                                    editing::LabelOfOperator(type, editing::ReadOperator(condition.op, isNull)));
        setConditionValue(key, isNull ? kNull : value);
    }
    m_conditions->setSelectedItem(m_conditions->KeyRow(1));
}

// ---- whole text ----

QString QueryDefinition::separator()
{
    return QString(QChar(0x2013)) + kLineEnd;
}

QString QueryDefinition::TextSQLStatement()
{
    const QString columns = TextSQLSelect();
    if (BaseMode)
        return columns;
    // With no conditions the separator is left out, so SplitQueryText gives an empty conditions
    // part.
    const QString conditions = TextSQLWhere().trimmed();
    if (conditions.isEmpty())
        return columns;
    return columns + separator() + conditions;
}

QueryTextParts QueryDefinition::SplitQueryText(const QString& text)
{
    const QStringList parts = text.split(separator());
    // value() gives an empty text for a missing part: "cols" gives {"cols", ""}. Anything after a
    // second separator is dropped.
    return {parts.value(0), parts.value(1)};
}

} // namespace query
