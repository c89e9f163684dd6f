// Entered values converted to each field type, and the display text and display formats
// of stored values, in French and in English regional settings.

#include <gtest/gtest.h>

#include <cmath>

#include "editing/field.h"
#include "editing/value_formats.h"
#include "fakes.h"
#include "localities/coordinate_service.h"

namespace {

// Which regional settings the fakes install: FR reads a comma as the decimal separator and EN a
// point, as the "2,5" and "2.5" rows show.
enum Settings { FR, EN };

// Gives the locale passed to fakes::Installed for one case.
QLocale localeOf(Settings s)
{
    return s == FR ? fakes::French() : fakes::English();
}

// ---- Conversion of entries -------------------------------------------------------------

struct ConversionCase
{
    const char* name;
    Settings settings;
    qint32 ctype;
    // Passed to setValue, so it goes through the type's conversion.
    Variant entry;
    // Expected raw value in ChpEdition; Null means the entry was refused or cleared.
    Variant stored;
    bool valid = true;
    // Individual of the link field; zero leaves the link with no individual, which changes how
    // ct_lsliens entries are stored.
    qint32 individu = 0;
};

class ValueConversion : public ::testing::TestWithParam<ConversionCase>
{
};

TEST_P(ValueConversion, StoresTheValueOfTheType)
{
    const ConversionCase& c = GetParam();
    fakes::Installed installed(localeOf(c.settings));
    // Record 3 belongs to individual 5 and record 7 to individual 6, so with individual 5 a link
    // entry "3" is kept while "7" is stored as Null.
    installed.records.individuals = {{3, 5}, {7, 6}};
    Cl_Edition field;
    field.setCtype(TypeChamp(c.ctype));
    // The caption and the item list serve the ct_lsitems rows: an entry equal to the caption
    // "Etat" stores Null, while an entry outside the list is kept.
    field.setCaption(QStringLiteral("Etat"));
    field.setNomModule(QStringLiteral("Liens"));
    field.setIDIndividu(c.individu);
    field.ChpEdition()->SQLlsItems = QStringLiteral("Mauvais;Moyen;Bon");
    field.setValue(c.entry);
    // Reads what was stored, not what is shown.
    const Variant stored = field.ChpEdition()->value();
    EXPECT_EQ(stored, c.stored) << stored.toString().toStdString();
    // The type is compared too, since equal values may differ in type: "12" entered in a ct_long
    // field must come back as the double 12.0.
    if (c.stored.hasValue()) {
        EXPECT_EQ(stored.value().typeId(), c.stored.value().typeId());
    }
    EXPECT_EQ(field.valid(), c.valid);
}

// Reading the rows: booleans are stored as the texts "True" and "False", with "-1" counting as
// false; whole numbers are stored as doubles, and "4294967296", which is 2^32, is refused; dates
// are stored year first, "25/03/2005 12:30:45" becoming "2005/03/25 12:30:45"; a link list with no
// individual turns "3;7;9" into "3,7,9"; zero, negative or non-whole identifiers store Null.
const ConversionCase kConversions[] = {
    {"LabelKeepsText", FR, ct_label, Variant("Titre"), Variant("Titre")},
    {"TextKeepsLowerNull", FR, ct_texte, Variant("null"), Variant("null")},
    {"RichTextKeepsText", FR, ct_textRTF, Variant("{\\rtf1 x}"), Variant("{\\rtf1 x}")},
    {"LongitudeCommaNumberFR", FR, ct_longitude, Variant("12,5"), Variant(12.5)},
    {"LongitudePointNumberEN", EN, ct_longitude, Variant("12.5"), Variant(12.5)},
    {"LongitudeNumber", EN, ct_longitude, Variant(-3.25), Variant(-3.25)},
    {"LongitudeEast", FR, ct_longitude, Variant("E012°30'00.00"), Variant(12.5)},
    {"LongitudeWest", EN, ct_longitude, Variant("W012°30'00.00"), Variant(-12.5)},
    {"LongitudeWithoutDigitsRefused", FR, ct_longitude, Variant("abc"), Variant::null(), false},
    {"LongitudeNoCoordinateRefused", FR, ct_longitude, Variant("12 degrés"), Variant::null(), false},
    {"LatitudeSouth", FR, ct_latitude, Variant("S45°30'00,00"), Variant(-45.5)},
    {"LatitudeNumberFR", FR, ct_latitude, Variant("-45,5"), Variant(-45.5)},
    {"LatitudeWithoutDigitsRefused", EN, ct_latitude, Variant("Nord"), Variant::null(), false},
    {"BooleanOUI", FR, ct_boolean, Variant("OUI"), Variant("True")},
    {"BooleanYes", EN, ct_boolean, Variant("Yes"), Variant("True")},
    {"BooleanV", FR, ct_boolean, Variant("v"), Variant("True")},
    {"Boolean1", FR, ct_boolean, Variant("1"), Variant("True")},
    {"BooleanTrueValue", EN, ct_boolean, Variant(true), Variant("True")},
    {"BooleanNon", FR, ct_boolean, Variant("Non"), Variant("False")},
    {"BooleanFalseText", EN, ct_boolean, Variant("false"), Variant("False")},
    {"BooleanMinusOne", FR, ct_boolean, Variant("-1"), Variant("False")},
    {"BooleanFalseValue", FR, ct_boolean, Variant(false), Variant("False")},
    {"DoubleWhole", FR, ct_double, Variant("3"), Variant(3.0)},
    {"DoubleCommaFR", FR, ct_double, Variant("2,5"), Variant(2.5)},
    {"DoublePointEN", EN, ct_double, Variant("2.5"), Variant(2.5)},
    {"DoubleNumber", EN, ct_double, Variant(7), Variant(7.0)},
    {"DoubleCommaRefusedEN", EN, ct_double, Variant("2,5"), Variant::null(), false},
    {"DoubleWithoutDigitsRefused", FR, ct_double, Variant("abc"), Variant::null(), false},
    {"DoubleLowerNullRefused", EN, ct_double, Variant("null"), Variant::null(), false},
    {"LongWhole", FR, ct_long, Variant("12"), Variant(12.0)},
    {"LongWholeWithDecimalsFR", FR, ct_long, Variant("3,0"), Variant(3.0)},
    {"LongFractionRefusedFR", FR, ct_long, Variant("2,5"), Variant::null(), false},
    {"LongFractionRefusedEN", EN, ct_long, Variant("2.5"), Variant::null(), false},
    {"LongBeyond32BitsRefused", EN, ct_long, Variant("4294967296"), Variant::null(), false},
    {"LongWithoutDigitsRefused", FR, ct_long, Variant("douze"), Variant::null(), false},
    {"DateFR", FR, ct_date, Variant("25/03/2005 12:30:45"), Variant("2005/03/25 12:30:45")},
    {"DateEN", EN, ct_date, Variant("03/25/2005"), Variant("2005/03/25")},
    {"DateYearFirst", EN, ct_date, Variant("2005-03-25 12h30m15s"), Variant("2005/03/25 12:30:15")},
    {"DateYearAlone", FR, ct_date, Variant("2001"), Variant("2001")},
    {"ImageKeepsPath", FR, ct_image, Variant("C:\\photos\\Arbre 1.jpg"), Variant("C:\\photos\\Arbre 1.jpg")},
    {"Unassigned10KeepsEntry", FR, 10, Variant("x y"), Variant("x y")},
    {"CheckListKeepsItems", FR, ct_lscheck, Variant("Bon;Moyen"), Variant("Bon;Moyen")},
    {"ListItem", FR, ct_lsitems, Variant("Bon"), Variant("Bon")},
    {"ListItemNotInTheList", FR, ct_lsitems, Variant("Inconnu"), Variant("Inconnu")},
    {"ListItemCaptionIsNull", FR, ct_lsitems, Variant("Etat"), Variant::null()},
    {"CollectorId", FR, ct_lsbotanistes, Variant("12"), Variant("12")},
    {"LocalityZeroIsNull", FR, ct_lslocalites, Variant("0"), Variant::null()},
    {"TaxonNegativeIsNull", EN, ct_lstaxons, Variant("-4"), Variant::null()},
    {"TaxonNotAWholeNumberIsNull", FR, ct_lstaxons, Variant("12a"), Variant::null()},
    {"Unassigned16KeepsEntry", EN, 16, Variant("x"), Variant("x")},
    {"LinksWithoutIndividual", FR, ct_lsliens, Variant("3;7;9"), Variant("3,7,9")},
    {"LinkOfTheIndividual", FR, ct_lsliens, Variant("3"), Variant(3), true, 5},
    {"LinkOfAnotherIndividual", FR, ct_lsliens, Variant("7"), Variant::null(), true, 5},
    {"LinkZero", FR, ct_lsliens, Variant("0;4"), Variant::null()},
};

// Each case is named by its name field, which must stay unique.
INSTANTIATE_TEST_SUITE_P(Cases, ValueConversion, ::testing::ValuesIn(kConversions),
                         [](const auto& info) { return std::string(info.param.name); });

// A refused entry stores Null and leaves the field invalid with the reason as its error text.
TEST(ValueConversion, ARefusedEntrySaysWhy)
{
    struct Case
    {
        Settings settings;
        qint32 ctype;
        const char* entry;
        const char* reason; // "" for an entry that fits
    };
    const char* noDate = "La valeur n'est pas une date du calendrier";
    const char* latitude = "La latitude doit être comprise entre -90 et 90 degrés";
    const char* longitude = "La longitude doit être comprise entre -180 et 180 degrés";
    // Dates must exist in the calendar: 29/02/2024 passes because 2024 is a leap year, while
    // 29/02/2023 fails; partial dates such as "2024/12" and "2024" pass. Coordinate bounds are
    // inclusive: latitude 90 and longitude -180 pass, while -90,5 and -180.01 fail.
    const Case cases[] = {
        {FR, ct_date, "31/02/2024", noDate},
        {FR, ct_date, "29/02/2023", noDate},
        {EN, ct_date, "2024/02/30 10:00", noDate},
        {FR, ct_date, "32/01/2024", noDate},
        {FR, ct_date, "15/13/2024", noDate},
        {FR, ct_date, "printemps 2024", noDate},
        {FR, ct_date, "29/02/2024", ""},
        {FR, ct_date, "31/12/2024 23:59:59", ""},
        {FR, ct_date, "2024/12", ""},
        {FR, ct_date, "2024", ""},
        {FR, ct_double, "deux mille", "La valeur n'est pas un nombre"},
        {EN, ct_long, "2.5", "La valeur n'est pas un nombre entier"},
        {FR, ct_long, "douze", "La valeur n'est pas un nombre"},
        {FR, ct_latitude, "95", latitude},
        {FR, ct_latitude, "-90,5", latitude},
        {FR, ct_latitude, "90", ""},
        {EN, ct_longitude, "200", longitude},
        {EN, ct_longitude, "-180.01", longitude},
        {EN, ct_longitude, "-180", ""},
        {FR, ct_longitude, "Est", "La valeur n'est pas une coordonnée"},
    };
    for (const Case& c : cases) {
        // The fakes are installed per case because the locale changes from case to case.
        fakes::Installed installed(localeOf(c.settings));
        Cl_Edition field;
        field.setCtype(TypeChamp(c.ctype));
        field.setValue(Variant(QString::fromUtf8(c.entry)));
        const QString reason = QString::fromUtf8(c.reason);
        // Refusal and TextError carry the same reason, and RefusedText keeps the typed entry only
        // when it was refused, staying empty otherwise.
        EXPECT_EQ(field.Refusal(), reason) << c.entry;
        EXPECT_EQ(field.TextError(), reason) << c.entry;
        EXPECT_EQ(field.valid(), reason.isEmpty()) << c.entry;
        EXPECT_EQ(field.RefusedText(), reason.isEmpty() ? QString() : QString::fromUtf8(c.entry)) << c.entry;
        if (!reason.isEmpty()) {
            EXPECT_TRUE(field.ChpEdition()->value().isNull()) << c.entry;
        }
    }
}

// A query condition's pattern on a date is no date: it is kept as read.
TEST(ValueConversion, ADatePatternIsKept)
{
    fakes::Installed installed(fakes::French());
    Cl_Edition field;
    field.setCtype(ct_date);
    // The operator is set before the value: under LIKE, a date text is taken as a pattern and kept
    // without the calendar check.
    field.setOperateur(QStringLiteral("LIKE"));
    field.setValue(Variant(QStringLiteral("*/02/31")));
    EXPECT_TRUE(field.valid());
    EXPECT_FALSE(field.value().isNull());
    // Back under "=", the same kind of impossible date is checked again and refused.
    field.setOperateur(QStringLiteral("="));
    field.setValue(Variant(QStringLiteral("31/02/2024")));
    EXPECT_FALSE(field.valid());
}

TEST(ValueConversion, AnEmptyEntryStoresNullInEveryType)
{
    fakes::Installed installed;
    // For each code 0 to 17, an empty text clears a value already stored, even in types that
    // refuse other texts, and the field stays valid.
    for (qint32 code = 0; code <= 17; ++code) {
        Cl_Edition field;
        field.setCtype(TypeChamp(code));
        // Storing "1" first means the Null afterwards shows that the entry cleared it.
        field.ChpEdition()->setValue(Variant("1"));
        field.setValue(Variant(QString()));
        EXPECT_TRUE(field.ChpEdition()->value().isNull()) << code;
        EXPECT_TRUE(field.valid()) << code;
    }
}

TEST(ValueConversion, AnIdentifierFieldTakesTheIdentifierAsItemNumber)
{
    fakes::Installed installed;
    Cl_Edition field;
    field.setCtype(ct_lstaxons);
    // For a taxon field the entered identifier also becomes the field's item number.
    field.setValue(Variant("12"));
    EXPECT_EQ(field.IDItem(), 12);
}

// ---- Coordinates with the program's own coordinate texts -------------------------------

// The fakes, with the localities' coordinate service in place of the fake texts.
class ProgramCoordinates : public ::testing::Test
{
protected:
    // The program's CoordinateService is installed as the editing::CoordinateConversions service
    // once the fakes are in place, so coordinate conversions use it while every other service
    // stays fake.
    ProgramCoordinates() { services::install<editing::CoordinateConversions>(&service); }

