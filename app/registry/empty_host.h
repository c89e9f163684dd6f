#pragma once

// The host that plug-ins receive in a program without a main window (one that makes or
// converts a base, a test): every member answers its empty value (empty text, False, 0,
// no object, an Empty variant) and changes nothing. A plug-in is thus never connected
// with no host at all, which it would have to test before every call.

#include "contract/host_interface.h"

namespace registry {

class EmptyHost final : public Base
{
public:
    QString PropertyGet(const QString& module, const QString& nom, const QString& objet) override;
    bool PropertyLet(const QString& module, const QString& nom, const QString& objet, const QString& value) override;
    qint32 EditItem(const QString& module, qint32 IDItem) override;
    QString OLEFiletype(const QString& ModuleChamp, const QString& sFileType) override;
    QObject* GetEditObject(const QString& module, const QString& IDItems) override;
    std::shared_ptr<db::Database> mdbase() override;
    bool Wizard(const std::shared_ptr<Tabedition>& TabEdition) override;
    Variant Valeur(qint32 IDItem, const QString& Champ) override;
    QString Botaniste(qint32 IDBotaniste, fbotaniste formatb) override;
    QString Taxon(qint32 IDTaxon, ftaxon formatt) override;
    QString Determination(qint32 IDDet, fdetermination formatd) override;
    QString Localite(qint32 IDLocalite, flocalite formatl) override;
    QString Individu(qint32 IDIndividu, findividu formati) override;
    QString GetFileName(const QString& FicName, const QString& FicType) override;
    bool UpdateBase(const QString& nmodule) override;
    QString CurrentSQL() override;
    QString SelectedIDItems() override;
    QString AllIDItems() override;
    QString SelectedIDIndividu() override;
    QString ActiveModule() override;
    qint32 CountSel() override;
    bool ModeRun() override;
    WId Hwnd() override;
};

// The one empty host of the process. It is never destroyed, as a plug-in may keep its
// host for as long as the process lives.
Base* emptyHost();

} // namespace registry
