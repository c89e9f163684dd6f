/*
 * Turns the text a user types into the value a field stores, and turns a stored value back into
 * the text and the formatted value the field shows, by field type. FormatsOfType lists a type's
 * format names. FormatedValue matches the name at idformat against kFormatNames to pick a
 * rendering, so a listed name needs an entry there to be rendered by it. ConvertValue stores Null
 * and returns a refusal text when an entry does not fit. TextValue and FormatedValue first turn a
 * "NULL" text or a blank value into Null. Coordinate, taxon, collector, locality, record and image
 * lookups go through services that may be absent; most helpers then give an empty, Null or refused
 * result.
 */
#include "editing/value_formats.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "common/dates.h"
#include "common/list_helpers.h"
#include "common/text_helpers.h"
#include "contract/enumerations.h"
#include "editing/field.h"
#include "editing/field_services.h"
#include "editing/value_text.h"

namespace editing {

namespace {

// One row of kTypeFormats: every type code in types shares the same list of names.
struct TypeFormats
{
    std::initializer_list<qint32> types;
    std::initializer_list<const char*> names; // UTF-8
};

// Format names per type, in index order; a type not listed gets kOtherFormats.
const std::array<TypeFormats, 8> kTypeFormats = {{
    {{ct_longitude, ct_latitude}, {"DegréMinutesSecondes", "DegréMinutes", "Décimal"}},
    {{ct_boolean}, {"Vrai/Faux", "Oui/Non", "True/False"}},
    {{ct_double, ct_long}, {"Normal", "Valeur absolue"}},
    {{ct_date}, {"06 mars 2001", "06/03/2001", "mars 2001", "03/01", "2001", "03/06/2001"}},
    {{ct_image}, {"Image"}},
    {{ct_textRTF}, {"Texte"}},
    {{ct_lscheck}, {"Présence", "Absence", "Présence/Absence", "Ratio"}},
    {{ct_lstaxons}, {"Taxon", "Taxon auteur(s)", "Famille", "Rang taxonomique"}},
}};
// The names for texts and for every type code that no row of kTypeFormats lists.
const std::initializer_list<const char*> kOtherFormats = {"Normal", "Minuscule", "Majuscule", "1ère Majuscule"};

} // namespace

// The last row that lists ctype wins, and no code appears in two rows. Each name is decoded from
// UTF-8, which the accented names need.
QStringList FormatsOfType(qint32 ctype)
{
    std::initializer_list<const char*> names = kOtherFormats;
    for (const auto& entry : kTypeFormats) {
        if (std::find(entry.types.begin(), entry.types.end(), ctype) != entry.types.end())
            names = entry.names;
    }
    QStringList list;
    for (const char* name : names)
        list << QString::fromUtf8(name);
    return list;
}

} // namespace editing

