#pragma once

// The query of a query window without the window: its result columns (caption, sort
// cell, field node number), its tree of conditions (each row a Condition: link word,
// field path, operator, value; the tree's shape kept by the tree grid store the window's
// grid shows, whose cells "Liaison", "Champ", "Opérateur", "Valeur" only display the
// conditions), and the settings that shape the statement (base mode, counted row, sort
// of the record identifier and of the count). It writes and reads the stored query text
// and builds the Jet SQL that the result views run: the SQL is rendered by const
// members from the definition alone, with what they need from outside the query (the
// codes of the localities a region condition names, the settings' decimal separator)
// passed in.
//
// Stored query text: the column lines (caption, sort, permanent field name, width in
// twips, separated by Tab), then U+2013 CR LF glued to the last column line, then the
// condition lines (one Tab per level of depth, link word, permanent field name,
// operator, value; "NULL" for no value).
//
// Every value that reaches SQL goes through db::quoteJetText, every alias through
// db::bracketJetName; identifier lists are read item by item as whole numbers.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QHash>
#include <QString>

#include "contract/variant.h"
#include "query/components/core/tree_grid_core.h"

class Cl_Edition;

namespace db {
class Recordset;
}

namespace query {

class FieldPaths;

// One point of the map view: a locality of the result with the number of result rows there.
struct MapPoint
{
    qint32 id = 0;
    QString name;
    double longitude = 0;
    double latitude = 0;
    qint32 count = 0;
};

// Groups the map statement's rows by locality, in the order in which each first appears;
// a locality's name and coordinates are those of its first row. A row without a locality
// or without both coordinates makes no point.
std::vector<MapPoint> GroupMapPoints(db::Recordset& rows);

// One row of the column list.
struct ColumnRow
{
    QString caption; // the alias of the column
    QString sort;    // empty, "Croissant" or "Décroissant"
    qint32 node = 0; // the number of the field's node key
};

// One row of the condition tree.
struct Condition
{
    QString link;      // "ET" or "OU" as shown; any other word links as "ET"
    QString fieldPath; // the field's path as the field tree shows it
    QString op;        // the stored SQL operator ("=", "LIKE", "IN"...)
    Variant value;     // Null for no value; a text as stored, or the field editor's own value
};

// What the SQL of the conditions needs from outside the query: the code of each locality
// a "Région de" condition names, by locality identifier, and the settings' decimal
// separator, which a number stored as a text may hold.
struct SqlContext
{
    QHash<qint32, QString> localityCodes;
    QString decimalPoint = QStringLiteral(".");
};

// SQL built from the definition: the text, or a refusal (too many conditions), and the
// identifier lists the build cleaned, by row key, for the definition to keep.
struct RenderedSql
{
    QString text;
    bool refused = false;
    // Why the statement was refused; empty for too many conditions.
    QString refusal;
    QHash<QString, QString> cleanedLists;
};

// The two parts of a stored query text.
struct QueryTextParts
{
    QString select;
    QString where;
};

// What the current result view has selected, as the window's views report it.
struct ViewSelection
{
    QString tab;             // "data", "picture", "map" or another key
    QString thumbnails;      // the thumbnail view's selected identifiers, ";"-separated
    QString gridItems;       // the result grid's selected identifiers
    QString gridHeader1;     // the caption of the result grid's column 1
    std::function<QString(int column)> gridColumnValues; // the grid's SelectedItems(column)
    QString mapItems;        // the map's selected identifiers
};

class QueryDefinition
{
public:
    // Condition tree columns.
    static constexpr int ColLink = 0;
    static constexpr int ColField = 1;
    static constexpr int ColOperator = 2;
    static constexpr int ColValue = 3;
    static constexpr int ColHidden = 4;
    // The condition tree may hold this many rows; one more and no statement is built.
    static constexpr int kMaxConditionRows = 41;

    // The conditions live in the store given, shared with the window's tree grid, which
    // thus shows and edits the query itself; without one the definition makes its own.
    explicit QueryDefinition(FieldPaths& paths, std::shared_ptr<treegrid::TreeGridCore> conditions = nullptr);
    ~QueryDefinition();

    // The module the query is built on.
    QString QueryModule;
    // The window shows a module's base view: the stored text holds the columns alone.
    bool BaseMode = false;
    // The row (from 1) of the counted column, -1 when none.
    int CountedRow = -1;
    // 0 none, 1 ascending, 2 descending.
    int IDSortOrder = 0;
    int CountSortOrder = 0;
    // The field paths of the thumbnail and map views (the first ticked entry of their menus).
    QString PictureFieldPath;
    QString MapFieldPath;

