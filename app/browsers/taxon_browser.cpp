/*
 * Form2 supplies the taxon-specific parts of a HierarchyBrowser. The constructor fills a Setup
 * with the menus, grid headers, link placeholders and log, hands it the Taxons panel, and connects
 * the Cl_Taxon model's Change, Delete and Refresh signals to the base's handlers. The node
 * overrides pass walking, editing, adding and deleting on to the model. gridStatement builds the
 * SQL that lists the sub-taxa, and FillRow writes each recordset row into the grid, colouring
 * synonyms. The reach menu and a double click on the valid-name column move to valid taxa.
 */
#include "browsers/taxon_browser.h"

#include <QTableWidget>
#include <QTreeWidget>

#include "common/pass_over.h"
#include "editing/field_services.h"
#include "registry/host_services.h"
#include "session/base_context.h"
#include "taxonomy/flora_page.h"
#include "taxonomy/taxon_links.h"
#include "taxonomy/taxon_model.h"
#include "taxonomy/taxonomy_log.h"
#include "widgets/browsers/browser_pieces.h"
#include "widgets/fieldcontrols/taxon_tree.h"
#include "widgets/grids/grid_wrapper.h"

namespace {

// The grid column of "Nom Valide", the fifth header; FillRow and rowDoubleClicked both rely on
// this position.
constexpr int kValidColumn = 4;

// Row foregrounds: a taxon with an "ID Valid" value is drawn red, any other in black.
const QColor kSynonym(255, 0, 0);
const QColor kValid(0, 0, 0);

} // namespace

Form2::Form2(QWidget* parent) : HierarchyBrowser(parent)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Base des Taxons"));
    resize(810, 578);
    // The model comes from the editing services; when it is not a Cl_Taxon this stays null and
    // every model-dependent menu and the link values do nothing.
    m_lsTaxons = dynamic_cast<Cl_Taxon*>(editing::taxonNames());
    if (registry::ModuleImages* images = registry::moduleImages())
        setWindowIcon(images->Image(QStringLiteral("Lstaxons")));
    m_taxa = new Taxons(m_client);

    Setup setup;
    setup.ctype = ct_lstaxons;
    setup.panelName = QStringLiteral("Taxons1");
    setup.ficCaptions = texts({"Exporter la Liste", "Importer une Liste", "-", "Générer une liste HTML", "-"});
    setup.reachCaptions =
        texts({"Précédent", "Suivant", "-", "Taxon Parent", "Taxon Valide", "Taxon Valide Absolu"});
    setup.headers = texts({"Taxon", "Auteur", "Date", "Type", "Nom Valide"});
    setup.linksModule = QStringLiteral("Taxons");
    setup.linkKeywords = TaxonLinkKeywords();
    // The online links get no values without a model; otherwise they are computed for the taxon
    // current at the moment a link is built.
    setup.linkValues = [this]() -> std::optional<QList<LinkValue>> {
        if (!m_lsTaxons)
            return std::nullopt;
        return TaxonLinkValues(*m_lsTaxons, CurrentTaxonID());
    };
    setup.log = lcTaxonomy;
    setup.listing = "listing the sub-taxa of a taxon";
    setup.rowNameForm = 3;
    setup.childrenWord = QStringLiteral(" sous-taxon(s)");
    setUp(setup, m_taxa, m_taxa, m_taxa->TreeView1());

    // The signals are connected only when a model exists, so a browser without one never reacts to
    // model changes.
    if (m_lsTaxons) {
        connect(m_lsTaxons, &Cl_Taxon::Change, this, &Form2::NodeChanged);
        connect(m_lsTaxons, qOverload<qint32>(&Cl_Taxon::Delete), this, &Form2::NodeDeleted);
        connect(m_lsTaxons, &Cl_Taxon::Refresh, this, &Form2::NodesRefreshed);
    }
}

bool Form2::hasModel() const
{
    // A QPointer, so this turns false once the model object is destroyed, not only when it was
    // never found.
    return !m_lsTaxons.isNull();
}

qint32 Form2::parentOf(qint32 id) const
{
    return m_lsTaxons->IDparent(id);
}

QString Form2::nodeName(qint32 id, int form) const
{
    return m_lsTaxons->NomTaxon(id, form);
}

void Form2::editNode(qint32 id)
{
    m_lsTaxons->Edit(id);
}

void Form2::addNode(qint32 parent)
{
    m_lsTaxons->Add(parent);
}

void Form2::deleteNodes(const QString& ids)
{
    m_lsTaxons->Delete(ids, false, QStringLiteral(","));
}

// The model's current taxon is set first because RefrsTaxon returns the record of that current
// taxon.
db::RecordsetPtr Form2::nodeRecord(qint32 id)
{
    m_lsTaxons->setIDctaxon(id);
    return m_lsTaxons->RefrsTaxon();
}

// Index 0 exports with an empty file name. Index 3 needs both the model and the main database.
void Form2::mnufic_Click(int index)
{
    if (index == 0) {
        QString file;
        m_wrapper->ExportCSV(file);
        return;
    }
    const std::shared_ptr<db::Database> base = MainDB();
    if (index != 3 || !m_lsTaxons || !base)
        return;
    // Progress is wired to the host's progress bar only when a BrowserHost service is registered;
    // otherwise the export runs with an unset progress.
    FloraProgress progress;
    if (widgets::BrowserHost* host = services::get<widgets::BrowserHost>()) {
        progress.show = [host](bool show) { host->ProgressBarInit(show); };
        progress.report = [host](int percent, const QString& text) { host->ProgressBar(percent, text); };
    }
    FloraPage flora(*m_lsTaxons, *base);
    ExportFlora(flora, CurrentTaxonID(), CurrentFloraFacts(BaseContext::current().path()), progress);
}

