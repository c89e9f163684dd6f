/*
 * Reads a Jet validation rule such as "> 0 And < 100" into a tree of immutable nodes, then tests
 * one field value against it. RuleParser walks the tokens by recursive descent, with one method
 * per precedence level. It builds nodes through make, so every tree stays within a fixed depth,
 * and brackets, Not and signs also count toward a nesting limit. Each condition has an implicit
 * left side: the field value, normalised to Null, a double or a text, is passed down through
 * evaluate, and each node answers True, False or Null. allows lets Null through, and
 * checkValidationRule keeps parsed rules in a process-wide cache behind a mutex.
 */
#include "platform/db/internal/jet_rule.h"

#include <QHash>
#include <algorithm>
#include <QLocale>
#include <QMutex>
#include <optional>
#include <vector>

#include "platform/db/collation.h"
#include "platform/db/error.h"
#include "platform/db/internal/jet_text.h"
#include "platform/db/internal/jet_tokens.h"

namespace db::detail {

using Truth = std::optional<bool>; // nullopt: Null

// Condition kinds (Compare, Like, IsNull, Between, In) test the field value, which is never a
// child. Compare and Like hold only their right side, Between its low and high bounds, and In its
// items. Or, And and Arithmetic have two children, Not and Negate one, and Concat one per operand.
struct JetValidationRule::Node
{
    enum Kind { Or, And, Not, Compare, Like, IsNull, Between, In, Literal, Negate, Arithmetic, Concat };
    Kind kind = Literal;
    QString op;            // Compare and Arithmetic
    bool negated = false;  // Like, IsNull, Between, In
    QVariant value;        // Literal
    std::vector<std::shared_ptr<const Node>> children;
    std::shared_ptr<const jet::LikePattern> pattern; // Like with a constant pattern
    // Kept so that make can refuse a tree that is too deep before anything recurses over it: a
    // literal is 1, "1+2" is 2, and "1+2+3" is 3 because the chain nests on the left.
    int depth = 1; // of the tree from this node: evaluating and freeing it recurse that deep
};

namespace {

using Node = JetValidationRule::Node;
using NodePointer = std::shared_ptr<const Node>;

NodePointer makeNode(Node::Kind kind, std::vector<NodePointer> children = {}, const QString& op = QString(),
                     bool negated = false)
{
    auto node = std::make_shared<Node>();
    node->kind = kind;
    node->children = std::move(children);
    node->op = op;
    node->negated = negated;
    for (const NodePointer& child : node->children)
        node->depth = std::max(node->depth, child->depth + 1);
    return node;
}

NodePointer literal(const QVariant& value)
{
    auto node = std::make_shared<Node>();
    node->kind = Node::Literal;
    node->value = value;
    return node;
}

// ---------------------------------------------------------------------------------------------
// Reading

class RuleParser
{
public:
    // m_rule is held by reference and used only for messages, so the rule must outlive the parser,
    // as it does inside parse. peek never goes past the last token, so reading beyond the end
    // keeps returning that token.
    RuleParser(const QString& rule, std::vector<jet::Token> tokens) : m_rule(rule), m_tokens(std::move(tokens)) {}

    // The whole rule must be one Or chain. A token left over, as the 2 in "> 1 2", is a syntax
    // error at that token.
    NodePointer run()
    {
        NodePointer root = orCondition();
        if (peek().kind != jet::Token::End)
            fail(QStringLiteral("texte inattendu"));
        return root;
    }

private:
    const jet::Token& peek(int ahead = 0) const
    {
        return m_tokens[std::min(m_pos + size_t(ahead), m_tokens.size() - 1)];
    }
    bool isWord(const char* word, int ahead = 0) const
    {
        const jet::Token& token = peek(ahead);
        return token.kind == jet::Token::Word && token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char* symbol) const
    {
        return peek().kind == jet::Token::Symbol && peek().text == QLatin1String(symbol);
    }
    bool acceptWord(const char* word)
    {
        const bool found = isWord(word);
        m_pos += found ? 1 : 0;
        return found;
    }
    bool acceptSymbol(const char* symbol)
    {
        const bool found = isSymbol(symbol);
        m_pos += found ? 1 : 0;
        return found;
    }
    // A tree deeper than this is no rule anyone writes: "1+1+...+1" or "Not Not ... Not".
    static constexpr int kDeepestTree = 1000;
    // Brackets and unary operators open at once, each of which the parser reads by recursing.
    static constexpr int kDeepestNesting = 100;

