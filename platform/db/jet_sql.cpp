/*
 * Translates one Jet SQL statement into SQLite text. Parser reads the tokens by recursive descent
 * and writes the SQLite text as it goes; each expression level returns a Fragment that records
 * whether it is a 1/0 truth or a plain column. Saved queries named in a FROM clause are translated
 * by nested Parsers that share one Context, which caches their text and caps how much they add.
 * UPDATE and INSERT also get a second text that skips rows whose values do not convert, using
 * jet_store and jet_fits. An UPDATE over joins becomes a JetUpdatePlan, which runJetUpdatePlan
 * later carries out on an open connection.
 */
#include "platform/db/internal/jet_sql.h"

#include <sqlite3.h>

#include <QHash>
#include <QSet>
#include <algorithm>
#include <vector>

#include "platform/db/error.h"
#include "platform/db/internal/engine.h"
#include "platform/db/internal/jet_tokens.h"
#include "platform/db/internal/sql_collation.h"
#include "platform/db/types.h"

namespace db::detail {

namespace {

using jet::Token;

// Used where the error must point at a position other than the current token, such as a function
// name or a SET item.
[[noreturn]] void raise(int number, const QString& message, const QString& source, int position)
{
    jet::raiseAt(number, message, source, position);
}

// ---------------------------------------------------------------------------------------------
// Output pieces

// Names go between backquotes, which SQLite never reads as a text.
QString backquoted(const QString& name)
{
    return quoteWith(name, u'`');
}

// A piece of translated expression. `boolean`: SQLite gives 1/0 where Jet gives -1/0, so the
// piece is negated where it is used as a value. `column`: a plain column reference, which carries
// its column's collation.
struct Fragment
{
    QString sql;
    // Set by And, Or, Not, comparisons, predicates and ISNULL, whose SQLite result is 1 or 0. Such
    // a fragment keeps its raw text where a condition is needed (WHERE, ON, IIF's test) and goes
    // through value where a Jet value is needed.
    bool boolean = false;
    // Set only by columnReference and kept through brackets. When either side of a comparison is a
    // column, SQLite applies that column's collation, so no collation is added.
    bool column = false;
};

// For example, the boolean "(`a` = `b`)" gives "(- (`a` = `b`))": -1 when true, 0 when false, and
// Null when Null.
QString value(const Fragment& fragment)
{
    return fragment.boolean ? QStringLiteral("(- %1)").arg(fragment.sql) : fragment.sql;
}

const QString textCollation = QStringLiteral(" COLLATE ") + QLatin1String(kTextCollation);

struct TableItem
{
    QString name;  // empty for a subquery
    QString alias; // empty when none
    // The name that other clauses qualify with: the alias when one is given, else the table name.
    // A saved query has an empty name and stores its own name as the alias.
    QString reference() const { return alias.isEmpty() ? name : alias; }
};

struct FromClause
{
    QString sql;
    std::vector<TableItem> tables;
    // Set by any join or comma. UPDATE then needs a plan, and DELETE refuses the statement.
    bool joined = false;
};

// Brackets, functions and unary operators open at once: far past what anyone writes, well short
// of what the stack holds, sanitizers included.
constexpr int kDeepestNesting = 100;
// The characters that saved queries may add to one statement: a chain of queries that name each
// other several times grows its text geometrically.
constexpr qsizetype kLongestExpansion = 1000000;

// What the parsers of one statement share, those of its saved queries included.
struct Context
{
    // Callbacks that may be empty. An empty savedQueries means no name is a saved query, and an
    // empty tableColumns means no column is known to convert.
    const JetSavedQueries& savedQueries;
    const JetTableColumns& tableColumns;
    // Keys are case-folded, so Q1 and q1 share one translation.
    QHash<QString, QString> expanded; // translated saved queries, by case-folded name
    // Grows by a query's full text at each use, cached or not, because the text is pasted in at
    // each use.
    qsizetype expansion = 0;          // characters added by saved queries so far
};

// Whether values written to the column are converted by jet_store.
bool converts(const JetColumn& column)
{
    // Numeric and Boolean columns always convert, and a text column converts only when it has a
    // positive size. Every other type is written as given.
    switch (column.type) {
    case dbBoolean: case dbByte: case dbInteger: case dbLong: case dbCurrency: case dbSingle: case dbDouble: return true;
    case dbText: return column.size > 0;
    default: return false;
    }
}

// The first column whose name matches, case aside, decides. A match that does not convert, a name
// not found, or an unknown table all give nullptr, and the value is then written as it is.
const JetColumn* convertedColumn(const std::optional<std::vector<JetColumn>>& columns, const QString& name)
{
    if (!columns)
        return nullptr;
    for (const JetColumn& column : *columns)
        if (column.name.compare(name, Qt::CaseInsensitive) == 0)
            return converts(column) ? &column : nullptr;
    return nullptr;
}

// For a column of size 50, this gives jet_store(?1, type, 50), with the column's type number in
// the middle and the value text passed in unchanged.
QString storeCall(const char* function, const JetColumn& column, const QString& sql)
{
    return QStringLiteral("%1(%2, %3, %4)").arg(QLatin1String(function), sql).arg(column.type).arg(column.size);
}

struct SetItem
{
    // Empty when the column was written without a table name.
    QString qualifier;
    QString column;
    Fragment value;
    int position = 0;
};

// Words that end an expression or a name list; they are names only in brackets or after a
// qualifier.
const QSet<QString>& reservedWords()
{
    // isPlainWord compares in upper case. Top is not in the set, so select treats it as a name
    // unless a number follows it.
    static const QSet<QString> words = {
        QStringLiteral("SELECT"), QStringLiteral("DISTINCT"), QStringLiteral("DISTINCTROW"),
        QStringLiteral("ALL"), QStringLiteral("FROM"), QStringLiteral("WHERE"), QStringLiteral("GROUP"),
        QStringLiteral("BY"), QStringLiteral("HAVING"), QStringLiteral("ORDER"), QStringLiteral("ASC"),
        QStringLiteral("DESC"), QStringLiteral("AS"), QStringLiteral("ON"), QStringLiteral("JOIN"),
        QStringLiteral("INNER"), QStringLiteral("LEFT"), QStringLiteral("RIGHT"), QStringLiteral("OUTER"),
        QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("NOT"), QStringLiteral("LIKE"),
        QStringLiteral("IS"), QStringLiteral("NULL"), QStringLiteral("IN"), QStringLiteral("BETWEEN"),
        QStringLiteral("TRUE"), QStringLiteral("FALSE"), QStringLiteral("SET"), QStringLiteral("VALUES"),
        QStringLiteral("INTO"), QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
        QStringLiteral("UNION"),
    };
    return words;
}

// Jet functions: the SQLite function that stands for each, or a form of its own.
struct FunctionForm
{
    const char* jetName;
    const char* sqliteName; // nullptr: written by the parser itself
    int arguments;
};

// Looked up by Jet name without regard to case, and each function takes exactly the count given.
// IIF and ISNULL have no SQLite name and are written by functionCall.
const FunctionForm functionForms[] = {
    {"IIF", nullptr, 3},           {"ISNULL", nullptr, 1},       {"VAL", "jet_val", 1},
    {"TRIM", "trim", 1},           {"TRIM$", "trim", 1},         {"LCASE", "jet_lcase", 1},
    {"UCASE", "jet_ucase", 1},     {"STRCONV", "jet_strconv", 2}, {"COUNT", "count", 1},
    {"FIRST", "jet_first", 1},     {"MIN", "min", 1},
};

// ---------------------------------------------------------------------------------------------
// Parser: reads the tokens and writes the SQLite text as it goes.

class Parser
{
public:
    // Tokenizes at once, so a tokenizer error comes out of the constructor. The source is held by
    // reference and must outlive the parser. Nesting starts at the caller's count, so a saved
    // query read inside brackets shares their limit.
    Parser(const QString& source, Context& context, int depth, int nesting)
        : m_source(source), m_tokens(jet::tokenize(source)), m_context(context), m_depth(depth), m_nesting(nesting)
    {
    }

