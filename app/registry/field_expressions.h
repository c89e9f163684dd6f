#pragma once

// Display expressions of module records: the text that names a record in lists, trees
// and messages, for example "[Individus.Type Biologique]{, [Individus.ID Inventaires]}".
//
//   "[" path "]" or "[" path "/" format "]"  a field reference: a path of the main
//       module-and-field tree (MainFieldTree) and the field's display format number.
//       Bracketed text whose path the tree does not know is literal text, brackets kept.
//   "{" text "}"  an optional group: it vanishes with all its text when a reference
//       directly inside it has an empty value, else only its braces go. Groups nest; a
//       nested group is judged on its own and does not count for the group around it.
//   anything else  literal text.
//
// Paths are written in two forms: the tree's own path, and the permanent form, the
// module name and one or more column names joined by "." (every column but the last a
// link column holding the identifier of a record of the next module).
//
// Expressions are read as Unicode text, and a value is never read as expression syntax:
// braces, brackets or any other character inside a value are kept as typed.
//
// While no tree is installed no reference resolves: bracketed text stays literal.
// Evaluating a reference moves the shared recordset of every module that its walk passes
// through onto the record read (SeekRecord). Nothing here reports to the user: a record
// that cannot be found or read gives an empty value.

#include <QList>
#include <QString>

#include "contract/enumerations.h"

namespace registry {
class FieldPathResolver;
}

// One field reference of an expression.
struct FieldRef
{
    QString Path;         // the path, without the "/" format part
    qint16 Format = 0;    // the display format number; 0 when none is written
    qsizetype Start = 0;  // position of the "["
    qsizetype Length = 0; // characters from the "[" to the "]" included
};

// An expression whose references were replaced by their values. Each value's place is
// kept by position, so that what a value holds is never taken for syntax.
struct SubstitutedExpression
{
    struct Value
    {
        qsizetype Start = 0;
        qsizetype Length = 0; // 0: the reference has no value
    };
    QString Text;
    QList<Value> Values; // in the order of the text
};

// The module-and-field tree that resolves field paths; null while none is installed.
registry::FieldPathResolver* MainFieldTree();

// The references of the expression that the tree knows, in the order of the text.
QList<FieldRef> ParseFieldRefs(const QString& expression);

// Each reference of the expression replaced by the display text of its value for the
// record `id` of the expression's module.
SubstitutedExpression SubstituteFieldValues(const QString& expression, qint32 id);

// The substituted text with its optional groups judged: a group holding an empty value
// removed whole, the braces of every other group removed. A "}" without its "{" stays as
// text, and so does a "{" never closed.
QString DropEmptyGroups(const SubstitutedExpression& expression);

// The display text of the record `id` of the module. An empty expression means the
// module's own (ModuleChampsLabel). Missing braces are added first: a "{" in front for
// each "}" too many, a "}" at the end for each "{" too many.
QString ResolveFieldExpression(const QString& module, qint32 id, const QString& expression = QString());

// The path suffix through which a field linking to a shared model is named: the
// collector's ".Collecteur", the locality's ".Nom Entier", the taxon's ".Nom Complet";
// empty for any other type.
QString SharedNameColumn(TypeChamp type);

// The expression that labels the module's records: its own display expression; for a
// module without one, its first field linking to a shared model, named through that
// model's name column; else the module alone ("[" module "]").
QString RecordLabelExpression(const QString& module);

// The SQL that selects, from the module's table and the tables that its references
// lead to, the column of each reference (each once) and the module's key as
// "_ID <module>", ending with a carriage return. With no reference resolved it is
// "SELECT [M].[ID M] AS [_ID M] FROM [M]" and a carriage return. An empty expression
// means the module's own. The empty text for a module name the layer refuses.
// Leaves the tree rooted at "Individus".
QString SQLModuleSelect(const QString& module, const QString& expression = QString());

// The expression with every reference rewritten as "[" path "]": the permanent form when
// `permanent` is set, else the tree's own path. A "/" format part is not carried over.
// A blank expression means the module's own.
QString SQLFieldPath(const QString& module, const QString& expression, bool permanent);
