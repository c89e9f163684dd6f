/*
 * Builds the locality browser Form9 on HierarchyBrowser: a Localites tree, a grid of the
 * localities under the current node and, below a horizontal splitter, a Cartographie map showing
 * those localities as points. The base is set up with captions, headers, links and log through a
 * Setup, and the members here supply the locality model's names, parents, edits and records, the
 * grid's statement, and each loaded row, which also becomes a point on the map. The grid's
 * selection moves the map's selected point, and a click on the map selects the grid row back. The
 * model's change, delete and refresh signals reach the tree, and a change also redraws that
 * locality's point.
 */
#include "browsers/locality_browser.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTableWidget>
#include <QTreeWidget>

#include <algorithm>

#include "common/colours_units.h"
#include "common/file_dialog.h"
#include "editing/field_services.h"
#include "localities/localities_log.h"
#include "localities/locality_export.h"
#include "localities/locality_links.h"
#include "localities/locality_model.h"
#include "mapview/control/cartographie.h"
#include "platform/db/jet_quote.h"
#include "registry/host_services.h"
#include "widgets/browsers/browser_pieces.h"
#include "widgets/fieldcontrols/locality_tree.h"
#include "widgets/grids/grid_wrapper.h"
#include "widgets/splitter_bar.h"

namespace {

// The map's side of the locality export.
class CartographieExports : public MapExports
{
public:
    // Forwards each export call to the map it refers to; it must not outlive the map, and
    // mnufic_Click keeps it on the stack for a single export.
    explicit CartographieExports(Cartographie& map) : m_map(map) {}
    void FreezeRefresh(bool freeze) override { m_map.FreezeRefresh(freeze); }
    bool SaveToGTM(const QString& file, const QString& IDs) override { return m_map.SaveToGTM(file, IDs); }
    bool SaveToKML(const QString& file, const QString& IDs) override { return m_map.SaveToKML(file, IDs); }
    bool SaveToAcadScr(const QString& file, const QString& IDs) override { return m_map.SaveToAcadScr(file, IDs); }
    QImage PictureCarte() override { return m_map.PictureCarte(); }
    QString unwrittenMessage(const QString& file) override { return m_map.unwrittenMessage(file); }

private:
    Cartographie& m_map;
};

} // namespace

Form9::Form9(QWidget* parent) : HierarchyBrowser(parent)
{
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QString::fromUtf8("Base des Localités"));
    resize(846, 650);
    // Null when the program's locality names are not a Cl_Localite; the model's signals are then
    // left unconnected.
    m_lsLocs = dynamic_cast<Cl_Localite*>(editing::localityNames());
    if (registry::ModuleImages* images = registry::moduleImages())
        setWindowIcon(images->Image(QString::fromUtf8("Lslocalités")));
    m_localities = new Localites(m_client);

    m_hslider = new SplitterBar(m_client, Qt::Horizontal);
    m_hslider->setObjectName(QStringLiteral("HSlider"));
    m_map = new Cartographie(m_client);
    m_map->setObjectName(QStringLiteral("Cartographie1"));
    // The splitter's first place; layoutGrid keeps its y from then on.
    m_hslider->setGeometry(270, 300, 500, m_hslider->height());
    connect(m_hslider, &SplitterBar::MouseMove, this, &Form9::moveHSlider);
    connect(m_hslider, &SplitterBar::MouseUp, this, [this] { Form_Resize(); });
    connect(m_map, &Cartographie::Click, this, &Form9::Cartographie1_Click);
    m_map->setPointVisible(true);
    m_map->ShowSelection = true;
    m_map->setPointMinSize(8);
    m_map->setPointForeColor(QColor(0, 0, 255));
    m_map->setPointSelectedColor(QColor(0, 255, 255));
    m_map->AllowAddLocalite = true;
    m_map->LoadCarte(0, 0, 0);
    m_map->Refresh(false);

    Setup setup;
    setup.ctype = ct_lslocalites;
    setup.panelName = QString::fromUtf8("Localités1");
    setup.ficCaptions = texts({"Exporter la Liste", "Importer une Liste", "-", "Exporter...", "-"});
    setup.reachCaptions = texts({"Précédente", "Suivante", "-", "Localité Parente"});
    setup.headers = texts({"Localité", "Longitude", "Latitude", "Altitude", "Référence GPS"});
    setup.linksModule = QString::fromUtf8("Localités");
    setup.linkKeywords = LocalityLinkKeywords();
    // The links use the current locality, and give no values without a model.
    setup.linkValues = [this] {
        return m_lsLocs ? LocalityLinkValues(*m_lsLocs, CurrentLocalityID()) : std::optional<QList<LinkValue>>();
    };
    setup.log = lcLocalities;
    setup.listing = "listing the sub-localities of a locality";
    setup.childrenWord = QString::fromUtf8(" sous-localité(s)");
    setUp(setup, m_localities, m_localities, m_localities->TreeView1());
    // File entry 0, "Exporter la Liste", is hidden; only entry 3 acts in mnufic_Click.
    MenuItem(QStringLiteral("mnufic"), 0)->setVisible(false);

    if (m_lsLocs) {
        connect(m_lsLocs, &Cl_Localite::Change, this, &Form9::LocalityChanged);
        connect(m_lsLocs, qOverload<qint32>(&Cl_Localite::Delete), this, &Form9::NodeDeleted);
        connect(m_lsLocs, &Cl_Localite::Refresh, this, &Form9::NodesRefreshed);
    }
}

