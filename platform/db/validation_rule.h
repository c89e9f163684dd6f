#pragma once

// The one place where a field's validation rule is checked against a value. Record updates and
// SQL writes both come here (through the tables' triggers), so a rule holds however a row is
// written. The rule text is Jet's expression syntax; its evaluator is installed by the SQL
// dialect's code. Until one is installed, every value passes.

#include <QString>
#include <QVariant>

#include "platform/db/db_export.h"

namespace db {

// Answers whether the value satisfies the rule. A rule the evaluator cannot read passes.
using ValidationRuleEvaluator = bool (*)(const QString& rule, const QVariant& value);

// Installs the evaluator (nullptr removes it); returns the previous one.
OMBRELDB_EXPORT ValidationRuleEvaluator setValidationRuleEvaluator(ValidationRuleEvaluator evaluator);

// True when the value passes the rule (an empty rule, or no evaluator installed, passes).
OMBRELDB_EXPORT bool validationRuleAllows(const QString& rule, const QVariant& value);

// Raises error 3317 when the value breaks the rule: the validation text as its description when
// there is one, else the engine's text naming the rule and the field.
OMBRELDB_EXPORT void checkValidationRule(const QString& fieldLabel, const QString& rule,
                                         const QVariant& value, const QString& validationText);

} // namespace db
