/*
 * Tests the text forms of coordinates. NormCoordinate, NormLongitude and NormLatitude turn typed
 * text into a canonical form such as "W012°30'15.00"; LongDMSToDD, LatDMSToDD and DMSToDD read
 * text into decimal degrees; LongDDToDMS and LatDDToDMS write degrees as text. The cases fix the
 * reading rules: digit groups split on any other character, hemisphere letters, carrying and
 * rounding of minutes and seconds, folding of angles beyond the bounds, and refusal of text that
 * is no coordinate (an empty QString or nullopt). Random round trips check that writing and then
 * reading keeps an angle within half a millionth of a second of arc, and that written text is
 * already canonical.
 */
#include <QLocale>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <random>

#include "localities/coordinates.h"
#include "common/qstring_print.h"

namespace {

// The literals hold UTF-8 bytes for "°" and accented letters, so they must be decoded as UTF-8.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// The written decimal separator follows the locale passed in: english gives "15.50", french gives
// "15,50".
const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale french(QLocale::French, QLocale::France);

// Half a millionth of a second of arc, in degrees: the rounding of the seconds to 6 decimals.
constexpr double kHalfMicroSecond = 0.5e-6 / 3600;

struct TextCase {
    const char* typed;
    // Written as the typed text should come back: letter first, three-digit degrees for a
    // longitude and two-digit degrees for a latitude, and seconds with at least two decimals.
    const char* canonical; // "" when the text is not a coordinate
};

void expectNormalised(const TextCase* begin, const TextCase* end, bool isLongitude)
{
    // The locale here is always english, so the expected texts use a point.
    for (const TextCase* c = begin; c != end; ++c)
        EXPECT_EQ(NormCoordinate(u8(c->typed), isLongitude, english), u8(c->canonical)) << "typed: " << c->typed;
}

TEST(Coordinates, SplitDigitRunsAlternatesKinds)
{
    struct Case { const char* text; bool firstIsDigit; QStringList runs; };
    // Runs alternate between non-digits and digits. When the text starts with the other kind than
    // firstIsDigit asks for, an empty run is put first, so the parity of an index tells the kind:
    // "12W" with false gives "", "12", "W". An empty text gives no runs at all.
    const Case cases[] = {
        {"", false, {}},
        {"W12 30", false, {QStringLiteral("W"), QStringLiteral("12"), QStringLiteral(" "), QStringLiteral("30")}},
        {"12W", false, {QStringLiteral(""), QStringLiteral("12"), QStringLiteral("W")}},
        {"12W", true, {QStringLiteral("12"), QStringLiteral("W")}},
        {"W12", true, {QStringLiteral(""), QStringLiteral("W"), QStringLiteral("12")}},
        {"abc", false, {QStringLiteral("abc")}},
        {"-12°30'15,5", false, {QStringLiteral("-"), QStringLiteral("12"), u8("°"), QStringLiteral("30"), QStringLiteral("'"), QStringLiteral("15"), QStringLiteral(","), QStringLiteral("5")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitDigitRuns(u8(c.text), c.firstIsDigit), c.runs) << c.text;
}

TEST(Coordinates, NormLongitudeReadsTypedForms)
{
    // Digit groups are read in order as degrees, minutes and seconds, whatever separates them. A
    // four-digit group after the degrees splits into minutes and seconds: "12 3015" gives 30' and
    // 15". Leading zeros are ignored, and "-0" keeps its west sign.
    const TextCase cases[] = {
        {"W12 30 15", "W012°30'15.00"},
        {"12°30'15,5", "E012°30'15.50"},
        {"12°30'15.5", "E012°30'15.50"},
        {"-12°30'", "W012°30'00.00"},
        {"- 12", "W012°00'00.00"},
        {"w12", "W012°00'00.00"},
        {"+12", "E012°00'00.00"},
        {"E012°00'00.00", "E012°00'00.00"},
        {"0", "E000°00'00.00"},
        {"-0", "W000°00'00.00"},
        {"0000000000012", "E012°00'00.00"},
        // A decimal point is a separator like any other: 12.5 is 12°05', not 12.5°.
        {"12.5", "E012°05'00.00"},
        {"12.50", "E012°50'00.00"},
        {"12.505", "E012°50'05.00"},
        {"12 3015", "E012°30'15.00"},
        // A mark that names no hemisphere counts as east; "O" is not taken for west.
        {"O12", "E012°00'00.00"},
        {"x12", "E012°00'00.00"},
    };
    expectNormalised(std::begin(cases), std::end(cases), true);
}

TEST(Coordinates, HemisphereLettersAnywhereOutsideTheDigits)
{
    // A blank before the letter, or the letter after the number, keeps its hemisphere.
    const TextCase longitudes[] = {
        {" W12", "W012°00'00.00"},
        {"  -12 30", "W012°30'00.00"},
        {"12W", "W012°00'00.00"},
        {"12°30'15\"W", "W012°30'15.00"},
        {"12°30'15.5\" w", "W012°30'15.50"},
        {"12°30'15\" E", "E012°30'15.00"},
        {"E12W", "E012°00'00.00"}, // the leading letter wins
        {"12 sec", "E012°00'00.00"}, // a word is not a hemisphere letter
    };
    expectNormalised(std::begin(longitudes), std::end(longitudes), true);
    // A latitude keeps the seconds' decimals beyond two ("59.1234567"). A mark that names no
    // hemisphere counts as north here, just as it counts as east for a longitude.
    const TextCase latitudes[] = {
        {"N45 7 3.25", "N45°07'03.25"},
        {"s45.30", "S45°30'00.00"},
        {"-8 0 59.1234567", "S08°00'59.1234567"},
        {"O12", "N12°00'00.00"},
        {"12S", "S12°00'00.00"},
        {" s12", "S12°00'00.00"},
        {"12 N", "N12°00'00.00"},
    };
    expectNormalised(std::begin(latitudes), std::end(latitudes), false);
}

TEST(Coordinates, HemispheresOfTheOtherAxisAreRefused)
{
    // A latitude typed in the longitude (or the reverse) is a slip, not a place.
    struct Case { const char* text; bool isLongitude; };
    const Case cases[] = {
        {"N12", true}, {"S12", true}, {"n12 30", true}, {"12S", true}, {"12°30'15\" n", true},
        {"E200", false}, {"E12", false}, {"W12", false}, {"w45 30", false}, {"12W", false}, {"12°30' E", false},
    };
    for (const Case& c : cases) {
        // Refused in both ways: normalising gives an empty text, and reading gives no value.
        EXPECT_EQ(NormCoordinate(u8(c.text), c.isLongitude, english), QString()) << c.text;
        EXPECT_EQ(c.isLongitude ? LongDMSToDD(u8(c.text)) : LatDMSToDD(u8(c.text)), std::nullopt) << c.text;
    }
}

TEST(Coordinates, MinutesAndSecondsCarryAndRound)
{
    // Excess seconds and minutes carry upward: 12°30'75 becomes 12°31'15, and 179°59'60 becomes
    // exactly 180°. Seconds round to 8 decimals, and zeros beyond the second decimal are dropped,
    // so "15.1000" shows as "15.10".
    const TextCase cases[] = {
        {"12 30 75", "E012°31'15.00"},
        {"12 75", "E013°15'00.00"},
        {"12 59 60", "E013°00'00.00"},
        {"179°59'60", "E180°00'00.00"},
        {"12 30 15.1000", "E012°30'15.10"},
        {"12 30 15.12345678", "E012°30'15.12345678"},
        {"12 30 15.123456785", "E012°30'15.12345679"},
        {"12 30 15.123456784", "E012°30'15.12345678"},
        // Rounding at the eighth decimal carries into seconds, minutes and degrees.
        {"12 30 15.999999996", "E012°30'16.00"},
        {"12 59 59.999999999", "E013°00'00.00"},
    };
    expectNormalised(std::begin(cases), std::end(cases), true);
}

TEST(Coordinates, TextsBeyondTheBoundsFoldOntoTheGlobe)
{
    // A longitude beyond 180 wraps by whole turns: E190 is 190 - 360 = -170, so W170; E725 is 725
    // - 720 = 5; 999999999 - 2777777·360 = 279, which is -81, so W081. The bounds stay as typed:
    // E180 and W180 are not folded onto each other.
    const TextCase longitudes[] = {
        {"E180", "E180°00'00.00"},
        {"W180", "W180°00'00.00"},
        {"E190", "W170°00'00.00"},
        {"W190", "E170°00'00.00"},
        {"E180°30'", "W179°30'00.00"},
        {"180°59'60", "W179°00'00.00"},
        {"E360", "E000°00'00.00"},
        {"E540", "E180°00'00.00"},
        {"E725", "E005°00'00.00"},
        {"999999999", "W081°00'00.00"},
    };
    expectNormalised(std::begin(longitudes), std::end(longitudes), true);
    // A latitude beyond a pole is reflected back: N95 gives 180 - 95 = 85 north, and N200 gives
    // 180 - 200 = -20, so S20. A typed N keeps its letter at zero, as N180 gives N00.
    const TextCase latitudes[] = {
        {"N90", "N90°00'00.00"},
        {"S90", "S90°00'00.00"},
        {"N89 59 60", "N90°00'00.00"},
        {"N90 0 1", "N89°59'59.00"},
        {"N95", "N85°00'00.00"},
        {"S100", "S80°00'00.00"},
        {"N180", "N00°00'00.00"},
        {"N200", "S20°00'00.00"},
        {"N300", "S60°00'00.00"},
        {"N360", "N00°00'00.00"},
    };
    expectNormalised(std::begin(latitudes), std::end(latitudes), false);
}

// Whether a typed text lies on its axis before it is folded: the bounds are on it, a
// second beyond them or minutes that carry past them are not.
TEST(Coordinates, WithinTheAxisAsTyped)
{
    struct Case { const char* text; bool longitude; bool within; };
    // Checked before folding. "179 60" carries to exactly 180 and is within, while "179 61"
    // carries to 180°01' and is not. "N12" read as a longitude is refused for its letter, so it is
    // not within.
    const Case cases[] = {
        {"E180", true, true},        {"W180°00'00.00", true, true}, {"E179 59 59.99999999", true, true},
        {"E180 0 0.00000001", true, false}, {"W180°00'01", true, false}, {"E190", true, false},
        {"179 60", true, true},      {"179 61", true, false},       {"999999999", true, false},
        {"N90", false, true},        {"S89 59 60", false, true},    {"N90 0 1", false, false},
        {"N95", false, false},       {"-91", false, false},         {"N12", true, false},
        {"abc", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsWithinAxis(u8(c.text), c.longitude), c.within) << c.text;
}

TEST(Coordinates, TextsThatAreNoCoordinateAreRefused)
{
    const char* texts[] = {
        "", "   ", "W", "-", "S", "abc", "°'\"",
        "12 30 155",     // a third digit of the seconds would be lost
        "12 305 15",     // likewise for the minutes
        "12 3015.5",     // four-digit minutes beside a seconds group
        "1 2 3 4 5",     // a fifth group of digits
        "12.30.15.5.1",
        "1234567890",    // degrees no coordinate can have
    };
    for (const char* text : texts) {
        // Every text is refused on both axes, by the normaliser and by both readers.
        for (bool isLongitude : {true, false})
            EXPECT_EQ(NormCoordinate(u8(text), isLongitude, english), QString()) << text;
        EXPECT_EQ(LongDMSToDD(u8(text)), std::nullopt) << text;
        EXPECT_EQ(LatDMSToDD(u8(text)), std::nullopt) << text;
    }
}

TEST(Coordinates, RegionalDecimalSeparator)
{
    // Output takes the locale's separator, while input takes either separator whatever the locale,
    // as the two lines after the comment check.
    EXPECT_EQ(NormLongitude(u8("W12 30 15.5"), french), u8("W012°30'15,50"));
    EXPECT_EQ(NormLongitude(u8("W12 30 15,5"), english), u8("W012°30'15.50"));
    EXPECT_EQ(NormLatitude(u8("N45 7 3"), french), u8("N45°07'03,00"));
    EXPECT_EQ(LongDDToDMS(-12.5, french), u8("W012°30'00,00"));
    // 0.12345° is 7.407', so 07'; the remaining 0.407' is 24.42".
    EXPECT_EQ(LatDDToDMS(45.12345, french), u8("N45°07'24,42"));
    // The readers take either separator, whatever the settings.
    EXPECT_EQ(NormLongitude(u8("W012°30'15,50"), english), u8("W012°30'15.50"));
    EXPECT_EQ(LongDMSToDD(u8("W012°30'15,50")), LongDMSToDD(u8("W012°30'15.50")));
    EXPECT_EQ(LatDMSToDD(u8("S08°00'59,123457")), LatDMSToDD(u8("S08°00'59.123457")));
}

TEST(Coordinates, TextToDecimalDegrees)
{
    struct Case { const char* text; bool isLongitude; double degrees; };
    // "s45.30" is 45°30', that is -45.5. The readers fold just as the normaliser does: E190 reads
    // as -170 and N95 as 85.
    const Case cases[] = {
        {"W12 30 15", true, -(12 + 30 / 60.0 + 15 / 3600.0)},
        {"12°30'15,5", true, 12 + 30 / 60.0 + 15.5 / 3600.0},
        {"12°30'15\"W", true, -(12 + 30 / 60.0 + 15 / 3600.0)},
        {"E000°00'00.00", true, 0},
        {"-0", true, 0},
        {"E190", true, -170},
        {"E180", true, 180},
        {"W180", true, -180},
        {"W52°19'59.5", true, -(52 + 19 / 60.0 + 59.5 / 3600.0)},
        {"s45.30", false, -45.5},
        {"N45 7 3.25", false, 45 + 7 / 60.0 + 3.25 / 3600.0},
        {"S08°00'59.123457", false, -(8 + 59.123457 / 3600.0)},
        {"O12", false, 12},
        {"N95", false, 85},
        {"N90", false, 90},
    };
    for (const Case& c : cases) {
        const std::optional<double> read = c.isLongitude ? LongDMSToDD(u8(c.text)) : LatDMSToDD(u8(c.text));
        ASSERT_TRUE(read.has_value()) << c.text;
        // The tolerance of 1e-12 degrees is far finer than the written rounding, so it checks the
        // arithmetic of the reading, not just its rounding.
        EXPECT_NEAR(*read, c.degrees, 1e-12) << c.text;
    }
}

TEST(Coordinates, DecimalDegreesToText)
{
    struct Case { double degrees; bool isLongitude; const char* text; };
    // 0.5/3600/1000 is half a thousandth of a second, written as "00.0005", so needed decimals
    // beyond two are kept. 179.99999999999 rounds up to E180 and is not folded to W180. 359.6 -
    // 360 = -0.4, giving W000°24'. 1e10 leaves 280 after whole turns, which is -80, so W080. For
    // latitudes, -190 + 360 = 170 and 180 - 170 = 10, giving N10.
    const Case cases[] = {
        {0, true, "E000°00'00.00"},
        {-0.5, true, "W000°30'00.00"},
        {12.5041666666667, true, "E012°30'15.00"},
        {-12.504305555555, true, "W012°30'15.50"},
        {12.35, true, "E012°21'00.00"}, // 0.35 is not exact in binary
        {0.5 / 3600 / 1000, true, "E000°00'00.0005"},
        {179.99999999999, true, "E180°00'00.00"},
        {180, true, "E180°00'00.00"},
        {-180, true, "W180°00'00.00"},
        {190, true, "W170°00'00.00"},
        {-190, true, "E170°00'00.00"},
        {359.6, true, "W000°24'00.00"},
        {540, true, "E180°00'00.00"},
        {1e10, true, "W080°00'00.00"},
        // The equator has the letter S, and reads back as 0.
        {0, false, "S00°00'00.00"},
        {-1e-12, false, "S00°00'00.00"},
        {7.5, false, "N07°30'00.00"},
        {89.99999999999, false, "N90°00'00.00"},
        {100, false, "N80°00'00.00"},
        {-100, false, "S80°00'00.00"},
        {-190, false, "N10°00'00.00"},
        {300, false, "S60°00'00.00"},
    };
    for (const Case& c : cases) {
        const QString text = c.isLongitude ? LongDDToDMS(c.degrees, english) : LatDDToDMS(c.degrees, english);
        EXPECT_EQ(text, u8(c.text)) << c.degrees;
    }
}

TEST(Coordinates, NumbersThatAreNoAngleGiveNoText)
{
    // NaN and the infinities have no place on the globe, so they give an empty text rather than a
    // folded one.
    for (double value : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        EXPECT_EQ(LongDDToDMS(value, english), QString());
        EXPECT_EQ(LatDDToDMS(value, english), QString());
    }
}

// Any angle, shown as text and read back, comes back to within the rounding of the seconds,
// and its text is already canonical.
TEST(Coordinates, RoundTripKeepsTheAngle)
{
    // A fixed seed draws the same angles on every run, so a failing angle can be reproduced.
    std::mt19937_64 random(20240611);
    for (const QLocale& locale : {english, french}) {
        for (int i = 0; i < 20000; ++i) {
            const double longitude = std::uniform_real_distribution<double>(-180, 180)(random);
            const double latitude = std::uniform_real_distribution<double>(-90, 90)(random);
            const QString longText = LongDDToDMS(longitude, locale);
            const QString latText = LatDDToDMS(latitude, locale);
            // value_or(1000) turns a failed read into a value far from any angle, so ASSERT_NEAR
            // fails on it. The tolerance allows a tenth of a percent beyond half a millionth of a
            // second for binary error.
            ASSERT_NEAR(LongDMSToDD(longText).value_or(1000), longitude, kHalfMicroSecond * 1.001) << longitude;
            ASSERT_NEAR(LatDMSToDD(latText).value_or(1000), latitude, kHalfMicroSecond * 1.001) << latitude;
            // Normalising a written text in the same locale must not change it, separator
            // included.
            ASSERT_EQ(NormLongitude(longText, locale), longText);
            ASSERT_EQ(NormLatitude(latText, locale), latText);
        }
    }
}

// A whole number of degrees typed as text lands where the same number, stored, is shown.
TEST(Coordinates, TextAndNumberFoldAlike)
{
    // Steps of 5 up to 1100 cover about three turns, so several foldings of both axes are reached.
    for (int degrees = 0; degrees <= 1100; degrees += 5) {
        if (degrees % 360 == 0)
            continue; // zero: a typed sign shows, a stored one does not
        for (int sign : {1, -1}) {
            // The typed text is the bare number, with "-" in front for negatives.
            const QString typed = (sign < 0 ? QStringLiteral("-") : QString()) + QString::number(degrees);
            EXPECT_EQ(NormLongitude(typed, english), LongDDToDMS(sign * degrees, english)) << sign * degrees;
            EXPECT_EQ(NormLatitude(typed, english), LatDDToDMS(sign * degrees, english)) << sign * degrees;
        }
    }
}

TEST(Coordinates, DMSToDDReadsCanonicalBodies)
{
    struct Case { const char* text; int bound; std::optional<double> degrees; };
    // DMSToDD reads a body without a letter against the bound it is given, and returns nothing
    // beyond that bound instead of folding: "190°00'00.00" with bound 180 is refused. A text with
    // a letter, or with no degrees, is refused.
    const Case cases[] = {
        {"012°30'15.50", 180, 12 + 30 / 60.0 + 15.5 / 3600.0},
        {"012°30'15,50", 180, 12 + 30 / 60.0 + 15.5 / 3600.0},
        {"45°07'03.25", 90, 45 + 7 / 60.0 + 3.25 / 3600.0},
        {"12", 180, 12.0},   // no minutes and no seconds, not the number read three times
        {"12°30", 180, 12.5},
        {"180°00'00.00", 180, 180.0},
        {"90°00'00.00", 90, 90.0},
        {"190°00'00.00", 180, std::nullopt},
        {"90°00'01.00", 90, std::nullopt},
        {"", 180, std::nullopt},
        {"°30'00", 180, std::nullopt},
        {"W012°30'00", 180, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<double> read = DMSToDD(u8(c.text), c.bound);
        // Whether a value was read is compared first, so that an unread value is never
        // dereferenced.
        ASSERT_EQ(read.has_value(), c.degrees.has_value()) << c.text;
        if (read) {
            EXPECT_NEAR(*read, *c.degrees, 1e-12) << c.text;
        }
    }
}

} // namespace
