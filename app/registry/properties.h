#pragma once

// The properties table "Propriétés" of the open base: named texts by kind (Objet), module
// and name (Nom): stored queries, entry templates, base selections, descriptor lists,
// online links and settings of other subsystems. Every access goes through one
// table-type recordset, opened on first use and kept until the base closes; its current
// row is the one the last call found or saved.

#include <memory>

#include <QString>

#include "platform/services/service_registry.h"

class Cl_Editions;
class Tabedition;

namespace db {
class Recordset;
}

namespace registry {

// The one recordset on "Propriétés" of the open base. What holds the open base owns it
// and installs it as a service for as long as it lives.
class BaseProperties
{
public:
    // Opened on the open base on first use; null when no base is open.
    std::shared_ptr<db::Recordset> recordset();
    // Closes and releases it, so that the next access opens a new one.
    void close();

private:
    std::shared_ptr<db::Recordset> m_recordset;
};

} // namespace registry

OMBREL_DECLARE_SERVICE(registry::BaseProperties, )

// The installed owner's recordset on "Propriétés"; null when no base is open.
std::shared_ptr<db::Recordset> PropertiesRecordset();
// Closes and releases that recordset, so that the next access opens a new one.
void ClosePropertiesRecordset();

// The stored text of the row (objet, module, nom); empty when there is none.
QString GetProperty(const QString& module, const QString& nom, const QString& objet);
// Stores value in the row (objet, module, nom), adding it when missing. The same value
// (letter case counts) writes nothing. True when the row holds the value afterwards.
bool SetProperty(const QString& module, const QString& nom, const QString& objet, const QString& value);

// SQL that lists the properties of the kinds (separated by ",") and, when given, of one
// module; short lists only the name, the stamp and the identifier as "_ID".
QString SQLProperties(const QString& objets, const QString& module, bool shortColumns);

// One row by its identifier, the mode chosen by ID:
//   ID > 0: with nom and value blank, reads the row; otherwise updates its name, value
//           and module (those given);
//   ID = 0: adds a row, asking for a name when nom is blank or already used;
//   ID < 0: deletes the row -ID, asking first when confirm.
// After an addition, reading or update the five values hold the row as stored; after a
// deletion ID is 0 and the texts are empty. A row of kind "Base" gives its value to its
// module's base selection; stored queries and templates keep their node on the main tree.
bool PropertyByID(qint32& ID, QString& objet, QString& module, QString& nom, QString& value, bool confirm);

// Adds the main tree's node of a stored query ("Requête") or entry template ("Modèle"),
// or gives the existing node the text nom. Other kinds have no node.
void UpdatePropertyNode(const QString& nom, qint32 ID, const QString& objet);
void RemovePropertyNode(qint32 ID, const QString& objet);

// A new field tab holding one field per item of the contract tab, which it shares.
std::shared_ptr<Cl_Editions> CloneTabEdition(const std::shared_ptr<Tabedition>& tab);

// Closes and releases the recordsets that the registry holds on the open base: each
// module's and the properties table's. The registry's slots stay until the next loading
// replaces them. The base context calls it when a base closes.
void ReleaseModuleRecordsets();
