#include "platform/db/internal/jet_functions.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QString>
#include <memory>

#include "platform/db/error.h"
#include "platform/db/internal/jet_text.h"
#include "platform/db/internal/values.h"
#include "platform/db/types.h"

namespace db::detail {

namespace {

// A value as Jet turns it into text: whole numbers without decimals, doubles as Jet prints them.
QString valueText(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return jet::numberText(sqlite3_value_double(value));
    case SQLITE_NULL:
        return QString();
    default: {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
        return QString::fromUtf8(bytes, sqlite3_value_bytes(value));
    }
    }
}

void resultText(sqlite3_context* context, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

bool anyNull(int count, sqlite3_value** values)
{
    for (int i = 0; i < count; ++i) {
        if (sqlite3_value_type(values[i]) == SQLITE_NULL)
            return true;
    }
    return false;
}

// a & b & ...: Null counts as empty text; the result is Null only when every operand is Null.
void concatFunction(sqlite3_context* context, int count, sqlite3_value** values)
{
    QString text;
    bool allNull = true;
    for (int i = 0; i < count; ++i) {
        if (sqlite3_value_type(values[i]) == SQLITE_NULL)
            continue;
        allNull = false;
        text += valueText(values[i]);
    }
    if (allNull)
        sqlite3_result_null(context);
    else
        resultText(context, text);
}

void deletePattern(void* pattern)
{
    delete static_cast<jet::LikePattern*>(pattern);
}

// jet_like(value, pattern): 1 or 0, Null when either is Null. The compiled pattern is kept
// with the statement while the pattern argument stays the same.
void likeFunction(sqlite3_context* context, int count, sqlite3_value** values)
{
    if (anyNull(count, values)) {
        sqlite3_result_null(context);
        return;
    }
    auto* pattern = static_cast<jet::LikePattern*>(sqlite3_get_auxdata(context, 1));
    if (!pattern) {
        std::unique_ptr<jet::LikePattern> compiled;
        try {
            compiled = std::make_unique<jet::LikePattern>(jet::LikePattern::compile(valueText(values[1])));
        } catch (const Error& error) {
            sqlite3_result_error(context, error.description().toUtf8().constData(), -1);
            return;
        }
        const bool match = compiled->matches(valueText(values[0]));
        sqlite3_set_auxdata(context, 1, compiled.release(), deletePattern);
        sqlite3_result_int(context, match ? 1 : 0);
        return;
    }
    sqlite3_result_int(context, pattern->matches(valueText(values[0])) ? 1 : 0);
}

void valFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    sqlite3_value* value = values[0];
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        sqlite3_result_null(context);
        return;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        sqlite3_result_value(context, value);
        return;
    default:
        break;
    }
    const QVariant number = jet::leadingNumber(valueText(value));
    if (number.typeId() == QMetaType::LongLong)
        sqlite3_result_int64(context, number.toLongLong());
    else
        sqlite3_result_double(context, number.toDouble());
}

template <QString (*Convert)(const QString&)>
void caseFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    if (sqlite3_value_type(values[0]) == SQLITE_NULL)
        sqlite3_result_null(context);
    else
        resultText(context, Convert(valueText(values[0])));
}

// StrConv(x, mode): 1 upper case, 2 lower case, 3 proper case.
void strConvFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QString text = valueText(values[0]);
    switch (sqlite3_value_int(values[1])) {
    case 1:
        resultText(context, jet::upperCase(text));
        return;
    case 2:
        resultText(context, jet::lowerCase(text));
        return;
    case 3:
        resultText(context, jet::properCase(text));
        return;
    default:
        sqlite3_result_error(context, "Argument incorrect pour StrConv", -1);
    }
}

// First(x): the value of the first row of the group, Null included.
struct FirstState
{
    bool seen;
    sqlite3_value* value;
};

void firstStep(sqlite3_context* context, int, sqlite3_value** values)
{
    auto* state = static_cast<FirstState*>(sqlite3_aggregate_context(context, sizeof(FirstState)));
    if (!state) {
        sqlite3_result_error_nomem(context);
        return;
    }
    if (state->seen)
        return;
    state->seen = true;
    state->value = sqlite3_value_dup(values[0]);
    if (!state->value)
        sqlite3_result_error_nomem(context);
}

void firstFinal(sqlite3_context* context)
{
    auto* state = static_cast<FirstState*>(sqlite3_aggregate_context(context, 0));
    if (!state || !state->value) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_value(context, state->value);
    sqlite3_value_free(state->value);
    state->value = nullptr;
}

