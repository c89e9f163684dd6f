#pragma once

// Taxons: the editor control of taxon fields, a hierarchy tree of the taxonomy of the open
// base under the root "Taxons" (families, genera, species, infraspecific taxa; synonyms in
// red, families bold); the field's value is the identifier of the chosen taxon. Every
// change goes through the shared taxon model.
//
// Only a click that changes the value raises Click; a rename that the model saved raises
// Refreshed; "add" and "edit" act on the value. The context menu's first entry is named by
// the rank of the value's taxon. A drag carries the taxon's rank, "-" and its key
// ("3-57-Tax"); a drop onto a taxon of the rank above moves it there, onto a taxon of the
// same rank makes it a synonym.

#include "widgets/fieldcontrols/hierarchy_tree.h"

class Taxons : public HierarchyTree
{
    Q_OBJECT

public:
    explicit Taxons(QWidget* parent = nullptr);

    QMenu* mnutaxon() const { return contextMenu(); }

    // The node of a taxon, loading the nodes of its path; the deepest node reached when its
    // own cannot be, null when no such taxon exists.
    QTreeWidgetItem* FindTaxonNode(qint32 id) { return openPath(id); }

    // Runs a toolbar command by key; nothing without a bound field.
    void Toolbar1_ButtonClick(const QString& key) { command(key); }

    // What a drag of the data over a node would do: Qt::CopyAction for a synonymy,
    // Qt::MoveAction for a new parent, Qt::IgnoreAction for nothing. Only data of the form
    // rank, "-", whole numbers joined by ",", "-Tax" is taken. Shift alone asks for a
    // synonymy where a move would be made.
    Qt::DropAction DropEffect(const QString& data, const QTreeWidgetItem* target, Qt::KeyboardModifiers keys) const;
    // The drag data of a node: its rank, "-" and its key ("3-57-Tax").
    QString DragData(const QTreeWidgetItem* node) const { return dragText(node); }
    // Drops the data on the selected node; false when nothing moved.
    bool DropOn(const QString& data, Qt::KeyboardModifiers keys);

protected:
    QString dragText(const QTreeWidgetItem* node) const override;
    bool dropTarget(const QTreeWidgetItem* node) const override;
    Qt::DropAction dropEffect(const QString& text, const QTreeWidgetItem* target, Qt::KeyboardModifiers keys,
                              Qt::DropAction offered) const override;
    bool drop(const QString& text, const QTreeWidgetItem* target, Qt::KeyboardModifiers keys) override;
    void showAddFor(const QTreeWidgetItem* node) override;
};
