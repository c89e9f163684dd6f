// ParseDateTime on any text, under regional settings that write dates and numbers in
// different ways, and the display forms and bounds of the period that it feeds. The first
// byte chooses the settings, the rest is the text (UTF-8).

#include <QRegularExpression>

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "common/dates.h"
#include "fuzz_check.h"

// A fixed moment, for the dates that take the current year.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetDateClock([] { return QDateTime(QDate(2005, 3, 6), QTime(9, 5, 3)); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QLocale settings[] = {
        QLocale(QLocale::French, QLocale::France),   QLocale(QLocale::English, QLocale::UnitedStates),
        QLocale(QLocale::German, QLocale::Germany),  QLocale(QLocale::Spanish, QLocale::Spain),
        QLocale(QLocale::German, QLocale::Switzerland), QLocale(QLocale::Arabic, QLocale::Egypt),
    };
    // The stored form: what ParseDateTime writes of a complete date, time parts optional.
    static const QRegularExpression storedForm(
        QStringLiteral("^[0-9]{4}/[0-9]{2}/[0-9]{2}( [0-9]{2}(:[0-9]{2}(:[0-9]{2}(\\.[0-9]+)?)?)?)?$"));

    if (size == 0)
        return 0;
    SetRegionalSettings(settings[data[0] % std::size(settings)]);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);

    const QString stored = ParseDateTime(text);
    // A stored value reads back unchanged, whatever the settings.
    if (storedForm.match(stored).hasMatch())
        FUZZ_CHECK(ParseDateTime(stored) == stored);
    for (int format = 0; format <= 8; ++format)
        FormatDateTimeParts(stored, format);
    NormaliseDate(text, true);
    NormaliseDate(text, false);
    return 0;
}
