/*
 * Describes the "Propriétés" table as constant data (seven columns, two indexes) and keeps the
 * five default online links beside it. EnsurePropertiesTable looks the table up, hands the
 * description to schema::EnsureTable, then looks again to tell whether this call created it. Each
 * lookup goes through passOverValue under lcSession and yields an empty optional when it gives no
 * answer. WriteDefaultOnlineLinks writes the links through SetProperty in table order.
 */
#include "session/properties_table.h"

#include <array>
#include <optional>

#include "common/pass_over.h"
#include "platform/db/database.h"
#include "registry/properties.h"
#include "session/session_log.h"

namespace session {

const QString kPropertiesTable = QStringLiteral("Propriétés");

namespace {

using namespace schema;

constexpr std::array<Column, 7> kColumns = {{
    {"ID Prop", db::dbLong, 0, Counter},
    {"Objet", db::dbText, 50, ZeroLengthRefused},
    {"Module", db::dbText, 30, ZeroLengthRefused},
    {"Nom", db::dbText, 100, ZeroLengthRefused},
    {"Value", db::dbMemo, 0, ZeroLengthAllowed},
    {"DateCreate", db::dbText, 30, ZeroLengthRefused},
    {"DateModify", db::dbText, 30, ZeroLengthRefused},
}};

// The unique index on Objet, Module and Nom allows one row per property name of an object in a
// module; "ID Prop" is the counter primary key.
constexpr std::array<Index, 2> kIndexes = {{
    {"PrimaryKey", "ID Prop", true, true},
    {"Unique", "Objet;Module;Nom", false, true},
}};

const Table kTable{.name = "Propriétés", .columns = kColumns, .indexes = kIndexes};

// The outside services that the browsers open on the current taxon or locality.
constexpr std::array<OnlineLink, 5> kLinks = {{
    {"Taxons", "IPNI", "http://www.ipni.org/ipni/simplePlantNameSearch.do?find_wholeName=@TAXA@"},
    {"Taxons", "GBIF", "http://www.gbif.org/search/@TAXA@"},
    {"Taxons", "Google Images", "http://images.google.com/images?q=\"\"@TAXA@\"\""},
    {"Taxons", "Kew Garden", "http://apps.kew.org/searchepic/summaryquery.do?scientificName=@TAXA@&searchAll=true"},
    {"Localités", "Google Maps",
     "http://maps.google.com/maps?q=@LATITUDE@,@LONGITUDE@(@NOM@)&ll=@LATITUDE@,@LONGITUDE@&spn=0.1,0.1&t=k&hl=fr&om=1"},
}};

// The names and addresses are stored as UTF-8 literals and hold accented letters such as
// "Localités".
QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

const schema::Table& PropertiesTable()
{
    return kTable;
}

std::span<const OnlineLink> DefaultOnlineLinks()
{
    return kLinks;
}

bool EnsurePropertiesTable(db::Database& base)
{
    auto stored = [&] {
        return passOverValue(lcSession, "properties table lookup",
                             [&] { return base.FindTableDef(kPropertiesTable) != nullptr; });
    };
    const std::optional<bool> existed = stored();
    // A first lookup with no answer returns false before the schema is touched.
    if (!existed)
        return false;
    EnsureTable(base, kTable);
    // The table was already there, so EnsureTable only upgraded it and this call did not create
    // it.
    if (*existed)
        return false;
    // The table counts as created only if it is found now; a second lookup with no answer counts
    // as not created.
    return stored().value_or(false);
}

void WriteDefaultOnlineLinks()
{
    for (const OnlineLink& link : kLinks)
        SetProperty(text(link.module), text(link.nom), QStringLiteral("Liens"), text(link.address));
}

} // namespace session
