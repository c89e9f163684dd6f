#pragma once

// One field that a module offers: what it is (caption, type, column, rules, texts, list
// items) and, while a record is edited, its value and the record it belongs to.
// Fields are shared: the same object may sit in several tabs, and a change made through
// one is seen through all, so they travel as std::shared_ptr<ChampEdition>.

#include <memory>

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

#include "contract/conduvex_export.h"
#include "contract/enumerations.h"
#include "contract/variant.h"

class cxAddin;

class CONDUVEX_EXPORT ChampEdition
{
public:
    ChampEdition() = default;

    // Plain stored values without logic. A new field holds empty text, 0, False,
    // nothing or an Empty variant in each.
    QString caption;                 // display name
    QIcon Icon;                      // an icon a module may set; the host never reads it
    TypeChamp ctype = ct_label;      // field type
    Variant LsArray;                 // cached list items; Empty until the list is built
    QString SQLlsItems;              // "SELECT ..." giving the items, or the items joined by ";"
    qint32 Flags = 0;                // ChampFlags bits
    QString Txterror;                // error text
    QString Txthelp;                 // help text
    QPointer<QObject> SubMenu;       // the field's own menu, when a window attaches one
    // The module that serves the field, when a module sets one. Held weakly: a module
    // that keeps its own tabs would otherwise keep itself alive through its fields.
    std::weak_ptr<cxAddin> Connexion;
    QString NomModule;               // owning module; for a link field the linked module
    qint32 IDIndividu = 0;           // the individual owning the record being edited
    qint32 IDItem = 0;               // the record being edited
    bool Changed = false;            // changed since loaded
    bool Locked = false;             // may not be edited
    QString Tag;                     // free text for the object's user
    QString ValidationRule;
    QString ValidationTexte;         // shown when the rule fails

    // Whether the field accepts an empty value: kept inverted in Flags (cf_NotNull),
    // so that the stored flags alone carry it.
    bool AllowNull() const { return (Flags & cf_NotNull) == 0; }
    void setAllowNull(bool allow);

    // The column name; a field whose column was never named answers its caption.
    QString Champ() const { return m_champ.isEmpty() ? caption : m_champ; }
    void setChamp(const QString& column) { m_champ = column; }

    // The value: Null for a new field, and Null for a field added without one (the
    // Missing marker never leaks out).
    Variant value() const { return m_value.isMissing() ? Variant::null() : m_value; }
    void setValue(const Variant& v) { m_value = v; }

private:
    QString m_champ;
    Variant m_value = Variant::null();
};
