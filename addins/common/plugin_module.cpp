/*
 * Holds the library-wide host and database, builds a module's tab from fixed field and flag
 * tables, and gives PluginModule its answers from the ModuleFacts it was built with.
 */
#include "plugin_module.h"

#include <stdexcept>

#include <QPixmap>

#include "contract/field_tab.h"
#include "contract/host_interface.h"
#include "module_support.h"
#include "platform/db/database.h"

namespace addins {

Base* gBase = nullptr;
std::shared_ptr<db::Database> gDatabase;

void TakeHost(Base* host)
{
    // Assigned before the null check, so a null host still clears gBase before raising; when
    // mdbase raises, gDatabase keeps its earlier value.
    gBase = host;
    if (!host)
        throw std::invalid_argument("connected without a host");
    gDatabase = host->mdbase();
}

std::shared_ptr<Tabedition> NewTab(std::span<const FieldFacts> fields, std::span<const FlagFacts> flags)
{
    auto tab = std::make_shared<Tabedition>();
    for (const FieldFacts& field : fields) {
        passOver("adding a field", [&] {
            tab->Add(QString::fromUtf8(field.caption), field.type, field.value, QString::fromUtf8(field.help),
                     QString::fromUtf8(field.column), field.allowNull);
        });
    }
    // Flags go on after every field is added, so a name resolves whatever its place in the list; a
    // name that no field has is skipped.
    for (const FlagFacts& flag : flags) {
        if (const auto field = tab->Item(QString::fromUtf8(flag.name)))
            field->Flags |= flag.bits;
    }
    return tab;
}

QString PluginModule::Version()
{
    return QString::fromUtf8(m_facts.version);
}

QString PluginModule::NomModule()
{
    return QString::fromUtf8(m_facts.nomModule);
}

QString PluginModule::NomObjet()
{
    return QString::fromUtf8(m_facts.nomObjet);
}

QIcon PluginModule::Icone()
{
    QIcon icon;
    passOver("loading the icon", [&] {
        const QPixmap picture(QString::fromUtf8(m_facts.iconPath));
        if (!picture.isNull())
            icon = QIcon(picture);
    });
    return icon;
}

QString PluginModule::MenuString(TypeMenu MenuType)
{
    // Only the menu type named in the facts gets the caption; any other type, or a null caption,
    // gets an empty text.
    if (MenuType != m_facts.menu || !m_facts.menuCaption)
        return QString();
    return QString::fromUtf8(m_facts.menuCaption);
}

Variant EditThroughHost(const QString& module, qint32 IDitem)
{
    if (Base* host = gBase)
        passOver("EditItem", [&] { host->EditItem(module, IDitem); });
    return Variant();
}

} // namespace addins