    // Held while the parser reads inside a bracket, a Not or a sign.
    class Nesting
    {
    public:
        // The limit is checked before counting, so a failed construction leaves the counter
        // unchanged. The destructor closes the level on every way out, thrown errors included.
        explicit Nesting(RuleParser& parser) : m_parser(parser)
        {
            if (m_parser.m_nesting >= kDeepestNesting)
                m_parser.fail(QStringLiteral("expression trop imbriquée"));
            ++m_parser.m_nesting;
        }
        ~Nesting() { --m_parser.m_nesting; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        RuleParser& m_parser;
    };

    // Depth is checked here rather than in Nesting because a flat chain such as "1+1+...+1" is
    // read by a loop, not by recursion. Such a chain still builds a tree as deep as its length,
    // and evaluate and the node destructors recurse through that tree.
    NodePointer make(Node::Kind kind, std::vector<NodePointer> children = {}, const QString& op = QString(),
                     bool negated = false) const
    {
        NodePointer node = makeNode(kind, std::move(children), op, negated);
        if (node->depth > kDeepestTree)
            fail(QStringLiteral("expression trop imbriquée"));
        return node;
    }

    // Reports at the current token's position. For a bad LIKE pattern, predicate first moves that
    // position back to the pattern's start.
    [[noreturn]] void fail(const QString& detail) const
    {
        jet::raiseAt(errSyntax, QStringLiteral("La règle de validation « %1 » est incorrecte : %2").arg(m_rule, detail),
                     m_rule, peek().position);
    }
    void expectWord(const char* word)
    {
        if (!acceptWord(word))
            fail(QStringLiteral("%1 attendu").arg(QLatin1String(word)));
    }
    void expectSymbol(const char* symbol)
    {
        if (!acceptSymbol(symbol))
            fail(QStringLiteral("« %1 » attendu").arg(QLatin1String(symbol)));
    }

    NodePointer orCondition();
    NodePointer andCondition();
    NodePointer notCondition();
    NodePointer condition();
    NodePointer predicate(bool negated);
    NodePointer operand();
    NodePointer additive();
    NodePointer multiplicative();
    NodePointer unary();
    NodePointer primary();

