#pragma once

// Translation of SQL text in the Jet dialect into SQLite SQL.
//
// The text is read by a tokenizer (double- and single-quoted texts with doubled quotes,
// [bracketed names], numbers, operators, words) and a parser of the statements the program
// writes; the SQLite text is then written afresh from what was read, never patched from the
// source. Every name comes out between backquotes and every text between single quotes, so no
// name, text or stray "--" or "/*" of the source can become SQL of its own. Jet has no comments:
// "--" reads as two minus signs, as Jet reads it.
//
// What the translation does:
//   SELECT [DISTINCT | DISTINCTROW] [TOP n] ... FROM ... [WHERE] [GROUP BY] [HAVING] [ORDER BY]
//       DISTINCTROW is dropped; TOP n becomes LIMIT n (the first n rows, without Jet's ties);
//       a calculated column without a name gets Jet's "Expr1000", "Expr1001"...; parenthesised
//       join chains are written flat when they nest on the left; a saved query named in FROM
//       stands for its own SELECT (see translateJetSql).
//   DELETE [*] FROM t [WHERE ...]; INSERT INTO t [(cols)] VALUES (...) | SELECT ...;
//   UPDATE t SET [t.]c = ... [WHERE ...]; UPDATE over INNER/LEFT JOIN chains becomes a plan
//       (JetUpdatePlan) that the caller runs with runJetUpdatePlan.
//   "text" and 'text' are texts; True is -1, False 0; a comparison, LIKE, IS NULL, IN or
//       Between used as a value gives -1 or 0 as in Jet, so "ISNULL(x)=False" and
//       "(a LIKE b)=True" keep their meaning; "/" always divides as reals; "&" and LIKE call
//       jet_concat and jet_like (jet_functions.h); IIf, IsNull, Val, Trim, Trim$, LCase, UCase,
//       StrConv, Count and First map to SQLite or to the jet_ functions.
//   Texts compare without regard to case: a plain column compares with its own collation (the
//       layer declares "JETTEXT" on text columns); when neither side of a comparison, IN or
//       Between is a plain column, and for every ORDER BY and GROUP BY term that is not a plain
//       column, " COLLATE JETTEXT" is added.
//
// Errors: a text that cannot be read raises db::Error and nothing is returned: 3075 (an
// expression, an unclosed quote or bracket), 3141 (SELECT), 3131 (FROM clause), 3144 (UPDATE),
// 3134 (INSERT), 3129 (not a statement), 3142 (text after the end), 3085 (unknown function),
// 3346 (INSERT values and columns differ in number), 3086 (DELETE over a join), 3103 (a saved
// query that uses itself), 3360 (saved queries whose expansion would pass any sane statement).
// Brackets, functions and operators nested deeper than a person writes them are an expression
// that cannot be read (3075): a corrupt or hostile text never exhausts the stack. The
// description names the place: the position (from 1) in the text and the text from there.
//
// Writes: when the translator knows the written table's columns (JetTableColumns), each value
// written to a Yes/No, number or sized text column goes through jet_store (jet_functions.h),
// which converts it as Jet does and refuses what does not convert; the statements that skip
// failures pass such rows over instead (jet_fits).

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

struct sqlite3;

namespace db::detail {

enum class JetStatementKind { Select, Insert, Update, Delete };

// An UPDATE over a join, which SQLite cannot write with Jet's meaning as one statement. Run it
// with runJetUpdatePlan: it reads every target row and its new values first, then writes the rows
// one by one, all inside one savepoint.
struct JetUpdatePlan
{
    // Column 0: the rowid of the target row (Null when a LEFT/RIGHT JOIN left the target side
    // empty; such rows are passed over); columns 1..n: the new values, in the order of `columns`.
    QString selectSql;
    // Writes one row: ?1..?n are the new values, ?n+1 the rowid.
    QString updateSql;
    // The same writes as one UPDATE ... FROM the SELECT above, for when each target row is read
    // once: the same rows and values, without a statement per row.
    QString updateFromSql;
    // The rowids alone of the SELECT's target rows, to learn whether each is read once.
    QString targetsSql;
    QString table;       // the table that is written (its real name, not its alias)
    QStringList columns; // the columns that are written
};

// The parts of an INSERT, so that the caller can name the columns of a statement that names none
// (Jet fills them in the table's field order) before running it; see jetInsertSql. Columns that
// the statement leaves out get their default values and counters from the table itself.
// A column of a table that a statement writes: its field type (types.h) and, for a text, its size.
struct JetColumn
{
    QString name;
    int type = 0;
    int size = 0;
};

struct JetInsert
{
    QString table;        // the target table as named in the statement
    QStringList columns;  // the columns named in the statement; empty: every column, in order
    QStringList values;   // the SQLite expressions of VALUES (empty for INSERT ... SELECT)
    QString selectSql;    // the translated SELECT of INSERT ... SELECT (empty for VALUES)
    // Per entry of `columns`, when known: the column written, whose values are then converted.
    std::vector<JetColumn> targets;
};

struct JetTranslation
{
    JetStatementKind kind = JetStatementKind::Select;
    // The SQLite statement; empty when `plan` is set.
    QString sql;
    // For INSERT and single-table UPDATE: the same statement with "OR IGNORE", which skips the
    // rows that break a unique index and writes the others (Jet's behaviour without
    // dbFailOnError; the layer's triggers skip the rows that break a field rule in that mode).
    // Equal to `sql` for SELECT and DELETE; empty when `plan` is set.
    QString sqlSkippingFailures;
    // For UPDATE over joins only.
    std::optional<JetUpdatePlan> plan;
    // The table that INSERT, UPDATE or DELETE writes (real name); empty for SELECT.
    QString targetTable;
    // For INSERT only.
    JetInsert insert;
};

// The Jet text of the saved query of that name, or nothing when no saved query has that name.
using JetSavedQueries = std::function<std::optional<QString>(const QString& name)>;

// The columns of the table of that name, in order, or nothing when no table has that name.
using JetTableColumns = std::function<std::optional<std::vector<JetColumn>>(const QString& table)>;

// Translates one Jet statement (a final ";" is allowed). A table name of a FROM clause that
// `savedQueries` knows stands for that query's SELECT, translated in turn (3103 for a query that
// uses itself). Raises db::Error for a text it cannot read (see above).
JetTranslation translateJetSql(const QString& jetSql, const JetSavedQueries& savedQueries = {},
                               const JetTableColumns& tableColumns = {});

// Builds the INSERT statement from its parts. `skipFailures` writes "INSERT OR IGNORE".
QString jetInsertSql(const JetInsert& insert, bool skipFailures);

// Runs an UPDATE plan on the connection inside one savepoint and returns the number of rows
// written. With failOnError, the first row that cannot be written undoes every row and raises
// db::Error; without it such rows are passed over and the others are written. A plan that cannot
// be prepared (unknown table or column) raises db::Error in both cases and writes nothing. The
// errors are the layer's own reading of SQLite's failures (3022 for a duplicate, 3317 with the
// validation text for a rule, 3061 for an unknown column...).
int runJetUpdatePlan(sqlite3* handle, const JetUpdatePlan& plan, bool failOnError);

} // namespace db::detail
