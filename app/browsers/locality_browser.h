#pragma once

// Form9: the locality browser, in which the user walks the region hierarchy. The panel
// Localités1 shows the current locality; the grid lists its direct sub-localities with
// their coordinates, and the map control below the grid shows them, its selection kept in
// step with the grid's.

#include <QElapsedTimer>
#include <QPointer>

#include "widgets/browsers/hierarchy_browser.h"

class Cartographie;
class Cl_Localite;
class Localites;

class Form9 : public HierarchyBrowser
{
    Q_OBJECT

public:
    // Loads the window: the grid lists the top-level localities, the history is at the
    // world.
    explicit Form9(QWidget* parent = nullptr);

    Localites* Localites1() const { return m_localities; }
    // The bar between the grid and the map.
    SplitterBar* HSlider() const { return m_hslider; }
    Cartographie* Cartographie1() const { return m_map; }
    qint32 CurrentLocalityID() const { return CurrentNodeID(); }
    QString SelectedLocalityIDs() const { return SelectedNodeIDs(); }
    qint32 CurrentLocality() const { return CurrentNode(); }

    // "Exporter..." (3) writes the map, the grid's selection or the grid.
    void mnufic_Click(int index) override;
    void FillRow(int Row, db::Recordset& Rs) override;
    // The drag text of the selected rows: the identifiers joined by ",", then "-Loc".
    QString GridDragText() const;
    // Grid and map keep one locality selected in step.
    void clMsFlexGrid1_SelectionChange() override;
    void Cartographie1_Click();
    // The model's Change: the grid's row, and the map's point of a locality the grid
    // lists, follow the locality as saved.
    void LocalityChanged(qint32 ID);
    // "Afficher la sélection" (0) and "Couleur de la sélection" (1) of the display menu.
    void mnucolsel_Click(int index);

protected:
    bool hasModel() const override;
    qint32 parentOf(qint32 id) const override;
    QString nodeName(qint32 id, int form) const override;
    void editNode(qint32 id) override;
    void addNode(qint32 parent) override;
    void deleteNodes(const QString& ids) override;
    db::RecordsetPtr nodeRecord(qint32 id) override;
    QString gridStatement(qint32 current) const override;
    void reloadStarting(qint32 current) override;
    void rowsStarting() override;
    void rowLoaded(qint32 id) override;
    void rowsLoaded() override;
    QString gridDragText(const QPoint&) const override { return GridDragText(); }
    // The map's picture joins the copied text.
    void copied() override;
    void addViewEntries(QMenu* view) override;
    void layoutGrid(int left, int width, int height) override;

private:
    void moveHSlider(Qt::MouseButtons buttons, int offset);

    QPointer<Cl_Localite> m_lsLocs;
    Localites* m_localities = nullptr;
    SplitterBar* m_hslider = nullptr;
    Cartographie* m_map = nullptr;
    QElapsedTimer m_loading;
};
