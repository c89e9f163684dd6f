#pragma once

// A new base in a temporary folder with the properties table and one module table, set
// as the program's open base, an empty registry, a main tree that records what the
// services do to it, and a clock that moves only when told to.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QMap>

#include "common/dates.h"
#include "platform/db/database.h"
#include "registry/host_services.h"
#include "registry/module_registry.h"
#include "registry/properties.h"
#include "session/base_context.h"
#include "session/properties_table.h"
#include "support/temp_folder.h"

namespace registrytest {

struct Node
{
    QString parent;
    QString text;
    QString image;
};

class FakeMainTree : public registry::MainTree
{
public:
    QMap<QString, Node> nodes;

    bool HasNode(const QString& key) override { return nodes.contains(key); }
    bool AddNode(const QString& parentKey, const QString& key, const QString& text) override
    {
        if (!nodes.contains(parentKey) || nodes.contains(key))
            return false;
        nodes.insert(key, Node{parentKey, text, QString()});
        return true;
    }
    void RemoveNode(const QString& key) override { nodes.remove(key); }
    void SetNodeText(const QString& key, const QString& text) override
    {
        if (nodes.contains(key))
            nodes[key].text = text;
    }
    void SetNodeImage(const QString& key, const QString& imageKey) override
    {
        if (nodes.contains(key))
            nodes[key].image = imageKey;
    }
    void SetNodeBold(const QString&, bool) override {}
    void SetNodeExpanded(const QString&, bool) override {}
};

struct Column
{
    QString name;
    int type;
    int size = 0;
    bool counter = false;
};

inline db::TableDefPtr makeTable(db::Database& base, const QString& name, const QList<Column>& columns)
{
    db::TableDefPtr table = base.CreateTableDef(name);
    for (const Column& c : columns) {
        db::FieldPtr field = table->CreateField(c.name, c.type, c.size);
        if (c.counter)
            field->setAttributes(db::dbAutoIncrField);
        if (c.type == db::dbMemo)
            field->setAllowZeroLength(true);
        table->AppendField(field);
    }
    base.AppendTableDef(table);
    return table;
}

inline void addIndex(db::TableDef& table, const QString& name, const QStringList& fields, bool primary, bool unique)
{
    db::IndexPtr index = table.CreateIndex(name);
    index->setPrimary(primary);
    index->setUnique(unique);
    for (const QString& f : fields)
        index->AppendField(index->CreateField(f));
    table.AppendIndex(index);
}

class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        now = QDateTime(QDate(2024, 5, 17), QTime(9, 30, 0));
        previousClock = SetDateClock([this] { return now; });
        base = db::CreateDatabase(folder.file(QStringLiteral("base.obx")));
        makePropertiesTable();
        BaseContext::current(); // owns the properties recordset of the base named below
        SetMainDB(base);
        previousTree = services::install<registry::MainTree>(&tree);
        tree.nodes.insert(QStringLiteral("Requête"), Node{QString(), QStringLiteral("Requêtes"), QString()});
        tree.nodes.insert(QStringLiteral("Modèle"), Node{QString(), QStringLiteral("Modèles d'ajout"), QString()});
    }

    void TearDown() override
    {
        CloseBase();
        TabAddins.clear();
        ColAddin.Clear();
        services::install<registry::MainTree>(previousTree);
        SetDateClock(previousClock);
    }

    void makePropertiesTable() { session::EnsurePropertiesTable(*base); }

    // Makes the base at the path (a copy of this one) the program's open base.
    void useBase(const QString& path)
    {
        base = db::OpenDatabase(path);
        SetMainDB(base);
    }

    // The stored row (objet, module, nom) read by SQL, apart from the services under test.
    QVariantList propertyRow(const QString& objet, const QString& module, const QString& nom)
    {
        auto rs = base->OpenRecordset(
            QStringLiteral("SELECT [ID Prop], [Value], [DateCreate], [DateModify] FROM [Propriétés] WHERE [Objet]=\"%1\" "
                           "AND [Module]=\"%2\" AND [Nom]=\"%3\"")
                .arg(objet, module, nom));
        if (rs->IsEOF())
            return {};
        return rs->GetRows(1).value(0);
    }

    int propertyCount()
    {
        return int(base->TableDefs(QStringLiteral("Propriétés")).RecordCount());
    }

    void advanceClock(int seconds) { now = now.addSecs(seconds); }

    support::TempFolder folder;
    db::DatabasePtr base;
    FakeMainTree tree;
    QDateTime now;

private:
    DateClock previousClock;
    registry::MainTree* previousTree = nullptr;
};

} // namespace registrytest
