#pragma once

// The part of a plug-in's module that the three libraries share: the library-wide host
// and database that each connection replaces, the module's fixed answers (version,
// names, picture, its one menu entry) and the recordset the host hands over.

#include <memory>
#include <span>

#include <QString>

#include "contract/module_interface.h"
#include "contract/plugin.h"

class Base;
class Tabedition;

namespace db {
class Database;
class Recordset;
}

namespace addins {

// The host of the library's latest connection, through which every module of the
// library calls the host, and the database it gave then, held only. Each library has
// its own, as each links its own copy of this kit.
extern Base* gBase;
extern std::shared_ptr<db::Database> gDatabase;

// A connection's first two steps: the host is kept, then its database. A missing host,
// or a host whose database fails, raises after the host is kept; a library that
// connects without a guard lets it reach the loader, which refuses the module.
void TakeHost(Base* host);

// One field of a module's tab, in the form Tabedition::Add takes it.
struct FieldFacts
{
    const char* caption; // UTF-8
    TypeChamp type;
    const char* column;  // UTF-8
    bool allowNull;
    const char* help;    // UTF-8
    Variant value = Variant::missing(); // the default; missing: none, the field starts Null
};

// Bits combined with a field's flags; the field is named by column or caption.
struct FlagFacts
{
    const char* name; // UTF-8
    qint32 bits;
};

// The first steps of every module's tab: a new tab, the fields added in order, then the
// flags combined with theirs in the order given. A step that fails is passed over.
std::shared_ptr<Tabedition> NewTab(std::span<const FieldFacts> fields, std::span<const FlagFacts> flags);

struct ModuleFacts
{
    const char* version;     // major.minor.revision, no leading zeros
    const char* nomModule;   // UTF-8
    const char* nomObjet;    // UTF-8
    const char* iconPath;    // the picture in the library's resources
    bool dynamicEdit;
    TypeMenu menu;           // the one menu the module adds an entry to
    const char* menuCaption; // UTF-8; null when the module adds none
};

class PluginModule : public cxAddin, public std::enable_shared_from_this<PluginModule>
{
public:
    explicit PluginModule(const ModuleFacts& facts) : m_facts(facts) {}

    QString Version() override;
    QString NomModule() override;
    QString NomObjet() override;
    bool IndividuUnique() override { return false; }
    bool IndividuMixteUnique() override { return false; }
    bool DynamicEdit() override { return m_facts.dynamicEdit; }
    QIcon Icone() override;
    QString MenuString(TypeMenu MenuType) override;
    // Keeps the recordset, replacing any earlier one.
    void setRecordset(const std::shared_ptr<db::Recordset>& value) override { m_recordset = value; }

    // The module's key column: "ID " followed by the module name.
    QString keyColumn() const { return m_keyColumn; }

protected:
    // The recordset of the module table that the host handed over; null until then.
    std::shared_ptr<db::Recordset> m_recordset;

private:
    const ModuleFacts& m_facts;
    const QString m_keyColumn = QStringLiteral("ID ") + QString::fromUtf8(m_facts.nomModule);
};

// The Plugin of a library whose connection has no guard: it keeps the host and its
// database for the whole library and answers a new module; a host that fails to give its
// database stops the connection, and the loader refuses the module with the reason.
template <typename Module>
class UnguardedPlugin : public Plugin
{
public:
    std::shared_ptr<cxAddin> Connexion(Base* host) override
    {
        TakeHost(host);
        return std::make_shared<Module>();
    }
};

// Asks the host of the library's latest connection to edit record IDitem of the module,
// ignoring the answer; answers an empty value. A missing or failing host changes nothing.
Variant EditThroughHost(const QString& module, qint32 IDitem);

} // namespace addins
