// The validation-rule reader on any text: it reads the rule or raises db::Error 3075, and a
// rule it read answers for any value.

#include <QString>
#include <QVariant>

#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "platform/db/error.h"
#include "platform/db/internal/jet_rule.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const db::detail::JetValidationRule rule = db::detail::JetValidationRule::parse(text);
        for (const QVariant& value : {QVariant(), QVariant(0), QVariant(-1.5), QVariant(QStringLiteral("Abc")),
                                      QVariant(true), QVariant(qlonglong(1) << 40)})
            rule.allows(value);
    } catch (const db::Error& error) {
        FUZZ_CHECK(error.number() == db::errSyntax);
    }
    return 0;
}
