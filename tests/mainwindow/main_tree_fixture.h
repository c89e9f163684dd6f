#pragma once

#include <optional>

// What the tests of the main tree and its toolbars share: a shown main window on a new
// base with a few records, stored queries and templates; the windows of later
// subsystems replaced by recorders; clicks, double clicks and keys on nodes by key.

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include "widgets/tree_helpers.h"
#include "registry/selections.h"
#include "registry/window_services.h"
#include "mainwindow/main_window.h"
#include "platform/db/database.h"
#include "registry/module_registry.h"
#include "registry/properties.h"
#include "registry/registry_accessors.h"
#include "registry/structure_table.h"
#include "support/open_base.h"
#include "support/scripted_messages.h"
#include "common/qstring_print.h"

namespace maintreetest {

// A query window that writes down what it is asked.
class RecordingQuery : public QWidget, public windows::QueryWindow
{
public:
    explicit RecordingQuery(QStringList& log) : m_log(log) {}

    QWidget* widget() override { return this; }

    // Like the query window, it shows itself once its first operation has loaded it.
    void LoadRequete(qint32& ID, QString& module) override
    {
        m_log << QStringLiteral("LoadRequete %1 %2").arg(ID).arg(module);
        showLoaded();
    }
    void LoadBase(qint32& ID, QString& module) override
    {
        m_log << QStringLiteral("LoadBase %1 %2").arg(ID).arg(module);
        showLoaded();
    }
    void setModeRun(bool run) override { m_log << QStringLiteral("ModeRun %1").arg(run); }
    void setTextSQLSelect(const QString& text) override { m_log << QStringLiteral("Select ") + text; }
    void setTextSQLWhere(const QString& text) override { m_log << QStringLiteral("Where ") + text; }
    QString key() const override { return m_key; }
    void setKey(const QString& key) override { m_key = key; }
    Requete* Requete1() override { return nullptr; }

private:
    void showLoaded()
    {
        show();
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            frame->show();
            frame->mdiArea()->setActiveSubWindow(frame);
        }
    }

    QStringList& m_log;
    QString m_key;
};

// The windows of other libraries, each writing one line to `log`, installed while it lives.
class RecordingLaterWindows : public windows::QueryWindowFactory,
                              public windows::TaxonBrowser,
                              public windows::LocalityBrowser,
                              public windows::BotanistBrowser,
                              public windows::RecordEditorOpener,
                              public windows::BulkReplace
{
public:
    // A query window that no MDI area took is the test's own to delete.
    ~RecordingLaterWindows() override
    {
        for (const QPointer<RecordingQuery>& query : std::as_const(queries))
            if (query && !query->parent())
                delete query.data();
    }

    windows::QueryWindow* NewQueryWindow(QWidget* parent) override
    {
        log << QStringLiteral("new query window");
        auto* query = new RecordingQuery(log);
        if (auto* area = qobject_cast<QMdiArea*>(parent))
            area->addSubWindow(query);
        queries.append(query);
        return query;
    }
    void ShowTaxonBrowser(const QString& caption) override { log << QStringLiteral("taxa: ") + caption; }
    void ShowLocalityBrowser(const QString& caption) override { log << QStringLiteral("localities: ") + caption; }
    void ShowBotanistBrowser(const QString& caption) override { log << QStringLiteral("botanists: ") + caption; }
    bool ShowObjectProperties(const QString& module, const QString& IDs, qint32 templateID) override
    {
        log << QStringLiteral("editor %1|%2|%3").arg(module, IDs).arg(templateID);
        return true;
    }
    void HideBulkReplace() override { log << QStringLiteral("bulk replace hidden"); }

    QStringList log;
    QList<QPointer<RecordingQuery>> queries;

private:
    services::Installed<windows::QueryWindowFactory> m_queries{this};
    services::Installed<windows::TaxonBrowser> m_taxa{this};
    services::Installed<windows::LocalityBrowser> m_localities{this};
    services::Installed<windows::BotanistBrowser> m_botanists{this};
    services::Installed<windows::BulkReplace> m_bulkReplace{this};
};

// Every node as "key|text|image key", two blanks of indent per level.
inline QStringList treeOf(const QTreeWidget& tree)
{
    QStringList lines;
    const std::function<void(const QTreeWidgetItem*, int)> walk = [&](const QTreeWidgetItem* node, int depth) {
        lines << QString(depth * 2, QLatin1Char(' ')) + NodeKey(node) + QLatin1Char('|') + node->text(0)
                     + QLatin1Char('|') + NodeImageKey(node);
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), depth + 1);
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        walk(tree.topLevelItem(i), 0);
    return lines;
}

class MainTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base = std::make_unique<support::OpenBase>(QStringLiteral("Flore 2010.obx"));
        // Over the main window's own opening of editors.
        editorOpener.emplace(&later);
        ASSERT_TRUE(base->opened());
        window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    }

    void TearDown() override
    {
        editorOpener.reset();
        base.reset();
        TabAddins.clear();
        ColAddin.Clear();
    }

    MDIForm1& window() { return base->window(); }
    QTreeWidget& tree() { return *window().TreeView1(); }
    QTreeWidgetItem* node(const QString& key) { return FindNode(tree(), key); }

    // Adds a row of the properties table through the record services; its ID Prop.
    qint32 addProperty(const QString& objet, const QString& module, const QString& nom, const QString& value)
    {
        qint32 id = 0;
        QString o = objet, m = module, n = nom, v = value;
        EXPECT_TRUE(PropertyByID(id, o, m, n, v, false)) << nom.toStdString();
        return id;
    }

    // The stored name of a property row; "<none>" when the row is gone.
    QString storedName(qint32 id)
    {
        auto rows = MainDB()->OpenRecordset(QStringLiteral("SELECT Nom FROM Propriétés WHERE [ID Prop]=%1").arg(id));
        return rows->IsEOF() ? QStringLiteral("<none>") : rows->Fields(0).Value().toString();
    }

    // Adds `count` rows to a table, each with the given column values; a text holding
    // "%1" takes the row's number there.
    void addRows(const QString& table, int count, const QMap<QString, QVariant>& values = {})
    {
        auto rows = MainDB()->OpenRecordset(table, db::dbOpenTable);
        for (int i = 0; i < count; ++i) {
            rows->AddNew();
            for (auto it = values.begin(); it != values.end(); ++it) {
                const bool numbered = it.value().typeId() == QMetaType::QString && it.value().toString().contains(QStringLiteral("%1"));
                rows->Fields(it.key()).setValue(numbered ? QVariant(it.value().toString().arg(i)) : it.value());
            }
            rows->Update();
        }
    }

    // Lets the tree finish what it does after an event: an edit is committed, then the
    // stored queries are sorted again, each from the event loop.
    static void settle()
    {
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
    }

    // The label editor that the tree shows; null when none is open.
    QLineEdit* labelEditor()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QLineEdit* editor : tree().findChildren<QLineEdit*>()) {
            if (editor->isVisible())
                return editor;
        }
        return nullptr;
    }

    // A module defined by the user with one text field, as the structure editor stores
    // it, then the base opened again so that the registry holds it.
    void addUserModuleAndReopen(const QString& name)
    {
        auto rows = MainDB()->OpenRecordset(registry::kStructureTable, db::dbOpenTable);
        const QList<QMap<QString, QVariant>> structure = {
            {{QStringLiteral("Type"), QStringLiteral("Addin")}, {QStringLiteral("Table"), name},
             {QStringLiteral("NomModule"), name}, {QStringLiteral("Index"), int(TabAddins.size())},
             {QStringLiteral("NomObjet"), name}, {QStringLiteral("Version"), QStringLiteral("1.0")},
             {QStringLiteral("Flags"), 0}, {QStringLiteral("ModuleConnexion"), QStringLiteral("User")}},
            {{QStringLiteral("Type"), QStringLiteral("TabEdit")}, {QStringLiteral("Table"), QStringLiteral("Nom")},
             {QStringLiteral("NomModule"), name}, {QStringLiteral("Index"), 0},
             {QStringLiteral("NomObjet"), QStringLiteral("Nom")}, {QStringLiteral("Version"), QStringLiteral("3")},
             {QStringLiteral("Flags"), 0}, {QStringLiteral("ModuleConnexion"), name}},
        };
        for (const QMap<QString, QVariant>& values : structure) {
            rows->AddNew();
            for (auto it = values.begin(); it != values.end(); ++it)
                rows->Fields(it.key()).setValue(it.value());
            rows->Update();
        }
        rows->Close();
        ASSERT_TRUE(window().LoadDataBase());
    }

    // Makes the node visible, then clicks it.
    void click(const QString& key)
    {
        QTreeWidgetItem* item = node(key);
        ASSERT_NE(item, nullptr) << key.toStdString();
        for (QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent())
            parent->setExpanded(true);
        tree().scrollToItem(item);
        QTest::mouseClick(tree().viewport(), Qt::LeftButton, {}, tree().visualItemRect(item).center());
    }

    void doubleClick(const QString& key)
    {
        click(key);
        QTreeWidgetItem* item = node(key);
        QTest::mouseDClick(tree().viewport(), Qt::LeftButton, {}, tree().visualItemRect(item).center());
    }

    void press(const QString& key, Qt::Key pressed)
    {
        click(key);
        QTest::keyClick(&tree(), pressed);
    }

    // Clicks a button of a toolbar.
    static void clickButton(QToolBar& toolbar, QAction* button)
    {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(toolbar.widgetForAction(button), Qt::LeftButton);
    }

    RecordingLaterWindows later;
    std::unique_ptr<support::OpenBase> base;
    std::optional<services::Installed<windows::RecordEditorOpener>> editorOpener;
};

} // namespace maintreetest