    JetTranslation statement();

private:
    // Tokens
    const Token& peek(int ahead = 0) const
    {
        // Clamped to the last token, so any look past the end sees that token.
        const size_t at = std::min(m_pos + size_t(ahead), m_tokens.size() - 1);
        return m_tokens[at];
    }
    // Moves on even past the end while returning the last token, so m_pos may exceed the token
    // count; peek still clamps.
    const Token& next() { return m_tokens[std::min(m_pos++, m_tokens.size() - 1)]; }
    bool isWord(const char* word, int ahead = 0) const
    {
        const Token& token = peek(ahead);
        return token.kind == Token::Word && token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char* symbol, int ahead = 0) const
    {
        const Token& token = peek(ahead);
        return token.kind == Token::Symbol && token.text == QLatin1String(symbol);
    }
    bool acceptWord(const char* word)
    {
        if (!isWord(word))
            return false;
        ++m_pos;
        return true;
    }
    bool acceptSymbol(const char* symbol)
    {
        if (!isSymbol(symbol))
            return false;
        ++m_pos;
        return true;
    }
    void expectWord(const char* word, int number)
    {
        if (!acceptWord(word))
            fail(number, QStringLiteral("%1 attendu").arg(QLatin1String(word)));
    }
    void expectSymbol(const char* symbol, int number)
    {
        if (!acceptSymbol(symbol))
            fail(number, QStringLiteral("« %1 » attendu").arg(QLatin1String(symbol)));
    }
    bool isPlainWord(int ahead = 0) const
    {
        const Token& token = peek(ahead);
        return token.kind == Token::Word && !reservedWords().contains(token.text.toUpper());
    }
    // A bracketed name, or a word that is not reserved: "From" ends a name list, while "[From]" is
    // a name.
    bool isNamePart(int ahead = 0) const { return peek(ahead).kind == Token::Name || isPlainWord(ahead); }

    [[noreturn]] void fail(int number, const QString& detail) const;
    // Held while the parser reads inside a bracket, a function or a unary operator.
    class Nesting
    {
    public:
        explicit Nesting(Parser& parser) : m_parser(parser)
        {
            if (m_parser.m_nesting >= kDeepestNesting)
                m_parser.fail(errSyntax, QStringLiteral("expression trop imbriquée"));
            ++m_parser.m_nesting;
        }
        ~Nesting() { --m_parser.m_nesting; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser& m_parser;
    };
    std::optional<std::vector<JetColumn>> columnsOf(const QString& table) const
    {
        return m_context.tableColumns ? m_context.tableColumns(table) : std::nullopt;
    }
    QString namePart(int number);
    QString namePartAfterDot(int number);

    // Statements
    QString select();
    QString selectList();
    QString selectItem();
    QString orderTerms(bool withDirection);
    JetTranslation update();
    JetTranslation insert();
    JetTranslation deleteStatement();
    FromClause from(int number);
    FromClause joinChain(int number);
    FromClause tablePrimary(bool leftmost, int number);
    std::optional<QString> savedQuery(const QString& name, int position);
    std::vector<SetItem> setItems();
    void updateOverJoin(JetTranslation& result, const FromClause& target, const std::vector<SetItem>& items,
                        const QString& where);

    // Expressions
    Fragment expression() { return orExpression(); }
    Fragment orExpression();
    Fragment andExpression();
    Fragment notExpression();
    Fragment comparison();
    Fragment predicate(const Fragment& left, bool negated);
    Fragment concatenation();
    Fragment additive();
    Fragment multiplicative();
    Fragment unary();
    Fragment primary();
    Fragment columnReference();
    Fragment functionCall();
    QString inList();