void Form9::LocalityChanged(qint32 ID)
{
    NodeChanged(ID);
    // A locality that is not a row of the grid has no point on the map to redraw.
    if (m_wrapper->RowIDItem(ID, 1) < 1)
        return;
    // A locality moved on the map, or edited, is drawn where it is now saved.
    m_map->PointRefresh(ID);
    m_map->Refresh(true);
}

void Form9::addViewEntries(QMenu* view)
{
    const QList<QAction*> colsel =
        addArray(view, QStringLiteral("mnucolsel"), texts({"Afficher la sélection", "Couleur de la sélection", "-"}));
    colsel.at(0)->setCheckable(true);
    colsel.at(0)->setChecked(m_map->ShowSelection);
    // Only the first two entries get a handler; the third is a separator.
    for (int i = 0; i < 2; ++i)
        connect(colsel.at(i), &QAction::triggered, this, [this, i] { mnucolsel_Click(i); });
}

bool Form9::hasModel() const
{
    return !m_lsLocs.isNull();
}

qint32 Form9::parentOf(qint32 id) const
{
    // These members use the locality model directly; hasModel reports whether there is one.
    return m_lsLocs->IDparent(id);
}

QString Form9::nodeName(qint32 id, int form) const
{
    return m_lsLocs->NomLocalite(id, form);
}

void Form9::editNode(qint32 id)
{
    m_lsLocs->Edit(id);
}

void Form9::addNode(qint32 parent)
{
    m_lsLocs->Add(parent);
}

void Form9::deleteNodes(const QString& ids)
{
    // The IDs are separated by ",".
    m_lsLocs->Delete(ids, false, QStringLiteral(","));
}

db::RecordsetPtr Form9::nodeRecord(qint32 id)
{
    // The current locality is set first, so the recordset returned belongs to that locality.
    m_lsLocs->setIDcLocalite(id);
    return m_lsLocs->RefrsLocs();
}

void Form9::mnufic_Click(int index)
{
    if (index != 3)
        return;
    CartographieExports exports(*m_map);
    LocalityExport source;
    source.map = &exports;
    // The selection is empty when no row is selected.
    source.selection = [this] { return m_wrapper->IDSelected() >= 1 ? m_wrapper->KeySelected() : QString(); };
    source.exportCSV = [this](const QString& file) {
        QString path = file;
        m_wrapper->ExportCSV(path);
    };
    ExportLocalities(source);
}

void Form9::copied()
{
    // One piece of data with both, so that the picture does not replace the text.
    auto* data = new QMimeData;
    data->setText(QApplication::clipboard()->text());
    // The text is whatever is already on the clipboard; setMimeData takes ownership of data.
    data->setImageData(m_map->PictureView());
    QApplication::clipboard()->setMimeData(data);
}

QString Form9::gridStatement(qint32 current) const
{
    QString sql = QStringLiteral("SELECT [ID Localités],[Localité],[LongDD],[LatDD],[Altitude],[GPSRef] "
                                 "FROM [Localités] WHERE [ID Type]>=0 ");
    // Under a locality: children whose CodeRegion is the parent's code, "/" and their own ID,
    // joined with Jet's &; e.g. parent code "12/40" matches child 57 with CodeRegion "12/40/57".
    if (current > 0)
        sql += QStringLiteral(" AND [CodeRegion] = ") + db::quoteJetText(m_lsLocs->CodeLocalite(current) + u'/')
               + QStringLiteral("&[ID Localités]");
    else if (current == 0)
        sql += QStringLiteral("  AND [ID Localités] &") + db::quoteJetText(QString()) + QStringLiteral("=[CodeRegion]");
    return sql + QStringLiteral(" ORDER BY [Localité]");
}

