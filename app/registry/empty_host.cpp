#include "registry/empty_host.h"

namespace registry {

QString EmptyHost::PropertyGet(const QString&, const QString&, const QString&) { return {}; }
bool EmptyHost::PropertyLet(const QString&, const QString&, const QString&, const QString&) { return false; }
qint32 EmptyHost::EditItem(const QString&, qint32) { return 0; }
QString EmptyHost::OLEFiletype(const QString&, const QString&) { return {}; }
QObject* EmptyHost::GetEditObject(const QString&, const QString&) { return nullptr; }
std::shared_ptr<db::Database> EmptyHost::mdbase() { return nullptr; }
bool EmptyHost::Wizard(const std::shared_ptr<Tabedition>&) { return false; }
Variant EmptyHost::Valeur(qint32, const QString&) { return {}; }
QString EmptyHost::Botaniste(qint32, fbotaniste) { return {}; }
QString EmptyHost::Taxon(qint32, ftaxon) { return {}; }
QString EmptyHost::Determination(qint32, fdetermination) { return {}; }
QString EmptyHost::Localite(qint32, flocalite) { return {}; }
QString EmptyHost::Individu(qint32, findividu) { return {}; }
QString EmptyHost::GetFileName(const QString&, const QString&) { return {}; }
bool EmptyHost::UpdateBase(const QString&) { return false; }
QString EmptyHost::CurrentSQL() { return {}; }
QString EmptyHost::SelectedIDItems() { return {}; }
QString EmptyHost::AllIDItems() { return {}; }
QString EmptyHost::SelectedIDIndividu() { return {}; }
QString EmptyHost::ActiveModule() { return {}; }
qint32 EmptyHost::CountSel() { return 0; }
bool EmptyHost::ModeRun() { return false; }
WId EmptyHost::Hwnd() { return 0; }

Base* emptyHost()
{
    static EmptyHost* const host = new EmptyHost;
    return host;
}

} // namespace registry
