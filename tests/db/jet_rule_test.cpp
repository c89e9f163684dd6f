// Validation rules typed by users: read once, checked against values, refused with a readable
// description when they cannot be read.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QVariant>

#include "platform/db/error.h"
#include "platform/db/internal/jet_functions.h"
#include "platform/db/internal/jet_rule.h"

namespace {

// Checks validation rules written as Jet text against single values, through the rule reader's
// entry points. checkValidationRule reads and checks in one call, JetValidationRule::parse reads
// once and then allows checks a value, and validateValidationRule only reads. Each case pairs a
// rule and a value with whether the value may be stored, and both ways of checking must agree on
// each case. Rules that cannot be read raise a db::Error naming the rule and the place where
// reading stopped.
struct RuleCase
{
    // The rule text as a user types it, without the field it applies to.
    const char* rule;
    // A default QVariant stands for Null.
    QVariant value;
    bool allowed;
};

const QVariant null;

// Null passes a rule whose result is Null, such as >0, Like or In, but fails Is Not Null And >0.
// Text compares ignoring case but not accents: ="été" passes ÉTÉ, ="ete" refuses été, and Été
// sorts before m. A bare value such as "Oui" means equality, the text "3" compares as a number,
// and >=2*3+1 works out to 7, so 6.9 fails.
TEST(JetRule, ValuesPassOrFailAsInJet)
{
    const RuleCase cases[] = {
        {">0", 5, true},
        {">0", 0, false},
        {">0", -1.5, false},
        {">0", null, true}, // a rule that gives Null lets the value pass
        {">0", QStringLiteral("3"), true},
        {"<=100", 100, true},
        {"<=100", 100.5, false},
        {"<=100", qlonglong(101), false},
        {"Like \"A*\"", QStringLiteral("abricot"), true},
        {"Like \"A*\"", QStringLiteral("Banane"), false},
        {"Like \"A*\"", null, true},
        {"like 'é*'", QStringLiteral("Étang"), true},
        {"Like \"[A-C]#\"", QStringLiteral("b5"), true},
        {"Like \"[A-C]#\"", QStringLiteral("d5"), false},
        {"Like \"*\" & \"x\"", QStringLiteral("abX"), true},
        {"Not Like \"X*\"", QStringLiteral("xylo"), false},
        {"Not Like \"X*\"", QStringLiteral("abc"), true},
        {"Is Null Or >0", null, true},
        {"Is Null Or >0", 0, false},
        {"Is Null Or >0", 3, true},
        {"Is Not Null And >0", null, false},
        {"Is Not Null", QStringLiteral(""), true},
        {"Between 1 And 10", 1, true},
        {"Between 1 And 10", 10, true},
        {"Between 1 And 10", 5.5, true},
        {"Between 1 And 10", 0, false},
        {"Between 1 And 10", 11, false},
        {"Not Between 1 And 10", 11, true},
        {"In (\"a\",\"b\")", QStringLiteral("A"), true},
        {"In (\"a\",\"b\")", QStringLiteral("c"), false},
        {"In (\"a\",\"b\")", null, true},
        {"Not In (\"a\",\"b\")", QStringLiteral("c"), true},
        {"Not In (\"a\",\"b\")", QStringLiteral("b"), false},
        {">0 And <100", 50, true},
        {">0 And <100", 100, false},
        {"Not (>0 Or <-10)", 5, false},
        {"Not (>0 Or <-10)", -5, true},
        {"Not (>0 Or <-10)", -20, false},
        {"\"Oui\" Or \"Non\"", QStringLiteral("oui"), true},
        {"\"Oui\" Or \"Non\"", QStringLiteral("peut-être"), false},
        {"<>\"\"", QStringLiteral(""), false},
        {"<>\"\"", QStringLiteral("a"), true},
        {"=True", true, true},
        {"=True", false, false},
        {"= False", false, true},
        {">\"m\"", QStringLiteral("Été"), false},
        {">\"m\"", QStringLiteral("Zèbre"), true},
        {"=\"été\"", QStringLiteral("ÉTÉ"), true},
        {"=\"ete\"", QStringLiteral("été"), false},
        {">= 1E3", 1000, true},
        {">=2*3+1", 7, true},
        {">=2*3+1", 6.9, false},
        {"<>\"l'herbier \"\"A\"\"\"", QStringLiteral("l'herbier \"a\""), false},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " with " + c.value.toString().toStdString());
        // Both entry points must give the same answer for each case.
        EXPECT_EQ(db::detail::checkValidationRule(QString::fromUtf8(c.rule), c.value), c.allowed);
        EXPECT_EQ(db::detail::JetValidationRule::parse(QString::fromUtf8(c.rule)).allows(c.value), c.allowed);
    }
}

// An empty or blank rule reads without error, and an empty rule lets Null pass.
TEST(JetRule, EmptyRuleLetsEverythingPass)
{
    EXPECT_NO_THROW(db::detail::validateValidationRule(QString()));
    EXPECT_NO_THROW(db::detail::validateValidationRule(QStringLiteral("  ")));
    EXPECT_TRUE(db::detail::checkValidationRule(QString(), QVariant()));
}

TEST(JetRule, UnreadableRulesAreRefusedWithTheirPlace)
{
    const struct
    {
        const char* rule;
        // The 1-based place where reading stopped. When the text ends too soon, it is one past the
        // end: >0 And has 6 characters and gives 7. Bracketed names and function calls are refused
        // at their first character.
        int position;
    } cases[] = {
        {">", 2},          {">>0", 2},         {"Like", 5},           {"Between 1", 10},
        {"In (1,2", 8},    {"\"abc", 1},       {"[Hauteur]>0", 1},    {"Len(x)>2", 1},
        {">0 And", 7},     {"Is 5", 4},        {"Like \"[a\"", 6},   {">0 )", 4},
        {"> 0 0", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        const QString rule = QString::fromUtf8(c.rule);
        try {
            db::detail::validateValidationRule(rule);
            ADD_FAILURE() << "accepted";
        } catch (const db::Error& error) {
            // The same number the layer raises for unreadable Jet text.
            EXPECT_EQ(error.number(), 3075);
            // The description quotes the rule between « and ».
            EXPECT_TRUE(error.description().contains(QStringLiteral("« %1 »").arg(rule))) << error.description().toStdString();
            EXPECT_TRUE(error.description().contains(QStringLiteral("position %1").arg(c.position)))
                << error.description().toStdString();
        }
        // Checking a value against an unreadable rule also raises, rather than passing or refusing
        // the value.
        EXPECT_THROW(db::detail::checkValidationRule(rule, 1), db::Error);
    }
}

} // namespace