namespace {

using namespace editing;

// One rendering per distinct format name; Other stands for any name kFormatNames does not hold.
enum class Format {
    VraiFaux, OuiNon, TrueFalse, Date, Taxon, TaxonAuteurs, Famille, Rang, ValeurAbsolue,
    DegreMinutesSecondes, DegreMinutes, Decimal, Texte, Normal, Minuscule, Majuscule,
    PremiereMajuscule, Image, Other,
};

struct FormatName
{
    const char* name; // UTF-8
    Format format;
    int dateMode; // for Format::Date
};

// Names are compared exactly with those of FormatsOfType, so a name changed in one table must
// change in the other. A name shared by several types, such as "Normal" for numbers and texts, has
// one entry and one rendering. The check-list names ("Présence", "Absence", "Présence/Absence",
// "Ratio") have no entry, so they reach Format::Other. dateMode goes to FormatDateTimeParts; the
// six date names give modes 0 to 5 in order.
constexpr std::array<FormatName, 23> kFormatNames = {{
    {"Vrai/Faux", Format::VraiFaux, 0},
    {"Oui/Non", Format::OuiNon, 0},
    {"True/False", Format::TrueFalse, 0},
    {"06 mars 2001", Format::Date, 0},
    {"06/03/2001", Format::Date, 1},
    {"mars 2001", Format::Date, 2},
    {"03/01", Format::Date, 3},
    {"2001", Format::Date, 4},
    {"03/06/2001", Format::Date, 5},
    {"Taxon", Format::Taxon, 0},
    {"Taxon auteur(s)", Format::TaxonAuteurs, 0},
    {"Famille", Format::Famille, 0},
    {"Rang taxonomique", Format::Rang, 0},
    {"Valeur absolue", Format::ValeurAbsolue, 0},
    {"DegréMinutesSecondes", Format::DegreMinutesSecondes, 0},
    {"DegréMinutes", Format::DegreMinutes, 0},
    {"Décimal", Format::Decimal, 0},
    {"Texte", Format::Texte, 0},
    {"Normal", Format::Normal, 0},
    {"Minuscule", Format::Minuscule, 0},
    {"Majuscule", Format::Majuscule, 0},
    {"1ère Majuscule", Format::PremiereMajuscule, 0},
    {"Image", Format::Image, 0},
}};

// An exact, case-sensitive match. An empty or unknown name gives the static entry with
// Format::Other, so the caller always gets a reference that outlives the call.
const FormatName& formatNamed(const QString& name)
{
    static constexpr FormatName other = {"", Format::Other, 0};
    for (const auto& entry : kFormatNames) {
        if (name == QString::fromUtf8(entry.name))
            return entry;
    }
    return other;
}

// Matched against the entry lowered to small letters, so "OUI" and "Vrai" both count as yes. Every
// other text, "non" and "false" included, is stored as False.
const QStringList kBooleanYes = {
    QStringLiteral("v"), QStringLiteral("t"), QStringLiteral("y"), QStringLiteral("o"), QStringLiteral("1"),
    QStringLiteral("vrai"), QStringLiteral("true"), QStringLiteral("yes"), QStringLiteral("oui"),
};

// A stored value after conversion, and why the entry did not fit the type (empty when it did).
struct Converted
{
    Variant value;
    QString refusal = QString();
};

// A refused entry is stored as Null, with its reason decoded from UTF-8.
Converted refused(const char* reason)
{
    return {Variant::null(), QString::fromUtf8(reason)};
}

// The refusal texts ConvertValue returns to be shown as they stand.
constexpr char kNotANumber[] = "La valeur n'est pas un nombre";
constexpr char kNotAWholeNumber[] = "La valeur n'est pas un nombre entier";
constexpr char kNotADate[] = "La valeur n'est pas une date du calendrier";
constexpr char kNotACoordinate[] = "La valeur n'est pas une coordonnée";
constexpr char kLongitudeBeyond[] = "La longitude doit être comprise entre -180 et 180 degrés";
constexpr char kLatitudeBeyond[] = "La latitude doit être comprise entre -90 et 90 degrés";

// True only for a text value equal to text in the same letter case; a number or a Null never
// matches.
bool isText(const Variant& v, const char* text)
{
    return v.hasValue() && v.value().typeId() == QMetaType::QString && v.value().toString() == QLatin1String(text);
}

// Both qint32 bounds are included; a NaN fails both comparisons and so is out of range.
bool inLongRange(double d)
{
    return d >= double(std::numeric_limits<qint32>::min()) && d <= double(std::numeric_limits<qint32>::max());
}

// The value read as a 32-bit whole number (rounded, halves to even).
bool wholeNumber(const Variant& v, qint32* n)
{
    double d = 0;
    if (!IsNumericValue(v, &d))
        return false;
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4. A number past the qint32 range
    // after rounding is refused rather than wrapped.
    d = std::nearbyint(d);
    if (!inLongRange(d))
        return false;
    *n = qint32(d);
    return true;
}

// The identifier at the start of the value's text, rounded to a whole number.
qint32 leadingId(const Variant& v)
{
    // "12;15" and "12,15" both give 12. A text with no leading number, or one beyond qint32, gives
    // 0, which the callers take as no identifier.
    const double d = std::nearbyint(LeadingNumber(ValueText(v)));
    return inLongRange(d) ? qint32(d) : 0;
}

// A number of degrees as its text shows it: one beyond its axis goes round the globe as a
// typed text does (a longitude of 201 is W159, stored as -159); std::nullopt for a number
// that is no angle. Numbers within the axis are kept to the last digit.
std::optional<double> onTheGlobe(double d, bool longitude)
{
    // Inside the axis the number is returned untouched. Only beyond it is the number sent through
    // a degrees-minutes-seconds text and read back, which puts it on the axis.
    const double bound = longitude ? 180 : 90;
    if (d >= -bound && d <= bound)
        return d;
    CoordinateConversions* conv = coordinateConversions();
    // Without the conversions service a number beyond the axis has no place, and the callers
    // refuse it or show nothing.
    if (!conv)
        return std::nullopt;
    return longitude ? conv->LongDMSToDD(conv->LongDDToDMS(d)) : conv->LatDMSToDD(conv->LatDDToDMS(d));
}

// A number goes round the globe as the stored and computed values of the program do; a
// typed text (decimal degrees or degrees, minutes and seconds) beyond its axis is a slip
// and is refused, never moved to another place.
Converted convertCoordinate(const Variant& v, bool longitude)
{
    const bool typed = v.value().typeId() == QMetaType::QString;
    const char* beyond = longitude ? kLongitudeBeyond : kLatitudeBeyond;
    double d = 0;
    // Only a text entry is refused beyond its axis: a typed "200" on a longitude is refused, while
    // a stored number 200 goes on to onTheGlobe.
    if (IsNumericValue(v, &d)) {
        if (typed && std::fabs(d) > (longitude ? 180 : 90))
            return refused(beyond);
        const std::optional<double> dd = onTheGlobe(d, longitude);
        return dd ? Converted{Variant(*dd)} : refused(kNotACoordinate);
    }
    // A text that is no number must hold a digit, normalise to a non-empty text and lie within its
    // axis before it is read; each failure is refused, a text beyond the axis with its own
    // message. WithinAxis is given the typed text, not the normalised one.
    const QString text = ValueText(v);
    CoordinateConversions* conv = coordinateConversions();
    const bool hasDigit = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    if (!conv || !hasDigit)
        return refused(kNotACoordinate);
    const QString norm = longitude ? conv->NormLongitude(text) : conv->NormLatitude(text);
    if (norm.isEmpty())
        return refused(kNotACoordinate);
    if (!conv->WithinAxis(text, longitude))
        return refused(beyond);
    const std::optional<double> dd = longitude ? conv->LongDMSToDD(norm) : conv->LatDMSToDD(norm);
    return dd ? Converted{Variant(*dd)} : refused(kNotACoordinate);
}

// Both types are stored as a double. For a long, 3 passes while 3.5 or 3e10 is refused.
Converted convertNumber(const Variant& v, bool whole)
{
    double d = 0;
    if (!IsNumericValue(v, &d))
        return refused(kNotANumber);
    if (whole && (d != std::trunc(d) || !inLongRange(d)))
        return refused(kNotAWholeNumber);
    return {Variant(d)};
}

// A date the regional settings read, or refused when no calendar holds it ("31/02/2024");
// a pattern (a query condition's "Contient") is no date and is kept as read.
Converted convertDate(const Variant& v, bool pattern)
{
    // An entry the settings cannot read as a date becomes Null with no refusal; only a readable
    // date outside the calendar is refused.
    const QString date = ParseDateTime(ValueText(v));
    if (date.isEmpty())
        return {Variant::null()};
    return pattern || IsCalendarDate(date) ? Converted{Variant(date)} : refused(kNotADate);
}

Converted convertLink(const Variant& v, const QString& module, qint32 individu)
{
    // Semicolons are accepted as separators and stored as commas: "12;15" becomes "12,15".
    const QString ids = ValueText(v).replace(QLatin1Char(';'), QLatin1Char(','));
    const qint32 id = leadingId(Variant(ids));
    if (id == 0)
        return {Variant::null()};
    // With an individu below 1, the whole list is stored as text.
    if (individu < 1)
        return {Variant(ids)};
    // Otherwise only the first identifier is kept, and only when the record service places that
    // record under the same individu. A mismatch or a missing service stores Null without a
    // refusal.
    RecordServices* records = recordServices();
    if (!records || records->RecordIndividu(module, id) != individu)
        return {Variant::null()};
    return {Variant(id)};
}

// The text of a coordinate: degrees, minutes and seconds of a stored number, a stored
// text as it is.
QString coordinateText(const Variant& v, bool longitude)
{
    // A text value is shown as stored; without the conversions service a number shows nothing.
    double d = 0;
    if (!IsNumericValue(v, &d))
        return ValueText(v);
    CoordinateConversions* conv = coordinateConversions();
    if (!conv)
        return QString();
    return longitude ? conv->LongDDToDMS(d) : conv->LatDDToDMS(d);
}

// Decimal degrees of a stored number or of a stored hemisphere-letter text, to 6 decimals;
// a number beyond its axis shows where its degrees-minutes-seconds text puts it.
Variant decimalDegrees(const Variant& v, bool longitude)
{
    double d = 0;
    if (IsNumericValue(v, &d)) {
        const std::optional<double> dd = onTheGlobe(d, longitude);
        return dd ? Variant(RoundHalfEven(*dd, 6)) : Variant();
    }
    const QString text = ValueText(v);
    CoordinateConversions* conv = coordinateConversions();
    if (!conv || text.isEmpty())
        return Variant();
    std::optional<double> dd;
    // The first letter, not the field's axis, chooses the reading: W or E as a longitude, N or S
    // as a latitude. Any other text gives an empty Variant.
    if (text.startsWith(QLatin1Char('W')) || text.startsWith(QLatin1Char('E')))
        dd = conv->LongDMSToDD(text);
    else if (text.startsWith(QLatin1Char('N')) || text.startsWith(QLatin1Char('S')))
        dd = conv->LatDMSToDD(text);
    return dd ? Variant(RoundHalfEven(*dd, 6)) : Variant();
}

Variant taxonFormat(Format format, const Variant& v)
{
    TaxonNames* taxa = taxonNames();
    qint32 id = 0;
    // A missing service, or a value that is no whole number within qint32 after rounding, gives an
    // empty text rather than Null.
    if (!taxa || !wholeNumber(v, &id))
        return Variant(QString());
    switch (format) {
    case Format::Taxon:
        return Variant(taxa->NomTaxon(id, 0));
    case Format::TaxonAuteurs:
        return Variant(taxa->NomTaxon(id, 2));
    case Format::Famille:
        // Famille names the taxon IDRangTaxon(id, 1) reaches, in capitals. The default branch
        // serves Format::Rang, the only other format FormatedValue passes here.
        return Variant(taxa->NomTaxon(taxa->IDRangTaxon(id, 1), 0).toUpper());
    default:
        return Variant(taxa->Ordre(taxa->OrdreTaxon(id)));
    }
}

// Any type other than collectors and localities, ct_lstaxons included, is read as a taxon.
QString nameOf(qint32 ctype, qint32 id)
{
    switch (ctype) {
    case ct_lsbotanistes:
        return collectorNames() ? collectorNames()->NomBotaniste(id, 0) : QString();
    case ct_lslocalites:
        return localityNames() ? localityNames()->NomLocalite(id, 0) : QString();
    default:
        return taxonNames() ? taxonNames()->NomTaxon(id, 0) : QString();
    }
}

} // namespace

