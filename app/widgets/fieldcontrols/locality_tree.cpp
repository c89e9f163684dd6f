/*
 * Builds the locality field's hierarchy tree on a LocalitySource, which reads the regions under
 * the world root from the shared locality model. The tree asks the source for a node's children
 * and for the path of a locality, and FindLocalityNode opens that path before checking the node.
 * Drag texts are node keys ending in "-Loc". DroppedIds parses them, AcceptsDrop and dropEffect
 * judge a drop, and drop hands all the identifiers to the source's move in one comma-joined call.
 */
#include "widgets/fieldcontrols/locality_tree.h"

#include <QAction>
#include <QRegularExpression>
#include <QTreeWidget>

#include "editing/field_services.h"
#include "localities/locality_model.h"

namespace {

const QString kSuffix = QStringLiteral("-Loc");
const QString kImage = QStringLiteral("Carte");

// Null when the base has no locality names service or when that service is not a Cl_Localite.
Cl_Localite* sharedLocalites()
{
    return dynamic_cast<Cl_Localite*>(editing::localityNames());
}

// The regions through the open base's shared locality model.
class LocalitySource : public ModelHierarchySource<Cl_Localite>
{
public:
    LocalitySource() : ModelHierarchySource(sharedLocalites, "Nom Entier") {}

    QString keySuffix() const override { return kSuffix; }
    HierarchyNode root() const override { return {0, QStringLiteral("Monde"), kImage, 0, QColor(), std::nullopt}; }

    // A missing model answers nullopt rather than an empty list, and the rank argument is not
    // used. Every child gets the map image and rank 0.
    std::optional<QList<HierarchyNode>> children(qint32 id, int) override
    {
        if (!model())
            return std::nullopt;
        QList<HierarchyNode> nodes;
        for (const models::ListItem& row : model()->ChildLocalites(id))
            nodes.append({row.id, row.text, kImage, 0, QColor(), std::nullopt});
        return nodes;
    }

    // The locality's code is split at '/' with empty parts skipped, so "3/12/57" gives [3, 12,
    // 57]. A part that is not a number becomes 0 through toInt.
    QList<qint32> path(qint32 id) override
    {
        QList<qint32> levels;
        if (model()) {
            for (const QString& level : model()->CodeLocalite(id).split(QLatin1Char('/'), Qt::SkipEmptyParts))
                levels.append(level.toInt());
        }
        return levels;
    }
};

} // namespace

QString Localites::KeyOf(qint32 id)
{
    return QString::number(id) + kSuffix;
}

QList<qint32> Localites::DroppedIds(const QString& text)
{
    // Anchored at both ends: "12,15-Loc" captures "12,15", while "12,,15-Loc", "-Loc" or " 57-Loc"
    // match nothing and give an empty list.
    static const QRegularExpression kDrop(QStringLiteral("^([0-9]+(?:,[0-9]+)*)-Loc$"));
    const QRegularExpressionMatch match = kDrop.match(text);
    if (!match.hasMatch())
        return {};
    QList<qint32> ids;
    for (const QString& part : match.captured(1).split(QLatin1Char(','))) {
        bool ok = false;
        const qint32 id = part.toInt(&ok);
        // A group of digits too large for qint32 fails the conversion and empties the whole
        // answer, not only that part.
        if (!ok)
            return {};
        ids << id;
    }
    return ids;
}

Localites::Localites(QWidget* parent)
    : HierarchyTree({.menuName = QStringLiteral("menuLocalités"), .menuTitle = QStringLiteral("Localités"),
                     .addCaption = QStringLiteral("&Nouvelle Localité"), .unknownKeepsSelection = true},
                    std::make_unique<LocalitySource>(), parent)
{
}

void Localites::Toolbar1_ButtonClick(QAction* button)
{
    if (button && button->isEnabled())
        command(button->objectName().toLower());
}

QTreeWidgetItem* Localites::FindLocalityNode(qint32 id)
{
    // openPath's answer is selected only when it is the node of id itself. Otherwise the selection
    // stays, so the answer is whatever was selected before, possibly null.
    QTreeWidgetItem* node = openPath(id);
    if (node && node == Node(id))
        TreeView1()->setCurrentItem(node);
    return TreeView1()->currentItem();
}

bool Localites::AcceptsDrop(const QTreeWidgetItem* target, const QString& text) const
{
    const QList<qint32> ids = DroppedIds(text);
    if (!target || ids.isEmpty())
        return false;
    // Only the first identifier is looked at: a drop on its own node, or of a first node that is
    // not in the tree or has no parent, is refused.
    if (NodeID(target) == ids.first())
        return false;
    const QTreeWidgetItem* dragged = Node(ids.first());
    return dragged && dragged->parent() && dragged->parent() != target;
}

Qt::DropAction Localites::dropEffect(const QString& text, const QTreeWidgetItem* target, Qt::KeyboardModifiers,
                                     Qt::DropAction offered) const
{
    // The offered action passes through unchanged when AcceptsDrop agrees; the keys play no part.
    return AcceptsDrop(target, text) ? offered : Qt::IgnoreAction;
}

bool Localites::drop(const QString& text, const QTreeWidgetItem* target, Qt::KeyboardModifiers)
{
    // Here only a target and a readable text are required, with no AcceptsDrop check. The move's
    // last flag is always false.
    const QList<qint32> ids = DroppedIds(text);
    if (!target || ids.isEmpty())
        return false;
    QStringList list;
    // The identifiers are rebuilt as decimal text, so "12,15-Loc" reaches move as "12,15".
    for (const qint32 id : ids)
        list << QString::number(id);
    return source().move(list.join(QLatin1Char(',')), NodeID(target), false);
}
