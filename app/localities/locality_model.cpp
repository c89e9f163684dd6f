/*
 * Implements the locality model over the table "Localités". The constructor ensures the table's
 * schema and opens the one recordset that every lookup positions by identifier before reading
 * columns. The world, identifier 0, has no row, so lookups answer it with fixed coordinates and
 * names. The path in CodeRegion drives the parent lookup and the SQL that lists children. Name and
 * coordinate reads share templates that take a column reader, so they read whatever row is
 * current.
 */
#include "localities/locality_model.h"

#include <QStringList>

#include <climits>

#include "common/pass_over.h"
#include "common/table_schema.h"
#include "localities/localities_log.h"
#include "platform/db/jet_quote.h"

namespace {

using schema::Counter;
using schema::Required;
using schema::ZeroLengthRefused;

// Only the name and the two coordinates are required besides the counter; "ID Type" defaults to 0,
// a top-level locality.
constexpr std::array<schema::Column, 18> kColumns = {{
    {"ID Localités", db::dbLong, 0, Counter},
    {"Localité", db::dbText, 255, Required | ZeroLengthRefused},
    {"LongDD", db::dbDouble, 0, Required},
    {"LatDD", db::dbDouble, 0, Required},
    {"Altitude", db::dbDouble},
    {"CodeRegion", db::dbText},
    {"ImageRegion", db::dbText},
    {"GPSRef", db::dbText, 20},
    {"SizeLongDD", db::dbDouble},
    {"SizeLatDD", db::dbDouble},
    {"ID Type", db::dbLong, 0, Required, "0"},
    {"XOrigine", db::dbDouble},
    {"YOrigine", db::dbDouble},
    {"Largeur", db::dbDouble},
    {"Longueur", db::dbDouble},
    {"Nom Entier", db::dbText},
    {"DateCreate", db::dbText, 30},
    {"DateModify", db::dbText, 30},
}};

constexpr std::array<schema::Index, 2> kIndexes = {{
    {"PrimaryKey", "ID Localités", true, true, false},
    {"ImageRegion", "ImageRegion", false, true, true},
}};

constexpr schema::Table kTable = {.name = "Localités", .columns = kColumns, .indexes = kIndexes, .fillAddedColumns = true};

const QString kMonde = QStringLiteral("Monde");
// West -180, north 90, east 180, south -90, altitude 0: the whole globe.
constexpr Cl_Localite::Coordinates kWorld = {-180, 90, 180, -90, 0};
const QString kCarte = QStringLiteral("Carte");

qint32 absoluteID(qint32 id)
{
    // INT_MIN has no positive counterpart in qint32, so it maps to 0 instead of overflowing; -45
    // gives 45.
    return id == INT_MIN ? 0 : (id < 0 ? -id : id);
}

} // namespace

Cl_Localite::Cl_Localite(db::DatabasePtr base, QObject* parent) : QObject(parent), m_base(std::move(base))
{
    // Without a base m_localites stays null, and every lookup then answers as for a missing row.
    if (!m_base)
        return;
    models::EnsureTable(*m_base, kTable);
    m_localites = models::OpenModelTable(*m_base, QString::fromUtf8(kTable.name));
}

Cl_Localite::~Cl_Localite() = default;

bool Cl_Localite::seek(qint32 id)
{
    return models::SeekID(m_localites.get(), absoluteID(id));
}

QVariant Cl_Localite::current(const QString& column) const
{
    return models::CurrentValue(m_localites.get(), column);
}

void Cl_Localite::setIDcLocalite(qint32 IDlocalite)
{
    seek(IDlocalite);
}

qint32 Cl_Localite::IDcLocalite() const
{
    return models::CurrentID(m_localites.get(), QStringLiteral("ID Localités"));
}

QString Cl_Localite::CodeLocalite(qint32 IDlocalite)
{
    seek(IDlocalite);
    // A negative identifier seeks its absolute row, but the comparison fails, so it gets an empty
    // path.
    if (IDcLocalite() != IDlocalite)
        return QString();
    return current(QStringLiteral("CodeRegion")).toString();
}

qint32 Cl_Localite::IDparent(qint32 IDlocalite)
{
    const QString path = CodeLocalite(IDlocalite);
    if (path.isEmpty())
        return -1;
    const QStringList elements = path.split(u'/');
    // Example: "12/45/311" gives 45, "12" gives 0, and a non-numeric element gives 0.
    if (elements.size() == 1)
        return 0;
    bool ok = false;
    const qint32 parent = elements.at(elements.size() - 2).trimmed().toInt(&ok);
    return ok ? parent : 0;
}

QString Cl_Localite::TypeLocalite(qint32 IDlocalite)
{
    seek(IDlocalite);
    // A negative "ID Type" marks a map.
    if (IDcLocalite() == 0 || current(QStringLiteral("ID Type")).toInt() < 0)
        return kCarte;
    return QStringLiteral("Localité");
}