// The exact entry "Null" empties the field and is never refused. The switch starts from the entry
// itself, so a type without a case keeps it unchanged. Every path that reaches the end writes
// result.value and returns its refusal, which is empty when the entry fitted.
QString Cl_Edition::ConvertValue()
{
    const Variant v = value();
    if (isText(v, "Null")) {
        setValue(Variant::null());
        return QString();
    }
    if (v.isNull())
        return QString();
    Converted result{v};
    switch (ctype()) {
    case ct_longitude:
    case ct_latitude:
        result = convertCoordinate(v, ctype() == ct_longitude);
        break;
    case ct_boolean:
        // A boolean always stores the text "True" or "False", never a bool value.
        result.value = Variant(kBooleanYes.contains(ValueText(v).toLower()) ? QStringLiteral("True")
                                                                            : QStringLiteral("False"));
        break;
    case ct_double:
    case ct_long:
        result = convertNumber(v, ctype() == ct_long);
        break;
    case ct_date:
        // A "Contient" condition has the operator LIKE or NOT LIKE, and both end in "LIKE".
        result = convertDate(v, Operateur().endsWith(QLatin1String("LIKE")));
        break;
    case ct_lsitems:
        // LocateListeItem is tried only when no item id is known yet. If it finds none, Null is
        // stored without a refusal.
        if (IDItem() == 0)
            LocateListeItem();
        if (IDItem() == 0)
            result.value = Variant::null();
        break;
    case ct_lsbotanistes:
    case ct_lslocalites:
    case ct_lstaxons: {
        qint32 id = 0;
        // The whole text must be one positive number: "12" sets IDItem to 12, while "12 abc", "0"
        // and "-3" store Null.
        if (LeadingNumber(ValueText(v)) > 0 && wholeNumber(v, &id))
            m_ce->IDItem = id;
        else
            result.value = Variant::null();
        break;
    }
    case ct_lsliens:
        result = convertLink(v, NomModule(), IDIndividu());
        break;
    default: // texts, images, check lists and codes of no type keep the entry
        break;
    }
    m_ce->setValue(result.value);
    return result.refusal;
}

