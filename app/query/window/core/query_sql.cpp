// The Jet SQL of the query and of its result views, and the grouping of map rows into points.

#include "query/window/core/query_definition.h"

#include <cmath>

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include "common/dates.h"
#include "common/list_helpers.h"
#include "editing/field.h"
#include "editing/fields.h"
#include "editing/query_operators.h"
#include "localities/locality_model.h"
#include "platform/db/error.h"
#include "platform/db/jet_quote.h"
#include "platform/db/recordset.h"
#include "platform/desktop/message_service.h"
#include "query/components/core/field_paths.h"
#include "registry/host_services.h"
#include "registry/registry_accessors.h"
#include "session/base_context.h"
#include "session/shared_models.h"

namespace query {

namespace {

// Builds the Jet SQL for a query definition and its result views, and groups map rows into counted
// points. The const Render* methods build the SELECT list from the column rows, the FROM with LEFT
// JOINs gathered from column and condition paths, and a WHERE rendered recursively from the
// condition tree. They return a RenderedSql holding the text, a refusal flag and message, and the
// cleaned ID lists. The SQL* wrappers and the view statements build a context with CurrentContext,
// then pass the result through accept, which shows any refusal in a message box or writes the
// cleaned lists back to the stored conditions. GroupMapPoints then walks the recordset of
// MapStatement and merges rows of the same locality.
const QString kLineEnd = QStringLiteral("\r\n");
const QString kNull = QStringLiteral("NULL");
const QString kJoin = QStringLiteral(" LEFT JOIN ");

// A name that bracketJetName rejects comes back empty, so callers test isEmpty, for example to
// leave out an " AS " alias.
QString bracket(const QString& name)
{
    try {
        return db::bracketJetName(name);
    } catch (const db::Error&) {
        return QString();
    }
}

// Items of a ";" list, trimmed, each kept once (letter case ignored), joined by ",".
QString distinctItems(const QStringList& items)
{
    QStringList kept;
    QSet<QString> seen;
    for (const QString& item : items) {
        const QString trimmed = item.trimmed();
        // Example: {" a", "A", "", "b"} gives "a,b": the first spelling of a repeated item is the
        // one kept.
        if (trimmed.isEmpty() || seen.contains(trimmed.toCaseFolded()))
            continue;
        seen.insert(trimmed.toCaseFolded());
        kept.append(trimmed);
    }
    return kept.join(QLatin1Char(','));
}

// Fields whose value is a list, a rich text or a link: nothing to sort thumbnails on.
bool sortable(TypeChamp type)
{
    return type != ct_textRTF && type != ct_lscheck && type != ct_lsbotanistes && type != ct_lslocalites
        && type != ct_lstaxons;
}

// Matching on the tail lets "NOT LIKE" share the "LIKE" branch and "NOT IN" share the "IN" branch.
bool endsWith(const QString& op, const char* tail)
{
    return op.endsWith(QLatin1String(tail));
}

} // namespace

// For a module named M this gives the bracketed M, a dot and the bracketed "ID M", the record's
// identifier column.
QString QueryDefinition::moduleId() const
{
    return bracket(QueryModule) + QStringLiteral(".") + bracket(QStringLiteral("ID ") + QueryModule);
}

// Blank parts are dropped and the rest trimmed, so optional clauses passed as empty strings leave
// no empty CRLF lines.
QString QueryDefinition::joinLines(const QStringList& parts) const
{
    QStringList kept;
    for (const QString& part : parts) {
        if (!part.trimmed().isEmpty())
            kept.append(part.trimmed());
    }
    return kept.join(kLineEnd);
}

// ---- the whole statement ----

RenderedSql QueryDefinition::RenderStatement(const SqlContext& context) const
{
    // CountedRow is 1-based; when it names an existing column, the whole statement becomes a group
    // count on that column.
    if (CountedRow >= 1 && CountedRow <= int(m_columns.size()))
        return RenderCountStatement(NodeKey(m_columns[std::size_t(CountedRow - 1)].node), context);
    // The WHERE is rendered first so that a refusal returns before any other clause is built.
    RenderedSql sql = RenderWhere(context);
    if (sql.refused)
        return sql;
    // Row -1 keeps the sort of every column in the ORDER BY.
    sql.text = joinLines({SQLSelectList(), SQLFrom(false, QString()),
                          sql.text.isEmpty() ? QString() : QStringLiteral("WHERE ") + sql.text, SQLOrderBy(-1)});
    return sql;
}

QString QueryDefinition::SQLStatement()
{
    // The count goes through SQLCountStatement, which also resets IDSortOrder once its text is
    // accepted.
    if (CountedRow >= 1 && CountedRow <= int(m_columns.size()))
        return SQLCountStatement(NodeKey(m_columns[std::size_t(CountedRow - 1)].node));
    return accept(RenderStatement(CurrentContext()));
}

QString QueryDefinition::accept(const RenderedSql& sql)
{
    // A refusal with a message means unread conditions; a refusal without one is the row limit of
    // tooManyConditions. Both return an empty text to the caller.
    if (sql.refused && !sql.refusal.isEmpty()) {
        desktop::MsgBox(sql.refusal, desktop::vbCritical | desktop::vbOKOnly);
        // The conditions that could not be read are told once; the query then holds the others.
        m_unreadConditions.clear();
        return QString();
    }
    if (sql.refused) {
        desktop::MsgBox(QStringLiteral("Limitation Access: La requête que vous tentez d'exécuter comporte plus de 40 "
                                       "instructions ET/OU dans le statement WHERE\r\n"
                                       "Une base Microsoft Access ne peut supporter plus de 40 instructions de ce type.\r\n"
                                       "Réduisez le nombre de ligne dans votre requête"),
                        desktop::vbCritical | desktop::vbOKOnly, QStringLiteral("Limitation Access"));
        return QString();
    }
    // Cleaned ID lists are written back only for an accepted render, so a refused one leaves the
    // stored values as they were.
    for (auto list = sql.cleanedLists.constBegin(); list != sql.cleanedLists.constEnd(); ++list)
        setConditionValue(list.key(), list.value());
    return sql.text;
}

std::optional<QString> QueryDefinition::acceptedWhere()
{
    // The optional tells a refused WHERE (nullopt) apart from an accepted empty one (empty
    // string), which accept alone cannot do because both give empty text.
    const RenderedSql sql = RenderWhere(CurrentContext());
    const QString text = accept(sql);
    if (sql.refused)
        return std::nullopt;
    return text;
}

SqlContext QueryDefinition::CurrentContext() const
{
    // Region codes are looked up here so that the const renderers never query the shared models;
    // without shared models the context holds only the decimal point.
    SqlContext context;
    context.decimalPoint = RegionalSettings().decimalPoint();
    SharedModels* shared = BaseContext::current().sharedModels();
    if (!shared)
        return context;
    for (int i = 0; i < m_conditions->GridRows(); ++i) {
        const QString key = m_conditions->KeyRow(i);
        const QString stored = ConditionValue(key);
        // The same empty-or-"NULL" test as renderCondition, so both treat the same conditions as
        // holding no value.
        const bool isNull = stored.isEmpty() || stored == kNull;
        if (isNull || m_rows.value(key).op != QLatin1String("<"))
            continue;
        const std::shared_ptr<Cl_Edition> field = conditionField(key);
        bool ok = false;
        const qint32 id = stored.trimmed().toInt(&ok);
        // Only locality-list fields with the "<" (region) operator and an integer value need a
        // code, and each ID is looked up once.
        if (field && field->ctype() == ct_lslocalites && ok && !context.localityCodes.contains(id))
            context.localityCodes.insert(id, shared->SharedLocalite().CodeLocalite(id));
    }
    return context;
}

QString QueryDefinition::SQLSelectList() const
{
    // The individual and record identifiers always lead the list. Column rows whose path gives no
    // expression are skipped, and an alias is added only when the caption brackets to a non-empty
    // name.
    QStringList items{bracket(QueryModule) + QStringLiteral(".[ID Individus] AS [Individu]"),
                      moduleId() + QStringLiteral(" AS ") + bracket(QStringLiteral("ID ") + QueryModule)};
    for (const ColumnRow& row : m_columns) {
        const QString expression = m_paths.ChampsFromPath(NodeKey(row.node));
        if (expression.isEmpty())
            continue;
        const QString alias = bracket(row.caption.trimmed());
        items.append(alias.isEmpty() ? expression : expression + QStringLiteral(" AS ") + alias);
    }
    // distinctItems keeps each identical item once, compared without letter case.
    return QStringLiteral("SELECT DISTINCTROW ") + distinctItems(items);
}

// Non-empty joins replace the column joins, and conditionsOnly drops both; the joins of every
// condition row are added in either case.
QString QueryDefinition::SQLFrom(bool conditionsOnly, const QString& joins) const
{
    QString text = QStringLiteral(" ");
    if (!conditionsOnly) {
        if (joins.isEmpty()) {
            for (const ColumnRow& row : m_columns)
                text += m_paths.TablesJoin(NodeKey(row.node)) + QLatin1Char(' ');
        } else {
            text = QLatin1Char(' ') + joins;
        }
    }
    for (int i = 0; i < m_conditions->GridRows(); ++i) {
        const Condition condition = m_rows.value(m_conditions->KeyRow(i));
        const QString& path = condition.fieldPath;
        // A region condition reads the linked locality's code: its table must be joined.
        const std::shared_ptr<Cl_Edition> field = m_paths.ClasseFromPath(m_paths.PathFromKey(path));
        // Only a region condition asks TablesJoin for the extra locality join.
        const bool region = field && field->ctype() == ct_lslocalites && condition.op == QLatin1String("<");
        text += QLatin1Char(' ') + m_paths.TablesJoin(path, region) + QLatin1Char(' ');
    }
    QStringList kept;
    QSet<QString> seen;
    // Splitting on " LEFT JOIN " cuts the gathered text into single join clauses, so a table
    // reached by several paths is joined once.
    for (const QString& item : text.split(kJoin, Qt::SkipEmptyParts, Qt::CaseInsensitive)) {
        const QString trimmed = item.trimmed();
        if (trimmed.isEmpty() || seen.contains(trimmed.toCaseFolded()))
            continue;
        seen.insert(trimmed.toCaseFolded());
        kept.append(trimmed);
    }
    // One opening parenthesis is written per kept join, the nesting Jet needs for several joins:
    // two joins give "FROM (([M]" followed by two " LEFT JOIN " items.
    QString from = QStringLiteral("FROM ") + QString(kept.size(), QLatin1Char('(')) + bracket(QueryModule);
    for (const QString& item : kept)
        from += kJoin + item;
    return from;
}

// ---- conditions ----

bool QueryDefinition::tooManyConditions() const
{
    // Counts every row of the conditions grid, including rows that would render to nothing.
    return m_conditions->Rows() > kMaxConditionRows;
}

QString QueryDefinition::conditionsRefusal() const
{
    // An empty list of unread conditions means no refusal, and the caller goes on to render.
    if (!m_unreadConditions.isEmpty()) {
        return QStringLiteral("Ces conditions de la requête ne peuvent être lues : leur champ n'existe pas dans la base. "
                              "Elles ont été retirées de la requête, avec les conditions placées sous elles (en retrait) :\r\n")
            + m_unreadConditions.join(kLineEnd) + QStringLiteral("\r\nVérifiez la requête avant de l'exécuter à nouveau.");
    }
    return QString();
}

RenderedSql QueryDefinition::RenderWhere(const SqlContext& context, const QString& key) const
{
    RenderedSql sql;
    // The row limit is tested before the unread conditions, so with both present the Access limit
    // message is shown.
    if (tooManyConditions()) {
        sql.refused = true;
        return sql;
    }
    sql.refusal = conditionsRefusal();
    if (!sql.refusal.isEmpty()) {
        sql.refused = true;
        return sql;
    }
    // where fills the cleaned lists while it renders; they are applied only later, by accept.
    sql.text = where(key, context, sql.cleanedLists).text;
    return sql;
}

QString QueryDefinition::SQLWhere(const QString& key)
{
    return accept(RenderWhere(CurrentContext(), key));
}

QueryDefinition::WherePart QueryDefinition::where(const QString& key, const SqlContext& context,
                                                  QHash<QString, QString>& cleaned) const
{
    // Rows without a condition are left out with their link words.
    QStringList pieces;
    QString firstKey;
    // Each child of key is rendered with its own subtree. A row whose condition renders empty is
    // dropped together with the rows indented under it.
    for (QString row = m_conditions->KeyFirstChild(key); !row.isEmpty(); row = m_conditions->KeyNext(row)) {
        const QString condition = renderCondition(row, context, cleaned).trimmed();
        const WherePart sub = where(row, context, cleaned);
        if (condition.isEmpty())
            continue;
        // The first child's link joins a condition to its indented rows: with condition b and one
        // child d linked "ET", the piece is "((b) AND (d))".
        QString piece = sub.text.isEmpty() ? QStringLiteral("(") + condition + QLatin1Char(')')
                                           : QStringLiteral("((") + condition + QStringLiteral(") ")
                + SQLLink(sub.firstKey) + QLatin1Char(' ') + sub.text + QLatin1Char(')');
        // A row's link joins it to the sibling before it, so the first sibling's link is not used
        // at its own level but by its parent.
        if (pieces.isEmpty())
            firstKey = row;
        else
            piece = SQLLink(row) + QLatin1Char(' ') + piece;
        pieces.append(piece);
    }
    if (pieces.isEmpty())
        return {};
    const QString text = pieces.join(QLatin1Char(' '));
    // Several pieces get outer parentheses, e.g. "((a) OR (b))"; a single piece is returned as it
    // is.
    return {pieces.size() > 1 ? QStringLiteral("(") + text + QLatin1Char(')') : text, firstKey};
}

QString QueryDefinition::SQLLink(const QString& key) const
{
    QString link = m_rows.value(key).link.trimmed();
    // The replacement is case-sensitive, so "ou" stays "ou" and falls through to AND; any text
    // other than "OR", including empty, gives AND.
    link.replace(QStringLiteral("OU"), QStringLiteral("OR")).replace(QStringLiteral("ET"), QStringLiteral("AND"));
    // The word comes from a stored text: only the two link words reach the statement.
    return link == QLatin1String("OR") ? link : QStringLiteral("AND");
}

namespace {

// A stored number with "." as its decimal point: blanks dropped, and the settings' decimal
// separator and "," read as "." (queries stored under French settings hold "1,5"; a
// stored number never holds a group separator).
QString pointedNumber(const QString& text, const QString& decimalPoint)
{
    QString compact = text;
    compact.remove(QLatin1Char(' ')).remove(QLatin1Char('\t')).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    // Example: " 1,5 " with decimal point "," becomes "1.5"; with decimal point "." the "," is
    // still read as a decimal point by the last step.
    if (!decimalPoint.isEmpty() && decimalPoint != QLatin1String("."))
        compact.replace(decimalPoint, QStringLiteral("."));
    return compact.replace(QLatin1Char(','), QLatin1Char('.'));
}

} // namespace

QString QueryDefinition::SqlNumber(double number)
{
    // The 'f' format with shortest precision writes no exponent and the fewest digits that read
    // back the same value: 0.1 gives "0.1", 1e20 gives "100000000000000000000".
    return QString::number(number, 'f', QLocale::FloatingPointShortest);
}

std::optional<double> QueryDefinition::StoredNumber(const QString& text)
{
    bool ok = false;
    // The text is read with the C locale after pointedNumber; a text that is not a number, or an
    // infinite or NaN value, gives nullopt.
    const double value = QLocale::c().toDouble(pointedNumber(text, RegionalSettings().decimalPoint()), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString QueryDefinition::ReadNumber(const QString& text, const QString& decimalPoint)
{
    // Only a leading number is read and trailing text is ignored: "12,5 kg" with decimal point ","
    // gives "12.5", and text with no number gives "0".
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch match = number.match(pointedNumber(text, decimalPoint));
    double value = 0;
    if (match.hasMatch()) {
        // An exponent past the range of a double is left out.
        bool ok = false;
        value = QLocale::c().toDouble(match.captured(0), &ok);
        // When the whole match does not convert, the mantissa alone is read: "1e999" gives "1".
        if (!ok)
            value = QLocale::c().toDouble(match.captured(1), &ok);
        if (!ok)
            value = 0;
    }
    return SqlNumber(value);
}

QString QueryDefinition::CleanIdList(const QString& text)
{
    // Items that read as 64-bit integers are kept in plain form: " 007; x;12" gives "7,12".
    static const QRegularExpression separators(QStringLiteral("[,;\\r\\n]"));
    QStringList kept;
    for (const QString& item : text.split(separators)) {
        bool ok = false;
        const qlonglong id = item.trimmed().toLongLong(&ok);
        if (ok)
            kept.append(QString::number(id));
    }
    return kept.join(QLatin1Char(','));
}

QString QueryDefinition::renderCondition(const QString& key, const SqlContext& context,
                                         QHash<QString, QString>& cleaned) const
{
    const std::shared_ptr<Cl_Edition> field = conditionField(key);
    // An empty result makes where drop this row and its indented rows.
    if (!field)
        return QString();
    const Condition condition = m_rows.value(key);
    const QString& path = condition.fieldPath;
    QString E = m_paths.ChampsFromPath(path);
    if (E.isEmpty())
        return QString();
    const TypeChamp type = field->ctype();
    const QString stored = ConditionValue(key);
    const bool isNull = stored.isEmpty() || stored == kNull;
    // A row with no operator is read as "="; the operator is read knowing whether the value is
    // empty.
    QString O = editing::ReadOperator(condition.op.isEmpty() ? QStringLiteral("=") : condition.op, isNull);
    QString V = isNull ? QString() : stored;

    if (type == ct_boolean) {
        // Any text but "True", in any letter case, becomes FALSE; an empty value still ends in the
        // IS NULL branch below.
        V = V.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ? QStringLiteral("TRUE")
                                                                                  : QStringLiteral("FALSE");
    } else if (type == ct_date && isNull) {
        // A date with no value tests for Null: LIKE, = and IS become IS; every other operator
        // becomes IS NOT.
        O = (O == QLatin1String("LIKE") || O == QLatin1String("=") || O == QLatin1String("IS")) ? QStringLiteral("IS")
                                                                                              : QStringLiteral("IS NOT");
    } else if (type == ct_date) {
        // The '*' added here keeps the value from being wrapped below, so a date LIKE "12" matches
        // values starting with 12.
        if (endsWith(O, "LIKE"))
            V += QLatin1Char('*');
        else if (O == QLatin1String("<"))
            V = NormaliseDate(V.trimmed(), true);
        else if (O == QLatin1String(">"))
            V = NormaliseDate(V.trimmed(), false);
    } else if (type == ct_lslocalites && O == QLatin1String("<")) {
        QString code;
        if (!isNull) {
            E = m_paths.ChampsFromPath(path, true);
            E.replace(QStringLiteral("[ID Localités]"), QStringLiteral("[CodeRegion] &\"/\""));
            bool ok = false;
            const qint32 id = V.trimmed().toInt(&ok);
            if (ok)
                code = context.localityCodes.value(id);
        }
        O = QStringLiteral("LIKE");
        V = code + QStringLiteral("/*");
    }

    // Each item is matched as ";item;" inside ";"&value&";" so that part of a name never matches.
    // LIKE and NOT LIKE join the items with OR (any item), the other operators with AND (all
    // items), and NOT LIKE and <> compare the result to False.
    if (type == ct_lscheck && !isNull) {
        QString J = QStringLiteral("AND");
        QString W = QStringLiteral("True");
        if (O == QLatin1String("LIKE") || O == QLatin1String("NOT LIKE"))
            J = QStringLiteral("OR");
        if (O == QLatin1String("NOT LIKE") || O == QLatin1String("<>"))
            W = QStringLiteral("False");
        QStringList patterns;
        for (const QString& item : V.split(QLatin1Char(';'))) {
            if (!item.trimmed().isEmpty())
                patterns.append(QStringLiteral("';' &") + E + QStringLiteral(" &';' LIKE ")
                                + db::quoteJetText(QStringLiteral("*;") + item + QStringLiteral(";*")));
        }
        // A list with only blank items builds no pattern and goes on to the generic forms below.
        if (!patterns.isEmpty())
            return QStringLiteral("(") + patterns.join(QLatin1Char(' ') + J + QLatin1Char(' ')) + QStringLiteral(")=")
                + W;
    }

    if (isNull) {
        // =, IS, <, IN and LIKE ask for IS NULL; every other operator for IS NOT NULL.
        const bool is = O == QLatin1String("=") || O == QLatin1String("IS") || O == QLatin1String("<")
            || O == QLatin1String("IN") || O == QLatin1String("LIKE");
        return E + (is ? QStringLiteral(" IS NULL") : QStringLiteral(" IS NOT NULL"));
    }

    // Blanks and double quotes around the typed value are dropped.
    qsizetype first = 0;
    qsizetype last = V.size();
    auto edge = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('"'); };
    while (first < last && edge(V[first]))
        ++first;
    while (last > first && edge(V[last - 1]))
        --last;
    V = V.mid(first, last - first);

    if (endsWith(O, "LIKE")) {
        // A value without its own '*' is wrapped: "abc" gives '*abc*'; "ab*" keeps its own
        // wildcard.
        if (!V.contains(QLatin1Char('*')))
            V = QLatin1Char('*') + V + QLatin1Char('*');
        V = db::quoteJetText(V);
    } else if (endsWith(O, "IN")) {
        const QString clean = CleanIdList(V);
        // A list that cleans to nothing keeps its text: stored as NULL it would read
        // back as no value, which tests the link for Null.
        if (!clean.isEmpty() && clean != stored)
            cleaned.insert(key, clean);
        // An empty list: no record is in it, every record is out of it.
        if (clean.isEmpty())
            return O == QLatin1String("IN") ? QStringLiteral("1=0") : QStringLiteral("1=1");
        V = QLatin1Char('(') + clean + QLatin1Char(')');
    } else if (field->IsNombre()) {
        // A number the field editor gave is written as it is; a stored text is read.
        const int valueType = condition.value.value().typeId();
        // Only a numeric QVariant from the field editor is written as it is; any other value is
        // read from its text.
        const bool number = valueType == QMetaType::Double || valueType == QMetaType::Float
            || valueType == QMetaType::Int || valueType == QMetaType::LongLong;
        V = number ? SqlNumber(condition.value.toDouble()) : ReadNumber(V, context.decimalPoint);
    } else if (type != ct_boolean) {
        V = db::quoteJetText(V);
    }
    // Example: expression [T].[F], operator ">" and stored "1,5" with decimal point "," give
    // "[T].[F] > 1.5".
    return E + QLatin1Char(' ') + O + QLatin1Char(' ') + V;
}

// ---- order, count and selections ----

QString QueryDefinition::SQLOrderBy(int row, bool identifierSort) const
{
    QStringList items;
    // IDSortOrder 1 sorts the record identifier ascending and 2 descending; any other value adds
    // no identifier sort.
    if (identifierSort && IDSortOrder == 1)
        items.append(moduleId());
    else if (identifierSort && IDSortOrder == 2)
        items.append(moduleId() + QStringLiteral(" DESC"));
    for (int r = 1; r <= int(m_columns.size()); ++r) {
        // A positive row keeps only that column's sort.
        if (row > 0 && r != row)
            continue;
        const ColumnRow& column = m_columns[std::size_t(r - 1)];
        const QString expression = m_paths.ChampsFromPath(NodeKey(column.node));
        if (column.sort.trimmed().isEmpty() || expression.isEmpty())
            continue;
        // "Croissant" sorts ascending; any other non-blank sort text sorts descending.
        items.append(expression + (column.sort == QLatin1String("Croissant") ? QString() : QStringLiteral(" DESC")));
    }
    const QString list = distinctItems(items);
    // No sorted item gives no ORDER BY clause at all.
    return list.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + list;
}

RenderedSql QueryDefinition::RenderCountStatement(const QString& nodeKey, const SqlContext& context) const
{
    const QString E = m_paths.ChampsFromPath(nodeKey);
    // A counted column with no expression gives an empty, unrefused result.
    if (E.isEmpty())
        return {};
    QString caption;
    if (CountedRow >= 1 && CountedRow <= int(m_columns.size()))
        caption = m_columns[std::size_t(CountedRow - 1)].caption.trimmed();
    const QString M = bracket(QueryModule);
    const QString alias = bracket(caption);
    // The identifiers go through First() because rows are grouped on E; the count of records in
    // each group is named [N].
    const QString select = QStringLiteral("SELECT First(") + M + QStringLiteral(".[ID Individus]) AS [Individu],First(")
        + moduleId() + QStringLiteral(") AS ") + bracket(QStringLiteral("ID ") + QueryModule) + QLatin1Char(',') + E
        + (alias.isEmpty() ? QString() : QStringLiteral(" AS ") + alias) + QStringLiteral(",Count(") + moduleId()
        + QStringLiteral(") AS [N]");
    RenderedSql sql = RenderWhere(context);
    if (sql.refused)
        return sql;
    // Groups have no one identifier to sort on.
    QString order = SQLOrderBy(CountedRow, false);
    // CountSortOrder 1 or 2 replaces the column sort with an ascending or descending sort on the
    // count.
    if (CountSortOrder == 1)
        order = QStringLiteral("ORDER BY Count(") + moduleId() + QLatin1Char(')');
    else if (CountSortOrder == 2)
        order = QStringLiteral("ORDER BY Count(") + moduleId() + QStringLiteral(") DESC");
    // Only the counted column's joins are used, plus those of the conditions.
    sql.text = joinLines({select, SQLFrom(false, m_paths.TablesJoin(nodeKey)),
                          sql.text.isEmpty() ? QString() : QStringLiteral("WHERE ") + sql.text,
                          QStringLiteral("GROUP BY ") + E, order});
    return sql;
}

QString QueryDefinition::SQLCountStatement(const QString& nodeKey)
{
    const RenderedSql sql = RenderCountStatement(nodeKey, CurrentContext());
    const QString text = accept(sql);
    // The identifier sort is reset only when a count statement was accepted.
    if (!text.isEmpty())
        IDSortOrder = 0;
    return text;
}

QString QueryDefinition::SQLConcatWHERE(const QString& sWhere1, const QString& sWhere2)
{
    // When either part is empty the other is returned unchanged; otherwise only the second part is
    // wrapped: "a" and "b" give "a AND (b)".
    if (sWhere1.isEmpty())
        return sWhere2;
    if (sWhere2.isEmpty())
        return sWhere1;
    return sWhere1 + QStringLiteral(" AND (") + sWhere2 + QLatin1Char(')');
}

QString QueryDefinition::SelectedItems(const ViewSelection& view)
{
    const QString idOnly = QStringLiteral("SELECT ") + moduleId();
    // The picture tab and the data tab without a count give back the view's own lists unchanged.
    if (view.tab == QLatin1String("picture"))
        return view.thumbnails;
    if (view.tab == QLatin1String("data") && CountedRow < 1)
        return view.gridItems;
    if (view.tab == QLatin1String("data")) {
        // The branch above already ensures CountedRow is at least 1; a row past the last column
        // gives nothing.
        if (CountedRow > int(m_columns.size()))
            return QString();
        const ColumnRow& counted = m_columns[std::size_t(CountedRow - 1)];
        const QString key = NodeKey(counted.node);
        const QString E = m_paths.ChampsFromPath(key);
        if (E.isEmpty())
            return QString();
        // The counted values are taken from whichever header column carries the counted caption,
        // otherwise from the second one.
        const int column = view.gridHeader1 == counted.caption ? 1 : 2;
        // The grid gives its values in SQL form: texts quoted, numbers with ".".
        const QString values = view.gridColumnValues ? view.gridColumnValues(column) : QString();
        // No selected value restricts to records where the counted field is Null.
        const QString restriction = values.trimmed().isEmpty() ? E + QStringLiteral(" IS NULL")
                                                               : E + QStringLiteral(" IN (") + values + QLatin1Char(')');
        const std::optional<QString> conditions = acceptedWhere();
        if (!conditions)
            return QString();
        const QString sql = joinLines({idOnly, SQLFrom(false, m_paths.TablesJoin(key)),
                                       QStringLiteral("WHERE ") + SQLConcatWHERE(*conditions, restriction)});
        // The record IDs matching the conditions and the selected groups come back joined by ",".
        return FillFromRecordset(sql, 0, QStringLiteral(","));
    }
    if (view.tab == QLatin1String("map")) {
        if (MapFieldPath.trimmed().isEmpty())
            return QString();
        // The map's selected locality IDs restrict the locality column; none selected leaves only
        // the query's conditions.
        const QString ids = CleanIdList(view.mapItems);
        const QString restriction = ids.isEmpty() ? QString()
                                                  : m_paths.ChampsFromPath(MapFieldPath, true) + QStringLiteral(" IN (")
                + ids + QLatin1Char(')');
        const std::optional<QString> conditions = acceptedWhere();
        if (!conditions)
            return QString();
        const QString both = SQLConcatWHERE(restriction, *conditions);
        const QString sql = joinLines({idOnly, SQLFrom(false, m_paths.TablesJoin(MapFieldPath, true)),
                                       both.isEmpty() ? QString() : QStringLiteral("WHERE ") + both});
        return FillFromRecordset(sql, 0, QStringLiteral(","));
    }
    return QString();
}

// ---- the result views ----

QStringList QueryDefinition::PictureSortCaptions() const
{
    // The record identifier is always offered first, followed by the captions of the module's
    // sortable fields in their order.
    QStringList captions{QStringLiteral("ID ") + QueryModule};
    if (const std::shared_ptr<Cl_Editions> fields = ModuleTabEdition(QueryModule)) {
        for (const Cl_Editions::Field& field : fields->items()) {
            if (field && sortable(field->ctype()))
                captions.append(field->Caption());
        }
    }
    return captions;
}

QString QueryDefinition::PictureStatement(const QString& sortCaption, bool descending)
{
    const QString P = PictureFieldPath.trimmed();
    // No picture field, or one whose path resolves to no field, gives no statement.
    if (P.isEmpty() || !m_paths.ClasseFromPath(P))
        return QString();
    const std::optional<QString> conditions = acceptedWhere();
    if (!conditions)
        return QString();
    const QString I = m_paths.ChampsFromPath(m_paths.Table(P));
    const QString E = m_paths.ChampsFromPath(P, true);
    QString sql = QStringLiteral("SELECT ") + I + QStringLiteral(" AS ChpID, ") + E + QStringLiteral(" AS Chp1");
    sql += kLineEnd + SQLFrom(false, m_paths.TablesJoin(P) + QLatin1Char(' '));
    // Only records with a picture value are listed.
    sql += kLineEnd + QStringLiteral("WHERE ") + SQLConcatWHERE(*conditions, E + QStringLiteral(" IS NOT NULL"));
    // The sort is taken among the module's own fields, the ones offered, so that its
    // column is always in the statement's tables.
    QString column = QStringLiteral("ID ") + QueryModule;
    if (!sortCaption.isEmpty() && sortCaption != column) {
        if (const std::shared_ptr<Cl_Editions> fields = ModuleTabEdition(QueryModule)) {
            for (const Cl_Editions::Field& field : fields->items()) {
                if (field && sortable(field->ctype()) && field->Caption() == sortCaption) {
                    column = field->champ();
                    break;
                }
            }
        }
    }
    // A caption matching no sortable field of the module falls back to sorting on the record
    // identifier.
    sql += kLineEnd + QStringLiteral("ORDER BY ") + bracket(QueryModule) + QLatin1Char('.') + bracket(column);
    if (descending)
        sql += QStringLiteral(" DESC");
    return sql;
}

QString QueryDefinition::MapStatement()
{
    const QString P = MapFieldPath.trimmed();
    // No map field, or one whose path resolves to no field, gives no statement.
    if (P.isEmpty() || !m_paths.ClasseFromPath(P))
        return QString();
    const std::optional<QString> conditions = acceptedWhere();
    if (!conditions)
        return QString();
    // The locality's columns are named below the field's stable name, which holds column
    // names all the way down, whatever the captions.
    const QString stable = m_paths.PermanentFieldName(P);
    // The aliases Chp1 to Chp4 are the names GroupMapPoints reads: locality ID, name, longitude
    // and latitude.
    QString sql = QStringLiteral("SELECT ") + m_paths.ChampsFromPath(P, true) + QStringLiteral(" AS Chp1,")
        + m_paths.ChampsFromPath(stable + QStringLiteral(".Nom Entier")) + QStringLiteral(" AS Chp2,")
        + m_paths.ChampsFromPath(stable + QStringLiteral(".LongDD")) + QStringLiteral(" AS Chp3,")
        + m_paths.ChampsFromPath(stable + QStringLiteral(".LatDD")) + QStringLiteral(" AS Chp4,")
        // The record's key as well: a recordset whose columns all come from the locality
        // table takes that table's key as its own and gives each locality once.
        + bracket(QueryModule) + QLatin1Char('.') + bracket(QStringLiteral("ID ") + QueryModule)
        + QStringLiteral(" AS ChpID");
    sql += kLineEnd + SQLFrom(false, m_paths.TablesJoin(P, true) + QLatin1Char(' '));
    // An accepted empty WHERE leaves the clause out.
    if (!conditions->isEmpty())
        sql += kLineEnd + QStringLiteral("WHERE ") + *conditions;
    return sql;
}

std::vector<MapPoint> GroupMapPoints(db::Recordset& rows)
{
    std::vector<MapPoint> points;
    // Maps each locality ID to the index of its point, so a repeated locality only raises that
    // point's count.
    QHash<qint32, std::size_t> rowOf;
    if (rows.IsEOF())
        return points;
    // The columns are found once: they stand for the current row wherever it moves.
    db::Field& idField = rows.Fields(QStringLiteral("Chp1"));
    db::Field& nameField = rows.Fields(QStringLiteral("Chp2"));
    db::Field& longitudeField = rows.Fields(QStringLiteral("Chp3"));
    db::Field& latitudeField = rows.Fields(QStringLiteral("Chp4"));
    for (; !rows.IsEOF(); rows.MoveNext()) {
        const QVariant id = idField.Value();
        bool numeric = false;
        const qint32 locality = id.toInt(&numeric);
        // Rows whose locality ID is not an integer, or is zero, are skipped.
        if (!numeric || locality == 0)
            continue;
        if (const auto found = rowOf.constFind(locality); found != rowOf.constEnd()) {
            // A repeated locality keeps the name and coordinates of its first row with
            // coordinates.
            ++points[*found].count;
            continue;
        }
        const QVariant longitude = longitudeField.Value();
        const QVariant latitude = latitudeField.Value();
        bool hasLongitude = false;
        bool hasLatitude = false;
        const double x = longitude.isNull() ? 0 : longitude.toDouble(&hasLongitude);
        const double y = latitude.isNull() ? 0 : latitude.toDouble(&hasLatitude);
        // A row missing either coordinate is skipped without recording its locality, so a later
        // row of that locality with both coordinates can still create the point.
        if (!hasLongitude || !hasLatitude)
            continue;
        rowOf.insert(locality, points.size());
        // Each new point starts with a count of one.
        points.push_back({locality, nameField.Value().toString(), x, y, 1});
    }
    return points;
}

} // namespace query
