#pragma once

// The SQL of the bulk replacement: the SET item of one field for its new value and
// operator, and the UPDATE statement over the selected records of a module (or every
// unlocked record of it when nothing is selected), with the question that asks for it.
// Every value goes in as a quoted text or a number, every name between brackets.

#include <QList>
#include <QString>

#include "contract/enumerations.h"
#include "contract/variant.h"

namespace query {

// The operators of a row, by index: 0 replace, 1 add in front, 2 append, 3 add,
// 4 multiply, 5 subtract, 6 subtract from, 7 divide, 8 divide into, 9 valid taxon.
inline constexpr int kOperatorCount = 10;
inline constexpr int kValidTaxon = 9;
// The value of a taxon field that asks for the record's valid taxon.
inline constexpr int kValidTaxonValue = -2;

// The symbol shown in a row for the operator ("=", "&", "+", ...); empty for 9.
QString OperatorSymbol(int op);
// The two-character marker of the operator ("&~", "~&", "~+", ...); empty for 0 and 9.
QString OperatorMarker(int op);
// The menu text of the operator.
QString OperatorCaption(int op);
// The operators the menu offers for a field type; empty for a type without a menu.
QList<int> OperatorsOfType(TypeChamp type);

// One field to write.
struct ReplaceField
{
    TypeChamp type = ct_texte;
    QString column;  // the table's column name
    Variant value;   // the value given in the dialog
    bool isNumber = false;
};

// The SET item "[module].[column] = expression" of the field for the text (the field's
// value as text when empty) and the operator's marker. An emptied value replaces with
// Null (False for a yes/no field). A number is read from the text's leading number.
QString SetItem(const QString& module, const ReplaceField& field, const QString& value, const QString& marker);

// The text of the row that shows the value with its operator: "= value" for a
// replacement, the value before or after "< caption >" for the others.
QString RowText(int op, const QString& caption, const QString& formatted, bool valueIsNull, bool valid);

// One row of the replacement: the field with its operator and caption.
struct ReplaceRow
{
    ReplaceField field;
    int op = 0;
    QString caption;
};

struct ReplaceStatement
{
    QString sql;      // empty when no row gives a SET item
    QString question; // the text of the confirmation
    QString title;
};

// The UPDATE over the module. `ids` is the selection's comma list of record identifiers:
// each is read as a whole number, the others dropped. An empty (or blank) selection
// changes every unlocked record of the module; a selection of which no identifier is
// left gives no statement. `stamp` is the modification stamp written.
ReplaceStatement BuildReplaceStatement(const QString& module, const QList<ReplaceRow>& rows, const QString& ids,
                                       const QString& stamp);

} // namespace query