    const QString& m_source;
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
    // Unnamed calculated items are named Expr1000, Expr1001 and so on. Each Parser, a saved
    // query's included, counts from this start.
    int m_nextExpressionName = 1000;
    Context& m_context;
    // savedQuery compares this with a limit: a chain of saved queries deeper than that, including
    // a query that names itself, is a circular reference.
    int m_depth; // saved queries read on the way to this text
    int m_nesting; // brackets, functions and unary operators open around the current token
};

// The message comes from the number, with an unknown number taking the syntax message, and the
// detail follows a colon when there is one. The position is that of the current token.
void Parser::fail(int number, const QString& detail) const
{
    static const QHash<int, QString> messages = {
        {errSyntax, QStringLiteral("Erreur de syntaxe (opérateur absent) dans l'expression")},
        {errUndefinedFunction, QStringLiteral("Fonction non définie dans l'expression")},
        {errInvalidStatement, QStringLiteral("Instruction SQL non valide ; 'DELETE', 'INSERT', 'SELECT' ou 'UPDATE' attendu")},
        {errSyntaxInFrom, QStringLiteral("Erreur de syntaxe dans la clause FROM")},
        {errSyntaxInInsert, QStringLiteral("Erreur de syntaxe dans l'instruction INSERT INTO")},
        {errSyntaxInSelect, QStringLiteral("L'instruction SELECT contient un mot réservé ou un nom d'argument mal orthographié ou absent, ou la ponctuation est incorrecte")},
        {errTextAfterStatement, QStringLiteral("Caractères trouvés après la fin de l'instruction SQL")},
        {errSyntaxInUpdate, QStringLiteral("Erreur de syntaxe dans l'instruction UPDATE")},
        {errValueCountMismatch, QStringLiteral("Le nombre de valeurs de la requête et de champs de destination diffère")},
    };
    const QString message = messages.value(number, messages.value(errSyntax));
    raise(number, detail.isEmpty() ? message : QStringLiteral("%1 : %2").arg(message, detail), m_source,
          peek().position);
}

QString Parser::namePart(int number)
{
    if (!isNamePart())
        fail(number, QStringLiteral("nom attendu"));
    return next().text;
}

// After a qualifier every word is a name: RVTableDefs.Index, RVTableDefs.Table.
QString Parser::namePartAfterDot(int number)
{
    // Reserved words pass here, but a number or a symbol does not.
    const Token& token = peek();
    if (token.kind != Token::Name && token.kind != Token::Word)
        fail(number, QStringLiteral("nom attendu après « . »"));
    return next().text;
}

// The first word picks the statement. One trailing semicolon is allowed, and anything after it is
// an error. A SELECT writes no rows, so its skipping text is the same as its plain text.
JetTranslation Parser::statement()
{
    JetTranslation result;
    if (isWord("SELECT")) {
        result.kind = JetStatementKind::Select;
        result.sql = select();
        result.sqlSkippingFailures = result.sql;
    } else if (isWord("UPDATE")) {
        result = update();
    } else if (isWord("INSERT")) {
        result = insert();
    } else if (isWord("DELETE")) {
        result = deleteStatement();
    } else {
        fail(errInvalidStatement, QString());
    }
    acceptSymbol(";");
    if (peek().kind != Token::End)
        fail(errTextAfterStatement, QString());
    return result;
}

// ---------------------------------------------------------------------------------------------
// SELECT

QString Parser::select()
{
    expectWord("SELECT", errSyntaxInSelect);
    QString sql = QStringLiteral("SELECT ");
    // DISTINCTROW and ALL are read and dropped; only DISTINCT reaches SQLite.
    if (acceptWord("DISTINCT"))
        sql += QStringLiteral("DISTINCT ");
    else if (!acceptWord("DISTINCTROW"))
        acceptWord("ALL");
    // TOP n: the first n rows, so that the engine keeps only those while it sorts. Ties at
    // the n-th row are not added. A column named Top stays a column.
    QString limit;
    // TOP counts only when a number follows it, and that number must be a whole unsigned value:
    // "TOP 2.5" fails at 2.5. The LIMIT is kept aside and appended after ORDER BY, where SQLite
    // expects it, so TOP 5 with ORDER BY x ends in "ORDER BY x LIMIT 5".
    if (isWord("TOP") && peek(1).kind == Token::Number) {
        next();
        bool whole = false;
        const uint rows = peek().text.toUInt(&whole);
        if (!whole)
            fail(errSyntaxInSelect, peek().text);
        next();
        limit = QStringLiteral(" LIMIT ") + QString::number(rows);
    }
    sql += selectList();
    // Each clause is optional and must come in this order. A clause out of order is left over, and
    // statement rejects it.
    if (acceptWord("FROM"))
        sql += QStringLiteral(" FROM ") + from(errSyntaxInFrom).sql;
    if (acceptWord("WHERE"))
        sql += QStringLiteral(" WHERE ") + expression().sql;
    if (acceptWord("GROUP")) {
        expectWord("BY", errSyntaxInSelect);
        sql += QStringLiteral(" GROUP BY ") + orderTerms(false);
    }
    if (acceptWord("HAVING"))
        sql += QStringLiteral(" HAVING ") + expression().sql;
    if (acceptWord("ORDER")) {
        expectWord("BY", errSyntaxInSelect);
        sql += QStringLiteral(" ORDER BY ") + orderTerms(true);
    }
    return sql + limit;
}

QString Parser::selectList()
{
    QStringList items;
    do {
        items << selectItem();
    } while (acceptSymbol(","));
    return items.join(QStringLiteral(", "));
}

QString Parser::selectItem()
{
    // Three forms are read: "*", "t.*", or an expression. A calculated item without AS gets an
    // Expr name, while a plain column keeps its own, so "SELECT a, a+1" gives "`a`, (`a` + 1) AS
    // `Expr1000`".
    if (acceptSymbol("*"))
        return QStringLiteral("*");
    if (isNamePart() && isSymbol(".", 1) && isSymbol("*", 2)) {
        const QString table = namePart(errSyntaxInSelect);
        m_pos += 2;
        return backquoted(table) + QStringLiteral(".*");
    }
    const Fragment item = expression();
    QString sql = value(item);
    // namePartAfterDot reads the alias, so a reserved word may follow AS.
    if (acceptWord("AS"))
        sql += QStringLiteral(" AS ") + backquoted(namePartAfterDot(errSyntaxInSelect));
    else if (!item.column)
        sql += QStringLiteral(" AS ") + backquoted(QStringLiteral("Expr%1").arg(m_nextExpressionName++));
    return sql;
}

// GROUP BY and ORDER BY terms: a calculated term sorts and groups texts without regard to case.
QString Parser::orderTerms(bool withDirection)
{
    // GROUP BY passes false and takes no direction. For example, ORDER BY a & b DESC gives
    // "jet_concat(`a`, `b`) COLLATE ... DESC", while ORDER BY a keeps the column's own collation.
    QStringList terms;
    do {
        const Fragment term = expression();
        QString sql = value(term);
        if (!term.column)
            sql += textCollation;
        if (withDirection) {
            if (acceptWord("DESC"))
                sql += QStringLiteral(" DESC");
            else if (acceptWord("ASC"))
                sql += QStringLiteral(" ASC");
        }
        terms << sql;
    } while (acceptSymbol(","));
    return terms.join(QStringLiteral(", "));
}

// ---------------------------------------------------------------------------------------------
// FROM and joins

FromClause Parser::from(int number)
{
    // Chains separated by commas become SQLite comma joins, and the clause counts as joined.
    FromClause clause = joinChain(number);
    while (acceptSymbol(",")) {
        const FromClause more = joinChain(number);
        clause.sql += QStringLiteral(", ") + more.sql;
        clause.tables.insert(clause.tables.end(), more.tables.begin(), more.tables.end());
        clause.joined = true;
    }
    return clause;
}

// Each INNER, LEFT [OUTER] or RIGHT [OUTER] JOIN is appended flat, left to right, with its ON
// condition written raw as a condition. The first other word ends the chain.
FromClause Parser::joinChain(int number)
{
    FromClause chain = tablePrimary(true, number);
    for (;;) {
        QString kind;
        if (acceptWord("INNER")) {
            kind = QStringLiteral("INNER JOIN");
        } else if (acceptWord("LEFT")) {
            acceptWord("OUTER");
            kind = QStringLiteral("LEFT JOIN");
        } else if (acceptWord("RIGHT")) {
            acceptWord("OUTER");
            kind = QStringLiteral("RIGHT JOIN");
        } else {
            return chain;
        }
        expectWord("JOIN", number);
        const FromClause right = tablePrimary(false, number);
        expectWord("ON", number);
        const Fragment condition = expression();
        chain.sql += QStringLiteral(" %1 %2 ON %3").arg(kind, right.sql, condition.sql);
        chain.tables.insert(chain.tables.end(), right.tables.begin(), right.tables.end());
        chain.joined = true;
    }
}

// A table, a saved query, a subquery or a join chain in brackets. A chain that opens the FROM
// clause or the left side of a join is written without its brackets: joins nest on the left in
// Jet's texts, and the flat SQLite form means the same.
FromClause Parser::tablePrimary(bool leftmost, int number)
{
    // For example, "(a INNER JOIN b ON x) INNER JOIN c ON y" gives the flat chain, while a
    // bracketed chain on the right of a join keeps its brackets.
    FromClause item;
    if (acceptSymbol("(")) {
        const Nesting nesting(*this);
        if (!isWord("SELECT")) {
            item = joinChain(number);
            if (!leftmost)
                item.sql = u'(' + item.sql + u')';
            expectSymbol(")", number);
            return item;
        }
        // A subquery is recorded with an empty name, which UPDATE and DELETE refuse as a target.
        item.sql = u'(' + select() + u')';
        item.tables.push_back({QString(), QString()});
        expectSymbol(")", number);
    } else {
        const int position = peek().position;
        const QString name = namePart(number);
        // A saved query is looked for before a table, so a saved query hides a table of the same
        // name.
        if (const std::optional<QString> saved = savedQuery(name, position)) {
            // A saved query stands as its SELECT, under its own name unless an alias follows.
            item.sql = u'(' + *saved + u')';
            item.tables.push_back({QString(), name});
        } else {
            item.sql = backquoted(name);
            item.tables.push_back({name, QString()});
        }
    }
    // An alias may follow with or without AS. A reserved word such as WHERE or INNER does not
    // count as an alias.
    if (acceptWord("AS") || isNamePart())
        item.tables.back().alias = namePart(number);
    if (!item.tables.back().alias.isEmpty())
        item.sql += QStringLiteral(" AS ") + backquoted(item.tables.back().alias);
    return item;
}

// The translated SELECT of the saved query of that name, or nothing when the name is none.
std::optional<QString> Parser::savedQuery(const QString& name, int position)
{
    // The depth limit is checked only before a query's first translation; a cached query is reused
    // without counting depth.
    constexpr int deepest = 16; // further than any real chain of queries: a query that uses itself
    if (!m_context.savedQueries)
        return std::nullopt;
    const std::optional<QString> text = m_context.savedQueries(name);
    if (!text)
        return std::nullopt;
    // Each saved query is read once per statement, however often the queries name it.
    const QString key = name.toCaseFolded();
    auto found = m_context.expanded.constFind(key);
    if (found == m_context.expanded.constEnd()) {
        if (m_depth >= deepest)
            raise(errCircularReference, QStringLiteral("Référence circulaire causée par la requête « %1 »").arg(name), m_source, position);
        // The nested parser shares the context, so its own saved queries join the same cache and
        // the same total. It also starts at this parser's nesting.
        const JetTranslation translation = Parser(*text, m_context, m_depth + 1, m_nesting).statement();
        if (translation.kind != JetStatementKind::Select)
            raise(errSyntaxInFrom, QStringLiteral("La requête « %1 » n'est pas une requête SELECT").arg(name), m_source, position);
        found = m_context.expanded.insert(key, translation.sql);
    }
    // For example, a query of 600000 characters named twice in one statement adds 1200000 and
    // exceeds the limit, even though it is translated only once.
    m_context.expansion += found->size();
    if (m_context.expansion > kLongestExpansion)
        raise(errQueryTooComplex, QStringLiteral("Requête trop complexe : les requêtes enregistrées que « %1 » cite donnent une "
                                                 "instruction trop longue").arg(name), m_source, position);
    return *found;
}

// ---------------------------------------------------------------------------------------------
// UPDATE, INSERT, DELETE

std::vector<SetItem> Parser::setItems()
{
    // Reads at least one item. A qualifier is kept for update to check, and reserved words may
    // follow the dot.
    std::vector<SetItem> items;
    do {
        SetItem item;
        item.position = peek().position;
        item.column = namePart(errSyntaxInUpdate);
        if (acceptSymbol(".")) {
            item.qualifier = item.column;
            item.column = namePartAfterDot(errSyntaxInUpdate);
        }
        expectSymbol("=", errSyntaxInUpdate);
        item.value = expression();
        items.push_back(item);
    } while (acceptSymbol(","));
    return items;
}

JetTranslation Parser::update()
{
    expectWord("UPDATE", errSyntaxInUpdate);
    const FromClause target = joinChain(errSyntaxInUpdate);
    expectWord("SET", errSyntaxInUpdate);
    const std::vector<SetItem> items = setItems();
    QString where;
    if (acceptWord("WHERE"))
        where = expression().sql;

    JetTranslation result;
    result.kind = JetStatementKind::Update;
    // A joined target needs a plan, because SQLite cannot update through joins.
    if (target.joined) {
        updateOverJoin(result, target, items, where);
        return result;
    }
    const TableItem& table = target.tables.front();
    if (table.name.isEmpty())
        fail(errSyntaxInUpdate, QStringLiteral("une sous-requête ne peut pas être mise à jour"));
    QStringList assignments;
    QStringList fitting; // when failures are skipped, the rows whose new values do not convert are left as they are
    const std::optional<std::vector<JetColumn>> columns = columnsOf(table.name);
    for (const SetItem& item : items) {
        // A qualifier must match the target's alias or name, case aside: in "UPDATE t AS x SET y.a
        // = 1", y is unknown.
        if (!item.qualifier.isEmpty() && item.qualifier.compare(table.reference(), Qt::CaseInsensitive) != 0)
            raise(errSyntaxInUpdate, QStringLiteral("Erreur de syntaxe dans l'instruction UPDATE : table « %1 » inconnue").arg(item.qualifier),
                  m_source, item.position);
        QString written = value(item.value);
        // For a column that converts, "SET n = n + 1" writes jet_store((`n` + 1), type, size), and
        // jet_fits of the same value joins the skipping text's filter.
        if (const JetColumn* column = convertedColumn(columns, item.column)) {
            fitting << storeCall("jet_fits", *column, written);
            written = storeCall("jet_store", *column, written);
        }
        assignments << QStringLiteral("%1 = %2").arg(backquoted(item.column), written);
    }
    const QString body = QStringLiteral("%1 SET %2").arg(target.sql, assignments.join(QStringLiteral(", ")));
    result.sql = QStringLiteral("UPDATE ") + body + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
    // With WHERE w and one converting column, the skipping text ends "WHERE (w) AND
    // jet_fits(...)". With no WHERE, the jet_fits calls filter alone, and with neither there is no
    // WHERE at all.
    if (!where.isEmpty() && !fitting.isEmpty())
        fitting.prepend(u'(' + where + u')');
    else if (!where.isEmpty())
        fitting << where;
    // OR IGNORE also skips rows that a constraint would refuse, instead of stopping the statement.
    result.sqlSkippingFailures = QStringLiteral("UPDATE OR IGNORE ") + body
        + (fitting.isEmpty() ? QString() : QStringLiteral(" WHERE ") + fitting.join(QStringLiteral(" AND ")));
    result.targetTable = table.name;
    return result;
}

// SQLite has no UPDATE over joins: the plan reads each target row with its new values through
// the joins, then writes the rows one by one. A target on the left of a LEFT JOIN keeps its rows
// without a match, which get the values computed from Nulls, as in Jet.
void Parser::updateOverJoin(JetTranslation& result, const FromClause& target, const std::vector<SetItem>& items,
                            const QString& where)
{
    // Every SET item must name the same table, and an unqualified item stands for the first table
    // of the chain. The target is the last named table whose reference matches, so it is never a
    // subquery or a saved query.
    QString reference;
    for (const SetItem& item : items) {
        const QString qualifier = item.qualifier.isEmpty() ? target.tables.front().reference() : item.qualifier;
        if (reference.isEmpty())
            reference = qualifier;
        else if (qualifier.compare(reference, Qt::CaseInsensitive) != 0)
            raise(errSyntaxInUpdate, QStringLiteral("Erreur de syntaxe dans l'instruction UPDATE : une seule table peut être mise à jour"),
                  m_source, item.position);
    }
    const TableItem* written = nullptr;
    for (const TableItem& table : target.tables) {
        if (!table.name.isEmpty() && table.reference().compare(reference, Qt::CaseInsensitive) == 0)
            written = &table;
    }
    if (!written)
        raise(errSyntaxInUpdate, QStringLiteral("Erreur de syntaxe dans l'instruction UPDATE : table « %1 » inconnue").arg(reference),
              m_source, items.front().position);

    JetUpdatePlan plan;
    plan.table = written->name;
    // Column 0 of each row read is the target's rowid, followed by one value per SET item in
    // order. The per-row UPDATE binds value i to ?i and the rowid to ?n+1, where n is the item
    // count.
    QStringList values{backquoted(written->reference()) + QStringLiteral(".rowid")};
    QStringList assignments;
    QStringList named{values.front() + QStringLiteral(" AS `_ombrel_rid`")};
    QStringList assignmentsFrom;
    const std::optional<std::vector<JetColumn>> columns = columnsOf(plan.table);
    for (const SetItem& item : items) {
        plan.columns << item.column;
        values << value(item.value);
        // Numbering is one-based: the first item gets ?1 and `_ombrel_v1`.
        const QString number = QString::number(assignments.size() + 1);
        named << values.back() + QStringLiteral(" AS `_ombrel_v") + number + u'`';
        QString written = u'?' + number;
        QString writtenFrom = QStringLiteral("`_ombrel_rows`.`_ombrel_v") + number + u'`';
        if (const JetColumn* column = convertedColumn(columns, item.column)) {
            written = storeCall("jet_store", *column, written);
            writtenFrom = storeCall("jet_store", *column, writtenFrom);
        }
        assignments << QStringLiteral("%1 = %2").arg(backquoted(item.column), written);
        assignmentsFrom << QStringLiteral("%1 = %2").arg(backquoted(item.column), writtenFrom);
    }
    const QString filter = where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where;
    // targetsSql reads only the rowids, with the same joins and filter, so eachTargetOnce can test
    // for repeats without reading the values.
    plan.selectSql = QStringLiteral("SELECT %1 FROM %2").arg(values.join(QStringLiteral(", ")), target.sql) + filter;
    plan.targetsSql = QStringLiteral("SELECT %1 FROM %2").arg(values.front(), target.sql) + filter;
    // For example, "UPDATE t INNER JOIN u ON t.k = u.k SET t.a = u.b" gives the per-row text
    // "UPDATE `t` SET `a` = ?1 WHERE rowid = ?2".
    plan.updateSql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                         .arg(backquoted(plan.table), assignments.join(QStringLiteral(", ")),
                              QString::number(items.size() + 1));
    // This one-statement form joins the same SELECT back to the table by rowid. A row that the
    // join gives twice would be written only once, with one of its values, which is why
    // runJetUpdatePlan checks for repeats first.
    plan.updateFromSql = QStringLiteral("UPDATE %1 SET %2 FROM (SELECT %3 FROM %4%5) AS `_ombrel_rows` "
                                        "WHERE %1.rowid = `_ombrel_rows`.`_ombrel_rid`")
                             .arg(backquoted(plan.table), assignmentsFrom.join(QStringLiteral(", ")),
                                  named.join(QStringLiteral(", ")), target.sql, filter);
    result.targetTable = plan.table;
    result.plan = plan;
}

// The table name is bare, and a qualified column keeps only the part after the dot. With VALUES
// and a column list, the two counts must agree. Without a list, the table's columns, when known,
// stand for it in order.
JetTranslation Parser::insert()
{
    expectWord("INSERT", errSyntaxInInsert);
    expectWord("INTO", errSyntaxInInsert);
    JetTranslation result;
    result.kind = JetStatementKind::Insert;
    JetInsert& parts = result.insert;
    parts.table = namePart(errSyntaxInInsert);
    if (acceptSymbol("(")) {
        do {
            QString column = namePart(errSyntaxInInsert);
            if (acceptSymbol("."))
                column = namePartAfterDot(errSyntaxInInsert);
            parts.columns << column;
        } while (acceptSymbol(","));
        expectSymbol(")", errSyntaxInInsert);
    }
    if (acceptWord("VALUES")) {
        expectSymbol("(", errSyntaxInInsert);
        do {
            parts.values << value(expression());
        } while (acceptSymbol(","));
        if (!parts.columns.isEmpty() && parts.columns.size() != parts.values.size())
            fail(errValueCountMismatch, QString());
        expectSymbol(")", errSyntaxInInsert);
    } else if (isWord("SELECT")) {
        parts.selectSql = select();
    } else {
        fail(errSyntaxInInsert, QStringLiteral("VALUES ou SELECT attendu"));
    }
    // Targets run parallel to the columns so that jetInsertSql can find each value's column by
    // position. They stay empty when the table's columns are unknown, and every value is then
    // written as given.
    if (const std::optional<std::vector<JetColumn>> columns = columnsOf(parts.table)) {
        if (parts.columns.isEmpty()) {
            for (const JetColumn& column : *columns)
                parts.columns << column.name;
        }
        for (const QString& name : parts.columns) {
            const JetColumn* column = convertedColumn(columns, name);
            parts.targets.push_back(column ? *column : JetColumn{name, 0, 0});
        }
    }
    result.targetTable = parts.table;
    result.sql = jetInsertSql(parts, false);
    result.sqlSkippingFailures = jetInsertSql(parts, true);
    return result;
}

JetTranslation Parser::deleteStatement()
{
    expectWord("DELETE", errSyntax);
    // Accepts "DELETE FROM t", "DELETE * FROM t" and "DELETE t.* FROM t".
    if (!acceptSymbol("*") && isNamePart() && isSymbol(".", 1) && isSymbol("*", 2))
        m_pos += 3; // DELETE t.* FROM t
    expectWord("FROM", errSyntax);
    const FromClause target = joinChain(errSyntax);
    // Only a single named table can be the target: a join, a subquery or a saved query is refused.
    if (target.joined || target.tables.front().name.isEmpty())
        fail(errCannotDeleteFromTables, QStringLiteral("Impossible de supprimer dans les tables spécifiées"));
    JetTranslation result;
    result.kind = JetStatementKind::Delete;
    result.targetTable = target.tables.front().name;
    result.sql = QStringLiteral("DELETE FROM ") + target.sql;
    if (acceptWord("WHERE"))
        result.sql += QStringLiteral(" WHERE ") + expression().sql;
    result.sqlSkippingFailures = result.sql;
    return result;
}

// ---------------------------------------------------------------------------------------------
// Expressions, from the loosest operator to the tightest

Fragment Parser::orExpression()
{
    // The operands go in raw, so comparisons inside And and Or stay 1/0 conditions, and the whole
    // result is again a boolean fragment.
    Fragment left = andExpression();
    while (acceptWord("OR")) {
        const Fragment right = andExpression();
        left = {QStringLiteral("(%1 OR %2)").arg(left.sql, right.sql), true, false};
    }
    return left;
}

Fragment Parser::andExpression()
{
    Fragment left = notExpression();
    while (acceptWord("AND")) {
        const Fragment right = notExpression();
        left = {QStringLiteral("(%1 AND %2)").arg(left.sql, right.sql), true, false};
    }
    return left;
}

Fragment Parser::notExpression()
{
    if (acceptWord("NOT")) {
        const Nesting nesting(*this);
        // Not nests by recursion and so counts toward the nesting limit: "Not Not a" gives (NOT
        // (NOT `a`)).
        return {QStringLiteral("(NOT %1)").arg(notExpression().sql), true, false};
    }
    return comparison();
}

// Comparisons chain from the left. In "a = b = True", value turns the first result, a boolean,
// into -1/0 before it meets True, so the test reads as Jet compares.
Fragment Parser::comparison()
{
    Fragment left = concatenation();
    for (;;) {
        const Token& token = peek();
        if (jet::isComparison(token)) {
            const QString op = next().text;
            const Fragment right = concatenation();
            // Two calculated sides compare their texts without regard to case, as columns do.
            const QString collation = (left.column || right.column) ? QString() : textCollation;
            left = {QStringLiteral("(%1%2 %3 %4)").arg(value(left), collation, op, value(right)), true, false};
        } else if (acceptWord("IS")) {
            const bool negated = acceptWord("NOT");
            expectWord("NULL", errSyntax);
            left = {QStringLiteral("(%1 IS %2NULL)").arg(value(left), negated ? QStringLiteral("NOT ") : QString()),
                    true, false};
        } else if (isWord("NOT") && (isWord("LIKE", 1) || isWord("IN", 1) || isWord("BETWEEN", 1))) {
            ++m_pos;
            left = predicate(left, true);
        } else if (isWord("LIKE") || isWord("IN") || isWord("BETWEEN")) {
            left = predicate(left, false);
        } else {
            return left;
        }
    }
}

// LIKE, IN and BETWEEN after their left side (and NOT, when `negated`).
Fragment Parser::predicate(const Fragment& left, bool negated)
{
    // LIKE becomes a jet_like call, with NOT before the call when negated. IN and BETWEEN keep the
    // SQLite operators and add the text collation when the left side is calculated, as a
    // comparison does.
    const QString notWord = negated ? QStringLiteral("NOT ") : QString();
    const QString collation = left.column ? QString() : textCollation;
    if (acceptWord("LIKE")) {
        const Fragment pattern = concatenation();
        return {QStringLiteral("(%1jet_like(%2, %3))").arg(notWord, value(left), value(pattern)), true, false};
    }
    if (acceptWord("IN"))
        return {QStringLiteral("(%1%2 %3IN (%4))").arg(value(left), collation, notWord, inList()), true, false};
    expectWord("BETWEEN", errSyntax);
    const Fragment low = concatenation();
    expectWord("AND", errSyntax);
    const Fragment high = concatenation();
    return {QStringLiteral("(%1%2 %3BETWEEN %4 AND %5)").arg(value(left), collation, notWord, value(low), value(high)),
            true, false};
}

// The list is either a subquery or at least one expression, each written through value, and its
// brackets count as nesting.
QString Parser::inList()
{
    expectSymbol("(", errSyntax);
    const Nesting nesting(*this);
    QString list;
    if (isWord("SELECT")) {
        list = select();
    } else {
        QStringList items;
        do {
            items << value(expression());
        } while (acceptSymbol(","));
        list = items.join(QStringLiteral(", "));
    }
    expectSymbol(")", errSyntax);
    return list;
}

// a & b & c: one call, so that the result is Null only when every operand is.
Fragment Parser::concatenation()
{
    // For example, "a & b & c" gives jet_concat(`a`, `b`, `c`) rather than nested calls; a lone
    // operand passes through unchanged.
    const Fragment first = additive();
    if (!isSymbol("&"))
        return first;
    QStringList operands{value(first)};
    while (acceptSymbol("&"))
        operands << value(additive());
    return {QStringLiteral("jet_concat(%1)").arg(operands.join(QStringLiteral(", "))), false, false};
}

Fragment Parser::additive()
{
    Fragment left = multiplicative();
    while (isSymbol("+") || isSymbol("-")) {
        const QString op = next().text;
        const Fragment right = multiplicative();
        left = {QStringLiteral("(%1 %2 %3)").arg(value(left), op, value(right)), false, false};
    }
    return left;
}

Fragment Parser::multiplicative()
{
    Fragment left = unary();
    while (isSymbol("*") || isSymbol("/")) {
        // For example, "7 / 2" gives (CAST(7 AS REAL) / 2), which is 3.5, where SQLite alone would
        // give 3.
        const bool division = next().text == QLatin1String("/");
        const Fragment right = unary();
        // Jet divides as reals whatever the operands.
        left = {division ? QStringLiteral("(CAST(%1 AS REAL) / %2)").arg(value(left), value(right))
                         : QStringLiteral("(%1 * %2)").arg(value(left), value(right)),
                false, false};
    }
    return left;
}

Fragment Parser::unary()
{
    // A plus sign is read and dropped, so its operand keeps its column and boolean marks; a minus
    // negates the operand's value.
    if (isSymbol("-") || isSymbol("+")) {
        const bool minus = next().text == QLatin1String("-");
        const Nesting nesting(*this);
        const Fragment operand = unary();
        return minus ? Fragment{QStringLiteral("(- %1)").arg(value(operand)), false, false} : operand;
    }
    return primary();
}

Fragment Parser::primary()
{
    const Token& token = peek();
    switch (token.kind) {
    case Token::Number:
        return {next().text, false, false};
    case Token::Text:
        return {quoteText(next().text), false, false};
    case Token::Name:
        return columnReference();
    case Token::Word:
        if (acceptWord("TRUE"))
            return {QStringLiteral("-1"), false, false};
        if (acceptWord("FALSE"))
            return {QStringLiteral("0"), false, false};
        if (acceptWord("NULL"))
            return {QStringLiteral("NULL"), false, false};
        // A word followed by a bracket is a function call, checked against functionForms. Any
        // other non-reserved word is a column.
        if (isSymbol("(", 1))
            return functionCall();
        if (isPlainWord())
            return columnReference();
        break;
    case Token::Symbol:
        // A bracket holds either a subquery or an expression. A bare column stays unbracketed and
        // keeps its column mark; anything else is bracketed again and keeps its boolean mark.
        if (acceptSymbol("(")) {
            const Nesting nesting(*this);
            Fragment inner;
            if (isWord("SELECT"))
                inner = {select(), false, false};
            else
                inner = expression();
            expectSymbol(")", errSyntax);
            if (!inner.column)
                inner.sql = u'(' + inner.sql + u')';
            return inner;
        }
        break;
    case Token::End:
        break;
    }
    fail(errSyntax, QString());
}

Fragment Parser::columnReference()
{
    // "t.a" gives `t`.`a`, and the column mark tells comparisons that SQLite will apply that
    // column's collation.
    QString sql = backquoted(namePart(errSyntax));
    if (acceptSymbol("."))
        sql += u'.' + backquoted(namePartAfterDot(errSyntax));
    return {sql, false, true};
}

Fragment Parser::functionCall()
{
    // Unknown names fail at the name's position, COUNT(*) is the only call that allows a star, and
    // the argument count must match exactly. IIF's test goes in raw as a CASE condition and its
    // branches go through value. ISNULL gives a boolean, and every other function becomes a call
    // to its SQLite function.
    const int position = peek().position;
    const QString name = next().text;
    const FunctionForm* form = nullptr;
    for (const FunctionForm& candidate : functionForms) {
        if (name.compare(QLatin1String(candidate.jetName), Qt::CaseInsensitive) == 0)
            form = &candidate;
    }
    if (!form)
        raise(errUndefinedFunction, QStringLiteral("Fonction « %1 » non définie dans l'expression").arg(name), m_source, position);
    expectSymbol("(", errSyntax);
    const Nesting nesting(*this);
    std::vector<Fragment> arguments;
    if (qstrcmp(form->sqliteName, "count") == 0 && acceptSymbol("*")) {
        arguments.push_back({QStringLiteral("*"), false, false});
    } else if (!isSymbol(")")) {
        do {
            arguments.push_back(expression());
        } while (acceptSymbol(","));
    }
    if (int(arguments.size()) != form->arguments)
        raise(errSyntax,
              QStringLiteral("Nombre d'arguments incorrect pour la fonction « %1 » dans l'expression").arg(name), m_source,
              position);
    expectSymbol(")", errSyntax);
    const QString upper = name.toUpper();
    if (upper == QLatin1String("IIF")) {
        return {QStringLiteral("(CASE WHEN %1 THEN %2 ELSE %3 END)")
                    .arg(arguments[0].sql, value(arguments[1]), value(arguments[2])),
                false, false};
    }
    if (upper == QLatin1String("ISNULL"))
        return {QStringLiteral("(%1 IS NULL)").arg(value(arguments[0])), true, false};
    QStringList values;
    for (const Fragment& argument : arguments)
        values << value(argument);
    return {QStringLiteral("%1(%2)").arg(QLatin1String(form->sqliteName), values.join(QStringLiteral(", "))), false,
            false};
}

// ---------------------------------------------------------------------------------------------
// Running an UPDATE plan

[[noreturn]] void raiseEngineError(sqlite3* handle)
{
    throw sqliteError(handle, sqlite3_extended_errcode(handle));
}

// Finalizes its statement when the scope ends, including when an error is thrown on the way out.
class PreparedStatement
{
public:
    PreparedStatement(sqlite3* handle, const QString& sql)
    {
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(handle, utf8.constData(), int(utf8.size()), &m_statement, nullptr) != SQLITE_OK)
            raiseEngineError(handle);
    }
    ~PreparedStatement() { sqlite3_finalize(m_statement); }
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;
    sqlite3_stmt* get() const { return m_statement; }

private:
    sqlite3_stmt* m_statement = nullptr;
};

// The rows that the plan's SELECT gave, each value kept as SQLite gave it.
class RowBuffer
{
public:
    // Each value is duplicated because a column's value belongs to the statement and changes at
    // the next step; the copies are freed here.
    ~RowBuffer()
    {
        for (sqlite3_value* value : m_values)
            sqlite3_value_free(value);
    }
    void read(sqlite3* handle, sqlite3_stmt* statement)
    {
        m_width = sqlite3_column_count(statement);
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            for (int column = 0; column < m_width; ++column)
                m_values.push_back(sqlite3_value_dup(sqlite3_column_value(statement, column)));
        }
        if (rc != SQLITE_DONE)
            raiseEngineError(handle);
    }
    size_t rows() const { return m_width ? m_values.size() / size_t(m_width) : 0; }
    sqlite3_value* at(size_t row, int column) const { return m_values[row * size_t(m_width) + size_t(column)]; }
    int width() const { return m_width; }

private:
    std::vector<sqlite3_value*> m_values;
    int m_width = 0;
};

void execute(sqlite3* handle, const char* sql)
{
    if (sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        raiseEngineError(handle);
}

} // namespace

// Each call gets a fresh Context, so the saved-query cache and the expansion total cover one
// statement only.
JetTranslation translateJetSql(const QString& jetSql, const JetSavedQueries& savedQueries, const JetTableColumns& tableColumns)
{
    Context context{savedQueries, tableColumns, {}, 0};
    return Parser(jetSql, context, 0, 0).statement();
}

// Without a SELECT, the result is a plain VALUES list. When failures are skipped and a column
// converts, it becomes a SELECT filtered by jet_fits, which writes no row when a value does not
// fit: VALUES (5) into a converting column n gives "INSERT OR IGNORE INTO `t` (`n`) SELECT
// jet_store(5, type, size) WHERE jet_fits(5, type, size)".
QString jetInsertSql(const JetInsert& insert, bool skipFailures)
{
    QStringList columns;
    for (const QString& column : insert.columns)
        columns << backquoted(column);
    QString sql = QStringLiteral("INSERT %1INTO %2").arg(skipFailures ? QStringLiteral("OR IGNORE ") : QString(),
                                                         backquoted(insert.table));
    if (!columns.isEmpty())
        sql += QStringLiteral(" (%1)").arg(columns.join(QStringLiteral(", ")));
    // There is no target when the position has none (an unknown table, or more values than
    // columns) or when its column does not convert.
    auto target = [&](qsizetype i) -> const JetColumn* {
        return size_t(i) < insert.targets.size() && converts(insert.targets[size_t(i)]) ? &insert.targets[size_t(i)] : nullptr;
    };
    // Each value written to a column that converts goes through jet_store; when failures are
    // skipped, a row with a value that does not convert is not written.
    QStringList fitting;
    auto written = [&](qsizetype i, const QString& value) {
        const JetColumn* column = target(i);
        if (!column)
            return value;
        fitting << storeCall("jet_fits", *column, value);
        return storeCall("jet_store", *column, value);
    };
    if (insert.selectSql.isEmpty()) {
        QStringList values;
        for (qsizetype i = 0; i < insert.values.size(); ++i)
            values << written(i, insert.values.at(i));
        if (skipFailures && !fitting.isEmpty())
            return sql + QStringLiteral(" SELECT %1 WHERE %2").arg(values.join(QStringLiteral(", ")), fitting.join(QStringLiteral(" AND ")));
        return sql + QStringLiteral(" VALUES (%1)").arg(values.join(QStringLiteral(", ")));
    }
    // With a SELECT and no converting column, the SELECT's rows go in as they are.
    bool anyConverted = false;
    for (qsizetype i = 0; i < insert.columns.size(); ++i)
        anyConverted = anyConverted || target(i);
    if (!anyConverted)
        return sql + u' ' + insert.selectSql;
    // The SELECT's rows under names of their own, so that each value can be converted.
    QStringList names;
    QStringList values;
    for (qsizetype i = 0; i < insert.columns.size(); ++i) {
        names << backquoted(QStringLiteral("c%1").arg(i + 1));
        values << written(i, names.back());
    }
    // Otherwise the SELECT is named `_ombrel_rows`, with columns c1, c2 and so on, so that each
    // value can be wrapped: "WITH `_ombrel_rows` (`c1`) AS (SELECT ...) INSERT INTO `t` (`n`)
    // SELECT jet_store(`c1`, type, size) FROM `_ombrel_rows`".
    sql = QStringLiteral("WITH `_ombrel_rows` (%1) AS (%2) ").arg(names.join(QStringLiteral(", ")), insert.selectSql) + sql
        + QStringLiteral(" SELECT %1 FROM `_ombrel_rows`").arg(values.join(QStringLiteral(", ")));
    if (skipFailures && !fitting.isEmpty())
        sql += QStringLiteral(" WHERE ") + fitting.join(QStringLiteral(" AND "));
    return sql;
}

// Whether the plan's SELECT gives each target row at most once; only the rowids are read.
bool eachTargetOnce(sqlite3* handle, const JetUpdatePlan& plan)
{
    // Null rowids, which come from unmatched rows of an outer join, are not targets. Sorting puts
    // repeats side by side: 4, 2, 4 becomes 2, 4, 4, and the repeat is found.
    std::vector<sqlite3_int64> targets;
    {
        PreparedStatement select(handle, plan.targetsSql);
        int rc;
        while ((rc = sqlite3_step(select.get())) == SQLITE_ROW)
            if (sqlite3_column_type(select.get(), 0) != SQLITE_NULL)
                targets.push_back(sqlite3_column_int64(select.get(), 0));
        if (rc != SQLITE_DONE)
            raiseEngineError(handle);
    }
    std::sort(targets.begin(), targets.end());
    return std::adjacent_find(targets.begin(), targets.end()) == targets.end();
}

int runJetUpdatePlan(sqlite3* handle, const JetUpdatePlan& plan, bool failOnError)
{
    // A statement per row inside a savepoint costs the engine, at each row, a walk over all that
    // the savepoint has kept so far: the time grows with the square of the rows. When it is not
    // needed, one statement writes them all, still all or nothing, and no row is copied first.
    // It is needed to skip the rows that fail, and to write a target row that the join gives
    // several times in the order read.
    if (failOnError && eachTargetOnce(handle, plan)) {
        // A single UPDATE ... FROM writes every row, and a failure stops that one statement.
        // sqlite3_changes then gives the number of rows written.
        PreparedStatement update(handle, plan.updateFromSql);
        if (sqlite3_step(update.get()) != SQLITE_DONE)
            raiseEngineError(handle);
        return sqlite3_changes(handle);
    }
    // Every row is read and the SELECT finalized before the first write, so the writes cannot
    // change what the joins give.
    RowBuffer rows;
    {
        PreparedStatement select(handle, plan.selectSql);
        rows.read(handle, select.get());
    }
    const int width = rows.width();
    PreparedStatement update(handle, plan.updateSql);
    execute(handle, "SAVEPOINT jet_update_plan");
    int written = 0;
    for (size_t row = 0; row < rows.rows(); ++row) {
        if (sqlite3_value_type(rows.at(row, 0)) == SQLITE_NULL)
            continue; // no target row on this side of an outer join
        // Columns 1 to width-1 bind to ?1 to ?(width-1), and the rowid binds to ?width. Because
        // width is the item count plus one, this matches updateSql's "WHERE rowid = ?(n+1)".
        for (int column = 1; column < width; ++column)
            sqlite3_bind_value(update.get(), column, rows.at(row, column));
        sqlite3_bind_value(update.get(), width, rows.at(row, 0));
        const int rc = sqlite3_step(update.get());
        if (rc == SQLITE_DONE) {
            // sqlite3_changes counts the rows of this step only.
            written += sqlite3_changes(handle);
        } else if (failOnError) {
            // The error is taken before the reset and rollback, which could replace the
            // connection's error state. The rollback then undoes every row written so far, so the
            // plan is all or nothing.
            const Error error = sqliteError(handle, sqlite3_extended_errcode(handle));
            sqlite3_reset(update.get());
            sqlite3_exec(handle, "ROLLBACK TO jet_update_plan; RELEASE jet_update_plan", nullptr, nullptr, nullptr);
            throw error;
        }
        // Resets before the next bind. Without failOnError, a failed row is simply skipped and the
        // loop goes on.
        sqlite3_reset(update.get());
    }
    // RELEASE keeps the rows written; inside an outer transaction, they still wait for that
    // transaction's commit.
    execute(handle, "RELEASE jet_update_plan");
    return written;
}

} // namespace db::detail