void Form2::mnureach_Click(int index)
{
    if (!m_lsTaxons)
        return;
    // "Taxon Valide" resolves from CurrentTaxonID with false, "Taxon Valide Absolu" from
    // CurrentTaxon with true. Both clear the grid's key selection so no row of the old list stays
    // selected.
    if (index == 4) {
        setCurrent(m_lsTaxons->IDValid(CurrentTaxonID(), false));
        m_wrapper->setKeySelected(QString());
    } else if (index == 5) {
        setCurrent(m_lsTaxons->IDValid(CurrentTaxon(), true));
        m_wrapper->setKeySelected(QString());
    } else {
        HierarchyBrowser::mnureach_Click(index);
    }
}

QString Form2::gridStatement(qint32 current) const
{
    // Ranks of 4 or more yield an empty statement.
    const int rank = m_lsTaxons->OrdreTaxon(current);
    if (rank >= 4)
        return QString();
    // The statement lists rows whose identifier equals their own column for the next rank. Below
    // the top rank, it also requires the current rank's column to hold the current taxon. For
    // example, rank 2 and taxon 17 give "... WHERE [ID Taxons] =" + champ(3) + " AND " + champ(2)
    // + " = 17". Rank 0 gives only the first condition.
    QString sql = QStringLiteral("SELECT [ID Taxons],[Nom Complet],[Auteurs],[DateOriginal],[TypeSpecimen],[ID Valid] "
                                 "FROM [Taxons] WHERE [ID Taxons] =")
                  + Cl_Taxon::champ(rank + 1);
    if (rank > 0)
        sql += QStringLiteral(" AND ") + Cl_Taxon::champ(rank) + QStringLiteral(" = ") + QString::number(current);
    return sql;
}

void Form2::FillRow(int Row, db::Recordset& Rs)
{
    // Row is 1-based; row 1 fills grid row 0, and a row outside the grid is ignored.
    if (Row < 1 || Row > m_grid->rowCount())
        return;
    const int r = Row - 1;
    static const QStringList kColumns = texts({"Nom Complet", "Auteurs", "DateOriginal", "TypeSpecimen"});
    QVariantList values;
    for (const QString& column : kColumns)
        values << Rs.Fields(column).Value();
    const QVariant valid = Rs.Fields(QStringLiteral("ID Valid")).Value();
    const qint32 id = Rs.Fields(QStringLiteral("ID Taxons")).Value().toInt();
    // Cells are created for all five columns, so the valid-name cell exists even though no
    // recordset column feeds it directly.
    for (int c = 0; c <= kValidColumn; ++c) {
        if (!m_grid->item(r, c))
            m_grid->setItem(r, c, new QTableWidgetItem);
    }
    // A null field leaves the cell's previous text in place rather than blanking it.
    for (int c = 0; c < int(kColumns.size()); ++c) {
        if (!values.at(c).isNull())
            m_grid->item(r, c)->setText(values.at(c).toString());
    }
    // The valid-name cell is cleared and the name drawn black first, so a reused row does not keep
    // a synonym's colour or name.
    m_grid->item(r, kValidColumn)->setText(QString());
    // NoUpdate moves the current cell to the row without changing the selection.
    m_grid->setCurrentCell(r, 0, QItemSelectionModel::NoUpdate);
    m_grid->item(r, 0)->setForeground(kValid);
    // A taxon with an "ID Valid" value is a synonym: it is drawn red and shows the name, format 0,
    // of its absolute valid taxon.
    if (!valid.isNull() && m_lsTaxons) {
        m_grid->item(r, 0)->setForeground(kSynonym);
        m_grid->item(r, kValidColumn)->setText(m_lsTaxons->NomTaxon(m_lsTaxons->IDValid(id, true), 0));
    }
}

QString Form2::GridDragText(const QPoint& at) const
{
    // The rank comes only from the row under the pointer, not from each selected row. For example,
    // rank 3 with selection "12,15" gives "3-12,15-Tax". No text is produced without a selection,
    // a row at the point, or a model.
    const QString ids = m_wrapper->KeySelected();
    const int row = m_grid->rowAt(at.y());
    if (ids.isEmpty() || row < 0 || !m_lsTaxons || !m_grid->item(row, 0))
        return QString();
    const qint32 id = m_grid->item(row, 0)->data(RowDataRole).toInt();
    return QString::number(m_lsTaxons->OrdreTaxon(id)) + QLatin1Char('-') + ids + QStringLiteral("-Tax");
}

void Form2::rowDoubleClicked(int row, int column)
{
    const qint32 id = m_grid->item(row, 0)->data(RowDataRole).toInt();
    // Any column but the valid name descends into the double-clicked taxon.
    if (column != kValidColumn) {
        setCurrent(id);
        return;
    }
    // For a synonym, the browser moves to the parent of its valid taxon, so the valid taxon
    // appears among its siblings and is then selected and scrolled to. For a taxon that is its own
    // valid taxon, the browser moves into it and selects its key.
    const qint32 valid = m_lsTaxons->IDValid(id, true);
    setCurrent(valid != id ? m_lsTaxons->IDparent(valid) : id);
    m_wrapper->setKeySelected(QString::number(valid));
    ShowCursorRow(*m_grid);
}