QString Cl_Edition::ListeFormats() const
{
    // The names are joined with commas and FormatedValue splits them back; no format name holds a
    // comma.
    return editing::FormatsOfType(ctype()).join(QLatin1Char(','));
}

QString Cl_Edition::TextValue()
{
    // Only the exact text "NULL" counts here, while ConvertValue looks for "Null".
    if (isText(m_ce->value(), "NULL") || m_ce->value().isBlank())
        m_ce->setValue(Variant::null());
    const Variant v = m_ce->value();
    if (v.isNull())
        return QString::fromUtf16(kNullText);
    const QString text = ValueText(v);
    double d = 0;
    switch (ctype()) {
    case ct_longitude:
    case ct_latitude:
        return coordinateText(v, ctype() == ct_longitude);
    case ct_boolean:
        // Any stored text but "True" shows "Faux".
        return text == QLatin1String("True") ? QStringLiteral("Vrai") : QStringLiteral("Faux");
    case ct_double:
        // A double shows 4 fixed decimals in the regional settings with no group separator: 1234.5
        // in French settings gives "1234,5000". A text that is no number shows as stored. ct_long
        // reaches the default branch and shows ValueText.
        if (!IsNumericValue(v, &d))
            return text;
        return [&] {
            QLocale locale = RegionalSettings();
            locale.setNumberOptions(QLocale::OmitGroupSeparator);
            return locale.toString(d, 'f', 4);
        }();
    case ct_date:
        // Mode 0 is the rendering of the first date format, "06 mars 2001".
        return FormatDateTimeParts(text, 0);
    case ct_lscheck:
        // A check list shows its formatted value. FormatedValue does not call back here for it,
        // since its format names all give Format::Other.
        return ValueText(FormatedValue());
    case ct_lsbotanistes:
    case ct_lslocalites:
    case ct_lstaxons:
        return nameOf(ctype(), leadingId(v));
    case ct_lsliens:
        if (IDIndividu() < 1)
            return QString::number(ListCount(text, QStringLiteral(","))) + QStringLiteral(" ID(s) dans la sélection");
        return recordServices() ? recordServices()->RecordLabel(NomModule(), leadingId(v)) : QString();
    default:
        return text;
    }
}

