// A small module served across a real library boundary: fields with the defaults of Add,
// its own listener on its tab, a refusal in CancelEdition, answers in RaiseEvents and
// calls back to the host.

#include <memory>

#include "contract/field_tab.h"
#include "contract/host_interface.h"
#include "contract/module_interface.h"
#include "contract/plugin.h"

namespace {

class EssaisModule : public cxAddin
{
public:
    explicit EssaisModule(Base* host)
        : m_host(host), m_database(host->mdbase())
    {
    }

    QString Version() override { return QStringLiteral("2.5.1"); }
    QString NomModule() override { return QStringLiteral("Essais"); }
    bool IndividuUnique() override { return true; }
    QString NomObjet() override { return QStringLiteral("Essai"); }

    QString MenuString(TypeMenu MenuType) override
    {
        return MenuType == tp_print ? QStringLiteral("Imprimer les essais") : QString();
    }

    std::shared_ptr<Tabedition> GetTabEditions(qint16, const std::shared_ptr<ChampEdition>&) override
    {
        auto tab = std::make_shared<Tabedition>();
        tab->caption = QStringLiteral("Essais");
        QString column = QStringLiteral("[Date essai]");
        tab->Add(QStringLiteral("Date"), ct_date, Variant::missing(), QStringLiteral("Date de l'essai"), column);
        tab->Add(QStringLiteral("Hauteur"), ct_double, 1.5, QString(), QStringLiteral("[Hauteur]"), false);
        tab->Add(QStringLiteral("Notes"), ct_textRTF);
        // The module refuses a record without height.
        Tabedition* watched = tab.get();
        QObject::connect(watched, &Tabedition::Validate, watched, [watched](bool& cancel) {
            if (watched->Item(QStringLiteral("Hauteur"))->value().isBlank())
                cancel = true;
        });
        return tab;
    }

    bool CancelEdition(const std::shared_ptr<Tabedition>& Tabedit, qint16& Index, qint16 state) override
    {
        if (state == 3) { // before the save: a negative height is refused and pointed at
            const auto height = Tabedit->Item(QStringLiteral("Hauteur"));
            if (height && height->value().toDouble() < 0) {
                Index = 1;
                return true;
            }
            return false;
        }
        if (Index == 0) // the date changed: the notes follow
            Tabedit->Item(QStringLiteral("Notes"))->setValue(QStringLiteral("Date changée"));
        return false;
    }

    bool RaiseEvents(const QString& sEvent, Variant& sArguments) override
    {
        if (sEvent == QLatin1String("ECHO")) {
            sArguments = QStringLiteral("écho : ") + sArguments.toString();
            return true;
        }
        if (sEvent == QLatin1String("PROPRIETE")) {
            sArguments = m_host->PropertyGet(QStringLiteral("Essais"), sArguments.toString(), QStringLiteral("Réglage"));
            return true;
        }
        return false;
    }

private:
    Base* m_host;
    std::shared_ptr<db::Database> m_database;
};

class EssaisPlugin : public Plugin
{
public:
    std::shared_ptr<cxAddin> Connexion(Base* host) override
    {
        if (!host)
            return nullptr;
        host->OLEFiletype(QStringLiteral("Essais.Fichier"), QStringLiteral("jpg"));
        return std::make_shared<EssaisModule>(host);
    }
};

} // namespace

OMBREL_DECLARE_PLUGIN(EssaisPlugin)
