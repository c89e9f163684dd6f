#include "session/properties_table.h"

#include <array>
#include <functional>

#include <QLoggingCategory>

#include "platform/db/database.h"
#include "registry/properties.h"

Q_LOGGING_CATEGORY(lcPropertiesTable, "ombrel.session.properties")

namespace session {

const QString kPropertiesTable = QStringLiteral("Propriétés");

namespace {

constexpr std::array<PropertiesColumn, 7> kColumns = {{
    {"ID Prop", db::dbLong, 0, true, false},
    {"Objet", db::dbText, 50},
    {"Module", db::dbText, 30},
    {"Nom", db::dbText, 100},
    {"Value", db::dbMemo, 0, false, true},
    {"DateCreate", db::dbText, 30},
    {"DateModify", db::dbText, 30},
}};

constexpr std::array<PropertiesIndex, 2> kIndexes = {{
    {"PrimaryKey", "ID Prop", true, true},
    {"Unique", "Objet;Module;Nom", false, true},
}};

// The outside services that the browsers open on the current taxon or locality.
constexpr std::array<OnlineLink, 5> kLinks = {{
    {"Taxons", "IPNI", "http://www.ipni.org/ipni/simplePlantNameSearch.do?find_wholeName=@TAXA@"},
    {"Taxons", "GBIF", "http://www.gbif.org/search/@TAXA@"},
    {"Taxons", "Google Images", "http://images.google.com/images?q=\"\"@TAXA@\"\""},
    {"Taxons", "Kew Garden", "http://apps.kew.org/searchepic/summaryquery.do?scientificName=@TAXA@&searchAll=true"},
    {"Localités", "Google Maps",
     "http://maps.google.com/maps?q=@LATITUDE@,@LONGITUDE@(@NOM@)&ll=@LATITUDE@,@LONGITUDE@&spn=0.1,0.1&t=k&hl=fr&om=1"},
}};

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// One step of the schema work: the engine's refusal leaves things as they were.
void passOver(const char* what, const std::function<void()>& step)
{
    try {
        step();
    } catch (const db::Error& e) {
        qCDebug(lcPropertiesTable) << what << "refused:" << e.description();
    }
}

db::FieldPtr newField(const db::TableDef& table, const PropertiesColumn& wanted)
{
    db::FieldPtr field = table.CreateField(text(wanted.name), wanted.type, wanted.size);
    if (wanted.counter)
        field->setAttributes(db::dbAutoIncrField);
    field->setAllowZeroLength(wanted.zeroLength);
    return field;
}

void ensureColumn(db::TableDef& table, const PropertiesColumn& wanted)
{
    db::Field* stored = table.FindField(text(wanted.name));
    if (!stored) {
        passOver(wanted.name, [&] { table.AppendField(newField(table, wanted)); });
        return;
    }
    // A stored column keeps its type and size; only the zero-length rule is set again,
    // and only when it differs, so that a second opening writes nothing.
    if (table.isStored() && stored->Type() == wanted.type && (wanted.type == db::dbText || wanted.type == db::dbMemo)
        && stored->AllowZeroLength() != wanted.zeroLength)
        passOver(wanted.name, [&] { stored->setAllowZeroLength(wanted.zeroLength); });
}

void ensureIndex(db::TableDef& table, const PropertiesIndex& wanted)
{
    if (table.FindIndex(text(wanted.name)))
        return;
    passOver(wanted.name, [&] {
        db::IndexPtr index = table.CreateIndex(text(wanted.name));
        index->setPrimary(wanted.primary);
        index->setUnique(wanted.unique);
        for (const QString& column : text(wanted.columns).split(QLatin1Char(';')))
            index->AppendField(index->CreateField(column));
        table.AppendIndex(index);
    });
}

} // namespace

std::span<const PropertiesColumn> PropertiesColumns()
{
    return kColumns;
}

std::span<const PropertiesIndex> PropertiesIndexes()
{
    return kIndexes;
}

std::span<const OnlineLink> DefaultOnlineLinks()
{
    return kLinks;
}

bool EnsurePropertiesTable(db::Database& base)
{
    db::TableDefPtr table;
    passOver("lookup", [&] { table = base.FindTableDef(kPropertiesTable); });
    bool created = false;
    if (!table)
        passOver("definition", [&] { table = base.CreateTableDef(kPropertiesTable); });
    if (!table)
        return false;
    for (const PropertiesColumn& column : kColumns)
        ensureColumn(*table, column);
    if (!table->isStored()) {
        passOver("creation", [&] {
            base.AppendTableDef(table);
            created = true;
        });
        passOver("lookup", [&] { table = base.FindTableDef(kPropertiesTable); });
        if (!table || !table->isStored())
            return false;
    }
    for (const PropertiesIndex& index : kIndexes)
        ensureIndex(*table, index);
    return created;
}

void WriteDefaultOnlineLinks()
{
    for (const OnlineLink& link : kLinks)
        SetProperty(text(link.module), text(link.nom), QStringLiteral("Liens"), text(link.address));
}

} // namespace session
