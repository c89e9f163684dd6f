#pragma once

// Form2: the taxon browser, in which the user walks the taxonomy. The panel Taxons1 shows
// the current taxon; the grid lists its direct sub-taxa, synonyms in red with their valid
// name; the menus also reach the valid taxon and write the flora of a taxon as HTML.

#include <QPointer>

#include "widgets/browsers/hierarchy_browser.h"

class Cl_Taxon;
class Taxons;

class Form2 : public HierarchyBrowser
{
    Q_OBJECT

public:
    // Loads the window: the grid lists the families, nothing is in the history.
    explicit Form2(QWidget* parent = nullptr);

    Taxons* Taxons1() const { return m_taxa; }
    qint32 CurrentTaxonID() const { return CurrentNodeID(); }
    QString SelectedTaxonIDs() const { return SelectedNodeIDs(); }
    qint32 CurrentTaxon() const { return CurrentNode(); }

    // "Exporter la Liste" (0) writes the grid as CSV; "Générer une liste HTML" (3) writes
    // the flora of the current taxon, or of the whole base without one, and opens it.
    void mnufic_Click(int index) override;
    // Adds "Taxon Valide" (4) and "Taxon Valide Absolu" (5).
    void mnureach_Click(int index) override;
    void FillRow(int Row, db::Recordset& Rs) override;
    // The drag text of the selected rows: the rank of the taxon in the row at the point,
    // "-", the selected identifiers, "-Tax".
    QString GridDragText(const QPoint& at) const;

protected:
    bool hasModel() const override;
    qint32 parentOf(qint32 id) const override;
    QString nodeName(qint32 id, int form) const override;
    void editNode(qint32 id) override;
    void addNode(qint32 parent) override;
    void deleteNodes(const QString& ids) override;
    db::RecordsetPtr nodeRecord(qint32 id) override;
    QString gridStatement(qint32 current) const override;
    QString gridDragText(const QPoint& at) const override { return GridDragText(at); }
    // A double click on the valid name goes to the valid taxon, among its siblings.
    void rowDoubleClicked(int row, int column) override;

private:
    QPointer<Cl_Taxon> m_lsTaxons;
    Taxons* m_taxa = nullptr;
};