    // The window ticks the fields of the column list in its field tree.
    std::function<void()> onClearChecked;
    std::function<void(const QString& nodeKey)> onColumnAdded;

    FieldPaths& Paths() { return m_paths; }

    // Column list: row r of the list is Columns()[r - 1].
    std::vector<ColumnRow>& Columns() { return m_columns; }
    const std::vector<ColumnRow>& Columns() const { return m_columns; }
    // The row (from 1) carrying the node number; 0 when none.
    int ColumnRowFromID(qint32 node) const;
    static QString NodeKey(qint32 node);
    // The first row (from 1) whose caption is the text, letter case ignored; 0 when none.
    int ColumnRowFromText(const QString& text) const;
    // The node key of the column whose caption is the text, letter case ignored; empty
    // when none.
    QString KeyFromCaption(const QString& caption) const;
    // Lists the field of a path as a column inserted at position (1 the first row; -1 and
    // positions past the end give the end). Its caption is the path's last element,
    // lengthened by " de " and the element above while another column has it. A field
    // already listed is not added again. Answers the field's row, 0 when the path names no
    // field; added tells whether the row is new.
    int AddColumn(const QString& path, int position, bool* added = nullptr);
    // Whether a column row may take the caption as its alias: one that is empty, holds a
    // bracket or is another row's caption (letter case ignored) cannot reach SQL as a name;
    // one that holds a line break, a Tab or another control character cannot be stored, the
    // stored text having one line per column and its items separated by Tabs.
    enum class AliasCheck { Accepted, Unchanged, NotUnique, NotAName, NotOneLine };
    AliasCheck CheckAlias(int row, const QString& caption) const;

    // Condition tree and values.
    treegrid::TreeGridCore& Conditions() { return *m_conditions; }
    const treegrid::TreeGridCore& Conditions() const { return *m_conditions; }
    std::shared_ptr<treegrid::TreeGridCore> ConditionStore() const { return m_conditions; }
    // Adds a condition row under parentKey (empty: top level) and stores its operator and
    // value (a null text for no value); answers the row's key.
    QString AddCondition(const QString& parentKey, const QString& link, const QString& fieldPath, const QString& op,
                         const QString& value);
    // Adds a row below parentKey (child) or after it (a sibling): the link word, the field
    // path and no value, the operator the field's editor gives it when the row is first
    // edited. Answers whether the row was added.
    bool InsertCondition(const QString& parentKey, bool child, const QString& key, const QString& link,
                         const QString& fieldPath);
    // The condition of a row; an empty one when the tree has no such row.
    Condition ConditionAt(const QString& key) const { return m_rows.value(key); }
    // The stored value of a row: the text, "NULL" for none, empty when nothing is stored.
    QString ConditionValue(const QString& key) const;
    void setConditionValue(const QString& key, const QString& value);
    // The row's link word, shown in its "Liaison" cell.
    void setConditionLink(const QString& key, const QString& link);
    // The row's field path, shown in its "Champ" cell.
    void setConditionField(const QString& key, const QString& path);
    // Takes the row and its sub-conditions out of the tree.
    void RemoveCondition(const QString& key);
    // Empties the tree.
    void ClearConditions();
    // The lines of the last condition part read that could not be read, each followed by
    // the lines nested under it, which were left out with it (indented by four blanks a
    // level).
    const QStringList& UnreadConditions() const { return m_unreadConditions; }

    // Editing one condition row through a field editor.
    // A key for a new condition row: the program's next sequence number and "-key".
    static QString NewConditionKey();
    // The field editor of the row made to describe it: the field the row names, its list
    // commands hidden, the row's value put in without a Change, the operator its
    // "Opérateur" cell shows. Null when the row names no field.
    std::shared_ptr<Cl_Edition> EditCondition(const QString& key);
    // Writes a field editor back into the row: its operator and value into the row's
    // condition, its operator label and formatted value into the cells that show them.
    void StoreCondition(const QString& key, Cl_Edition& field);
    // The copy of a row takes the source's condition, so that it shows, stores and runs
    // the same condition.
    void CopyConditionEntry(const QString& fromKey, const QString& toKey);
    // The stored text of a condition's value: "NULL" for none, a number in its SQL form
    // whatever the settings.
    static QString StoredText(const Variant& value);

