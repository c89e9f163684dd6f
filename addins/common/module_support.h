#pragma once

// What the three plug-in modules share: the guard that keeps every failure inside the
// library, the key of a module recordset's current record and the positioning on a key,
// and the readings of values that their rules make (a number from the start of a text,
// a date).
//
// Every plug-in links its own copy, so that nothing here is shared between libraries.

#include <exception>
#include <memory>
#include <optional>

#include <QDate>
#include <QLoggingCategory>
#include <QString>

#include "platform/db/error.h"

namespace db {
class Recordset;
}

namespace addins {

Q_DECLARE_LOGGING_CATEGORY(lcAddins)

// Runs one step of a member; whatever the step throws (the engine's refusal, the host's
// failure) is logged and passed over, so that the member goes on with its next step and
// no failure crosses back into the host. False when the step failed.
template <typename Step>
bool passOver(const char* what, Step&& step) noexcept
{
    try {
        step();
        return true;
    } catch (const db::Error& e) {
        qCInfo(lcAddins) << what << "refused:" << e.number() << e.description();
    } catch (const std::exception& e) {
        qCInfo(lcAddins) << what << "failed:" << e.what();
    } catch (...) {
        qCInfo(lcAddins) << what << "failed";
    }
    return false;
}

// The key (the column keyColumn) of the recordset's current record; 0 without a
// recordset, without a current record, or when the column cannot be read.
qint32 CurrentKey(const std::shared_ptr<db::Recordset>& records, const QString& keyColumn);

// Puts the recordset on the record whose key is `id`, by one seek on its "PrimaryKey"
// index; a key that no record has leaves it past its last record, so that CurrentKey then
// gives 0. A recordset without the column keyColumn (another module's table) is not moved.
void MoveToKey(const std::shared_ptr<db::Recordset>& records, const QString& keyColumn, qint32 id);

// The number that a text gives when read from its start: blanks are skipped wherever
// they are, then an optional sign, digits, a decimal point and an exponent are read as
// far as they go. A text that starts with no number gives 0.
double LeadingNumber(const QString& text);

// Whether a value taken as text names a calendar date, with or without a time: the
// stored form "yyyy/mm/dd", the forms "yyyy-mm-dd", "dd/mm/yyyy", "dd-mm-yyyy" and
// "dd.mm.yyyy", each optionally followed by "hh:mm" or "hh:mm:ss".
bool ReadsAsDate(const QString& text);
// The calendar date such a text names, its time left aside; nullopt when it names none.
std::optional<QDate> ReadDate(const QString& text);

} // namespace addins
