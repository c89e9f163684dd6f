#pragma once

// A module resolved once from its name: its registry slot, or the shared model's table
// that stands in for one, with what a call chain working on the module needs (its open
// recordset, key column, field tabs, flags, module object and saver). The functions by
// name in registry_accessors.h and record_lookups.h resolve a handle and forward to it.
//
// A handle points into the registry: it serves one call chain and must not outlive the
// next loading of the registry. A name that is neither a slot nor a shared table gives
// a handle on which every query answers the empty value of its type.

#include <memory>

#include <QString>

#include "contract/variant.h"

class Cl_Editions;
class cxAddin;
struct AddinInfo;

namespace db {
class Field;
class Recordset;
}

namespace registry {

class SharedTables;

// A shared model's table under the name a module call gives it, with the model's saver.
struct SharedSlot
{
    const QString& name;
    // The table a lookup reads; null for a name that only saves or counts.
    std::shared_ptr<db::Recordset> (SharedTables::*table)();
    // The table the record counts read.
    std::shared_ptr<db::Recordset> (SharedTables::*countedTable)();
    // The model's save; null when the module record writer serves the name.
    bool (SharedTables::*save)(Cl_Editions& tab, bool confirm);
};

// What a failed save left: the number 34901, the position of the field at fault in the
// tab in decimal ("-1" when no single field is), and the text. Empty when the writer
// that refused gave no reason.
struct SaveFailure
{
    qint32 number = 0;
    QString source;
    QString description;
};

// The outcome of saving a record tab; converts to true when the tab was written.
struct SaveResult
{
    bool saved = false;
    SaveFailure failure;
    explicit operator bool() const { return saved; }
};

// The key column of a module's table: "ID " + the name without brackets; empty for an
// empty name.
QString KeyColumn(const QString& module);

class Module
{
public:
    // No module.
    Module() = default;
    // The slot of the name (brackets around or in it dropped, letter case ignored), or the
    // shared table of that exact name ("Localités", "Collecteurs", "Taxons"; "Botanistes"
    // saves collectors).
    explicit Module(const QString& name);

    // The name as given.
    const QString& name() const { return m_name; }
    // The registry slot; null for a shared table and for an unknown name.
    AddinInfo* slot() const { return m_slot; }
    // The shared table of the name; null for a registry slot and an unknown name.
    const SharedSlot* shared() const { return m_shared; }
    // A slot whose name equals the given one exactly (letter case counts).
    bool exists() const;
    bool isIndividus() const;

    // The module's open recordset: the shared model's table, or the slot's table-type
    // recordset, opened on first use, kept in the slot and handed to the module object.
    // Null for an unknown name and when the table cannot be opened.
    std::shared_ptr<db::Recordset> recordset() const;
    QString keyColumn() const { return KeyColumn(m_name); }
    // The key column of the slot's open recordset; null outside the registry.
    db::Field* keyField() const;
    // The fields as the structure table defines them; null outside the registry.
    std::shared_ptr<Cl_Editions> tabs() const;
    std::shared_ptr<cxAddin> addin() const;
    bool lockable() const;

    // Positions the recordset on the record whose key is id; false (and no current row)
    // when there is none or the recordset cannot seek.
    bool seek(qint32 id) const;
    // True when the recordset already stands on the record whose key is id, without a seek.
    bool standsOn(qint32 id) const;
    // A column of the current row, without a seek; the module's name (or an empty name)
    // means its key column. Null when the column or the row cannot be read.
    Variant value(const QString& column = QString()) const;

    // True for every record of a module whose plug-in library was not found; else the
    // record's Locked value (false for identifiers 0 and below and records not found).
    bool recordLocked(qint32 id) const;

    // Saves the tab with the module's saver: the shared model's save for a shared table,
    // the module record writer for a slot.
    SaveResult save(Cl_Editions& tab) const;

private:
    QString m_name;
    AddinInfo* m_slot = nullptr;
    const SharedSlot* m_shared = nullptr;
};

} // namespace registry
