/*
 * Defines the host interface's default bodies: each does nothing and answers an empty value, so a
 * host overrides only what it serves. The pure virtual destructor still needs this definition,
 * because the destructor of every derived host calls it.
 */
#include "contract/host_interface.h"

#include "contract/field_tab.h"

Base::~Base() = default;

QString Base::PropertyGet(const QString&, const QString&, const QString&) { return {}; }
bool Base::PropertyLet(const QString&, const QString&, const QString&, const QString&) { return false; }
qint32 Base::EditItem(const QString&, qint32) { return 0; }
QString Base::OLEFiletype(const QString&, const QString&) { return {}; }
QObject* Base::GetEditObject(const QString&, const QString&) { return nullptr; }
// Without an override there is no database, so a plug-in has to test the pointer before using it.
std::shared_ptr<db::Database> Base::mdbase() { return nullptr; }
// The default never runs a wizard and reports it as not finished, leaving the tab's fields
// untouched.
bool Base::Wizard(const std::shared_ptr<Tabedition>&) { return false; }
Variant Base::Valeur(qint32, const QString&) { return {}; }
QString Base::Botaniste(qint32, fbotaniste) { return {}; }
QString Base::Taxon(qint32, ftaxon) { return {}; }
QString Base::Determination(qint32, fdetermination) { return {}; }
QString Base::Localite(qint32, flocalite) { return {}; }
QString Base::Individu(qint32, findividu) { return {}; }
QString Base::GetFileName(const QString&, const QString&) { return {}; }
bool Base::UpdateBase(const QString&) { return false; }
QString Base::CurrentSQL() { return {}; }
QString Base::SelectedIDItems() { return {}; }
QString Base::AllIDItems() { return {}; }
QString Base::SelectedIDIndividu() { return {}; }
QString Base::ActiveModule() { return {}; }
qint32 Base::CountSel() { return 0; }
bool Base::ModeRun() { return false; }
// 0 stands for no window handle.
WId Base::Hwnd() { return 0; }
