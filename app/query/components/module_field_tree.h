#pragma once

// CbModule: the module-and-field tree control. It shows the fields of query::FieldPaths
// (field_paths.h) as a tree whose path separator is ".", with the program's images: a
// root the image of its module, a field the image of its type. The user picks a field by
// clicking it, ticks fields in check boxes or double-clicks one; the control tells its
// host through its signals. In full-list mode the tree fills the control; otherwise a
// header shows the icon and text of the selected node, and a click on the header or on
// its drop button drops the tree below it, over the other controls of the window; the
// tree closes again on a second click and when it loses the focus.
//
// A reference (`path`) is any of the forms of field_paths.h; where it may be empty, an
// empty text means the selected node. A reference that leads to no node acts on nothing.

#include <memory>

#include <QIcon>
#include <QWidget>

#include "query/components/core/field_paths.h"
#include "registry/host_services.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

class CbModule : public QWidget
{
    Q_OBJECT

public:
    explicit CbModule(QWidget* parent = nullptr);
    ~CbModule() override;

    // The definitions and SQL of the loaded tree.
    query::FieldPaths& Paths() { return m_paths; }
    const query::FieldPaths& Paths() const { return m_paths; }

    // Loads the tree (FieldPaths::LoadStructure), selects and expands the first root, and
    // raises ChampClick once.
    void LoadStructure(const QString& NomModule, bool RestrictedtoModule = false, int ExcludeType = -1,
                       bool IncludeIndividu = false);

    QString NomModule() const { return m_paths.NomModule(); }
    void setNomModule(const QString& module) { m_paths.setNomModule(module); }

    // The display path of the selected node; writing selects the node of a reference.
    QString ChampSelected() const;
    void setChampSelected(const QString& path);
    QString KeySelected() const;
    std::shared_ptr<Cl_Edition> ClasseSelected() const;
    int Count() const;

    bool checked(const QString& path = QString()) const;
    // Ticks or clears the node's box without raising ChampCheck.
    void setChecked(const QString& path, bool ischeck);
    // A null icon when the reference leads to no node.
    QIcon icon(const QString& path = QString()) const;
    void ClearChecked();
    bool Checkboxes() const { return m_checkboxes; }
    void setCheckboxes(bool isCheckBox);
    bool ModeFullList() const { return m_fullList; }
    void setModeFullList(bool modelist);
    // The tree's border style; a written value below 1 gives 1. Other windows and
    // plug-ins set it; the tree always keeps a border.
    int BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int newstyle);

    // The path members of the loaded tree.
    std::shared_ptr<Cl_Edition> ClasseFromPath(const QString& path) const { return m_paths.ClasseFromPath(path); }
    QString PathFromKey(const QString& key) const { return m_paths.PathFromKey(key); }
    QString KeyFromPath(const QString& path) const { return m_paths.KeyFromPath(path); }
    QString PermanentFieldName(const QString& path) const { return m_paths.PermanentFieldName(path); }
    QString LsChampsType(int ctype, const QString& ChampName = QString()) const
    {
        return m_paths.LsChampsType(ctype, ChampName);
    }
    QString Table(const QString& path, int TTable = 0) const { return m_paths.Table(path, TTable); }
    QString ChampsFromPath(const QString& path, bool FieldBaseChild = false) const
    {
        return m_paths.ChampsFromPath(path, FieldBaseChild);
    }
    QString TablesJoin(const QString& path, bool FieldBaseChild = false) const
    {
        return m_paths.TablesJoin(path, FieldBaseChild);
    }

    QTreeWidget* TreeView1() const { return m_tree; }
    QWidget* Picture1() const { return m_header; }
    QLabel* Image1() const { return m_image; }
    QLabel* Picture2() const { return m_dropButton; }
    // The text the header shows (the selected node's).
    QString HeaderText() const { return m_headerText; }

signals:
    void DblClick();
    void ChampClick();
    // A node's box was ticked or cleared by the user; path is its display path.
    void ChampCheck(QString& path);
    // Button: 1 left, 2 right, 4 middle; Shift: 1 shift, 2 control, 4 alt; X and Y in
    // pixels of the tree.
    void MouseUp(int Button, int Shift, float X, float Y);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidgetItem* itemOf(const QString& path) const;
    void buildItems();
    void PaintHeader();
    void layOut();
    void toggleDropDown();
    void nodeClicked();
    void itemChanged(QTreeWidgetItem* item);

    query::FieldPaths m_paths;
    QTreeWidget* m_tree = nullptr;
    QWidget* m_header = nullptr;
    QLabel* m_image = nullptr;
    QLabel* m_dropButton = nullptr;
    QString m_headerText;
    std::vector<QTreeWidgetItem*> m_items; // by node position
    bool m_checkboxes = false;
    bool m_fullList = false;
    int m_borderStyle = 1;
    bool m_quiet = false; // changes made by the control raise no ChampCheck
};

// The registry's field path resolver on a CbModule: the main window installs one over its
// CbModule1. Its loads fill the control as well.
class ModuleTreeResolver : public query::FieldPathsResolver
{
public:
    explicit ModuleTreeResolver(CbModule& tree) : query::FieldPathsResolver(tree.Paths()), m_tree(tree) {}

    void LoadStructure(const QString& module, bool fromRegistry) override;

private:
    CbModule& m_tree;
};
