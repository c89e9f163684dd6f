#pragma once

// What the program offers its modules: the open database, stored properties, the record
// editor, the entry wizard, display names, file types of file fields, an image file
// dialog and the current selection. The main window implements it and hands itself to
// each plug-in when it connects it; a member it does not override does nothing and
// answers the empty value (empty text, False, 0, no object, an Empty variant).
//
// It raises no event when a base opens: plug-ins learn of the open base when the
// program connects them.

#include <memory>

#include <QString>
#include <QtGui/qwindowdefs.h>

#include "contract/conduvex_export.h"
#include "contract/enumerations.h"
#include "contract/variant.h"

namespace db {
class Database;
}

class QObject;
class Tabedition;

class CONDUVEX_EXPORT Base
{
public:
    // Abstract: only hosts that derive from it exist.
    virtual ~Base() = 0;

    // A stored value of the properties table, by object kind, module and name.
    virtual QString PropertyGet(const QString& module, const QString& nom, const QString& objet);
    // True when stored.
    virtual bool PropertyLet(const QString& module, const QString& nom, const QString& objet, const QString& value);
    virtual qint32 EditItem(const QString& module, qint32 IDItem);
    // Files of type sFileType belong to the file field ModuleChamp ("Module.Field").
    virtual QString OLEFiletype(const QString& ModuleChamp, const QString& sFileType);
    // Opens the record editor on the listed records; answers the editor or nothing.
    virtual QObject* GetEditObject(const QString& module, const QString& IDItems);
    // The open database; a plug-in may keep it as long as it lives.
    virtual std::shared_ptr<db::Database> mdbase();
    // Runs the entry wizard over the tab's fields, edited in place; True when finished.
    virtual bool Wizard(const std::shared_ptr<Tabedition>& TabEdition);
    virtual Variant Valeur(qint32 IDItem, const QString& Champ);
    virtual QString Botaniste(qint32 IDBotaniste, fbotaniste formatb = fbnom);
    virtual QString Taxon(qint32 IDTaxon, ftaxon formatt = ftnom);
    virtual QString Determination(qint32 IDDet, fdetermination formatd = fdnomcomplet);
    virtual QString Localite(qint32 IDLocalite, flocalite formatl = fllocalite);
    virtual QString Individu(qint32 IDIndividu, findividu formati = fiCode);
    // For FicType "Images": an image file the user picks, FicName shown first.
    virtual QString GetFileName(const QString& FicName = QString(), const QString& FicType = QString());
    // Completes the pending addition or edit on the module's recordset; True on success.
    virtual bool UpdateBase(const QString& nmodule);
    virtual QString CurrentSQL();
    virtual QString SelectedIDItems();
    virtual QString AllIDItems();
    virtual QString SelectedIDIndividu();
    virtual QString ActiveModule();
    virtual qint32 CountSel();
    virtual bool ModeRun();
    // The native handle of the active window (a WId: a 32-bit number would not hold it).
    virtual WId Hwnd();
};