Variant Cl_Edition::FormatedValue()
{
    const QStringList formats = ListeFormats().split(QLatin1Char(','));
    // An idformat past the end is reset to 0 and stays so. A negative one is kept and renders as
    // Format::Other.
    if (idformat > formats.size() - 1)
        idformat = 0;
    if (isText(m_ce->value(), "NULL") || m_ce->value().isBlank())
        m_ce->setValue(Variant::null());
    if (m_ce->value().isNull())
        return Variant(TextValue());
    // A boolean stored as "Vrai" or "Faux" is rewritten as "True" or "False" before rendering, so
    // that isTrue reads it.
    if (ctype() == ct_boolean && isText(m_ce->value(), "Vrai"))
        m_ce->setValue(Variant(QStringLiteral("True")));
    else if (ctype() == ct_boolean && isText(m_ce->value(), "Faux"))
        m_ce->setValue(Variant(QStringLiteral("False")));

    const Variant v = m_ce->value();
    const QString text = ValueText(v);
    const bool isTrue = text == QLatin1String("True");
    const FormatName& format = formatNamed(idformat >= 0 ? formats.value(idformat) : QString());
    switch (format.format) {
    case Format::VraiFaux:
        return Variant(isTrue ? QStringLiteral("Vrai") : QStringLiteral("Faux"));
    case Format::OuiNon:
        return Variant(isTrue ? QStringLiteral("Oui") : QStringLiteral("Non"));
    case Format::TrueFalse:
        return Variant(isTrue ? QStringLiteral("True") : QStringLiteral("False"));
    case Format::Date:
        return Variant(FormatDateTimeParts(text, format.dateMode));
    case Format::Taxon:
    case Format::TaxonAuteurs:
    case Format::Famille:
    case Format::Rang:
        return taxonFormat(format.format, v);
    case Format::ValeurAbsolue: {
        double d = 0;
        // The number is read from TextValue, so a double keeps only its four shown decimals:
        // -2.34567 gives 2.3457. A text that is no number gives an empty Variant.
        return ReadNumber(TextValue(), &d) ? Variant(std::fabs(d)) : Variant();
    }
    case Format::DegreMinutesSecondes:
        return Variant(TextValue());
    case Format::DegreMinutes: {
        // Any type but a latitude is read as a longitude. The last three characters of the
        // degrees-minutes-seconds text are cut off; a text shorter than three gives an empty
        // Variant.
        const QString dms = coordinateText(v, ctype() != ct_latitude);
        return dms.size() < 3 ? Variant() : Variant(dms.chopped(3));
    }
    case Format::Decimal:
        return decimalDegrees(v, ctype() != ct_latitude);
    case Format::Texte:
        // The stored value itself, not its text.
        return v;
    case Format::Normal:
        return Variant(TextValue());
    case Format::Minuscule:
        return Variant(TextValue().toLower());
    case Format::Majuscule:
        return Variant(TextValue().toUpper());
    case Format::PremiereMajuscule:
        return Variant(ProperCase(TextValue()));
    case Format::Image:
        // The file's own name: on a file system that tells letter cases apart, another
        // case would name another file.
        return Variant(PathFileName(TextValue()));
    case Format::Other:
        break;
    }
    // Format::Other gives the stored text, cut to its first 255 characters.
    return Variant(text.left(255));
}
