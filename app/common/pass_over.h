#pragma once

// Steps whose failure the caller passes over on purpose: the failure is logged in the
// caller's folder category, and the caller goes on with false or no value. No catch
// elsewhere is left empty.
//
// `what` names the step in the log line: a literal, or a QString when the line needs the
// table, module or column that was worked on.

#include <QDebug>
#include <QLoggingCategory>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/db/error.h"

// A folder's category as its log header declares it (lcRegistry, lcModels...).
using LogCategory = QMessageLogger::CategoryFunction;

// Runs the step; when the engine refuses it (db::Error), logs what was refused with the
// engine's number and description, hands the error to `refused` and answers false.
// Anything else the step throws goes on to the caller.
template <typename What, typename Step, typename Refused>
bool passOver(LogCategory category, const What& what, Step&& step, Refused&& refused)
{
    try {
        std::forward<Step>(step)();
        return true;
    } catch (const db::Error& e) {
        qCInfo(category).noquote() << what << "refused:" << e.number() << e.description();
        std::forward<Refused>(refused)(e);
        return false;
    }
}

// Runs the step; when the engine refuses it, logs the refusal and answers false.
template <typename What, typename Step>
bool passOver(LogCategory category, const What& what, Step&& step)
{
    return passOver(category, what, std::forward<Step>(step), [](const db::Error&) {});
}

// The step's answer; when the engine refuses the step, logs the refusal and answers
// nothing, so that the caller picks its own default (`.value_or(...)`).
template <typename What, typename Step, typename Result = std::invoke_result_t<Step>>
std::optional<Result> passOverValue(LogCategory category, const What& what, Step&& step)
{
    static_assert(!std::is_void_v<Result>, "a step without an answer goes to passOver");
    std::optional<Result> answer;
    passOver(category, what, [&] { answer.emplace(std::forward<Step>(step)()); });
    return answer;
}

// For a step that calls a module's object or other code that may fail in any way, not
// only by the engine: logs any exception as a warning (a module may throw anything) and
// answers false.
template <typename What, typename Step>
bool passOverAny(LogCategory category, const What& what, Step&& step)
{
    try {
        std::forward<Step>(step)();
        return true;
    } catch (const std::exception& e) {
        qCWarning(category).noquote() << what << "failed:" << e.what();
    } catch (...) {
        qCWarning(category).noquote() << what << "failed";
    }
    return false;
}

// The step's answer; nothing, logged as passOverAny does, when the step fails in any way.
template <typename What, typename Step, typename Result = std::invoke_result_t<Step>>
std::optional<Result> passOverAnyValue(LogCategory category, const What& what, Step&& step)
{
    static_assert(!std::is_void_v<Result>, "a step without an answer goes to passOverAny");
    std::optional<Result> answer;
    passOverAny(category, what, [&] { answer.emplace(std::forward<Step>(step)()); });
    return answer;
}
