#pragma once

// A table described once as data (its columns with type, size and settings, its indexes,
// whether it is hidden) and the one routine that creates it in a new base or brings an
// older one up to date. The structure table and the tables of the shared models are
// described this way.

#include <functional>
#include <span>

#include <QString>
#include <QStringList>

namespace db {
class Database;
}

namespace schema {

// Settings of a column besides its type and size. A text or memo column either allows
// or refuses the zero-length text, and an older column is set to match; with neither bit
// the rule is the engine's default and an older column keeps its own.
enum ColumnFlag : unsigned {
    Counter = 1,            // numbered by the engine
    Required = 2,           // Null refused
    ZeroLengthAllowed = 4,  // the zero-length text accepted
    ZeroLengthRefused = 8,  // the zero-length text refused
};

struct Column
{
    const char* name;                   // UTF-8
    int type;                           // db::DataTypeEnum
    int size = 0;                       // characters of a text column; 0 the engine's default,
                                        // and then a stored column of any size is this one
    unsigned flags = 0;                 // ColumnFlag bits
    const char* defaultValue = nullptr; // as the engine reads it
};

struct Index
{
    const char* name;    // UTF-8
    const char* columns; // joined by ";", in key order
    bool primary = false;
    bool unique = false;
    bool ignoreNulls = false;
};

struct Table
{
    const char* name; // UTF-8
    std::span<const Column> columns = {};
    std::span<const Index> indexes = {};
    bool hidden = false;
    // What the rows of an older table hold in a column added to it: its default value
    // when set (so that a required column with a default can take its rule), else Null.
    bool fillAddedColumns = false;
};

// A rule of a table that the rows it holds break: a required column left without its rule,
// a text column left accepting the zero-length text, or a unique index left unbuilt. The
// rows are named by their counter key column.
struct BrokenRule
{
    enum class Kind { Required, ZeroLength, Unique };
    QString table;
    QString keyColumn;
    QStringList columns; // the required or text column, or the index's columns
    Kind kind = Kind::Required;
    QString index; // the unique index's name
};

// While set, each rule that stored rows break is handed to it in place of its log line or
// message, here and for the module tables, so that a caller that mends the rows (the
// conversion of a Windows base) reports them itself.
void SetBrokenRuleSink(std::function<void(const BrokenRule&)> sink);
// Hands the rule to the sink; false when none is set.
bool HandOverBrokenRule(const BrokenRule& rule);

// The layout of the tables this program owns. A base records the layout it was given in
// its "LayoutVersion" property; the opening brings an older one up to this, and leaves a
// newer one (written by a later program) as it is.
inline constexpr int kLayoutVersion = 1;
inline constexpr char kLayoutVersionProperty[] = "LayoutVersion";

// The layout the base records; 0 when it records none (a new base, or one laid out before
// layouts were numbered). Raises nothing.
int StoredLayoutVersion(db::Database& base);
// Whether a later program laid the base out: nothing of its layout may then be changed.
bool IsNewerLayout(db::Database& base);
// Records kLayoutVersion in the base. Raises the engine's refusal.
void RecordLayoutVersion(db::Database& base);

// Creates the table with every column and index when the base lacks it. On a stored
// table: adds each missing column bare (with its default when fillAddedColumns) and then
// gives it its settings; gives the columns of the described type (and size, for text)
// their settings again where they differ, so that a second run writes nothing; hides the
// table when it is described hidden; adds each missing index. A step the engine refuses
// (rows breaking a rule or an index, a closed base) is logged and passed over, keeping
// what was stored; a required or zero-length-refused rule of a stored column or a unique
// index that the stored rows break goes to the broken-rule sink when one is set and the
// table has a counter.
// Writes no row itself; never removes, retypes, resizes or shows
// anything, turns off a required rule or clears a default; raises nothing. Leaves a base
// of a newer layout untouched.
void EnsureTable(db::Database& base, const Table& wanted);

} // namespace schema
