#pragma once

// The comparison a field stands for in a query condition: its SQL operator, the French
// label the user sees, and the operators each field type offers. The SQL operators are
// written into saved queries and read back from them, so their texts never change.

#include <QString>
#include <QStringList>

namespace editing {

// The operators a field type offers, in menu order: labels[i] stands for sql[i].
struct OperatorTable
{
    QStringList labels;
    QStringList sql;

    int count() const { return int(labels.size()); }
    bool operator==(const OperatorTable&) const = default;
};

// The table of a field type (any code, known or not).
OperatorTable OperatorsOfType(qint32 ctype);

// One of "=", "<>", "<", ">", "LIKE", "NOT LIKE", "IS", "IS NOT", "IN", "NOT IN".
bool IsSqlOperator(const QString& op);

// What a field of the type stores when it is given the operator text: "=" and "<>"
// become LIKE / NOT LIKE on long texts and IN / NOT IN on links; anything that is not
// an SQL operator after trimming and capitals becomes "=" (LIKE on long texts, IN on
// links).
QString StoredOperator(qint32 ctype, const QString& text);

// The operator as read back: against a Null value "=" reads "IS" and "<>" "IS NOT".
QString ReadOperator(const QString& stored, bool valueIsNull);

// The label of an operator (as read back) for the field type; empty for no label.
QString LabelOfOperator(qint32 ctype, const QString& op);

// The SQL operator a label gives on a field of the type, before StoredOperator;
// empty for a text that is no label.
QString OperatorOfLabel(qint32 ctype, const QString& label);

} // namespace editing
