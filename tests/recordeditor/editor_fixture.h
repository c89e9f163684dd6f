/*
 * Builds, for each test, a fresh base in a temporary folder, opens it in a real main window, and
 * gives tests helpers that open record editors and read back their grid, their tree and the stored
 * rows. SetUp runs in a fixed order: it creates an empty base and loads it, writes the user
 * module's structure rows, closes and reloads so that a fresh load reads those rows, and then
 * inserts the sample records. The members install the editor, control and popup factories for the
 * fixture's lifetime. TearDown destroys the window and empties the global module lists so that the
 * next test starts from none.
 */
#pragma once

// The base that the record editor's tests share, opened by the program's real opening:
// individual 12 with identification 4 below it, a user module "Herbiers" whose record 7
// hangs under that identification (KeyParent "4-Déterminations") and whose record 8 is
// locked, and a required field "Numéro" in "Herbiers"; individual 13 owns identification
// 5. Editors are made by the real factory, each in a sub-window of the main window.

#include <memory>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "mainwindow/main_window.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "recordeditor/record_editor.h"
#include "registry/host_services.h"
#include "registry/module_registry.h"
#include "registry/record_editors.h"
#include "registry/record_lookups.h"
#include "registry/registry_accessors.h"
#include "registry/structure_table.h"
#include "session/base_context.h"
#include "support/empty_addins.h"
#include "support/scoped_environment.h"
#include "support/scripted_messages.h"
#include "support/temp_folder.h"
#include "widgets/dialogs/frm_popup.h"
#include "widgets/fieldcontrols/editor_controls.h"
#include "widgets/fieldcontrols/user_text.h"
#include "widgets/tree_helpers.h"

