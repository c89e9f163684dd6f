/*
 * Keeps one process-wide rule evaluator in an atomic function pointer, so installing and reading
 * it take no lock. validationRuleAllows reads it once per check, and checkValidationRule turns a
 * refusal into an engine error.
 */
#include "platform/db/validation_rule.h"

#include <atomic>

#include "platform/db/engine_errors.h"

namespace db {

namespace {
std::atomic<ValidationRuleEvaluator> g_evaluator{nullptr};
}

ValidationRuleEvaluator setValidationRuleEvaluator(ValidationRuleEvaluator evaluator)
{
    return g_evaluator.exchange(evaluator);
}

bool validationRuleAllows(const QString& rule, const QVariant& value)
{
    // Loaded once, so an evaluator swapped in by another thread between the test and the call
    // cannot change which one runs.
    const ValidationRuleEvaluator evaluator = g_evaluator.load();
    // A rule of only blanks counts as no rule at all.
    if (rule.trimmed().isEmpty() || evaluator == nullptr)
        return true;
    return evaluator(rule, value);
}

void checkValidationRule(const QString& fieldLabel, const QString& rule, const QVariant& value,
                         const QString& validationText)
{
    if (validationRuleAllows(rule, value))
        return;
    if (!validationText.isEmpty())
        throw Error(errValidationRule, validationText, QStringLiteral("ombreldb"));
    throw engineError(errValidationRule, {rule, fieldLabel});
}

} // namespace db