void Form9::reloadStarting(qint32 current)
{
    // The former node's points are removed before the new rows add theirs.
    m_map->ClearPoints();
    m_map->IDParentLocalite = current;
}

void Form9::rowsStarting()
{
    m_map->setTimeInfo(0);
    m_loading.start();
}

void Form9::rowLoaded(qint32 id)
{
    m_map->PointAdd(id);
}

void Form9::rowsLoaded()
{
    m_map->Refresh(true);
    // The loading time goes to the map in seconds, e.g. 2500 ms gives 2.5.
    m_map->setTimeInfo(float(m_loading.elapsed()) / 1000.0F);
}

void Form9::FillRow(int Row, db::Recordset& Rs)
{
    // Row is 1-based; a row outside the grid is ignored.
    if (Row < 1 || Row > m_grid->rowCount())
        return;
    const int r = Row - 1;
    // Missing cells are made first, so each write below finds an item.
    for (int c = 0; c < m_grid->columnCount(); ++c) {
        if (!m_grid->item(r, c))
            m_grid->setItem(r, c, new QTableWidgetItem);
    }
    // Each cell by itself: a Null column leaves its own cell as it was.
    auto write = [&](int c, const char* column, auto&& text) {
        const QVariant value = Rs.Fields(QString::fromUtf8(column)).Value();
        if (!value.isNull())
            m_grid->item(r, c)->setText(text(value));
    };
    editing::CoordinateConversions* formats = editing::coordinateConversions();
    auto plain = [](const QVariant& v) { return v.toString(); };
    write(0, "Localité", plain);
    // Coordinates show in degrees, minutes and seconds when the conversions exist, otherwise as
    // stored.
    write(1, "LongDD", [formats](const QVariant& v) { return formats ? formats->LongDDToDMS(v.toDouble()) : v.toString(); });
    write(2, "LatDD", [formats](const QVariant& v) { return formats ? formats->LatDDToDMS(v.toDouble()) : v.toString(); });
    write(3, "Altitude", plain);
    write(4, "GPSRef", plain);
}

QString Form9::GridDragText() const
{
    const QString ids = m_wrapper->KeySelected();
    // The selected keys with "-Loc" appended, or empty with nothing selected.
    return ids.isEmpty() ? QString() : ids + QStringLiteral("-Loc");
}

void Form9::clMsFlexGrid1_SelectionChange()
{
    m_map->setIDlocalite(m_wrapper->IDSelected());
    m_map->Refresh(false);
    RefreshState();
}

void Form9::Cartographie1_Click()
{
    const qint32 picked = m_map->IDlocalite();
    // Picking the locality already selected changes nothing.
    if (picked == m_wrapper->IDSelected())
        return;
    m_wrapper->setKeySelected(QString::number(picked));
    ShowCursorRow(*m_grid);
}

void Form9::mnucolsel_Click(int index)
{
    if (index == 1) {
        // Without a colour chosen the selected points keep theirs.
        if (const std::optional<QColor> colour = ShowColourDialog()) {
            m_map->setPointSelectedColor(*colour);
            m_map->Refresh(false);
        }
        return;
    }
    if (index != 0)
        return;
    QAction* item = MenuItem(QStringLiteral("mnucolsel"), 0);
    // The entry is checkable, so its checked state after the click is the new setting.
    m_map->ShowSelection = item->isChecked();
    m_map->Refresh(false);
}

void Form9::moveHSlider(Qt::MouseButtons buttons, int offset)
{
    if (!buttons.testFlag(Qt::LeftButton))
        return;
    const int top = m_hslider->y() + offset;
    // Only a left-button drag moves the bar, and only to a top that SplitterAccepts allows, both
    // heights given in twips.
    if (SplitterAccepts(PixelsToTwipsY(top), PixelsToTwipsY(m_client->height())))
        m_hslider->move(m_hslider->x(), top);
}

void Form9::layoutGrid(int left, int width, int height)
{
    // The bar stays where it was dragged: a window laid out small for a moment (as it is
    // while it opens) covers the map pane instead of pushing the bar up for good.
    const int bar = m_hslider->y();
    m_grid->setGeometry(left, 0, width, bar);
    m_hslider->setGeometry(left, bar, width, m_hslider->height());
    const int below = bar + m_hslider->height();
    // The map takes the height left below the bar, never less than 0.
    m_map->setGeometry(left, below, width, std::max(height - below, 0));
}