    const QString& m_rule;
    std::vector<jet::Token> m_tokens;
    size_t m_pos = 0;
    int m_nesting = 0;
};

NodePointer RuleParser::orCondition()
{
    NodePointer left = andCondition();
    while (acceptWord("OR"))
        left = make(Node::Or, {left, andCondition()});
    return left;
}

NodePointer RuleParser::andCondition()
{
    NodePointer left = notCondition();
    while (acceptWord("AND"))
        left = make(Node::And, {left, notCondition()});
    return left;
}

NodePointer RuleParser::notCondition()
{
    // A Not directly before Like, In or Between negates that predicate, as in "Not In (1, 2)". Any
    // other Not wraps the following condition in a Not node.
    if (isWord("NOT") && (isWord("LIKE", 1) || isWord("IN", 1) || isWord("BETWEEN", 1))) {
        ++m_pos;
        return predicate(true);
    }
    if (acceptWord("NOT")) {
        const Nesting nesting(*this);
        return make(Node::Not, {notCondition()});
    }
    return condition();
}

NodePointer RuleParser::condition()
{
    if (acceptSymbol("(")) {
        const Nesting nesting(*this);
        NodePointer inner = orCondition();
        expectSymbol(")");
        return inner;
    }
    const jet::Token& token = peek();
    // A leading comparison compares the field value with what follows: ">= 10" gives Compare(">=",
    // 10).
    if (jet::isComparison(token)) {
        const QString op = token.text;
        ++m_pos;
        return make(Node::Compare, {operand()}, op);
    }
    if (acceptWord("IS")) {
        const bool negated = acceptWord("NOT");
        expectWord("NULL");
        return make(Node::IsNull, {}, QString(), negated);
    }
    if (isWord("LIKE") || isWord("IN") || isWord("BETWEEN"))
        return predicate(false);
    // A value alone stands for "=" and the value.
    return make(Node::Compare, {operand()}, QStringLiteral("="));
}

NodePointer RuleParser::predicate(bool negated)
{
    // Like is built by hand rather than through make, with its depth set from the pattern. A
    // constant, non-Null pattern is compiled once here, so a bad one fails while the rule is read;
    // a computed pattern is compiled at each evaluation.
    if (acceptWord("LIKE")) {
        auto node = std::make_shared<Node>();
        node->kind = Node::Like;
        node->negated = negated;
        const size_t patternStart = m_pos;
        node->children = {operand()};
        const Node& pattern = *node->children.front();
        node->depth = pattern.depth + 1;
        if (pattern.kind == Node::Literal && pattern.value.isValid()) {
            try {
                node->pattern = std::make_shared<jet::LikePattern>(jet::LikePattern::compile(pattern.value.toString()));
            } catch (const Error& error) {
                m_pos = patternStart;
                fail(error.description());
            }
        }
        return node;
    }
    // operand never consumes And, so the And read here is the one that closes the range, as in
    // "Between 1 And 5".
    if (acceptWord("BETWEEN")) {
        NodePointer low = operand();
        expectWord("AND");
        return make(Node::Between, {low, operand()}, QString(), negated);
    }
    expectWord("IN");
    expectSymbol("(");
    std::vector<NodePointer> items;
    do {
        items.push_back(operand());
    } while (acceptSymbol(","));
    expectSymbol(")");
    return make(Node::In, std::move(items), QString(), negated);
}

// & binds more loosely than + and -. Every part of "a & b & c" goes into one Concat node, so Null
// can be judged over all the parts together.
NodePointer RuleParser::operand()
{
    NodePointer first = additive();
    if (!isSymbol("&"))
        return first;
    std::vector<NodePointer> parts{first};
    while (acceptSymbol("&"))
        parts.push_back(additive());
    return make(Node::Concat, std::move(parts));
}

NodePointer RuleParser::additive()
{
    NodePointer left = multiplicative();
    // Operators of one level group from the left: "10-2-3" reads as (10-2)-3, which is 5.
    while (isSymbol("+") || isSymbol("-")) {
        const QString op = peek().text;
        ++m_pos;
        left = make(Node::Arithmetic, {left, multiplicative()}, op);
    }
    return left;
}

NodePointer RuleParser::multiplicative()
{
    NodePointer left = unary();
    while (isSymbol("*") || isSymbol("/")) {
        const QString op = peek().text;
        ++m_pos;
        left = make(Node::Arithmetic, {left, unary()}, op);
    }
    return left;
}

NodePointer RuleParser::unary()
{
    // A minus makes a Negate node, and a plus is dropped so only its operand is kept. Both signs
    // count as nesting because each one recurses.
    if (acceptSymbol("-")) {
        const Nesting nesting(*this);
        return make(Node::Negate, {unary()});
    }
    if (acceptSymbol("+")) {
        const Nesting nesting(*this);
        return unary();
    }
    return primary();
}

NodePointer RuleParser::primary()
{
    const jet::Token& token = peek();
    // Numbers are read in the C locale, so the decimal separator is a point whatever the system
    // locale, and every number becomes a double.
    if (token.kind == jet::Token::Number) {
        const double number = QLocale::c().toDouble(token.text);
        ++m_pos;
        return literal(number);
    }
    if (token.kind == jet::Token::Text) {
        const QString text = token.text;
        ++m_pos;
        return literal(text);
    }
    // True and False become -1 and 0, the same numbers that normalised gives Boolean fields, so "=
    // True" matches a true field.
    if (acceptWord("TRUE"))
        return literal(-1.0);
    if (acceptWord("FALSE"))
        return literal(0.0);
    if (acceptWord("NULL"))
        return literal(QVariant());
    if (acceptSymbol("(")) {
        const Nesting nesting(*this);
        NodePointer inner = operand();
        expectSymbol(")");
        return inner;
    }
    // A rule is tested against one value only, so field names and function calls are refused
    // rather than read.
    if (token.kind == jet::Token::Name || token.kind == jet::Token::Word)
        fail(QStringLiteral("une règle ne peut citer ni champ ni fonction"));
    fail(QStringLiteral("valeur attendue"));
}

// ---------------------------------------------------------------------------------------------
// Evaluating

bool isNumber(const QVariant& value)
{
    // Only Double counts as a number, because literals and normalised values carry every number as
    // a double and every other value as text or Null.
    return value.typeId() == QMetaType::Double;
}

// The field's value in the rule's terms: Null, a number (Booleans as -1/0) or a text.
QVariant normalised(const QVariant& value)
{
    // For example, the Int 7 becomes 7.0, true becomes -1.0, and an invalid or null QVariant
    // becomes Null. Any other type, such as a date, becomes its toString text.
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? -1.0 : 0.0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Float:
    case QMetaType::Double:
        return value.toDouble();
    default:
        return value.toString();
    }
}

QString asText(const QVariant& value)
{
    return isNumber(value) ? jet::numberText(value.toDouble()) : value.toString();
}

std::optional<double> asNumber(const QVariant& value)
{
    if (isNumber(value))
        return value.toDouble();
    bool ok = false;
    // The text is trimmed and read in the C locale: " 12.5 " gives 12.5, while "abc" gives
    // nothing.
    const double number = QLocale::c().toDouble(value.toString().trimmed(), &ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

// Both non-Null. Numbers by value when one side is a number and the other reads as one; texts
// without regard to case otherwise.
int compareValues(const QVariant& a, const QVariant& b)
{
    // When either side is a number and both sides read as numbers, they compare by value, so 10
    // against "9" gives 1. Otherwise both sides are compared as texts, with a number written out
    // through jet::numberText.
    if (isNumber(a) || isNumber(b)) {
        const std::optional<double> x = asNumber(a);
        const std::optional<double> y = asNumber(b);
        if (x && y)
            return *x < *y ? -1 : (*x > *y ? 1 : 0);
    }
    return compareText(asText(a), asText(b));
}

// Null on either side gives Null, so "= Null" is never True and only Is Null tests for Null. Any
// operator other than the five tested here reads as >=.
Truth compare(const QVariant& a, const QString& op, const QVariant& b)
{
    if (!a.isValid() || !b.isValid())
        return std::nullopt;
    const int order = compareValues(a, b);
    if (op == QLatin1String("="))
        return order == 0;
    if (op == QLatin1String("<>"))
        return order != 0;
    if (op == QLatin1String("<"))
        return order < 0;
    if (op == QLatin1String(">"))
        return order > 0;
    if (op == QLatin1String("<="))
        return order <= 0;
    return order >= 0;
}

Truth negate(Truth truth, bool negated)
{
    return (truth && negated) ? Truth(!*truth) : truth;
}

// Three-valued And: a False side decides False even beside Null. So (Null, False) is False, while
// (Null, True) is Null.
Truth both(Truth a, Truth b)
{
    if ((a && !*a) || (b && !*b))
        return false;
    if (!a || !b)
        return std::nullopt;
    return true;
}

// Three-valued Or: a True side decides True even beside Null, while (Null, False) stays Null.
Truth either(Truth a, Truth b)
{
    if ((a && *a) || (b && *b))
        return true;
    if (!a || !b)
        return std::nullopt;
    return false;
}

QVariant operandValue(const Node& node);

// Null on either side gives Null. A text that does not read as a number counts as 0, so "a" + 1
// gives 1. Division by zero gives Null rather than an infinity.
QVariant arithmetic(const Node& node)
{
    const QVariant left = operandValue(*node.children[0]);
    const QVariant right = operandValue(*node.children[1]);
    if (!left.isValid() || !right.isValid())
        return QVariant();
    const double x = asNumber(left).value_or(0);
    const double y = asNumber(right).value_or(0);
    if (node.op == QLatin1String("+"))
        return x + y;
    if (node.op == QLatin1String("-"))
        return x - y;
    if (node.op == QLatin1String("*"))
        return x * y;
    return y == 0 ? QVariant() : QVariant(x / y);
}

QVariant operandValue(const Node& node)
{
    switch (node.kind) {
    case Node::Literal:
        return node.value;
    case Node::Negate: {
        const QVariant inner = operandValue(*node.children[0]);
        return inner.isValid() ? QVariant(-asNumber(inner).value_or(0)) : QVariant();
    }
    case Node::Arithmetic:
        return arithmetic(node);
    // Null parts add nothing, and the result is Null only when every part is Null: Null & "a"
    // gives "a", and Null & Null gives Null.
    case Node::Concat: {
        QString text;
        bool allNull = true;
        for (const NodePointer& part : node.children) {
            const QVariant value = operandValue(*part);
            allNull = allNull && !value.isValid();
            text += value.isValid() ? asText(value) : QString();
        }
        return allNull ? QVariant() : QVariant(text);
    }
    default:
        return QVariant();
    }
}

Truth evaluate(const Node& node, const QVariant& value);

// A computed pattern, such as one built with &, is compiled at each evaluation. A bad one throws
// db::Error, which allows catches and treats as a refusal.
Truth evaluateLike(const Node& node, const QVariant& value)
{
    const QVariant pattern = operandValue(*node.children[0]);
    if (!value.isValid() || !pattern.isValid())
        return std::nullopt;
    const bool match = node.pattern ? node.pattern->matches(asText(value))
                                    : jet::LikePattern::compile(asText(pattern)).matches(asText(value));
    return negate(match, node.negated);
}

// Starts from False and Ors in one equality per item, so a match wins over Null items. 1 In (1,
// Null) is True, 3 In (1, Null) is Null, and 3 In (1, 2) is False.
Truth evaluateIn(const Node& node, const QVariant& value)
{
    Truth found = false;
    for (const NodePointer& item : node.children)
        found = either(found, compare(value, QStringLiteral("="), operandValue(*item)));
    return negate(found, node.negated);
}

Truth evaluate(const Node& node, const QVariant& value)
{
    switch (node.kind) {
    case Node::Or:
        return either(evaluate(*node.children[0], value), evaluate(*node.children[1], value));
    case Node::And:
        return both(evaluate(*node.children[0], value), evaluate(*node.children[1], value));
    case Node::Not:
        return negate(evaluate(*node.children[0], value), true);
    case Node::Compare:
        return compare(value, node.op, operandValue(*node.children[0]));
    case Node::Like:
        return evaluateLike(node, value);
    case Node::IsNull:
        return negate(!value.isValid(), node.negated);
    case Node::Between: {
        // Both ends are inclusive and compared as "=" compares, so "b" Between "A" And "C" holds
        // because texts compare without regard to case.
        const Truth inside = both(compare(value, QStringLiteral(">="), operandValue(*node.children[0])),
                                  compare(value, QStringLiteral("<="), operandValue(*node.children[1])));
        return negate(inside, node.negated);
    }
    case Node::In:
        return evaluateIn(node, value);
    default:
        return std::nullopt;
    }
}

} // namespace

// Tokenizer errors are raised again as syntax errors that name the whole rule, keeping the source
// the tokenizer reported. Parser errors come out of run already in that form.
JetValidationRule JetValidationRule::parse(const QString& rule)
{
    std::vector<jet::Token> tokens;
    try {
        tokens = jet::tokenize(rule);
    } catch (const Error& error) {
        throw Error(errSyntax,
                    QStringLiteral("La règle de validation « %1 » est incorrecte : %2").arg(rule, error.description()),
                    error.source());
    }
    JetValidationRule parsed;
    parsed.m_text = rule;
    parsed.m_root = RuleParser(rule, std::move(tokens)).run();
    return parsed;
}

// A rule that cannot decide lets the value through: with "> 5", a Null field gives Null and so is
// allowed. A rule without a root allows everything.
bool JetValidationRule::allows(const QVariant& value) const
{
    if (!m_root)
        return true;
    try {
        return evaluate(*m_root, normalised(value)).value_or(true);
    } catch (const Error&) {
        return false; // a pattern built from the operands that is not a pattern
    }
}

void validateValidationRule(const QString& rule)
{
    if (!rule.trimmed().isEmpty())
        JetValidationRule::parse(rule);
}

// Rules are cached by their exact text, spacing and case included, and are never evicted. The lock
// is held while a rule is parsed, so callers wait on each other then. A rule that fails to parse
// throws out of the block, the locker unlocks, and nothing is cached. The local copy lets allows
// run outside the lock.
bool checkValidationRule(const QString& rule, const QVariant& value)
{
    if (rule.trimmed().isEmpty())
        return true;
    static QMutex mutex;
    static QHash<QString, JetValidationRule> rules;
    JetValidationRule parsed;
    {
        QMutexLocker lock(&mutex);
        const auto found = rules.constFind(rule);
        if (found != rules.constEnd()) {
            parsed = *found;
        } else {
            parsed = JetValidationRule::parse(rule);
            rules.insert(rule, parsed);
        }
    }
    return parsed.allows(value);
}

} // namespace db::detail
