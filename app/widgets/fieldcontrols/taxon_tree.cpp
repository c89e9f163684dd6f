/*
 * Builds the taxon field's hierarchy tree on a TaxonSource, which reads the taxonomy from the
 * shared taxon model rank by rank, from the root (rank 0) down to rank 4, and colours synonyms
 * red. A drag carries the node's rank, "-" and its key. DropEffect reads that text back to allow a
 * copy or a move from the two ranks, and drop passes the identifiers to the source's move with
 * Shift as its flag. showAddFor names the context menu's add entry after the rank of the chosen
 * node.
 */
#include "widgets/fieldcontrols/taxon_tree.h"

#include <QRegularExpression>
#include <QTreeWidget>

#include "editing/field_services.h"
#include "taxonomy/taxon_model.h"
#include "widgets/tree_helpers.h"

namespace {

// The caption of the context menu's entry 0 by the rank of the chosen node (0 the root).
constexpr const char* kAddCaptions[] = {"Nouvelle Famille", "Nouveau Genre", "Nouvelle Espèce",
                                        "Nouveau Taxon Infra", "Indisponible"};

const QColor kSynonym(255, 0, 0);
const QColor kValid(0, 0, 0);

// The rank kept in a node's tag role; a null node, or one with no tag, counts as rank 0.
int rankOf(const QTreeWidgetItem* node)
{
    return node ? node->data(0, NodeTagRole).toInt() : 0;
}

// The drag data of taxa: rank, "-", identifiers joined by ",", "-Tax". Anything else,
// text from other programs included, is no drag of taxa.
struct DragTaxa
{
    int rank = 0;
    QString ids;
};

std::optional<DragTaxa> readDragData(const QString& data)
{
    // Anchored at both ends: "2-12,15-Tax" gives rank 2 and ids "12,15". A rank too large for int
    // fails the conversion and gives no drag.
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("(\\d+)-(\\d+(?:,\\d+)*)-Tax")));
    const QRegularExpressionMatch match = form.match(data);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const int rank = match.captured(1).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return DragTaxa{rank, match.captured(2)};
}

Cl_Taxon* sharedTaxa()
{
    return dynamic_cast<Cl_Taxon*>(editing::taxonNames());
}

// The taxonomy through the open base's shared taxon model.
class TaxonSource : public ModelHierarchySource<Cl_Taxon>
{
public:
    TaxonSource() : ModelHierarchySource(sharedTaxa, "Nom Complet") {}

    QString keySuffix() const override { return QStringLiteral("-Tax"); }
    HierarchyNode root() const override
    {
        return {0, QStringLiteral("Taxons"), QStringLiteral("Lstaxons"), 0, QColor(), std::nullopt};
    }

    std::optional<QList<HierarchyNode>> children(qint32 id, int rank) override
    {
        // Children stop below rank 4, so a rank-4 node gets nullopt. Each child gets the next
        // rank, the model's image for that rank, and red for a synonym. Its last member is set
        // only for children of the root.
        if (!model() || rank >= 4)
            return std::nullopt;
        const QString image = model()->Ordre(rank + 1);
        QList<HierarchyNode> nodes;
        for (const TaxonChild& child : model()->ChildTaxons(id, rank))
            nodes.append({child.id, child.text, image, rank + 1, child.synonym ? kSynonym : kValid, rank == 0});
        return nodes;
    }

    QList<qint32> path(qint32 id) override
    {
        QList<qint32> ancestors;
        Cl_Taxon* taxa = model();
        if (!taxa)
            return ancestors;
        // The taxon is selected in the model first, and a non-positive IDctaxon afterwards leaves
        // the path empty.
        taxa->setIDctaxon(id);
        if (taxa->IDctaxon() <= 0)
            return ancestors;
        // Ancestors are read from rank 1 upwards, and the list stops at the first missing one, so
        // it holds at most 4 levels.
        for (int rank = 1; rank <= 4; ++rank) {
            const qint32 ancestor = taxa->IDRangTaxon(id, rank);
            if (ancestor <= 0)
                break;
            ancestors.append(ancestor);
        }
        return ancestors;
    }
};

} // namespace

Taxons::Taxons(QWidget* parent)
    : HierarchyTree({.menuName = QStringLiteral("mnutaxon"), .menuTitle = QStringLiteral("Essai"),
                     .addCaption = QStringLiteral("&Nouvelle Famille"), .clickOnlyOnChange = true,
                     .renameRefreshes = true, .commandsOnValue = true},
                    std::make_unique<TaxonSource>(), parent)
{
}

QString Taxons::dragText(const QTreeWidgetItem* node) const
{
    Cl_Taxon* taxa = static_cast<TaxonSource&>(source()).model();
    if (!node || !taxa)
        return QString();
    // The rank comes from the model's OrdreTaxon, followed by the node key: a rank-3 node keyed
    // "57-Tax" gives "3-57-Tax".
    return QString::number(taxa->OrdreTaxon(NodeID(node))) + QLatin1Char('-') + NodeKey(node);
}

bool Taxons::dropTarget(const QTreeWidgetItem* node) const
{
    // A node that shows a synonymy ("=") takes no drop.
    return !node->text(0).contains(QLatin1Char('='));
}

Qt::DropAction Taxons::DropEffect(const QString& data, const QTreeWidgetItem* target, Qt::KeyboardModifiers keys) const
{
    const std::optional<DragTaxa> taxa = readDragData(data);
    if (!taxa || !target || !dropTarget(target))
        return Qt::IgnoreAction;
    // A drag whose text ends in "-" and the target's own key is dropped on itself and is ignored.
    if (data.endsWith(QLatin1Char('-') + NodeKey(target)))
        return Qt::IgnoreAction;
    // Shift must be the only modifier held.
    const bool shift = keys == Qt::ShiftModifier;
    const int source = taxa->rank;
    const int rank = rankOf(target);
    if (source < 1)
        return Qt::IgnoreAction;
    // Same rank, rank 3 onto rank 4, and rank 4 onto rank 3 with Shift all copy. A drag one rank
    // below the target moves, so a rank-3 drag on a rank-2 node gives MoveAction.
    if (source == rank || (source == 3 && rank == 4) || (source == 4 && shift && rank == 3))
        return Qt::CopyAction;
    if (source == rank + 1)
        return Qt::MoveAction;
    return Qt::IgnoreAction;
}

Qt::DropAction Taxons::dropEffect(const QString& text, const QTreeWidgetItem* target, Qt::KeyboardModifiers keys,
                                  Qt::DropAction) const
{
    return DropEffect(text, target, keys);
}

bool Taxons::DropOn(const QString& data, Qt::KeyboardModifiers keys)
{
    // The drop lands on the tree's current node.
    return drop(data, TreeView1()->currentItem(), keys);
}

bool Taxons::drop(const QString& text, const QTreeWidgetItem* target, Qt::KeyboardModifiers keys)
{
    // No rank check is repeated here; a readable text and a target are enough, and Shift alone
    // sets move's flag.
    const std::optional<DragTaxa> taxa = readDragData(text);
    if (!taxa || !target)
        return false;
    return source().move(taxa->ids, NodeID(target), keys == Qt::ShiftModifier);
}

void Taxons::showAddFor(const QTreeWidgetItem* node)
{
    // Ranks outside 0 to 4 are clamped before indexing the captions, so rank 1 gives "Nouveau
    // Genre". At rank 4 the entry reads "Indisponible" and is disabled.
    const int rank = std::clamp(rankOf(node), 0, 4);
    mnued(0)->setText(QString::fromUtf8(kAddCaptions[rank]));
    mnued(0)->setEnabled(rank < 4);
}
