// The coordinate readers on any text (UTF-8), on both axes, and the texts of decimal
// degrees taken from the input's first eight bytes.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_check.h"
#include "localities/coordinates.h"

namespace {

void readText(const QString& text, bool isLongitude)
{
    const int bound = isLongitude ? 180 : 90;
    const QString canonical = NormCoordinate(text, isLongitude, QLocale::c());
    const std::optional<double> degrees = isLongitude ? LongDMSToDD(text) : LatDMSToDD(text);
    // The normalisation and the conversion agree on what is a coordinate.
    FUZZ_CHECK(canonical.isEmpty() == !degrees.has_value());
    if (degrees) {
        // On the globe, canonical, and read back alike.
        FUZZ_CHECK(std::fabs(*degrees) <= bound);
        FUZZ_CHECK(NormCoordinate(canonical, isLongitude, QLocale::c()) == canonical);
        const std::optional<double> again = isLongitude ? LongDMSToDD(canonical) : LatDMSToDD(canonical);
        FUZZ_CHECK(again && *again == *degrees);
        FUZZ_CHECK(DMSToDD(canonical.mid(1), bound).has_value());
    }
    DMSToDD(text, bound);
}

void showDegrees(double value, bool isLongitude)
{
    const QString text = isLongitude ? LongDDToDMS(value, QLocale::c()) : LatDDToDMS(value, QLocale::c());
    FUZZ_CHECK(text.isEmpty() == !std::isfinite(value));
    if (text.isEmpty())
        return;
    const std::optional<double> read = isLongitude ? LongDMSToDD(text) : LatDMSToDD(text);
    FUZZ_CHECK(read.has_value());
    // Within the axis, the text keeps the number to the rounding of its seconds.
    if (std::fabs(value) <= (isLongitude ? 180 : 90))
        FUZZ_CHECK(std::fabs(*read - value) <= 0.5e-6 / 3600 * 1.001);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (bool isLongitude : {true, false})
        readText(text, isLongitude);
    if (size >= sizeof(double)) {
        double value = 0;
        std::memcpy(&value, data, sizeof value);
        for (bool isLongitude : {true, false})
            showDegrees(value, isLongitude);
    }
    return 0;
}
