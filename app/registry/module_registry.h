#pragma once

// The module registry: what the program knows of every module of the open base, one slot
// per module. Slot 0 is the built-in module of individuals, slot 1 that of identifications;
// plug-in and user modules follow. Windows and services reach a slot by the module's name
// through ColAddin (see registry_accessors.h for the accessors by name).
//
// Both values live for the whole run; loading a base fills them, closing it releases the
// recordsets but keeps the slots until the next loading replaces them.

#include <memory>
#include <vector>

#include <QHash>
#include <QIcon>
#include <QString>

class cxAddin;
class Cl_Editions;
class Tabedition;

namespace db {
class Field;
class Recordset;
}

struct AddinInfo
{
    // The bracketed key column: "[ID " + module name + "]".
    QString IDField;
    // The record label expression of the module; empty when the structure row holds none.
    QString ChampsLabel;
    bool DynamicEdit = false;
    // The key column of the open recordset; valid while Recordset stays open.
    db::Field* IDFieldObject = nullptr;
    // Comma-separated identifiers of the module's floating selection.
    QString Selection;
    // The module object; null for user modules and for plug-ins whose library did not connect.
    std::shared_ptr<cxAddin> Addin;
    QIcon Icon;
    // The slot number, also stored in the module's structure row so the next loading keeps it.
    qint16 Index = 0;
    // One record of the module per individual.
    bool IndividuUnique = false;
    // "ID Individus" belongs to the module's combined unique key.
    bool IndividuMixteUnique = false;
    // A plug-in module (slot 2 on) whose library was not found: all its records count as
    // locked, its structure rows are neither rewritten nor purged.
    bool Lockable = false;
    // The module's base selection (stored query text).
    QString BaseSQL;
    // "User" for a user module, the plug-in library's base name, empty for built-in modules.
    QString ModuleConnexion;
    // The module's name, also its table's name and its key in ColAddin.
    QString NomModule;
    // The name of one record of the module.
    QString NomObjet;
    // The fields as the structure table defines them.
    std::shared_ptr<Cl_Editions> TabEdit;
    // The module's own fields as its module object gives them; null for user modules.
    std::shared_ptr<Tabedition> AddinTabEdit;
    // A second, independent copy of TabEdit.
    std::shared_ptr<Cl_Editions> TabEditCopy1;
    // A third copy without unique and link fields, for bulk replacement.
    std::shared_ptr<Cl_Editions> TabEditCopy2;
    // The module's table, opened table-type at connection.
    std::shared_ptr<db::Recordset> Recordset;
    QString Version;
};

// Module names to slot numbers, names compared without regard to letter case.
class AddinCollection
{
public:
    // False, and nothing changes, when the name is already present in any case.
    bool Add(const QString& name, qint16 slot);
    // The slot filed under the name; -1 when the name is not present.
    qint16 Item(const QString& name) const;
    bool Contains(const QString& name) const;
    bool Remove(const QString& name);
    int Count() const { return int(m_slots.size()); }
    void Clear() { m_slots.clear(); }

private:
    static QString keyOf(const QString& name);

    QHash<QString, qint16> m_slots;
};

// Slot 0 "Individus", slot 1 "Déterminations", then plug-in and user modules.
extern std::vector<AddinInfo> TabAddins;
extern AddinCollection ColAddin;

// Replaces ColAddin by a new collection filed from the slots in order; a name that an
// earlier slot already holds (in any case) keeps the earlier slot.
void RebuildColAddin();
