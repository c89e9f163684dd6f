// A plug-in module that tells which host it was connected with: on the event "HOTE" it
// answers what each member of its host answers, one "member=answer" text each, or
// "aucun hôte" when it was given none. It connects in either case, so that a test sees
// what a plug-in would have had to live with.

#include <memory>

#include <QStringList>

#include "contract/host_interface.h"
#include "contract/module_interface.h"
#include "contract/plugin.h"

namespace {

// Spells a bool as "True" or "False", so every yes/no answer in the list reads the same way.
QString yesNo(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Names the three valueless kinds of a Variant as words; only a Variant of kind Value falls
// through to its own text, so a test can tell Empty, Null and Missing apart from real values.
QString kindOf(const Variant& value)
{
    switch (value.kind()) {
    case Variant::Kind::Empty:
        return QStringLiteral("Empty");
    case Variant::Kind::Null:
        return QStringLiteral("Null");
    case Variant::Kind::Missing:
        return QStringLiteral("Missing");
    case Variant::Kind::Value:
        break;
    }
    return value.toString();
}

// Keeps the host pointer it was connected with, which may be null, and reports through RaiseEvents
// what that host answers.
class SondeModule : public cxAddin
{
public:
    explicit SondeModule(Base* host)
        : m_host(host)
    {
    }

    QString NomModule() override { return QStringLiteral("Sonde"); }

    // Answers only "HOTE"; any other event returns false and leaves sArguments untouched. On
    // "HOTE" it overwrites sArguments with the list from answers() wrapped in a QVariant and
    // returns true.
    bool RaiseEvents(const QString& sEvent, Variant& sArguments) override
    {
        if (sEvent != QLatin1String("HOTE"))
            return false;
        sArguments = Variant(QVariant(answers()));
        return true;
    }

private:
    // With no host it gives the single entry "aucun hôte". Otherwise it calls the host's members
    // in a fixed order with module "Sonde" and record 1. Each text is the member name, "=", then
    // the answer; numbers go through QString::number and bools through yesNo. PropertyGet comes
    // before PropertyLet, so the read shows the setting as it was before this probe wrote "1".
    QStringList answers() const
    {
        if (!m_host)
            return {QStringLiteral("aucun hôte")};
        Base& host = *m_host;
        const QString module = QStringLiteral("Sonde");
        return {
            QStringLiteral("PropertyGet=") + host.PropertyGet(module, QStringLiteral("Réglage"), QStringLiteral("Module")),
            QStringLiteral("PropertyLet=") + yesNo(host.PropertyLet(module, QStringLiteral("Réglage"), QStringLiteral("Module"),
                                                                    QStringLiteral("1"))),
            QStringLiteral("EditItem=") + QString::number(host.EditItem(module, 1)),
            QStringLiteral("OLEFiletype=") + host.OLEFiletype(QStringLiteral("Sonde.Photo"), QStringLiteral("jpg")),
            QStringLiteral("GetEditObject=") + yesNo(host.GetEditObject(module, QStringLiteral("1")) != nullptr),
            QStringLiteral("mdbase=") + yesNo(host.mdbase() != nullptr),
            QStringLiteral("Wizard=") + yesNo(host.Wizard(nullptr)),
            QStringLiteral("Valeur=") + kindOf(host.Valeur(1, QStringLiteral("Numéro"))),
            QStringLiteral("Botaniste=") + host.Botaniste(1),
            QStringLiteral("Taxon=") + host.Taxon(1),
            QStringLiteral("Determination=") + host.Determination(1),
            QStringLiteral("Localite=") + host.Localite(1),
            QStringLiteral("Individu=") + host.Individu(1),
            QStringLiteral("GetFileName=") + host.GetFileName(QStringLiteral("photo.jpg"), QStringLiteral("Images")),
            QStringLiteral("UpdateBase=") + yesNo(host.UpdateBase(module)),
            QStringLiteral("CurrentSQL=") + host.CurrentSQL(),
            QStringLiteral("SelectedIDItems=") + host.SelectedIDItems(),
            QStringLiteral("AllIDItems=") + host.AllIDItems(),
            QStringLiteral("SelectedIDIndividu=") + host.SelectedIDIndividu(),
            QStringLiteral("ActiveModule=") + host.ActiveModule(),
            QStringLiteral("CountSel=") + QString::number(host.CountSel()),
            QStringLiteral("ModeRun=") + yesNo(host.ModeRun()),
            QStringLiteral("Hwnd=") + QString::number(host.Hwnd()),
        };
    }

    // Not owned by the module; null when Connexion was given none, which answers() checks before
    // any call.
    Base* m_host;
};

class SondePlugin : public Plugin
{
public:
    // Always returns a module, even for a null host; the null is kept and answered by answers()
    // rather than refused here.
    std::shared_ptr<cxAddin> Connexion(Base* host) override { return std::make_shared<SondeModule>(host); }
};

} // namespace

OMBREL_DECLARE_PLUGIN(SondePlugin)