    // English settings, so shown seconds use a decimal point.
    fakes::Installed installed{fakes::English()};
    CoordinateService service;
};

TEST_F(ProgramCoordinates, AnEntryIsStoredWhereItsTextShowsIt)
{
    struct Case { qint32 ctype; Variant entry; double stored; const char* shown; };
    // Worked numbers: longitudes wrap by 360, 201 becoming -159 and -190.5 becoming 169.5, with
    // 540 landing on 180; latitudes fold back at the pole, 95 becoming 180 - 95 = 85 and 200
    // becoming 180 - 200 = -20. In the last longitude, 0.1234567° is 7.407402', and 0.407402' is
    // 24.44412", shown with all its digits.
    const Case cases[] = {
        // Numbers, as the program computes them, go round the globe.
        {ct_longitude, Variant(201), -159, "W159°00'00.00"},
        {ct_longitude, Variant(-190.5), 169.5, "E169°30'00.00"},
        {ct_longitude, Variant(540), 180, "E180°00'00.00"},
        {ct_longitude, Variant(-180), -180, "W180°00'00.00"},
        {ct_longitude, Variant("E180"), 180, "E180°00'00.00"},
        {ct_longitude, Variant(12.1234567), 12.1234567, "E012°07'24.44412"}, // within the axis: every digit kept
        {ct_latitude, Variant(95), 85, "N85°00'00.00"},
        {ct_latitude, Variant(200), -20, "S20°00'00.00"},
        {ct_latitude, Variant(90), 90, "N90°00'00.00"},
        {ct_latitude, Variant("S90°00'00"), -90, "S90°00'00.00"},
    };
    for (const Case& c : cases) {
        Cl_Edition field;
        field.setCtype(TypeChamp(c.ctype));
        field.setValue(c.entry);
        EXPECT_TRUE(field.valid()) << c.entry.toString().toStdString();
        EXPECT_EQ(field.ChpEdition()->value(), Variant(c.stored)) << c.entry.toString().toStdString();
        EXPECT_EQ(field.TextValue(), QString::fromUtf8(c.shown)) << c.entry.toString().toStdString();
    }
}

// A typed text beyond its axis is refused, not moved to another place.
TEST_F(ProgramCoordinates, ATypedCoordinateBeyondItsAxisIsRefused)
{
    struct Case { qint32 ctype; const char* typed; };
    // Degrees, minutes and seconds add up before the bound is checked: "N90°30'" is 90.5°, "89 75
    // 00" is 89 + 75/60 = 90.25°, and "W180°00'01" lies one second past -180, so each fails with
    // the range message of its axis.
    const Case cases[] = {
        {ct_longitude, "201"}, {ct_longitude, "E190"}, {ct_longitude, "W180°00'01"}, {ct_longitude, "-180.5"},
        {ct_latitude, "-95"}, {ct_latitude, "N95"}, {ct_latitude, "N90°30'"}, {ct_latitude, "S90 00 00.5"},
        {ct_latitude, "89 75 00"},
    };
    for (const Case& c : cases) {
        Cl_Edition field;
        field.setCtype(TypeChamp(c.ctype));
        field.setValue(Variant(QString::fromUtf8(c.typed)));
        EXPECT_FALSE(field.valid()) << c.typed;
        EXPECT_TRUE(field.ChpEdition()->value().isNull()) << c.typed;
        EXPECT_EQ(field.TextError(), c.ctype == ct_longitude
                                         ? QStringLiteral("La longitude doit être comprise entre -180 et 180 degrés")
                                         : QStringLiteral("La latitude doit être comprise entre -90 et 90 degrés"))
            << c.typed;
    }
}

TEST_F(ProgramCoordinates, EntriesThatAreNoPlaceOnTheAxisAreRefused)
{
    struct Case { qint32 ctype; Variant entry; };
    // A hemisphere letter of the other axis, N or S on a longitude and E or W on a latitude, is no
    // place on it, and neither is an infinite or NaN number.
    const Case cases[] = {
        {ct_longitude, Variant("N12")}, {ct_longitude, Variant("12 30 S")}, {ct_latitude, Variant("E200")},
        {ct_latitude, Variant("W45 30")}, {ct_longitude, Variant(HUGE_VAL)}, {ct_latitude, Variant(std::nan(""))},
    };
    for (const Case& c : cases) {
        Cl_Edition field;
        field.setCtype(TypeChamp(c.ctype));
        field.setValue(c.entry);
        EXPECT_FALSE(field.valid()) << c.entry.toString().toStdString();
        EXPECT_TRUE(field.ChpEdition()->value().isNull()) << c.entry.toString().toStdString();
    }
}

TEST_F(ProgramCoordinates, ANumberStoredBeyondItsAxisShowsOnePlaceInEveryFormat)
{
    // As values stored before entries were brought onto the globe.
    struct Case { qint32 ctype; double stored; const char* shown; double degrees; };
    // Values set straight into ChpEdition skip the entry wrapping, yet both the shown text and the
    // decimal format place them on the globe: -100.25 folds to -180 - (-100.25) = -79.75, shown as
    // S79°45'.
    const Case cases[] = {
        {ct_longitude, 201, "W159°00'00.00", -159},
        {ct_latitude, 95, "N85°00'00.00", 85},
        {ct_latitude, -100.25, "S79°45'00.00", -79.75},
    };
    for (const Case& c : cases) {
        Cl_Edition field;
        field.setCtype(TypeChamp(c.ctype));
        field.ChpEdition()->setValue(Variant(c.stored));
        EXPECT_EQ(field.TextValue(), QString::fromUtf8(c.shown)) << c.stored;
        field.idformat = 2; // decimal degrees
        EXPECT_EQ(field.FormatedValue(), Variant(c.degrees)) << c.stored;
    }
}

// ---- Display text and formats ----------------------------------------------------------

struct DisplayCase
{
    const char* name;
    Settings settings;
    qint32 ctype;
    Variant stored;
    // Index into the type's format list as FormatsOfType gives it; in every row below TextValue
    // stays the same whatever the index, and only FormatedValue follows it.
    int idformat;
    QString text;
    Variant formatted;
    qint32 individu = 0;
};

class ValueDisplay : public ::testing::TestWithParam<DisplayCase>
{
};

// Each row checks both outputs of one stored value under one format.
TEST_P(ValueDisplay, ShowsTheValueByTypeAndFormat)
{
    const DisplayCase& c = GetParam();
    fakes::Installed installed(localeOf(c.settings));
    Cl_Edition field;
    field.setCtype(TypeChamp(c.ctype));
    field.setNomModule(QStringLiteral("Liens"));
    field.setIDIndividu(c.individu);
    // The value goes in raw, so display is tested apart from entry conversion.
    field.ChpEdition()->setValue(c.stored);
    field.idformat = c.idformat;
    EXPECT_EQ(field.TextValue(), c.text);
    const Variant formatted = field.FormatedValue();
    EXPECT_EQ(formatted, c.formatted) << formatted.toString().toStdString();
}

// Text shown for Null in every type, and also for a text field holding "NULL".
const QString kNull = QStringLiteral("< Valeur Nulle >");
// 300 characters, beyond the 255 that a negative text format and check lists cut to.
const QString kLong = QString(300, QLatin1Char('x'));

// Worked rows: format 3 capitalises the first letter of each blank-separated word and lowers the
// rest, so "dupont-durand" becomes "Dupont-durand"; doubles show four decimals, and their absolute
// format rounds -12.34567 to 12.3457; the decimal format of a longitude rounds 12.1234567 to six
// places, 12.123457; a month-only date "2001/03" shows "Mars 2001"; a link list with no individual
// shows its count of identifiers.
const DisplayCase kDisplays[] = {
    {"LabelNormal", FR, ct_label, Variant("jean dupont"), 0, QStringLiteral("jean dupont"), Variant("jean dupont")},
    {"TextLowerCase", FR, ct_texte, Variant("Jean DUPONT"), 1, QStringLiteral("Jean DUPONT"), Variant("jean dupont")},
    {"TextCapitals", EN, ct_texte, Variant("jean dupont"), 2, QStringLiteral("jean dupont"), Variant("JEAN DUPONT")},
    {"TextFirstCapitals", FR, ct_texte, Variant("jEAN dupont-durand"), 3, QStringLiteral("jEAN dupont-durand"),
     Variant("Jean Dupont-durand")},
    {"TextFormatBeyondListIsNormal", FR, ct_texte, Variant("abc"), 9, QStringLiteral("abc"), Variant("abc")},
    {"TextNegativeFormatCutsAt255", FR, ct_texte, Variant(kLong), -1, kLong, Variant(kLong.left(255))},
    {"TextNULL", FR, ct_texte, Variant("NULL"), 0, kNull, Variant(kNull)},
    {"LongitudeDMSFR", FR, ct_longitude, Variant(12.5), 0, QStringLiteral("E012°30'00,00"), Variant("E012°30'00,00")},
    {"LongitudeDMSEN", EN, ct_longitude, Variant(-12.5), 0, QStringLiteral("W012°30'00.00"), Variant("W012°30'00.00")},
    {"LongitudeDegreesMinutes", EN, ct_longitude, Variant(12.5), 1, QStringLiteral("E012°30'00.00"), Variant("E012°30'00")},
    {"LongitudeDecimalOfNumber", FR, ct_longitude, Variant(12.1234567), 2, QStringLiteral("E012°07'24,44"), Variant(12.123457)},
    {"LongitudeDecimalOfText", FR, ct_longitude, Variant("E012°30'00.00"), 2, QStringLiteral("E012°30'00.00"), Variant(12.5)},
    {"LatitudeDMS", FR, ct_latitude, Variant(-45.5), 0, QStringLiteral("S45°30'00,00"), Variant("S45°30'00,00")},
    {"LatitudeDecimalOfNumber", EN, ct_latitude, Variant(45.5), 2, QStringLiteral("N45°30'00.00"), Variant(45.5)},
    {"LatitudeDecimalOfTextKeepsDecimals", FR, ct_latitude, Variant("N45°30'00.00"), 2, QStringLiteral("N45°30'00.00"),
     Variant(45.5)},
    {"BooleanVraiFaux", FR, ct_boolean, Variant("True"), 0, QStringLiteral("Vrai"), Variant("Vrai")},
    {"BooleanOuiNon", FR, ct_boolean, Variant("True"), 1, QStringLiteral("Vrai"), Variant("Oui")},
    {"BooleanNon", EN, ct_boolean, Variant("False"), 1, QStringLiteral("Faux"), Variant("Non")},
    {"BooleanTrueFalse", EN, ct_boolean, Variant("False"), 2, QStringLiteral("Faux"), Variant("False")},
    {"BooleanStoredVrai", FR, ct_boolean, Variant("Vrai"), 2, QStringLiteral("Faux"), Variant("True")},
    {"DoubleFourDecimalsFR", FR, ct_double, Variant(3.0), 0, QStringLiteral("3,0000"), Variant("3,0000")},
    {"DoubleFourDecimalsEN", EN, ct_double, Variant(3.0), 0, QStringLiteral("3.0000"), Variant("3.0000")},
    {"DoubleAbsoluteFR", FR, ct_double, Variant(-12.34567), 1, QStringLiteral("-12,3457"), Variant(12.3457)},
    {"DoubleAbsoluteEN", EN, ct_double, Variant(-12.34567), 1, QStringLiteral("-12.3457"), Variant(12.3457)},
    {"DoubleFormatBeyondList", FR, ct_double, Variant(2.5), 5, QStringLiteral("2,5000"), Variant("2,5000")},
    {"LongText", FR, ct_long, Variant(-3.0), 0, QStringLiteral("-3"), Variant("-3")},
    {"LongAbsolute", EN, ct_long, Variant(-3.0), 1, QStringLiteral("-3"), Variant(3.0)},
    {"DateDayMonthNameFR", FR, ct_date, Variant("2001/03/06"), 0, QStringLiteral("06 mars 2001"), Variant("06 mars 2001")},
    {"DateDayMonthNameEN", EN, ct_date, Variant("2001/03/06"), 0, QStringLiteral("06 March 2001"), Variant("06 March 2001")},
    {"DateDigits", FR, ct_date, Variant("2001/03/06"), 1, QStringLiteral("06 mars 2001"), Variant("06/03/2001")},
    {"DateMonthYear", FR, ct_date, Variant("2001/03/06"), 2, QStringLiteral("06 mars 2001"), Variant("Mars 2001")},
    {"DateMonthDigits", EN, ct_date, Variant("2001/03/06"), 3, QStringLiteral("06 March 2001"), Variant("03/2001")},
    {"DateYear", FR, ct_date, Variant("2001/03/06"), 4, QStringLiteral("06 mars 2001"), Variant("2001")},
    {"DateMonthFirst", EN, ct_date, Variant("2001/03/06"), 5, QStringLiteral("06 March 2001"), Variant("03/06/2001")},
    {"DatePartialMonth", FR, ct_date, Variant("2001/03"), 1, QStringLiteral("Mars 2001"), Variant("Mars 2001")},
    {"DateWithTime", FR, ct_date, Variant("2005/03/06 12:30:45"), 1, QStringLiteral("06 mars 2005 - 12:30:45"),
     Variant("06/03/2005 - 12:30:45")},
    {"ImageFileName", FR, ct_image, Variant("C:\\photos\\arbre du parc.jpg"), 0, QStringLiteral("C:\\photos\\arbre du parc.jpg"),
     Variant("arbre du parc.jpg")},
    {"RichTextUnchanged", FR, ct_textRTF, Variant("Texte long"), 0, QStringLiteral("Texte long"), Variant("Texte long")},
    {"Unassigned10", FR, 10, Variant("abc"), 2, QStringLiteral("abc"), Variant("ABC")},
    {"CheckList", FR, ct_lscheck, Variant("Bon;Moyen"), 2, QStringLiteral("Bon;Moyen"), Variant("Bon;Moyen")},
    {"CheckListCutAt255", EN, ct_lscheck, Variant(kLong), 0, kLong.left(255), Variant(kLong.left(255))},
    {"ListItemCapitals", FR, ct_lsitems, Variant("Bon"), 2, QStringLiteral("Bon"), Variant("BON")},
    {"Collector", FR, ct_lsbotanistes, Variant("12"), 2, QStringLiteral("Collecteur 12/0"), Variant("COLLECTEUR 12/0")},
    {"Locality", EN, ct_lslocalites, Variant("7"), 0, QStringLiteral("Localité 7/0"), Variant("Localité 7/0")},
    {"Taxon", FR, ct_lstaxons, Variant("12"), 0, QStringLiteral("taxon 12/0"), Variant("taxon 12/0")},
    {"TaxonAuthors", FR, ct_lstaxons, Variant("12"), 1, QStringLiteral("taxon 12/0"), Variant("taxon 12/2")},
    {"TaxonFamily", FR, ct_lstaxons, Variant("12"), 2, QStringLiteral("taxon 12/0"), Variant("TAXON 1012/0")},
    {"TaxonRank", EN, ct_lstaxons, Variant("12"), 3, QStringLiteral("taxon 12/0"), Variant("Rang 1")},
    {"Unassigned16", EN, 16, Variant("abc"), 1, QStringLiteral("abc"), Variant("abc")},
    {"LinksWithoutIndividual", FR, ct_lsliens, Variant("3,7,9"), 0, QStringLiteral("3 ID(s) dans la sélection"),
     Variant("3 ID(s) dans la sélection")},
    {"LinkLabel", FR, ct_lsliens, Variant(3), 0, QStringLiteral("Liens n°3"), Variant("Liens n°3"), 5},
};

INSTANTIATE_TEST_SUITE_P(Cases, ValueDisplay, ::testing::ValuesIn(kDisplays),
                         [](const auto& info) { return std::string(info.param.name); });

// Both locales, codes 0 to 17 and formats 0 to 3: a field with no value set shows kNull in
// TextValue and in FormatedValue alike.
TEST(ValueDisplay, NullShowsTheNullTextInEveryTypeAndFormat)
{
    for (Settings settings : {FR, EN}) {
        fakes::Installed installed(localeOf(settings));
        for (qint32 code = 0; code <= 17; ++code) {
            for (int format = 0; format < 4; ++format) {
                Cl_Edition field;
                field.setCtype(TypeChamp(code));
                field.idformat = format;
                EXPECT_EQ(field.TextValue(), kNull) << code;
                EXPECT_EQ(field.FormatedValue(), Variant(kNull)) << code;
            }
        }
    }
}

// ct_double has two formats, so calling FormatedValue with format 5 also writes 0 back into
// idformat.
TEST(ValueDisplay, AFormatBeyondTheListIsReset)
{
    fakes::Installed installed;
    Cl_Edition field;
    field.setCtype(ct_double);
    field.ChpEdition()->setValue(Variant(2.0));
    field.idformat = 5;
    field.FormatedValue();
    EXPECT_EQ(field.idformat, 0);
}

// FormatedValue is not read-only for booleans: showing the stored "Faux" also rewrites the
// record's value to "False".
TEST(ValueDisplay, AStoredVraiBecomesTrueInTheRecord)
{
    fakes::Installed installed;
    Cl_Edition field;
    field.setCtype(ct_boolean);
    field.ChpEdition()->setValue(Variant("Faux"));
    EXPECT_EQ(field.FormatedValue(), Variant("Faux"));
    EXPECT_EQ(field.ChpEdition()->value(), Variant("False"));
}

struct FormatListCase
{
    qint32 ctype;
    QStringList formats;
};

// Each entry's position is the idformat value that selects it: for coordinates 2 is "Décimal" and
// for taxa 3 is "Rang taxonomique", matching the display rows above.
TEST(ValueDisplay, FormatListsOfEveryType)
{
    const QStringList coordinates = {QStringLiteral("DegréMinutesSecondes"), QStringLiteral("DegréMinutes"), QStringLiteral("Décimal")};
    const QStringList numbers = {QStringLiteral("Normal"), QStringLiteral("Valeur absolue")};
    const QStringList texts = {QStringLiteral("Normal"), QStringLiteral("Minuscule"), QStringLiteral("Majuscule"), QStringLiteral("1ère Majuscule")};
    const FormatListCase cases[] = {
        {0, texts},
        {1, coordinates},
        {2, coordinates},
        {3, texts},
        {4, {QStringLiteral("Vrai/Faux"), QStringLiteral("Oui/Non"), QStringLiteral("True/False")}},
        {5, numbers},
        {6, numbers},
        {7, {QStringLiteral("06 mars 2001"), QStringLiteral("06/03/2001"), QStringLiteral("mars 2001"), QStringLiteral("03/01"), QStringLiteral("2001"), QStringLiteral("03/06/2001")}},
        {8, {QStringLiteral("Image")}},
        {9, {QStringLiteral("Texte")}},
        {10, texts},
        {11, {QStringLiteral("Présence"), QStringLiteral("Absence"), QStringLiteral("Présence/Absence"), QStringLiteral("Ratio")}},
        {12, texts},
        {13, texts},
        {14, texts},
        {15, {QStringLiteral("Taxon"), QStringLiteral("Taxon auteur(s)"), QStringLiteral("Famille"), QStringLiteral("Rang taxonomique")}},
        {16, texts},
        {17, texts},
    };
    for (const FormatListCase& c : cases)
        EXPECT_EQ(editing::FormatsOfType(c.ctype), c.formats) << c.ctype;
}

} // namespace
