#pragma once

// Validation rules that users type for a field, in Jet's expression syntax with the field as the
// implicit left operand: ">0", "<=100", "Like \"A*\"", "Is Null Or >0", "Between 1 And 10",
// "In (\"a\",\"b\")", "Not Like \"X*\"", ">0 And <100", or a value alone ("\"A\" Or \"B\"",
// meaning "=\"A\" Or =\"B\""). Operands are constants: numbers, texts in double or single quotes,
// True, False, Null, with - + * / and &. A rule names no field and calls no function.
//
// Texts compare without regard to case (accents count), as the layer's text columns do; a number
// compares with a text that reads as a number by value. As in Jet, a rule lets a value pass
// unless it gives False: ">0" lets Null pass, "Is Not Null And >0" does not.

#include <QString>
#include <QVariant>
#include <memory>

namespace db::detail {

class JetValidationRule
{
public:
    // Reads the rule. A rule that cannot be read raises db::Error 3075 whose description quotes
    // the rule and shows where reading stopped, ready for the structure editor to show.
    static JetValidationRule parse(const QString& rule);

    // Whether the value (an invalid QVariant for Null) passes the rule.
    bool allows(const QVariant& value) const;

    const QString& text() const { return m_text; }

    struct Node;

private:
    QString m_text;
    std::shared_ptr<const Node> m_root;
};

// Raises db::Error (see JetValidationRule::parse) when the rule cannot be read; an empty rule is
// valid. Field::setValidationRule calls it, so that no rule that cannot be read is kept.
void validateValidationRule(const QString& rule);

// Whether the value passes the rule; an empty rule lets everything pass. Each rule is read once
// and kept. Raises db::Error when the rule cannot be read.
bool checkValidationRule(const QString& rule, const QVariant& value);

} // namespace db::detail
