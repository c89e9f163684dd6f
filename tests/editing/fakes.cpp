/*
 * Provides in-memory fakes for the services that editable fields ask for: names of collectors,
 * localities and taxa, coordinate conversions, module records, and an editor control. Each answer
 * comes from a fixed formula or from public containers that a test fills before it acts.
 * Coordinates are parsed and printed by two shared helpers, one for each direction, and each axis
 * supplies its own hemisphere letters. Installed registers the fakes as services together with the
 * regional settings, and unregisters them and hands back the saved settings when it is destroyed.
 * Tests must create it before any field calls a service.
 */
#include "fakes.h"

#include <cmath>

#include <QRegularExpression>

#include "common/dates.h"

namespace fakes {

QString Names::NomBotaniste(qint32 id, int format)
{
    return QStringLiteral("Collecteur %1/%2").arg(id).arg(format);
}

QString Names::NomLocalite(qint32 id, int format)
{
    return QStringLiteral("Localité %1/%2").arg(id).arg(format);
}

QString Names::NomTaxon(qint32 id, int format)
{
    return QStringLiteral("taxon %1/%2").arg(id).arg(format);
}

qint32 Names::IDRangTaxon(qint32 id, int level)
{
    // The taxon of rank 1 is id + 1000, so id 7 gives 1007; any other level answers the id
    // unchanged.
    return level == 1 ? id + 1000 : id;
}

int Names::OrdreTaxon(qint32 id)
{
    // For a non-negative id this gives 1 to 4, cycling; for example, id 6 gives 3.
    return id % 4 + 1;
}

QString Names::Ordre(int level)
{
    return QStringLiteral("Rang %1").arg(level);
}

namespace {

std::optional<double> dmsToDD(const QString& text, const QString& negative, const QString& positive)
{
    // The pattern is a hemisphere letter, any count of degree digits, two-digit minutes and
    // two-digit seconds with an optional fraction after '.' or ','. A letter other than the two
    // the caller passes gives no value.
    static const QRegularExpression form(QStringLiteral("^([A-Z])(\\d+)°(\\d\\d)'(\\d\\d(?:[.,]\\d+)?)$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch() || (m.captured(1) != negative && m.captured(1) != positive))
        return std::nullopt;
    QString seconds = m.captured(4);
    seconds.replace(QLatin1Char(','), QLatin1Char('.'));
    // Traced: "E012°30'00.00" gives 12 + (30 + 0/60)/60 = 12.5, and the same text with W gives
    // -12.5.
    const double dd = m.captured(2).toDouble() + (m.captured(3).toDouble() + seconds.toDouble() / 60) / 60;
    return m.captured(1) == negative ? -dd : dd;
}

QString ddToDMS(double degrees, const QString& negative, const QString& positive, int width, const QLocale& locale)
{
    const double a = std::fabs(degrees);
    const int d = int(a);
    // Traced: 12.5 gives d = 12, m = 30 and s = 0. Zero gets the positive letter.
    const int m = int((a - d) * 60);
    const double s = ((a - d) * 60 - m) * 60;
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    // Degrees are zero-padded to `width` (3 for longitude, 2 for latitude). Seconds use the
    // locale's decimal separator and are padded to five characters, so 12.5 prints as
    // E012°30'00.00, or E012°30'00,00 under French settings.
    return (degrees < 0 ? negative : positive) + QStringLiteral("%1°%2'").arg(d, width, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'))
        + l.toString(s, 'f', 2).rightJustified(5, QLatin1Char('0'));
}

} // namespace

QString Coordinates::NormLongitude(const QString& text)
{
    // Normalising means accepting only: a readable text comes back as it was, and any other text
    // gives an empty string.
    return LongDMSToDD(text) ? text : QString();
}

QString Coordinates::NormLatitude(const QString& text)
{
    return LatDMSToDD(text) ? text : QString();
}

std::optional<double> Coordinates::LongDMSToDD(const QString& text)
{
    return dmsToDD(text, QStringLiteral("W"), QStringLiteral("E"));
}

std::optional<double> Coordinates::LatDMSToDD(const QString& text)
{
    return dmsToDD(text, QStringLiteral("S"), QStringLiteral("N"));
}

QString Coordinates::LongDDToDMS(double degrees)
{
    return ddToDMS(degrees, QStringLiteral("W"), QStringLiteral("E"), 3, locale);
}

QString Coordinates::LatDDToDMS(double degrees)
{
    return ddToDMS(degrees, QStringLiteral("S"), QStringLiteral("N"), 2, locale);
}

bool Coordinates::WithinAxis(const QString& text, bool longitude)
{
    const std::optional<double> dd = longitude ? LongDMSToDD(text) : LatDMSToDD(text);
    // A text that cannot be read is never within the axis; "N95°00'00.00" reads as 95, which
    // exceeds 90, so it is outside too.
    return dd && std::fabs(*dd) <= (longitude ? 180 : 90);
}

qint32 Records::RecordIndividu(const QString&, qint32 id)
{
    // The module is ignored; an id missing from `individuals` belongs to individual 0.
    return individuals.value(id, 0);
}

QString Records::RecordLabel(const QString& module, qint32 id)
{
    return module + QStringLiteral(" n°") + QString::number(id);
}

QString Records::GetProperty(const QString& module, const QString& nom, const QString& objet)
{
    // Only the "Descripteur" property answers, looked up under "module|column"; any other property
    // or unknown key gives an empty string.
    return objet == QLatin1String("Descripteur") ? descriptors.value(module + QLatin1Char('|') + nom) : QString();
}

QString Records::SQLModuleSelect(const QString& module)
{
    // The module name is wrapped in brackets, so "Relevés" gives SELECT [Relevés].* FROM
    // [Relevés].
    return QStringLiteral("SELECT [%1].* FROM [%1]").arg(module);
}

bool Records::QueryItems(const QString& sql, int maxRows, editing::ItemRows& rows)
{
    // Every statement is kept so tests can check what was run. The answer is always success, with
    // up to maxRows + 1 of the prepared rows.
    queries << sql;
    rows = queryRows.mid(0, maxRows + 1);
    return true;
}

void Names::FillTabEdit(Cl_Editions& tab)
{
    // The tab is cleared first, so filling it twice still leaves exactly the two fields, and the
    // second of them carries the "Codes" module.
    tab.Clear();
    tab.Add(QStringLiteral("Nom"), ct_texte);
    tab.Add(QStringLiteral("Code"), ct_texte);
    tab.Item(1)->setNomModule(QStringLiteral("Codes"));
    tab.Caption = QStringLiteral("< ") + table + QStringLiteral(" >");
}

std::shared_ptr<Cl_Editions> Records::RefreshTabEditions(const QString& module, qint16 mode)
{
    // An unregistered module gets no tab. A known one gets one text field per column, with the
    // column name as caption and column and with no default value.
    if (!tabs.contains(module))
        return nullptr;
    auto tab = std::make_shared<Cl_Editions>();
    tab->ModeEdit = mode;
    tab->NomModule = module;
    for (const QString& column : tabs.value(module))
        tab->Add(column, ct_texte, Variant::missing(), QString(), column);
    return tab;
}

bool Records::SeekRecord(const QString& module, qint32 id)
{
    const QString key = module + QLatin1Char('|') + QString::number(id);
    // The key of a found record is kept for RecordFieldValue; a miss clears it, so later reads see
    // no record.
    sought = rows.contains(key) ? key : QString();
    return !sought.isEmpty();
}

Variant Records::RecordFieldValue(const QString&, const QString& column)
{
    // Reads from the record picked by the last SeekRecord, whatever module is passed; an absent
    // record or column gives a null value.
    const QVariantMap row = rows.value(sought);
    return row.contains(column) ? Variant(row.value(column)) : Variant::null();
}

bool Records::IsChampLocked(const QString& fieldPath, qint32 id)
{
    return lockedFields.contains(fieldPath + QLatin1Char('|') + QString::number(id));
}

bool Records::IsRecordLocked(const QString& module, qint32 id)
{
    return lockedRecords.contains(module + QLatin1Char('|') + QString::number(id));
}

void Control::setClParent(Cl_Edition* field)
{
    parent = field;
    // Each binding is counted, so tests can tell how often a field attached itself.
    ++bindings;
}

// The value that SetRegionalSettings returns is kept and passed back to it on destruction, and the
// coordinate fake formats with the same locale.
Installed::Installed(const QLocale& settings) : m_settings(SetRegionalSettings(settings))
{
    coordinates.locale = settings;
    services::install<editing::CollectorNames>(&names);
    services::install<editing::LocalityNames>(&names);
    services::install<editing::TaxonNames>(&names);
    services::install<editing::CoordinateConversions>(&coordinates);
    services::install<editing::RecordServices>(&records);
}

Installed::~Installed()
{
    // Every service is unregistered before the settings are put back, so no field reaches these
    // members after the object is gone.
    services::install<editing::CollectorNames>(nullptr);
    services::install<editing::LocalityNames>(nullptr);
    services::install<editing::TaxonNames>(nullptr);
    services::install<editing::CoordinateConversions>(nullptr);
    services::install<editing::RecordServices>(nullptr);
    SetRegionalSettings(m_settings);
}

QLocale French()
{
    return QLocale(QLocale::French, QLocale::France);
}

QLocale English()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

} // namespace fakes
