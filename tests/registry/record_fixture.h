#pragma once

// A base opened by the program's real opening, with rows added to its module tables
// apart from the registry, and a module object that answers the saves of a module's
// records as a test tells it to.

#include <algorithm>
#include <functional>

#include <QList>
#include <QPair>
#include <QVariant>

#include "contract/field_tab.h"
#include "contract/module_interface.h"
#include "opening_fixture.h"
#include "platform/db/recordset.h"
#include "platform/desktop/message_service.h"
#include "registry/registry_accessors.h"
#include "support/scripted_messages.h"

namespace registrytest {

using Values = QList<QPair<QString, QVariant>>;

// Refuses the write of a record at step 3 when told to, naming a field or not, and
// records every step it is asked about as "state:record:individual".
class SavingModule : public cxAddin
{
public:
    QString NomModule() override { return name; }
    bool CancelEdition(const std::shared_ptr<Tabedition>& tab, qint16& Index, qint16 state) override
    {
        steps << QStringLiteral("%1:%2:%3").arg(state).arg(tab ? tab->IDItem : -1).arg(tab ? tab->IDIndividu : -1);
        if (state == 3 && atStep3)
            atStep3();
        if (state != 3 || !refuse)
            return false;
        Index = refusedField;
        return true;
    }

    QString name;
    bool refuse = false;
    qint16 refusedField = -1;
    QStringList steps;
    // What the module does with the shared recordset when asked at step 3.
    std::function<void()> atStep3;
};

class RecordTest : public OpeningTest
{
public:
    void SetUp() override
    {
        OpeningTest::SetUp();
        ASSERT_TRUE(openBase(path));
    }

    // Adds a row to the module's table and answers its key. A module's record that names
    // no individual belongs to one individual made for the purpose.
    qint32 addRow(const QString& module, const Values& values = {})
    {
        const bool named = std::any_of(values.begin(), values.end(),
                                       [](const auto& value) { return value.first == QStringLiteral("ID Individus"); });
        if (module != QStringLiteral("Individus") && !named && anyIndividu == 0)
            anyIndividu = addRow(QStringLiteral("Individus"));
        db::RecordsetPtr rows = base->OpenRecordset(module, db::dbOpenTable);
        rows->AddNew();
        if (module != QStringLiteral("Individus") && !named)
            rows->Fields(QStringLiteral("ID Individus")).setValue(anyIndividu);
        for (const auto& [column, value] : values)
            rows->Fields(column).setValue(value);
        // Columns the module requires get a value of their type.
        for (int i = 0; i < rows->FieldCount(); ++i) {
            db::Field& field = rows->Fields(i);
            if (field.Required() && field.Value().isNull() && !(field.Attributes() & db::dbAutoIncrField))
                field.setValue(field.Type() == db::dbText || field.Type() == db::dbMemo ? QVariant(QStringLiteral("x"))
                                                                                       : QVariant(0));
        }
        const qint32 id = rows->Fields(QStringLiteral("ID ") + module).Value().toInt();
        rows->Update();
        rows->Close();
        return id;
    }

    QVariant valueOf(const QString& module, qint32 id, const QString& column)
    {
        db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("SELECT [%1] FROM [%2] WHERE [ID %2]=%3")
                                                        .arg(column, module)
                                                        .arg(id),
                                                    db::dbOpenDynaset);
        return rows->IsEOF() ? QVariant(QStringLiteral("<no row>")) : rows->Fields(0).Value();
    }

    qint64 rowCount(const QString& module)
    {
        db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(module), db::dbOpenDynaset);
        return rows->Fields(0).Value().toLongLong();
    }

    // Puts a module object of the test's in the module's slot.
    std::shared_ptr<SavingModule> replaceModuleObject(const QString& module)
    {
        auto object = std::make_shared<SavingModule>();
        object->name = module;
        TabAddins[std::size_t(AddinIndex(module))].Addin = object;
        return object;
    }

    qint32 anyIndividu = 0;

    // Opens the base again with the library of Essais missing: its module is locked.
    void reopenWithoutEssais()
    {
        addins = folder.file(QStringLiteral("addins-2"));
        QDir().mkpath(addins);
        SetAddinsFolder(addins);
        for (const char* library : {"libconduvex.so", "releves_addin.so"})
            install(QString::fromUtf8(library));
        support::ScriptedMessages messages;
        messages.answer(desktop::vbOK);
        ASSERT_TRUE(openBase(path));
        ASSERT_TRUE(ModuleLockable(QStringLiteral("Essais")));
    }
};

} // namespace registrytest
