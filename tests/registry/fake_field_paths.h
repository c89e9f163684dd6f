#pragma once

// A module-and-field tree for tests, read from the registry's field tabs (ModuleTabEdition)
// as the tests ask for paths. A path is written in two forms:
//   permanent  the module and column names joined by "." ("Mes Relevés.ID Stations.Nom")
//   tree path  the module and field captions joined by "\" ("Mes Relevés\Station\Nom")
// Every column but the last is a link field, whose module is the linked one. A module
// alone is a path too. Both forms resolve, to the same field: a copy of the tab's field
// kept for the path, so that setting its value leaves the registry's tab alone.
//
// Joins go from the root module (setNomModule) to the path's module on "ID Individus",
// then along each link column to the key of the linked module; tables are not aliased,
// so a path that passes twice through one table is beyond this tree.

#include <memory>

#include <QHash>
#include <QStringList>

#include "editing/field.h"
#include "editing/fields.h"
#include "platform/db/jet_quote.h"
#include "registry/host_services.h"
#include "registry/registry_accessors.h"

namespace registrytest {

class FakeFieldPaths : public registry::FieldPathResolver
{
public:
    QString root = QStringLiteral("Individus");
    int loads = 0;
    // What LsChampsType answers, by "type|column" (an empty column for every field of the
    // type); the requests, in order.
    QHash<QString, QString> pathsOfType;
    QStringList typeRequests;

    // The tree is read again from the registry.
    void LoadStructure(const QString&, bool) override
    {
        ++loads;
        m_nodes.clear();
    }
    std::shared_ptr<Cl_Edition> ClasseFromPath(const QString& path) override
    {
        const Node* node = find(path);
        return node ? node->field : nullptr;
    }
    QString PermanentFieldName(const QString& path) override
    {
        const Node* node = find(path);
        return node ? node->permanent : QString();
    }
    QString PathFromKey(const QString& key) override
    {
        const Node* node = find(key);
        return node ? node->treePath : QString();
    }
    void setNomModule(const QString& module) override { root = module; }
    QString TablesJoin(const QString& path, qint16) override
    {
        const Node* node = find(path);
        if (!node)
            return QString();
        QString joins;
        const QString& first = node->modules.first();
        if (first.compare(root, Qt::CaseInsensitive) != 0)
            joins += join(first, root, QStringLiteral("ID Individus"), QStringLiteral("ID Individus"));
        for (qsizetype i = 0; i + 1 < node->modules.size(); ++i) {
            const QString& linked = node->modules.at(i + 1);
            joins += join(linked, node->modules.at(i), node->links.at(i), QStringLiteral("ID ") + linked);
        }
        return joins;
    }
    QString ChampsFromPath(const QString& path, qint16) override
    {
        const Node* node = find(path);
        if (!node)
            return QString();
        const QString& table = node->modules.last();
        return db::bracketJetName(table) + QLatin1Char('.')
               + db::bracketJetName(node->column.isEmpty() ? QStringLiteral("ID ") + table : node->column);
    }
    QString LsChampsType(TypeChamp ctype, const QString& champ) override
    {
        const QString request = QString::number(ctype) + QLatin1Char('|') + champ;
        typeRequests << request;
        return pathsOfType.value(request);
    }

private:
    struct Node
    {
        QString permanent;
        QString treePath;
        std::shared_ptr<Cl_Edition> field;
        QStringList modules; // the path's module, then each linked module
        QStringList links;   // the link column leading to each linked module
        QString column;      // the last column; empty for a module alone
    };

    static QString join(const QString& table, const QString& from, const QString& fromColumn, const QString& toColumn)
    {
        const QString t = db::bracketJetName(table);
        return QStringLiteral(" LEFT JOIN ") + t + QStringLiteral(" ON ") + db::bracketJetName(from) + QLatin1Char('.')
               + db::bracketJetName(fromColumn) + QLatin1Char('=') + t + QLatin1Char('.') + db::bracketJetName(toColumn)
               + QLatin1Char(')');
    }

    // The field of a module's tab whose column name (or caption) is the given one.
    static std::shared_ptr<Cl_Edition> fieldOf(const QString& module, const QString& name, bool byCaption)
    {
        const std::shared_ptr<Cl_Editions> tab = ModuleTabEdition(module);
        if (!tab)
            return nullptr;
        for (const Cl_Editions::Field& field : tab->items()) {
            if ((byCaption ? field->Caption() : field->champ()).compare(name, Qt::CaseInsensitive) == 0)
                return field;
        }
        return nullptr;
    }

    const Node* find(const QString& path)
    {
        const QString key = path.toCaseFolded();
        if (auto it = m_nodes.constFind(key); it != m_nodes.cend())
            return &*it;
        const bool byCaption = path.contains(QLatin1Char('\\'));
        const QStringList items = path.split(byCaption ? QLatin1Char('\\') : QLatin1Char('.'));
        if (AddinIndex(items.first()) < 0)
            return nullptr;
        Node node;
        node.modules = {items.first()};
        QStringList columns = {items.first()};
        QStringList captions = {items.first()};
        std::shared_ptr<Cl_Edition> source;
        for (qsizetype i = 1; i < items.size(); ++i) {
            source = fieldOf(node.modules.last(), items.at(i), byCaption);
            if (!source)
                return nullptr;
            columns.append(source->champ());
            captions.append(source->Caption());
            if (i + 1 < items.size()) {
                if (source->ctype() != ct_lsliens)
                    return nullptr;
                node.links.append(source->champ());
                node.modules.append(source->NomModule());
            } else {
                node.column = source->champ();
            }
        }
        node.permanent = columns.join(QLatin1Char('.'));
        node.treePath = captions.join(QLatin1Char('\\'));
        node.field = std::make_shared<Cl_Edition>();
        if (source) {
            node.field->setChpEdition(std::make_shared<ChampEdition>(*source->ChpEdition()));
        } else {
            node.field->setCaption(items.first());
            node.field->setNomModule(items.first());
        }
        // Both forms find the same node.
        m_nodes.insert(node.treePath.toCaseFolded(), node);
        return &*m_nodes.insert(node.permanent.toCaseFolded(), node);
    }

    QHash<QString, Node> m_nodes;
};

} // namespace registrytest
