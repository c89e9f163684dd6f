#include "registry/structure_table.h"

#include <array>
#include <functional>

#include "platform/db/database.h"
#include "registry/registry_log.h"

namespace registry {

const QString kStructureTable = QStringLiteral("RVTableDefs");
const QString kStructureIndex = QStringLiteral("Unique");

namespace {

// The index "Unique" keys rows by kind, module and column, in this order.
const std::array<const char*, 3> kIndexColumns = {"Type", "NomModule", "Table"};

constexpr std::array<StructureColumn, 12> kColumns = {{
    {"ID Def", db::dbLong, 0, scCounter},
    {"Type", db::dbText, 50, scRequired, "\"TabEdit\""},
    {"Index", db::dbInteger, 0, scRequired, "0"},
    {"Table", db::dbText, 50, scRequired},
    {"Validation", db::dbText, 255, scZeroLength},
    {"NomModule", db::dbText, 50, scRequired, "\"Individus\""},
    {"NomObjet", db::dbText, 50},
    {"Version", db::dbText, 50, scZeroLength},
    {"Icon", db::dbLongBinary},
    {"Flags", db::dbLong, 0, 0, "0"},
    {"TextHelp", db::dbText, 255, scZeroLength},
    {"ModuleConnexion", db::dbText, 50, scZeroLength},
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
        qCDebug(lcRegistry) << "structure table:" << what << "refused:" << e.description();
    }
}

db::FieldPtr newField(const db::TableDef& table, const StructureColumn& wanted)
{
    db::FieldPtr field = table.CreateField(text(wanted.name), wanted.type, wanted.size);
    if (wanted.flags & scCounter)
        field->setAttributes(db::dbAutoIncrField);
    if (wanted.defaultValue)
        field->setDefaultValue(text(wanted.defaultValue));
    field->setRequired((wanted.flags & scRequired) != 0);
    field->setAllowZeroLength((wanted.flags & scZeroLength) != 0);
    return field;
}

// A stored column of the listed type and size takes its settings again; each is tried
// alone and only when it differs, so that a second opening writes nothing.
void applySettings(db::Field& field, const StructureColumn& wanted)
{
    if (field.Type() != wanted.type || (wanted.type == db::dbText && field.Size() != wanted.size))
        return;
    if (wanted.defaultValue && field.DefaultValue() != text(wanted.defaultValue))
        passOver("default", [&] { field.setDefaultValue(text(wanted.defaultValue)); });
    const bool required = (wanted.flags & scRequired) != 0;
    if (required && !field.Required())
        passOver("required", [&] { field.setRequired(true); });
    const bool zeroLength = (wanted.flags & scZeroLength) != 0;
    if (wanted.type == db::dbText && zeroLength != field.AllowZeroLength())
        passOver("zero length", [&] { field.setAllowZeroLength(zeroLength); });
}

void ensureColumn(db::TableDef& table, const StructureColumn& wanted)
{
    const QString name = text(wanted.name);
    if (!table.isStored()) {
        passOver(wanted.name, [&] { table.AppendField(newField(table, wanted)); });
        return;
    }
    if (!table.FindField(name)) {
        // Added bare, so that the stored rows hold Null in it; the settings follow.
        passOver(wanted.name, [&] {
            db::FieldPtr field = table.CreateField(name, wanted.type, wanted.size);
            if (wanted.flags & scCounter)
                field->setAttributes(db::dbAutoIncrField);
            table.AppendField(field);
        });
    }
    if (db::Field* stored = table.FindField(name))
        applySettings(*stored, wanted);
}

void ensureIndex(db::TableDef& table)
{
    if (table.FindIndex(kStructureIndex))
        return;
    passOver("index", [&] {
        db::IndexPtr index = table.CreateIndex(kStructureIndex);
        index->setUnique(true);
        index->setIgnoreNulls(true);
        for (const char* column : kIndexColumns)
            index->AppendField(index->CreateField(text(column)));
        table.AppendIndex(index);
    });
}

} // namespace

std::span<const StructureColumn> StructureColumns()
{
    return kColumns;
}

void OpenStructure(db::Database& base)
{
    db::TableDefPtr table;
    passOver("lookup", [&] { table = base.FindTableDef(kStructureTable); });
    if (!table)
        passOver("definition", [&] { table = base.CreateTableDef(kStructureTable); });
    if (!table)
        return;
    for (const StructureColumn& column : kColumns)
        ensureColumn(*table, column);
    if (!table->isStored()) {
        passOver("creation", [&] { base.AppendTableDef(table); });
        passOver("lookup", [&] { table = base.FindTableDef(kStructureTable); });
        if (!table || !table->isStored())
            return;
    }
    if ((table->Attributes() & db::dbHiddenObject) == 0)
        passOver("hidden", [&] { table->setAttributes(table->Attributes() | db::dbHiddenObject); });
    ensureIndex(*table);
}

} // namespace registry
