/*
 * Builds the text of one Jet UPDATE for the bulk-replace dialog from plain descriptions of fields
 * and rows, with no widgets involved. A table gives each operator a menu caption, a symbol for the
 * row text and a marker in which "~" marks where the column's current value goes. SetItem turns
 * one field, value and marker into a "table.column = expression" item. BuildReplaceStatement joins
 * the items, adds a modification stamp, restricts the update to the selected identifiers and
 * unlocked records, and writes the confirmation question. A name rejected by the db helpers drops
 * one item or the whole statement.
 */
#include "query/components/core/bulk_replace_sql.h"

#include <QLocale>
#include <QStringList>

#include "platform/db/error.h"
#include "platform/db/jet_quote.h"

namespace query {

namespace {

// In a marker, "~" is the column's current value and the other character is the operation; an
// empty marker replaces. Example: "-~" builds value - column, the reverse subtraction.
struct OperatorInfo
{
    const char* caption;
    const char* symbol;
    const char* marker;
};

// The position in this table is the operator number used by OperatorsOfType, RowText and the
// dialog's menu; the last entry is the valid taxon.
const OperatorInfo kOperators[kOperatorCount] = {
    {"Remplacer", "=", ""},
    {"Ajouter en Préfixe", "&", "&~"},
    {"Ajouter en Suffixe", "&", "~&"},
    {"Ajouter", "+", "~+"},
    {"Multiplier", "*", "~*"},
    {"Soustraction", "-", "~-"},
    {"Soustraction Inverse", "-", "-~"},
    {"Division", "/", "~/"},
    {"Division Inverse", "/", "/~"},
    {"Taxon Valide", "", ""},
};

bool validOperator(int op)
{
    return op >= 0 && op < kOperatorCount;
}

// The leading number of a text ("." as decimal point, an optional exponent); 0 when the
// text does not begin with one.
double leadingNumber(const QString& text)
{
    // Example: " 12.5e3kg" gives 12500, "-.5" gives -0.5, "3e" gives 3 because the exponent has no
    // digits, and "e3" gives 0.
    const QString t = text.trimmed();
    int end = 0;
    if (end < t.size() && (t[end] == u'+' || t[end] == u'-'))
        ++end;
    const int digitsFrom = end;
    while (end < t.size() && t[end].isDigit())
        ++end;
    if (end < t.size() && t[end] == u'.') {
        ++end;
        while (end < t.size() && t[end].isDigit())
            ++end;
    }
    // A sign alone, or a point with no digit, is no number.
    if (end == digitsFrom || (end == digitsFrom + 1 && t[digitsFrom] == u'.'))
        return 0.0;
    if (end < t.size() && (t[end] == u'e' || t[end] == u'E')) {
        int exponent = end + 1;
        if (exponent < t.size() && (t[exponent] == u'+' || t[exponent] == u'-'))
            ++exponent;
        const int exponentDigits = exponent;
        while (exponent < t.size() && t[exponent].isDigit())
            ++exponent;
        if (exponent > exponentDigits)
            end = exponent;
    }
    return t.left(end).toDouble();
}

// The text without blanks and the double quotes around it.
QString unquoted(QString value)
{
    // Example: ' "abc" ' gives abc; quotes inside the text stay.
    value = value.trimmed();
    while (value.startsWith(u'"'))
        value.remove(0, 1);
    value = value.trimmed();
    while (value.endsWith(u'"'))
        value.chop(1);
    return value;
}

} // namespace

QString OperatorSymbol(int op)
{
    return validOperator(op) ? QString::fromUtf8(kOperators[op].symbol) : QString();
}

QString OperatorMarker(int op)
{
    return validOperator(op) ? QString::fromUtf8(kOperators[op].marker) : QString();
}

QString OperatorCaption(int op)
{
    return validOperator(op) ? QString::fromUtf8(kOperators[op].caption) : QString();
}

QList<int> OperatorsOfType(TypeChamp type)
{
    // Types not listed get no operators, and the dialog then shows no menu.
    switch (type) {
    case ct_texte:
    case ct_textRTF:
        return {0, 1, 2};
    case ct_double:
    case ct_long:
        return {0, 3, 4, 5, 6, 7, 8};
    case ct_lstaxons:
        return {0, kValidTaxon};
    default:
        return {};
    }
}

QString SetItem(const QString& module, const ReplaceField& field, const QString& value, const QString& marker)
{
    QString table;
    QString column;
    try {
        // A name rejected by bracketJetName gives an empty item, which callers drop.
        table = db::bracketJetName(module);
        column = db::bracketJetName(field.column);
    } catch (const db::Error&) {
        return QString();
    }
    // Blank typed text over a Null field writes Null, unless an operator marker is set.
    const bool emptied = value.trimmed().isEmpty() && field.value.isNull();
    // An empty value falls back to the field's own value; surrounding quotes are removed before
    // the text is quoted again.
    const QString text = unquoted(value.isEmpty() ? field.value.toString() : value);
    const QString target = table + QLatin1Char('.') + column;

    QString expression;
    if (field.type == ct_boolean) {
        // Booleans ignore the text and write the field's value, with Null written as False.
        expression = field.value.hasValue() && field.value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    } else if (field.type == ct_lstaxons && field.value.hasValue() && field.value.toDouble() == kValidTaxonValue) {
        // A valid taxon has no [ID Valid]: it stays; a record without taxon keeps none.
        expression = QStringLiteral("IIf([Taxons].[ID Valid] Is Null, %1, [Taxons].[ID Valid])").arg(target);
    } else if (emptied && marker.isEmpty()) {
        expression = QStringLiteral("Null");
    } else if (field.isNumber) {
        // Without typed text, a numeric field's own value is used; typed text is read by
        // leadingNumber. Example: text "10" with marker "~*" gives "column * 10".
        const double number = value.isEmpty() && field.value.isNumeric() ? field.value.toDouble() : leadingNumber(text);
        const QString n = QString::number(number, 'g', QLocale::FloatingPointShortest);
        if (marker.size() == 2 && marker.at(0) == u'~' && QStringLiteral("+*-/").contains(marker.at(1)))
            expression = column + QLatin1Char(' ') + marker.at(1) + QLatin1Char(' ') + n;
        else if (marker.size() == 2 && marker.at(1) == u'~' && QStringLiteral("+*-/").contains(marker.at(0)))
            expression = n + QLatin1Char(' ') + marker.at(0) + QLatin1Char(' ') + column;
        else
            expression = n;
    } else {
        // Marker "~&" appends the text after the column, "&~" puts it in front, and any other
        // marker replaces the column with the quoted text.
        const QString quoted = db::quoteJetText(text);
        if (marker == QLatin1String("~&"))
            expression = column + QStringLiteral(" & ") + quoted;
        else if (marker == QLatin1String("&~"))
            expression = quoted + QStringLiteral(" & ") + column;
        else
            expression = quoted;
    }
    return (target + QStringLiteral(" = ") + expression).trimmed();
}

QString RowText(int op, const QString& caption, const QString& formatted, bool valueIsNull, bool valid)
{
    // For a Null value, the valid-taxon operator or an unknown operator, the row shows "=" and the
    // formatted value when it is valid, and nothing otherwise.
    QString text = valid ? QStringLiteral("=") + formatted : QString();
    if (valueIsNull || op == kValidTaxon || !validOperator(op))
        return text;
    const QString symbol = OperatorSymbol(op);
    switch (op) {
    case 0:
        return symbol + QLatin1Char(' ') + formatted;
    case 1:
    // Prefix and reverse operators put the value before the caption. Example: operator 1 on
    // caption Nom with value x gives "x & < Nom >".
    case 6:
    case 8:
        return formatted + QLatin1Char(' ') + symbol + QStringLiteral(" < ") + caption + QStringLiteral(" >");
    default:
        return QStringLiteral("< ") + caption + QStringLiteral(" > ") + symbol + QLatin1Char(' ') + formatted;
    }
}

ReplaceStatement BuildReplaceStatement(const QString& module, const QList<ReplaceRow>& rows, const QString& ids,
                                       const QString& stamp)
{
    ReplaceStatement statement;
    QString table;
    QString idColumn;
    try {
        table = db::bracketJetName(module);
        // The identifier column is "ID " followed by the module name; a rejected name gives an
        // empty statement, which the dialog treats as nothing to do.
        idColumn = db::bracketJetName(QStringLiteral("ID ") + module);
    } catch (const db::Error&) {
        return statement;
    }

    QString from = table;
    QStringList sets;
    QString names;
    for (const ReplaceRow& row : rows) {
        const bool validTaxon = row.field.type == ct_lstaxons && row.field.value.hasValue()
            && row.field.value.toDouble() == kValidTaxonValue;
        // The Taxons join is added once, on the first valid-taxon row, so SetItem's IIf can read
        // [Taxons].[ID Valid]; if that join cannot be built, the row is skipped.
        if (validTaxon && from == table) {
            try {
                from = table + QStringLiteral(" LEFT JOIN [Taxons] ON ") + table + QLatin1Char('.')
                    + db::bracketJetName(row.field.column) + QStringLiteral(" = [Taxons].[ID Taxons]");
            } catch (const db::Error&) {
                continue;
            }
        }
        const QString value = row.field.value.toString();
        const QString item = SetItem(module, row.field, value, OperatorMarker(row.op));
        if (item.isEmpty())
            continue;
        sets << item;
        // The captions of the kept rows are listed in the question, one per line.
        names += QStringLiteral("\n- ") + row.caption;
    }
    if (sets.isEmpty())
        return statement;

    QStringList identifiers;
    // Parts that do not read as 32-bit integers are dropped. Example: "4, x, 7" gives IN (4,7).
    for (const QString& id : ids.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint32 number = id.trimmed().toInt(&ok);
        if (ok)
            identifiers << QString::number(number);
    }
    // A selection without one identifier names no record: it never widens to the module.
    if (identifiers.isEmpty() && !ids.trimmed().isEmpty())
        return statement;

    // Every update also sets [DateModify] to the given stamp, quoted as text.
    statement.sql = QStringLiteral("UPDATE ") + from + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(", ")
        + table + QStringLiteral(".[DateModify]=") + db::quoteJetText(stamp);
    // Locked records stay as they are, with or without a selection.
    if (identifiers.isEmpty())
        statement.sql += QStringLiteral(" WHERE ") + table + QStringLiteral(".[Locked]=False");
    else
        statement.sql += QStringLiteral(" WHERE ") + table + QLatin1Char('.') + idColumn + QStringLiteral(" IN (")
            + identifiers.join(u',') + QStringLiteral(") AND ") + table + QStringLiteral(".[Locked]=False");

    // The question tells the user whether the update covers the current selection or the whole
    // module.
    statement.question = QStringLiteral("Etes-vous sûr de procéder au remplacement des propriétés suivantes : ") + names
        + QLatin1Char('\n')
        + (identifiers.isEmpty() ? QStringLiteral("dans le module") : QStringLiteral("dans la sélection en cours du module"))
        + QLatin1Char(' ') + module;
    statement.title = QStringLiteral("Remplacement dans la table ") + module;
    return statement;
}

} // namespace query