namespace recordeditortest {

class EditorTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        path = folder.file(QStringLiteral("base.obx"));
        db::CreateDatabase(path)->Close();
        window = std::make_unique<MDIForm1>();
        window->BaseFile = path;
        // ASSERT_TRUE returns from SetUp on failure, so a base that fails to load skips the rest
        // of the setup instead of writing into it.
        ASSERT_TRUE(window->LoadDataBase());
        addUserModule();
        // The structure rows are only written here. The base is closed and loaded again so that
        // the load that follows sees "Herbiers" as a module with its two fields.
        CloseBase();
        ASSERT_TRUE(window->LoadDataBase());
        auto base = MainDB();
        ASSERT_TRUE(base);
        // The records go in after the reload so that they land in the "Herbiers" table of the base
        // as it is now loaded. Each statement runs with dbFailOnError.
        for (const char* sql : {
                 "INSERT INTO [Individus] ([ID Individus], [Type Biologique], [Dominance]) VALUES (12, 'Arbre', '1')",
                 "INSERT INTO [Individus] ([ID Individus], [Type Biologique], [Dominance]) VALUES (13, 'Arbre', '2')",
                 "INSERT INTO [Déterminations] ([ID Déterminations], [ID Individus], [ID Taxons], [Date Détermination], "
                 "[ID Déterminateur]) VALUES (4, 12, 0, '2020/01/01', 0)",
                 "INSERT INTO [Déterminations] ([ID Déterminations], [ID Individus], [ID Taxons], [Date Détermination], "
                 "[ID Déterminateur]) VALUES (5, 13, 0, '2020/01/01', 0)",
                 "INSERT INTO [Herbiers] ([ID Herbiers], [ID Individus], [KeyParent], [Numéro]) "
                 "VALUES (7, 12, '4-Déterminations', 'H7')",
                 "INSERT INTO [Herbiers] ([ID Herbiers], [ID Individus], [Numéro], [Locked]) VALUES (8, 12, 'H8', 1)",
             })
            base->Execute(QString::fromUtf8(sql), db::dbFailOnError);
    }

    void TearDown() override
    {
        // TabAddins and ColAddin are globals that outlive the fixture. They are emptied after the
        // window is gone, so the next test's load fills them again from scratch.
        window.reset();
        TabAddins.clear();
        ColAddin.Clear();
    }

    // Opens the records as the program's openers do; the editor that shows them, or null.
    recordeditor::Form7* open(const QString& module, const QString& ids)
    {
        // ShowObjectProperties opens or reuses editors, so the editor is looked up afterwards
        // among all open record editors.
        if (!ShowObjectProperties(module, ids, 0))
            return nullptr;
        for (int i = 0; i < registry::OpenRecordEditors().Count(); ++i) {
            auto* editor = dynamic_cast<recordeditor::Form7*>(registry::OpenRecordEditors().Item(i));
            // The match goes by the individual of the last id in the list. For example, "Herbiers"
            // with "7,8" looks up record 8, whose individual is 12, and returns the editor showing
            // individual 12.
            if (editor && editor->CurrentIndividu() == RecordIndividu(module, ids.split(QLatin1Char(',')).last().toInt()))
                return editor;
        }
        // When no editor's individual matches, the first open editor is returned. This is null
        // when it is not a Form7.
        return dynamic_cast<recordeditor::Form7*>(registry::OpenRecordEditors().Item(0));
    }

    // Opens the records in a shown main window, large enough for the editor's grid.
    recordeditor::Form7* openShown(const QString& module, const QString& ids)
    {
        window->resize(1000, 800);
        window->show();
        QApplication::setActiveWindow(window.get());
        recordeditor::Form7* editor = open(module, ids);
        if (editor) {
            // The sub-window is enlarged and Form_Resize is called directly so that the grid lays
            // out for the new size before the test reads cell positions.
            if (auto* frame = qobject_cast<QMdiSubWindow*>(editor->parentWidget()))
                frame->resize(900, 700);
            editor->Form_Resize();
        }
        return editor;
    }

    // Closes an editor as its close box does.
    static void closeEditor(recordeditor::Form7* editor)
    {
        // Expects the editor to sit directly in a QMdiSubWindow.
        auto* frame = qobject_cast<QMdiSubWindow*>(editor->parentWidget());
        // Without WA_DeleteOnClose, closing would only hide the sub-window and the editor would
        // stay alive and registered.
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->close();
        // Runs the queued deferred deletions now, so the editor is destroyed before the test goes
        // on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The grid row of a field of a record's section, by caption; -1 when none.
    static int rowOf(const recordeditor::Form7& editor, const QString& nodeKey, const QString& caption)
    {
        const recordeditor::RecordFieldGrid& grid = *editor.MSFlexGrid1();
        const int header = editor.NodeRow(nodeKey);
        if (header < 0)
            return -1;
        // Scans only that section's field rows. It stops at the end of the grid or at the first
        // row whose tag is negative.
        for (int row = header + 1; row < grid.rowCount() && editor.RowTag(row) >= 0; ++row)
            if (grid.row(row).cells[1].text == caption)
                return row;
        return -1;
    }

    // A mouse click on a grid cell.
    static void press(recordeditor::Form7& editor, int row, int col, Qt::MouseButton button = Qt::LeftButton)
    {
        recordeditor::RecordFieldGrid& grid = *editor.MSFlexGrid1();
        // The click lands at the centre of the cell's rectangle in viewport coordinates, so the
        // cell has to be scrolled into view for the click to reach it.
        QTest::mouseClick(grid.viewport(), button, Qt::NoModifier,
                          grid.visualRect(grid.model()->index(row, col)).center());
    }

    // Types a value into a field of a record's section through its in-place editor.
    static void type(recordeditor::Form7& editor, const QString& nodeKey, const QString& caption, const QString& text)
    {
        editor.ShowItem(rowOf(editor, nodeKey, caption), true);
        // When the field opens no in-place text editor, for instance on a locked field, nothing is
        // typed and the stored value stays unchanged.
        if (editor.UserText1()->isVisible())
            editor.UserText1()->Text1()->setText(text);
    }

    // A column of a stored record; Null when it is missing.
    static QVariant stored(const QString& sql)
    {
        auto rows = MainDB()->OpenRecordset(sql);
        // Reads only the first column of the first row the query returns.
        return rows->IsEOF() ? QVariant() : rows->Fields(0).Value();
    }

    // The tree's keys in display order, children indented by one blank per level.
    static QStringList treeKeys(const QTreeWidget& tree)
    {
        QStringList keys;
        // The loop runs until NodeAtIndex returns null.
        for (int i = 1; QTreeWidgetItem* node = NodeAtIndex(tree, i); ++i) {
            int depth = 0;
            // Depth counts the ancestors. A node two levels down therefore reads as two blanks
            // followed by its key, for example "  7-Herbiers".
            for (QTreeWidgetItem* up = node->parent(); up; up = up->parent())
                ++depth;
            keys << QString(depth, QLatin1Char(' ')) + NodeKey(node);
        }
        return keys;
    }

    // Keys of the checked nodes in the same order as treeKeys, without indentation.
    static QStringList checkedKeys(const QTreeWidget& tree)
    {
        QStringList keys;
        for (int i = 1; QTreeWidgetItem* node = NodeAtIndex(tree, i); ++i)
            if (node->checkState(0) == Qt::Checked)
                keys << NodeKey(node);
        return keys;
    }

    // Each grid row as "tag|caption|key".
    static QStringList gridRows(const recordeditor::Form7& editor)
    {
        QStringList rows;
        const recordeditor::RecordFieldGrid& grid = *editor.MSFlexGrid1();
        for (int row = 0; row < grid.rowCount(); ++row)
            rows << QStringLiteral("%1|%2|%3").arg(editor.RowTag(row)).arg(grid.row(row).cells[1].text, grid.row(row).key);
        return rows;
    }

    support::TempFolder folder;
    // Members are built in declaration order, so folder exists before its path is put into the
    // environment variable.
    support::ScopedEnvironment config{"OMBREL_CONFIG_DIR", folder.path()};
    // Its user module "Herbiers" would otherwise meet the herbarium plug-in's.
    support::EmptyAddinsFolder noPlugins;
    recordeditor::RecordEditorFactory factory;
    // Each Installed object registers the factory declared just above it for as long as the
    // fixture lives. The factory must therefore be declared first.
    services::Installed<registry::RecordEditorFactory> installed{&factory};
    EditorControlFactory controls;
    services::Installed<editing::ControlFactory> controlsInstalled{&controls};
    widgets::SharedPopup popups;
    services::Installed<widgets::SharedPopup> popupsInstalled{&popups};
    QString path;
    // Declared last, so it is destroyed before the services it uses are uninstalled. TearDown
    // resets it even earlier.
    std::unique_ptr<MDIForm1> window;

private:
    void addUserModule()
    {
        auto base = MainDB();
        auto rs = base->OpenRecordset(registry::kStructureTable, db::dbOpenTable);
        // Adds one structure row per call: AddNew, one setValue per column, then Update.
        auto row = [&](const QList<QPair<QString, QVariant>>& values) {
            rs->AddNew();
            for (const auto& [column, value] : values)
                rs->Fields(column).setValue(value);
            rs->Update();
        };
        // The module row of type "Addin". Its ModuleConnexion "User" is what marks "Herbiers" as a
        // user module.
        row({{QStringLiteral("Type"), QStringLiteral("Addin")},
             {QStringLiteral("Table"), QStringLiteral("Herbiers")},
             {QStringLiteral("NomModule"), QStringLiteral("Herbiers")},
             {QStringLiteral("Index"), 2},
             {QStringLiteral("NomObjet"), QStringLiteral("Herbiers")},
             {QStringLiteral("Version"), QStringLiteral("1.0")},
             {QStringLiteral("Flags"), 0},
             {QStringLiteral("ModuleConnexion"), QStringLiteral("User")}});
        // Field rows name their module in ModuleConnexion and give their order in Index. The field
        // type goes in Version as the number of ct_texte, and cf_NotNull makes "Numéro" required.
        row({{QStringLiteral("Type"), QStringLiteral("TabEdit")},
             {QStringLiteral("Table"), QStringLiteral("Numéro")},
             {QStringLiteral("NomModule"), QStringLiteral("Herbiers")},
             {QStringLiteral("Index"), 0},
             {QStringLiteral("NomObjet"), QStringLiteral("Numéro")},
             {QStringLiteral("Version"), QString::number(ct_texte)},
             {QStringLiteral("Flags"), cf_NotNull},
             {QStringLiteral("ModuleConnexion"), QStringLiteral("Herbiers")}});
        row({{QStringLiteral("Type"), QStringLiteral("TabEdit")},
             {QStringLiteral("Table"), QStringLiteral("Lieu")},
             {QStringLiteral("NomModule"), QStringLiteral("Herbiers")},
             {QStringLiteral("Index"), 1},
             {QStringLiteral("NomObjet"), QStringLiteral("Lieu")},
             {QStringLiteral("Version"), QString::number(ct_texte)},
             {QStringLiteral("Flags"), 0},
             {QStringLiteral("ModuleConnexion"), QStringLiteral("Herbiers")}});
        rs->Close();
    }
};

} // namespace recordeditortest
