/*
 * Translates between the French operator labels of a field's menu and the SQL comparison operators
 * stored in the field. OperatorsOfType picks a type's labels in menu order and pairs each with its
 * SQL through kLabels. setTextOperateur rewrites a label for the field's type, then maps it, and
 * setOperateur normalises any text to a known operator with a per-type default. Operateur turns
 * "=" and "<>" into IS and IS NOT when the value is null, and TextOperateur maps back to a label,
 * with date and locality cases first.
 */
#include "editing/query_operators.h"

#include <algorithm>
#include <array>

#include "contract/enumerations.h"
#include "editing/field.h"

namespace editing {

namespace {

struct LabelledOperator
{
    // Read with fromUtf8 because labels carry accents.
    const char* label; // UTF-8
    const char* sql;
};

// Every label and the operator it stands for.
constexpr std::array<LabelledOperator, 11> kLabels = {{
    {"Egale", "="},
    {"Différent", "<>"},
    {"Inférieur", "<"},
    {"Supérieur", ">"},
    {"Avant", "<"},
    {"Après", ">"},
    {"Région de", "<"},
    {"Contient", "LIKE"},
    {"Ne Contient pas", "NOT LIKE"},
    {"Inclus", "IN"},
    {"Exclus", "NOT IN"},
}};

// Label of each operator (as read back) when the type has no label of its own for it.
constexpr std::array<LabelledOperator, 10> kOperatorLabels = {{
    {"Egale", "="},
    {"Egale", "IS"},
    {"Différent", "<>"},
    {"Différent", "IS NOT"},
    {"Inférieur", "<"},
    {"Supérieur", ">"},
    {"Inclus", "IN"},
    {"Exclus", "NOT IN"},
    {"Contient", "LIKE"},
    {"Ne Contient pas", "NOT LIKE"},
}};

// IS and IS NOT are accepted when stored, though no label in kLabels maps to them.
constexpr std::array<const char*, 10> kSqlOperators = {
    "=", "<>", "<", ">", "LIKE", "NOT LIKE", "IS", "IS NOT", "IN", "NOT IN",
};

struct TypeOperators
{
    std::initializer_list<qint32> types;
    std::initializer_list<const char*> labels;
};

// Operators per field type, in menu order; a type not listed gets kOtherTypes.
const std::array<TypeOperators, 6> kTypeOperators = {{
    {{ct_longitude, ct_latitude, ct_double, ct_long}, {"Egale", "Différent", "Supérieur", "Inférieur"}},
    {{ct_boolean, ct_lsbotanistes, ct_lstaxons}, {"Egale", "Différent"}},
    {{ct_date}, {"Egale", "Différent", "Contient", "Ne Contient pas", "Avant", "Après"}},
    {{ct_textRTF}, {"Contient", "Ne Contient pas"}},
    {{ct_lslocalites}, {"Egale", "Différent", "Région de"}},
    {{ct_lsliens}, {"Inclus", "Exclus"}},
}};
const std::initializer_list<const char*> kOtherTypes = {"Egale", "Différent", "Contient", "Ne Contient pas"};

// Label rewrites of a type before the label is mapped: {type, from, to, whole label only}.
struct LabelRewrite
{
    qint32 type;
    const char* from;
    const char* to;
    // When set, the rewrite applies only if the whole label equals from; otherwise every
    // occurrence of from is replaced.
    bool whole;
};
constexpr std::array<LabelRewrite, 7> kLabelRewrites = {{
    {ct_date, "Inférieur", "Avant", false},
    {ct_date, "Supérieur", "Après", false},
    {ct_textRTF, "Egale", "Contient", false},
    {ct_textRTF, "Différent", "Ne Contient pas", false},
    {ct_lslocalites, "Inférieur", "Région de", true},
    {ct_lsliens, "Egale", "Inclus", false},
    {ct_lsliens, "Différent", "Exclus", false},
}};

QString sqlOfLabel(const QString& label)
{
    for (const auto& entry : kLabels) {
        // Exact and case-sensitive; an unknown label gives empty text.
        if (label == QString::fromUtf8(entry.label))
            return QString::fromLatin1(entry.sql);
    }
    return QString();
}

} // namespace

OperatorTable OperatorsOfType(qint32 ctype)
{
    std::initializer_list<const char*> labels = kOtherTypes;
    for (const auto& entry : kTypeOperators) {
        // Each type appears in at most one entry, so at most one entry replaces the default.
        if (std::find(entry.types.begin(), entry.types.end(), ctype) != entry.types.end())
            labels = entry.labels;
    }
    OperatorTable table;
    for (const char* label : labels) {
        table.labels << QString::fromUtf8(label);
        // For ct_date, Avant pairs with "<" and Après with ">".
        table.sql << sqlOfLabel(table.labels.last());
    }
    return table;
}

bool IsSqlOperator(const QString& op)
{
    return std::any_of(kSqlOperators.begin(), kSqlOperators.end(),
                       [&](const char* known) { return op == QLatin1String(known); });
}

QString StoredOperator(qint32 ctype, const QString& text)
{
    QString s = text;
    // "=" is replaced before "<>", which holds no "=": for ct_textRTF "<>" becomes "NOT LIKE" and
    // "=" becomes "LIKE".
    if (ctype == ct_textRTF)
        s.replace(QLatin1String("="), QLatin1String("LIKE")).replace(QLatin1String("<>"), QLatin1String("NOT LIKE"));
    else if (ctype == ct_lsliens)
        s.replace(QLatin1String("="), QLatin1String("IN")).replace(QLatin1String("<>"), QLatin1String("NOT IN"));
    // " like " becomes "LIKE" and passes the check.
    s = s.trimmed().toUpper();
    if (IsSqlOperator(s))
        return s;
    // The type's own "=", so that the label shown is the one of the operator stored.
    if (ctype == ct_textRTF)
        return QStringLiteral("LIKE");
    if (ctype == ct_lsliens)
        return QStringLiteral("IN");
    return QStringLiteral("=");
}

QString ReadOperator(const QString& stored, bool valueIsNull)
{
    // With a null value, a stored "=" reads as "IS" and still shows the label Egale.
    if (valueIsNull && stored == QLatin1String("="))
        return QStringLiteral("IS");
    if (valueIsNull && stored == QLatin1String("<>"))
        return QStringLiteral("IS NOT");
    return stored;
}

QString LabelOfOperator(qint32 ctype, const QString& op)
{
    // These cases come first because the table would show "<" as Inférieur and ">" as Supérieur.
    if (ctype == ct_lslocalites && op == QLatin1String("<"))
        return QStringLiteral("Région de");
    if (ctype == ct_date && op == QLatin1String("<"))
        return QStringLiteral("Avant");
    if (ctype == ct_date && op == QLatin1String(">"))
        return QStringLiteral("Après");
    // Otherwise the first entry with that SQL gives the label; an unknown operator gives empty
    // text.
    for (const auto& entry : kOperatorLabels) {
        if (op == QLatin1String(entry.sql))
            return QString::fromUtf8(entry.label);
    }
    return QString();
}

QString OperatorOfLabel(qint32 ctype, const QString& label)
{
    QString t = label;
    // Only the rewrites of the field's type apply, in table order: for ct_lslocalites "Inférieur"
    // becomes "Région de", which maps to "<".
    for (const auto& rewrite : kLabelRewrites) {
        if (rewrite.type != ctype)
            continue;
        const QString from = QString::fromUtf8(rewrite.from);
        const QString to = QString::fromUtf8(rewrite.to);
        if (!rewrite.whole)
            t.replace(from, to);
        else if (t == from)
            t = to;
    }
    // A label that kLabels does not know yields empty text, which StoredOperator then turns into
    // the type's default.
    return sqlOfLabel(t);
}

} // namespace editing

// The field's own members.

QString Cl_Edition::Operateur()
{
    // The null check runs on each read, so the result follows the current value.
    return editing::ReadOperator(m_operateur, value().isNull());
}

void Cl_Edition::setOperateur(const QString& s)
{
    m_operateur = editing::StoredOperator(ctype(), s);
}

QString Cl_Edition::TextOperateur()
{
    return editing::LabelOfOperator(ctype(), Operateur());
}

void Cl_Edition::setTextOperateur(const QString& t)
{
    // For ct_textRTF, "Egale" becomes "Contient" and is stored as "LIKE".
    setOperateur(editing::OperatorOfLabel(ctype(), t));
}

editing::OperatorTable Cl_Edition::TabOperateur()
{
    // Rebuilt on each call, so the table follows the current field type.
    BuildTabOperateur();
    return m_tabOperateur;
}

void Cl_Edition::BuildTabOperateur()
{
    m_tabOperateur = editing::OperatorsOfType(ctype());
}
