#pragma once

// A base as the structure editor meets it, opened by the program's real opening sequence
// without a window: the built-in modules; the connected plug-in module "Récoltes", which
// imposes one record per individual and a unique, required, checked "Numéro", and to which
// the user added the unique field "Étiquette" and a field "0"; the user module
// "Observations" with a text field, a link field to "Récoltes" and a field "1"; and
// "Photos", a plug-in module whose library is missing.

#include <QDir>
#include <QFile>
#include <QMap>
#include <QVariant>

#include <gtest/gtest.h>

#include "contract/enumerations.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/desktop/message_service.h"
#include "registry/module_loading.h"
#include "registry/structure_rows.h"
#include "registry/structure_table.h"
#include "session/base_context.h"
#include "support/context_base.h"
#include "support/scripted_messages.h"

namespace structuretest {

// Records of the module, each with its own individual.
inline void addRecords(db::Database& base, const QString& module, int count)
{
    auto individuals = base.OpenRecordset(QStringLiteral("Individus"), db::dbOpenTable);
    auto records = base.OpenRecordset(module, db::dbOpenTable);
    for (int i = 0; i < count; ++i) {
        individuals->AddNew();
        individuals->Fields(QStringLiteral("Type Biologique")).setValue(QStringLiteral("Phanérophyte"));
        individuals->Fields(QStringLiteral("Dominance")).setValue(QStringLiteral("1"));
        const QVariant individual = individuals->Fields(QStringLiteral("ID Individus")).Value();
        individuals->Update();
        records->AddNew();
        records->Fields(QStringLiteral("ID Individus")).setValue(individual);
        records->Update();
    }
}

class EditorBaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString addins = file.folder().file(QStringLiteral("addins"));
        ASSERT_TRUE(QDir().mkpath(addins));
        ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREL_RECOLTES_ADDIN), QDir(addins).filePath(QStringLiteral("recoltes_addin.so"))));
        SetAddinsFolder(addins);
        ASSERT_TRUE(BaseContext::current().open(file.path()));
        addRows();
        BaseContext::current().close();
        // The opening names the missing library once.
        messages.answer(desktop::vbOK);
        ASSERT_TRUE(BaseContext::current().open(file.path()));
        ASSERT_EQ(messages.pendingAnswers(), 0);
    }

    void TearDown() override
    {
        BaseContext::current().close();
        SetAddinsFolder(QString());
    }

    static std::shared_ptr<db::Database> base() { return BaseContext::current().database(); }

    // The stored structure row of a module ("Addin") or a field ("TabEdit"), one column.
    static QVariant storedValue(const QString& type, const QString& module, const QString& table, const QString& column)
    {
        auto rs = base()->OpenRecordset(registry::kStructureTable, db::dbOpenTable);
        rs->setIndex(registry::kStructureIndex);
        rs->Seek(QStringLiteral("="), {type, module, table});
        return rs->NoMatch() ? QVariant() : rs->Fields(column).Value();
    }

    support::NewBaseFile file{QStringLiteral("structure.obx")};
    support::ScriptedMessages messages;

private:
    static void addRow(const QMap<QString, QVariant>& values)
    {
        auto rs = base()->OpenRecordset(registry::kStructureTable, db::dbOpenTable);
        rs->AddNew();
        for (auto it = values.begin(); it != values.end(); ++it)
            rs->Fields(it.key()).setValue(it.value());
        rs->Update();
    }

    static void addModule(const QString& module, int index, const QString& connexion, qint32 flags)
    {
        addRow({{QStringLiteral("Type"), QStringLiteral("Addin")},
                {QStringLiteral("Table"), module},
                {QStringLiteral("NomModule"), module},
                {QStringLiteral("Index"), index},
                {QStringLiteral("NomObjet"), module},
                {QStringLiteral("Version"), QStringLiteral("1.0")},
                {QStringLiteral("Flags"), flags},
                {QStringLiteral("ModuleConnexion"), connexion}});
    }

    static void addField(const QString& module, int index, const QString& column, const QString& caption, int type,
                         qint32 flags, const QString& connexion = QString())
    {
        addRow({{QStringLiteral("Type"), QStringLiteral("TabEdit")},
                {QStringLiteral("Table"), column},
                {QStringLiteral("NomModule"), module},
                {QStringLiteral("Index"), index},
                {QStringLiteral("NomObjet"), caption},
                {QStringLiteral("Version"), QString::number(type)},
                {QStringLiteral("Flags"), flags},
                {QStringLiteral("ModuleConnexion"), connexion.isEmpty() ? module : connexion}});
    }

    static void addRows()
    {
        addField(QStringLiteral("Récoltes"), 3, QStringLiteral("Étiquette"), QStringLiteral("Étiquette"), ct_texte,
                 cf_User | cf_ChampUnique);
        // A column whose name reads as a number is still a name.
        addField(QStringLiteral("Récoltes"), 4, QStringLiteral("0"), QStringLiteral("0"), ct_texte, cf_User);
        addModule(QStringLiteral("Observations"), 4, QStringLiteral("User"), mf_User);
        addField(QStringLiteral("Observations"), 0, QStringLiteral("Note"), QStringLiteral("Note"), ct_texte, cf_User);
        addField(QStringLiteral("Observations"), 1, QStringLiteral("ID Récoltes"), QStringLiteral("Récolte"), ct_lsliens,
                 cf_User, QStringLiteral("Récoltes"));
        addField(QStringLiteral("Observations"), 2, QStringLiteral("1"), QStringLiteral("1"), ct_texte, cf_User);
        addModule(QStringLiteral("Photos"), 5, QStringLiteral("photos_addin"), 0);
        addField(QStringLiteral("Photos"), 0, QStringLiteral("Fichier"), QStringLiteral("Fichier"), ct_image, 0);
    }
};

} // namespace structuretest
