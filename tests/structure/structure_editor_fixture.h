#pragma once

// The structure editor over a base "Essai.obx" opened by the main window, whose registry
// holds the two built-in modules, the connected plug-in module "Essais" (one record per
// individual), the user module "Carnet" with three fields and a link to it from
// "Individus", the user module "Vide" without fields and so without a table, and the
// module "Absent" of a plug-in library that is not in the add-ins folder.

#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "mainwindow/main_window.h"
#include "platform/db/database.h"
#include "platform/desktop/message_service.h"
#include "registry/module_loading.h"
#include "registry/module_registry.h"
#include "registry/structure_table.h"
#include "session/base_context.h"
#include "structure/window/structure_editor.h"
#include "support/context_base.h"
#include "support/scripted_messages.h"
#include "support/user_fields.h"
#include "widgets/tree_helpers.h"

namespace structuretest {

// A structure row of a module.
inline void addModuleRow(db::Recordset& rows, const QString& module, int index, const QString& connexion, int flags)
{
    rows.AddNew();
    rows.Fields(QStringLiteral("Type")).setValue(QStringLiteral("Addin"));
    rows.Fields(QStringLiteral("Index")).setValue(index);
    rows.Fields(QStringLiteral("Table")).setValue(module);
    rows.Fields(QStringLiteral("NomModule")).setValue(module);
    rows.Fields(QStringLiteral("NomObjet")).setValue(module);
    rows.Fields(QStringLiteral("Version")).setValue(QStringLiteral("1.0"));
    rows.Fields(QStringLiteral("Flags")).setValue(flags);
    rows.Fields(QStringLiteral("ModuleConnexion")).setValue(connexion);
    rows.Update();
}

class StructureEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString addins = file.folder().file(QStringLiteral("addins"));
        ASSERT_TRUE(QDir().mkpath(addins));
        ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREL_TEST_ADDIN), QDir(addins).filePath(QStringLiteral("test_addin.so"))));
        SetAddinsFolder(addins);
        window = std::make_unique<MDIForm1>();
        window->BaseFile = file.path();
        ASSERT_TRUE(window->LoadDataBase());
        {
            db::RecordsetPtr rows = MainDB()->OpenRecordset(registry::kStructureTable, db::dbOpenTable);
            addModuleRow(*rows, QStringLiteral("Carnet"), 3, QStringLiteral("User"), cf_User);
            support::addUserFields(*rows, QStringLiteral("Carnet"),
                                   {{"Remarque", ct_texte}, {"Hauteur", ct_double}, {"Vu le", ct_date}}, 0);
            addModuleRow(*rows, QStringLiteral("Vide"), 4, QStringLiteral("User"), cf_User);
            addModuleRow(*rows, QStringLiteral("Absent"), 5, QStringLiteral("absent_addin"), 0);
            support::addUserFields(*rows, QStringLiteral("Absent"), {{"Mesure", ct_long}}, 0);
            // The link of the individuals to the notebook.
            rows->AddNew();
            rows->Fields(QStringLiteral("Type")).setValue(QStringLiteral("TabEdit"));
            rows->Fields(QStringLiteral("Index")).setValue(20);
            rows->Fields(QStringLiteral("Table")).setValue(QStringLiteral("ID Carnet"));
            rows->Fields(QStringLiteral("NomModule")).setValue(QStringLiteral("Individus"));
            rows->Fields(QStringLiteral("NomObjet")).setValue(QStringLiteral("Lien courant Carnet"));
            rows->Fields(QStringLiteral("Version")).setValue(QString::number(ct_lsliens));
            rows->Fields(QStringLiteral("Flags")).setValue(cf_User);
            rows->Fields(QStringLiteral("ModuleConnexion")).setValue(QStringLiteral("Carnet"));
            rows->Update();
        }
        // The missing library is reported as the base opens.
        messages.answer(desktop::vbOK);
        ASSERT_TRUE(window->LoadDataBase());
        ASSERT_EQ(slotNames(), (QStringList{QStringLiteral("Individus"), QStringLiteral("Déterminations"),
                                            QStringLiteral("Essais"), QStringLiteral("Carnet"), QStringLiteral("Vide"),
                                            QStringLiteral("Absent")}));
        ASSERT_TRUE(ModuleLockable(QStringLiteral("Absent")));
        window->setGeometry(120, 90, 1000, 720);
        window->show();
    }

    void TearDown() override
    {
        delete service.Editor();
        window.reset();
        TabAddins.clear();
        ColAddin.Clear();
        SetAddinsFolder(QString());
    }

    static QStringList slotNames()
    {
        QStringList names;
        for (const AddinInfo& slot : TabAddins)
            names << slot.NomModule;
        return names;
    }

    // The editor as the base menu's entry opens it.
    structure::Form12* open()
    {
        window->mnubase(4)->trigger();
        return service.Editor();
    }

    // Runs the deletions that closed windows asked for.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    static void click(QTreeWidget& tree, QTreeWidgetItem* node)
    {
        ASSERT_TRUE(node);
        tree.scrollToItem(node);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(node).center());
    }

    support::NewBaseFile file{QStringLiteral("Essai.obx")};
    support::ScriptedMessages messages;
    StructureEditorService service;
    services::Installed<windows::StructureEditor> installed{&service};
    std::unique_ptr<MDIForm1> window;
};

} // namespace structuretest
