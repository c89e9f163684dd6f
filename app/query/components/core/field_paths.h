#pragma once

// The modules of the open base and their fields as a query sees them, and the SQL that a
// field of that tree stands for. A module stands at a root, its fields below it, and
// below every field that points into another table (a link to another module, a taxon,
// a locality or a botanist field) the fields of that table, as deep as the links go.
//
// Every node holds a field definition (Cl_Edition) made for this load; the node's key
// is the definition's key ("12-key"), so keys differ from one load to the next. A field
// is named by any of four references, which every member taking a `path` accepts:
//   node key             "12-key"
//   display path         the node texts from the root down, joined by "." (root text =
//                        module name, then field captions): "Individus.Taxon courant"
//   permanent field name the root's text, then the column of every node below it:
//                        "Individus.ID Déterminations" (stable across loads)
//   module key column    "ID " and a root module's name, alone: "ID Herbiers"
// Square brackets around or inside a reference are dropped, except by ClasseFromPath
// and KeyFromPath, which read the text as it is.
//
// SQL comes in the Jet dialect. A field below a root is read from the root's table
// under its own name; a deeper field from its parent's table under an alias made of the
// table name and the number of the parent's key ("[Taxons12]"), so that two fields
// reached through one link share one join and the same table reached through two links
// gets two. Joins are " LEFT JOIN ... )" pieces; the caller writes "FROM ", one "(" per
// join, the base module's name and the pieces.
//
// Nothing here reports to the user: a reference that leads to no node gives an empty
// text or a null definition.

#include <functional>
#include <memory>
#include <vector>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "contract/enumerations.h"
#include "registry/host_services.h"

class Cl_Edition;
class Cl_Editions;

namespace query {

// The field definitions below a field of the tree, without reading a record: for a link
// field (or a module root) the linked module's fields as the registry defines them, for
// a botanist, locality or taxon field the entry fields of that table; null when the field
// has nothing below it.
using DefinitionTabSource = std::function<std::shared_ptr<Cl_Editions>(Cl_Edition& field)>;

// The program's own source: the registry's definitions for links and roots, the entry
// tabs of the shared collectors and localities for botanist and locality fields. Taxon
// fields get the entry tab of the taxa once their model makes one; until then they stay
// leaves.
std::shared_ptr<Cl_Editions> RegistryDefinitionTab(Cl_Edition& field);

// The bit that marks a definition loaded by the tree.
inline constexpr qint32 kTreeDefinitionFlag = 0x40000;
// The column of the pseudo-field "Compte", the number of the module's records of an individual.
inline constexpr char kCountColumn[] = "@OBCountModule@";

class FieldPaths
{
public:
    struct Node
    {
        QString key;
        QString text;     // root: the module name; field: its caption
        QString imageKey; // root: the module name; field: the icon name of its type
        std::shared_ptr<Cl_Edition> field;
        int parent = -1; // position of the parent node; -1 for a root
        std::vector<int> children;
    };

    FieldPaths();
    ~FieldPaths();
    FieldPaths(const FieldPaths&) = delete;
    FieldPaths& operator=(const FieldPaths&) = delete;

    void setTabSource(DefinitionTabSource source);

    // Loads the tree afresh. Roots: without RestrictedtoModule every module of the
    // registry in slot order; with it the module alone, or "Individus" then the module
    // when IncludeIndividu (which counts for nothing when the module is "Individus").
    // Fields of type ExcludeType directly below a root stay leaves. A field whose table
    // is already on the way from its root stays a leaf too, so that modules linking to
    // each other load and end.
    void LoadStructure(const QString& NomModule, bool RestrictedtoModule = false, int ExcludeType = -1,
                       bool IncludeIndividu = false);

    // The query's base module, which TablesJoin joins to. Writing only stores the text.
    QString NomModule() const { return m_nomModule; }
    void setNomModule(const QString& module) { m_nomModule = module; }

    // The nodes, each before its children, roots in order.
    const std::vector<Node>& Nodes() const { return m_nodes; }
    int Count() const { return int(m_nodes.size()); }
    // The node of a key (letter case counts); -1 when none.
    int NodeOfKey(const QString& key) const;
    // The display path of a node; empty for -1.
    QString DisplayPath(int node) const;
    // The node of a reference, or -1. The argument loses its brackets and, when a node is
    // found, becomes the node's display path.
    int NodeFromPath(QString& path) const;

    // The root definitions by module name, and the children of each loaded node by its key.
    std::shared_ptr<Cl_Edition> Root(const QString& module) const;
    std::shared_ptr<Cl_Editions> Tab(const QString& key) const;

    std::shared_ptr<Cl_Edition> ClasseFromPath(const QString& path) const;
    QString PathFromKey(const QString& path) const;
    QString KeyFromPath(const QString& path) const;
    QString PermanentFieldName(const QString& path) const;
    // The display paths of the fields of that type (and of exactly that column, when
    // one is given), in loading order, joined by ";".
    QString LsChampsType(int ctype, const QString& ChampName = QString()) const;
    // The table of the path: 0 "[T]", 1 "[T]" or its alias "[TN]", 2 "[T]" or
    // "[T] AS [TN]", 3 "[ID T]" or "[TN].[ID T]".
    QString Table(const QString& path, int TTable = 0) const;
    // The SQL expression of the field; with FieldBaseChild, a field with children gives
    // the key column of the table below it.
    QString ChampsFromPath(const QString& path, bool FieldBaseChild = false) const;
    // The joins that bring the field's table into a query on the base module.
    QString TablesJoin(const QString& path, bool FieldBaseChild = false) const;
    // The saved query "N_" + module counting the module's records of each individual,
    // created in the open base on first use and kept from then on; its name, or an empty
    // text when it cannot be created.
    QString CountModuleSQL(const QString& module) const;

    // The text of the count query of a module.
    static QString CountQueryText(const QString& module);

private:
    int addNode(int parent, const std::shared_ptr<Cl_Edition>& field, const QString& text, const QString& imageKey);
    // Adds the fields of a node's definition below it and, but for a field of ExcludeType
    // or one whose table is already in `tables` (the tables from the root down), their own.
    void LoadStructureNode(int node, int ExcludeType, QStringList& tables);
    QString table(int node, int TTable) const;
    QString champsOf(int node, bool FieldBaseChild) const;
    int firstChild(int node) const;

    DefinitionTabSource m_source;
    QString m_nomModule;
    std::vector<Node> m_nodes;
    QHash<QString, int> m_byKey;
    // ColRoots, keyed without regard to case.
    QList<std::shared_ptr<Cl_Edition>> m_roots;
    QHash<QString, qsizetype> m_rootByName;
    // ColTabs, in the order the nodes were loaded.
    QStringList m_tabOrder;
    QHash<QString, std::shared_ptr<Cl_Editions>> m_tabs;
};

// The registry's field path resolver on the path members of a tree. A load from the
// registry is a load of every module.
class FieldPathsResolver : public registry::FieldPathResolver
{
public:
    explicit FieldPathsResolver(FieldPaths& paths) : m_paths(paths) {}

    void LoadStructure(const QString& module, bool fromRegistry) override;
    std::shared_ptr<Cl_Edition> ClasseFromPath(const QString& path) override;
    QString PermanentFieldName(const QString& path) override;
    QString PathFromKey(const QString& key) override;
    void setNomModule(const QString& module) override;
    QString TablesJoin(const QString& path, qint16 flag) override;
    QString ChampsFromPath(const QString& path, qint16 flag) override;
    QString LsChampsType(TypeChamp ctype, const QString& champ = QString()) override;

private:
    FieldPaths& m_paths;
};

} // namespace query