namespace {

// The coordinate set of a located row, each column read through `value`.
template <typename Value>
Cl_Localite::Coordinates rowCoordinates(const Value& value)
{
    Cl_Localite::Coordinates set = {0, 0, 0, 0, 0};
    // The filling stops at the first missing coordinate, the rest staying 0.
    const QVariant longitude = value(QStringLiteral("LongDD"));
    if (!longitude.isValid())
        return set;
    set[0] = longitude.toDouble();
    const QVariant latitude = value(QStringLiteral("LatDD"));
    if (!latitude.isValid())
        return set;
    set[1] = latitude.toDouble();
    set[4] = value(QStringLiteral("Altitude")).toDouble();
    const QVariant east = value(QStringLiteral("SizeLongDD"));
    const QVariant south = value(QStringLiteral("SizeLatDD"));
    // An edge on the equator or the prime meridian is an edge: only a missing size leaves
    // the extent unread.
    if (!east.isNull() && !south.isNull()) {
        set[2] = east.toDouble();
        set[3] = south.toDouble();
    }
    return set;
}

// The display name of a located row in a format (NomLocalite).
template <typename Value>
QString rowName(const Value& value, int Format)
{
    const QString name = value(QStringLiteral("Localité")).toString();
    // A map's name ignores the format.
    if (value(QStringLiteral("ID Type")).toInt() < 0)
        return name;
    switch (Format) {
    case 0: {
        const QString full = value(QStringLiteral("Nom Entier")).toString();
        return full.isEmpty() ? name : full;
    }
    case 2:
        return value(QStringLiteral("GPSRef")).toString();
    default:
        return name;
    }
}

} // namespace

std::optional<Cl_Localite::Coordinates> Cl_Localite::Coordonnees(qint32 IDlocalite)
{
    // The world is answered without touching the recordset.
    if (IDlocalite == 0)
        return kWorld;
    if (!seek(IDlocalite))
        return std::nullopt;
    return rowCoordinates([this](const QString& column) { return current(column); });
}

QString Cl_Localite::NomLocalite(qint32 IDlocalite, int Format)
{
    if (!seek(IDlocalite))
        return kMonde;
    return rowName([this](const QString& column) { return current(column); }, Format);
}

Cl_Localite::CurrentLocality Cl_Localite::ReadLocality(qint32 IDlocalite)
{
    CurrentLocality read;
    // Only identifier 0 gets the world's coordinates; any other missing row leaves them nullopt
    // and dateModify empty.
    if (!seek(IDlocalite)) {
        read.name = read.gpsRef = kMonde;
        if (IDlocalite == 0)
            read.coordinates = kWorld;
        return read;
    }
    const auto value = [this](const QString& column) { return current(column); };
    read.name = rowName(value, 1);
    read.gpsRef = rowName(value, 2);
    // A row is never the world's: the world has no row.
    read.coordinates = IDlocalite == 0 ? std::optional<Coordinates>(kWorld) : rowCoordinates(value);
    read.dateModify = current(QStringLiteral("DateModify")).toString();
    return read;
}

QString Cl_Localite::TableName()
{
    return QString::fromUtf8(kTable.name);
}

QString Cl_Localite::statementLocalites(qint32 IDlocalite, const QString& sSearchText)
{
    // The condition on "ID Type" leaves maps out of every list.
    QString sql = QStringLiteral("SELECT [ID Localités],[Localité] FROM [Localités] WHERE [ID Type]>=0");
    // Example: parent path "12/45" gives CodeRegion = '12/45/' & [ID Localités], its direct
    // children.
    if (IDlocalite > 0)
        // A path holds digits and "/" alone: equality finds what LIKE would, faster.
        sql += QStringLiteral(" AND [CodeRegion] = ") + db::quoteJetText(CodeLocalite(IDlocalite) + u'/')
            + QStringLiteral("&[ID Localités]");
    else if (IDlocalite == 0)
        sql += QStringLiteral("  AND [ID Localités] &") + db::quoteJetText(QString()) + QStringLiteral("=[CodeRegion]");
    if (!sSearchText.isEmpty()) {
        // The text is only quoted, so any LIKE wildcards come from the caller.
        const QString pattern = db::quoteJetText(sSearchText);
        sql += QStringLiteral(" AND ([Localité] like ") + pattern + QStringLiteral(" OR [GPSRef] like ") + pattern + u')';
    }
    return sql + QStringLiteral(" ORDER BY [Localité]");
}

db::RecordsetPtr Cl_Localite::RecordSetLocalites(qint32 IDlocalite, const QString& sSearchText)
{
    if (!m_base)
        return nullptr;
    const QString sql = statementLocalites(IDlocalite, sSearchText);
    // A refused statement yields nullopt from passOverValue, returned as a null recordset.
    return passOverValue(lcLocalities, QStringLiteral("localities query ") + sql,
                         [&] { return m_base->OpenRecordset(sql, db::dbOpenDynaset); })
        .value_or(nullptr);
}

QList<models::ListItem> Cl_Localite::ChildLocalites(qint32 IDlocalite)
{
    if (!m_base)
        return {};
    return models::ReadListItems(*m_base, statementLocalites(IDlocalite, QString())).value_or(QList<models::ListItem>());
}

void Cl_Localite::SearchLocalites(QAbstractItemModel& Combo, const QString& sTextSearch)
{
    QList<models::ListItem> items;
    if (m_base) {
        // -1 searches every locality regardless of its parent.
        auto statement = [this](const QString& pattern) { return statementLocalites(-1, pattern); };
        items = models::SearchListItems(*m_base, sTextSearch, statement);
    }
    // The list is filled even without a base, with no items.
    models::FillList(Combo, items);
}