    // Stored query text.
    QString TextSQLSelect() const;
    void setTextSQLSelect(const QString& lsChampsQuery);
    QString TextSQLWhere();
    void setTextSQLWhere(const QString& NewSQLWhere);
    QString TextSQLStatement();
    static QueryTextParts SplitQueryText(const QString& text);
    static QString separator();

    // SQL, rendered from the definition alone.
    // The whole statement: the count statement when a row is counted (the identifier's
    // sort then left out), else the columns, conditions and sorts.
    RenderedSql RenderStatement(const SqlContext& context) const;
    // The conditions below key (empty: the whole tree), without "WHERE".
    RenderedSql RenderWhere(const SqlContext& context, const QString& key = QString()) const;
    RenderedSql RenderCountStatement(const QString& nodeKey, const SqlContext& context) const;
    // The context of the program now: the codes of the localities the tree's region
    // conditions name, read from the open base's shared models, and the settings' decimal
    // separator.
    SqlContext CurrentContext() const;

    // The same, in the program's context: a refusal shows its message and gives an empty
    // text, and cleaned identifier lists are kept as the rows' values.
    QString SQLStatement();
    QString SQLSelectList() const;
    QString SQLFrom(bool conditionsOnly, const QString& joins) const;
    QString SQLWhere(const QString& key = QString());
    QString SQLLink(const QString& key) const;
    // The sorts of the column list (row > 0: that row's alone), after the identifier's
    // unless identifierSort is false.
    QString SQLOrderBy(int row, bool identifierSort = true) const;
    // As RenderCountStatement; a count statement built resets the identifier's sort.
    QString SQLCountStatement(const QString& nodeKey);
    static QString SQLConcatWHERE(const QString& sWhere1, const QString& sWhere2);
    // The identifiers of the records chosen in the current view.
    QString SelectedItems(const ViewSelection& view);

    // The result views' statements. The thumbnails' lists each record holding a picture
    // of PictureFieldPath ("ChpID", "Chp1"), sorted on the module's key, or on the field of
    // the module whose caption is sortCaption. The map's lists each row's locality of
    // MapFieldPath with its full name and coordinates ("Chp1" to "Chp4"). Empty without a
    // field path, or when the conditions are refused.
    QString PictureStatement(const QString& sortCaption, bool descending);
    QString MapStatement();
    // The captions the thumbnails can be sorted on: "ID " and the module, then the
    // module's fields that hold one sortable value.
    QStringList PictureSortCaptions() const;

    // Numbers of conditions are stored and put into SQL with "." as the decimal point
    // whatever the settings, so that a stored query runs the same under any settings; a
    // value stored with the settings' decimal separator or "," (as queries stored under
    // French settings hold) reads as the same number, never as its whole part.
    //
    // The SQL text of a number.
    static QString SqlNumber(double number);
    // The number a whole stored value holds; none when the text is not a number.
    static std::optional<double> StoredNumber(const QString& text);
    // The SQL text of the number a stored value starts with, what follows it left out;
    // 0 when it starts with none. decimalPoint: the settings' decimal separator.
    static QString ReadNumber(const QString& text, const QString& decimalPoint);
    // An identifier list cleaned to whole numbers joined by ",".
    static QString CleanIdList(const QString& text);

private:
    struct WherePart
    {
        QString text;
        QString firstKey; // the first row that gave a condition
    };
    WherePart where(const QString& key, const SqlContext& context, QHash<QString, QString>& cleaned) const;
    QString renderCondition(const QString& key, const SqlContext& context, QHash<QString, QString>& cleaned) const;
    bool tooManyConditions() const;
    // Why the conditions cannot make a statement; empty when they can.
    QString conditionsRefusal() const;
    // The text of accepted SQL, its cleaned lists kept; empty after the refusal message.
    QString accept(const RenderedSql& sql);
    // The conditions with the open base's codes; none when refused (after the message).
    std::optional<QString> acceptedWhere();
    // The field editor of a row's field; null when the row names no field.
    std::shared_ptr<Cl_Edition> conditionField(const QString& key) const;
    QString moduleId() const;
    QString joinLines(const QStringList& parts) const;

    FieldPaths& m_paths;
    std::vector<ColumnRow> m_columns;
    std::shared_ptr<treegrid::TreeGridCore> m_conditions;
    QHash<QString, Condition> m_rows;
    // The lines of the last condition part read that named no field of the tree, with
    // their sub-conditions; the next statement is refused once with them, so that no
    // condition goes unseen.
    QStringList m_unreadConditions;
};

} // namespace query