// A value written to a column of that field type and text size, converted as Jet converts it
// (2.7 into an Integer is 3, any number but 0 into a Yes/No is -1). Answers the engine's error
// number for a value that does not convert or does not fit, else 0.
int storedValue(sqlite3_value* value, int type, int size, QVariant* stored)
{
    QVariant given;
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL: *stored = QVariant(); return 0;
    case SQLITE_INTEGER: given = QVariant(qlonglong(sqlite3_value_int64(value))); break;
    case SQLITE_FLOAT: given = QVariant(sqlite3_value_double(value)); break;
    case SQLITE_BLOB:
        given = QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(value)), sqlite3_value_bytes(value)));
        break;
    default: given = QVariant(valueText(value)); break;
    }
    if (type == dbText) {
        // Sizes count UTF-16 units, as the program's strings do. The table's own check counts
        // characters and refuses the longer texts in row order; the texts that only the units
        // make too long are refused here.
        if (given.typeId() == QMetaType::QString && size > 0 && given.toString().size() > size
            && QStringView(given.toString()).toUcs4().size() <= size)
            return errFieldTooSmall;
        *stored = given;
        return 0;
    }
    try {
        *stored = coerceToField(given, type);
    } catch (const Error& error) {
        return error.number() == errTypeConversion ? int(errTypeMismatch) : error.number();
    }
    return 0;
}

// jet_store(value, type, size): the value as the column keeps it; the statement fails with the
// engine's error when it does not convert.
void storeFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    QVariant stored;
    if (const int number = storedValue(values[0], sqlite3_value_int(values[1]), sqlite3_value_int(values[2]), &stored)) {
        // Read back by the engine as its own error (see sqliteError).
        const QByteArray message = "ombrel\x1f" + QByteArray::number(number);
        sqlite3_result_error(context, message.constData(), int(message.size()));
        return;
    }
    switch (stored.typeId()) {
    case QMetaType::UnknownType: sqlite3_result_null(context); return;
    case QMetaType::Bool: sqlite3_result_int64(context, stored.toBool() ? -1 : 0); return;
    case QMetaType::Double: sqlite3_result_double(context, stored.toDouble()); return;
    case QMetaType::Int: case QMetaType::LongLong: sqlite3_result_int64(context, stored.toLongLong()); return;
    case QMetaType::QByteArray: {
        const QByteArray bytes = stored.toByteArray();
        sqlite3_result_blob(context, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    default: resultText(context, stored.toString()); return;
    }
}

// jet_fits(value, type, size): 1 when jet_store would keep the value, 0 when it would refuse it.
void fitsFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    QVariant stored;
    sqlite3_result_int(context, storedValue(values[0], sqlite3_value_int(values[1]), sqlite3_value_int(values[2]), &stored) == 0);
}

struct ScalarFunction
{
    const char* name;
    int arguments;
    void (*call)(sqlite3_context*, int, sqlite3_value**);
};

const ScalarFunction scalarFunctions[] = {
    {"jet_concat", -1, concatFunction},
    {"jet_like", 2, likeFunction},
    {"jet_val", 1, valFunction},
    {"jet_lcase", 1, caseFunction<jet::lowerCase>},
    {"jet_ucase", 1, caseFunction<jet::upperCase>},
    {"jet_strconv", 2, strConvFunction},
    {"jet_store", 3, storeFunction},
    {"jet_fits", 3, fitsFunction},
};

void check(sqlite3* handle, int rc, const char* name)
{
    if (rc != SQLITE_OK) {
        throw Error(errEngineFailure, QStringLiteral("Impossible de déclarer la fonction SQL « %1 » : %2")
                              .arg(QString::fromUtf8(name), QString::fromUtf8(sqlite3_errmsg(handle))));
    }
}

} // namespace

void registerJetFunctions(sqlite3* handle)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    for (const ScalarFunction& function : scalarFunctions) {
        check(handle,
              sqlite3_create_function_v2(handle, function.name, function.arguments, flags, nullptr,
                                         function.call, nullptr, nullptr, nullptr),
              function.name);
    }
    check(handle,
          sqlite3_create_function_v2(handle, "jet_first", 1, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr, nullptr,
                                     firstStep, firstFinal, nullptr),
          "jet_first");
}

} // namespace db::detail
