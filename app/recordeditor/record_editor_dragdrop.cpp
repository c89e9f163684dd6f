// The record tree as a drag source and a drop target: a record dropped on a node takes it
// as its parent (in the base at once for a stored record, also between two editors), and
// files dropped on a node become new records of the module that registered their type,
// made on the next mouse move over the tree.

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QTableWidget>
#include <QTreeWidget>
#include <QUrl>

#include "common/colours_units.h"
#include "common/list_helpers.h"
#include "common/messages.h"
#include "common/text_helpers.h"
#include "models/model_services.h"
#include "platform/desktop/message_service.h"
#include "recordeditor/record_editor.h"
#include "registry/field_expressions.h"
#include "registry/host_services.h"
#include "registry/record_lookups.h"
#include "registry/registry_accessors.h"
#include "registry/related_records.h"
#include "widgets/frm_popup.h"
#include "widgets/tree_helpers.h"

namespace recordeditor {
namespace {

QString moduleOfKey(const QString& key)
{
    return ListItem(key, 2, QStringLiteral("-"));
}

// The number a key begins with: a stored record's ID, 0 for a new record ("N...").
qint32 numericPart(const QString& key)
{
    return LeadingID(key);
}

// The dropped files: the local files among the URLs, in their order.
QStringList localFiles(const QMimeData* data)
{
    QStringList files;
    if (!data)
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

// The field that a module registered for the type of the file; empty when none did.
QString fileTypeField(const QString& file)
{
    registry::MainWindowHost* host = registry::mainWindowHost();
    return host ? host->FileTypeField(PathExtension(file)) : QString();
}

} // namespace

QMimeData* Form7::TreeView1_OLEStartDrag()
{
    QTreeWidgetItem* selected = m_tree->currentItem();
    if (!selected)
        return nullptr;
    const QString key = NodeKey(selected);
    // An individual is never dragged.
    if (key.endsWith(QStringLiteral("-Individus")))
        return nullptr;
    auto* data = new QMimeData;
    data->setText(key);
    TreeView1Tag = key;
    return data;
}

void Form7::TreeView1_StartDrag()
{
    QMimeData* data = TreeView1_OLEStartDrag();
    if (!data)
        return;
    QPointer<Form7> self(this);
    auto* drag = new QDrag(m_tree);
    drag->setMimeData(data);
    connect(drag, &QDrag::actionChanged, this, [this](Qt::DropAction action) { TreeView1_OLEGiveFeedback(action); });
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    if (self)
        TreeView1_OLECompleteDrag();
}

void Form7::TreeView1_OLEGiveFeedback(Qt::DropAction effect)
{
    if (effect != Qt::IgnoreAction)
        return;
    if (QTreeWidgetItem* dragged = node(TreeView1Tag))
        m_tree->setCurrentItem(dragged);
}

bool Form7::refusesRecordDrop(QTreeWidgetItem* target, const QString& K) const
{
    const QString targetKey = NodeKey(target);
    if (targetKey == K)
        return true;
    QTreeWidgetItem* dragged = node(K);
    if (!dragged) {
        // A record of another editor: both ends must be stored records.
        return numericPart(targetKey) == 0 || numericPart(K) == 0;
    }
    if (dragged->parent() == target)
        return true;
    for (QTreeWidgetItem* up = target->parent(); up; up = up->parent())
        if (up == dragged)
            return true;
    // A stored record cannot point at a parent that has no ID yet.
    return numericPart(K) > 0 && numericPart(targetKey) == 0;
}

void Form7::TreeView1_OLEDragOver(QDragMoveEvent* event)
{
    if (!(event->possibleActions() & (Qt::CopyAction | Qt::MoveAction))) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    // Near the top or bottom edge, the neighbour of the selected node comes into view.
    if (QTreeWidgetItem* selected = m_tree->currentItem()) {
        QTreeWidgetItem* parent = selected->parent();
        auto sibling = [&](int offset) -> QTreeWidgetItem* {
            const int index = parent ? parent->indexOfChild(selected) : m_tree->indexOfTopLevelItem(selected);
            return parent ? parent->child(index + offset) : m_tree->topLevelItem(index + offset);
        };
        const int edge = TwipsToPixelsY(100);
        if (at.y() < edge) {
            QTreeWidgetItem* before = sibling(-1);
            if (QTreeWidgetItem* shown = before ? before : parent)
                m_tree->scrollToItem(shown);
        } else if (at.y() > m_tree->viewport()->height() - edge) {
            QTreeWidgetItem* after = sibling(1);
            if (!after && parent) {
                QTreeWidgetItem* grand = parent->parent();
                const int index = grand ? grand->indexOfChild(parent) : m_tree->indexOfTopLevelItem(parent);
                after = grand ? grand->child(index + 1) : m_tree->topLevelItem(index + 1);
            }
            if (after)
                m_tree->scrollToItem(after);
        }
    }
    QTreeWidgetItem* target = m_tree->itemAt(at);
    if (!target) {
        event->ignore();
        return;
    }
    m_tree->setCurrentItem(target);
    m_tree->scrollToItem(target);
    const QMimeData* data = event->mimeData();
    const QStringList files = localFiles(data);
    if (!files.isEmpty()) {
        // Only the first file's type is looked at.
        if (fileTypeField(files.first()).isEmpty()) {
            event->ignore();
        } else {
            event->setDropAction(Qt::CopyAction);
            event->accept();
        }
        return;
    }
    if (refusesRecordDrop(target, data ? data->text() : QString())) {
        event->ignore();
        if (event->source() == m_tree)
            TreeView1_OLEGiveFeedback(Qt::IgnoreAction);
        return;
    }
    event->acceptProposedAction();
}

void Form7::TreeView1_OLEDragDrop(QDropEvent* event)
{
    if (Popup)
        Popup->hide();
    QTreeWidgetItem* target = m_tree->currentItem();
    if (!target) {
        event->ignore();
        return;
    }
    const QMimeData* data = event->mimeData();
    const QStringList files = localFiles(data);
    if (!files.isEmpty()) {
        // The records are made on the next mouse move, outside the drop.
        DroppedFiles = files;
        FilesPending = true;
        m_tree->setFocus();
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    const QString K = data ? data->text() : QString();
    if (refusesRecordDrop(target, K)) {
        event->ignore();
        return;
    }
    const QString M = moduleOfKey(K);
    const qint32 I = numericPart(K);
    QString P = NodeKey(target);
    const QString label = ResolveFieldExpression(M, I, QString());
    const int answer = desktop::MsgBox(QStringLiteral("Changer le Parent de la propriété < ID") + K + QStringLiteral(": ") +
                                           label + QStringLiteral(" > ?"),
                                       desktop::vbYesNo + desktop::vbQuestion, QStringLiteral("Changement de Relation"));
    if (answer == desktop::vbYes) {
        if (I > 0) {
            ChangeParent(NodeImageKey(target), numericPart(NodeKey(target)), M, I);
            P = ParentIndividu(M, I);
        }
        if (!node(K)) {
            // A record of another editor comes with every record stored below it.
            Activate();
            AddChildNodes(M, QString::number(I));
            const QString below = SQLRelatedIDs(M, QString::number(I));
            if (!below.isEmpty())
                for (const QString& k : below.split(QLatin1Char(',')))
                    AddChildNodes(moduleOfKey(k), QString::number(numericPart(k)));
        } else {
            QTreeWidgetItem* moving = node(K);
            QTreeWidgetItem* parent = node(P);
            if (moving && parent && moving->parent() && moving->parent() != parent) {
                const bool quiet = m_treeSignalsQuiet;
                m_treeSignalsQuiet = true;
                QTreeWidgetItem* old = moving->parent();
                old->takeChild(old->indexOfChild(moving));
                parent->addChild(moving);
                parent->setExpanded(true);
                m_treeSignalsQuiet = quiet;
            }
            RefreshCurrentMarks();
        }
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
    if (QTreeWidgetItem* dragged = node(K)) {
        m_tree->setCurrentItem(dragged);
        dragged->setSelected(true);
    }
    if (QTreeWidgetItem* parent = node(P))
        parent->sortChildren(0, Qt::AscendingOrder);
    TreeView1_NodeClick(m_tree->currentItem());
    TabStrip1_Click();
}

void Form7::TreeView1_OLECompleteDrag()
{
    const QString key = TreeView1Tag;
    if (!node(key))
        return;
    if (Popup)
        Popup->hide();
    const qint32 I = numericPart(key);
    const QString M = moduleOfKey(key);
    if (I <= 0 || M.isEmpty())
        return;
    // Still this window's individual: the record stays.
    if (RecordIndividu(M, I) == IDIndividu)
        return;
    removeNodeAndItems(key);
    RefreshIndividuLinks();
    RefreshToSave();
    TreeView1_NodeClick(rootNode());
    TabStrip1_Click();
}

QString Form7::addNewRecordNode(QTreeWidgetItem* parent, const QString& module)
{
    const QString key = QLatin1Char('N') + QString::number(NextSequence()) + QLatin1Char('-') + module;
    const QString text =
        ModuleObjectName(module) + QStringLiteral(": < Ajout ") + QString::number(NextSequence()) + QLatin1Char('>');
    registry::ModuleImages* images = registry::moduleImages();
    const bool quiet = m_treeSignalsQuiet;
    m_treeSignalsQuiet = true;
    auto* item = new QTreeWidgetItem(parent);
    item->setData(0, NodeKeyRole, key);
    item->setText(0, text);
    item->setData(0, NodeImageKeyRole, module);
    item->setIcon(0, images ? images->Image(module) : QIcon());
    if (!IsCondensed()) {
        item->setCheckState(0, Qt::Checked);
        item->setData(0, NodeCheckedRole, true);
    }
    m_treeSignalsQuiet = quiet;
    m_tree->scrollToItem(item);
    return key;
}

void Form7::TreeView1_MouseMove()
{
    if (!FilesPending)
        return;
    FilesPending = false;
    if (DroppedFiles.isEmpty())
        return;
    const QString MF = fileTypeField(DroppedFiles.first());
    if (MF.isEmpty())
        return;
    const QString M = ListItem(MF, 1, QStringLiteral("."));
    const QString F = ListItem(MF, 2, QStringLiteral("."));
    QTreeWidgetItem* DN = m_tree->currentItem();
    if (!DN)
        return;
    // The values of a record's fields into their grid rows.
    auto repaint = [this](const Cl_Editions& set) {
        for (const auto& field : set.items()) {
            Query = field;
            PaintItemRow();
        }
    };
    auto setDates = [](Cl_Editions& set, const QString& file) {
        const QString date = editing::images().ImageDate(file);
        for (const auto& field : set.items())
            if (field->ctype() == ct_date)
                field->setValue(date.isEmpty() ? Variant::null() : Variant(date));
    };
    auto newRecord = [&](const QString& file, QString& key) -> std::shared_ptr<Cl_Editions> {
        key = addNewRecordNode(DN, M);
        LoadNodeEditions(key);
        const auto found = Items.find(key);
        if (!node(key) || found == Items.end() || !found->second)
            return nullptr;
        if (const std::shared_ptr<Cl_Edition> field = found->second->Item(F))
            field->setValue(Variant(file));
        return found->second;
    };

    m_grid->setUpdatesEnabled(false);
    QString firstKey;
    const std::shared_ptr<Cl_Editions> first = newRecord(DroppedFiles.first(), firstKey);
    if (!first) {
        m_grid->setUpdatesEnabled(true);
        return;
    }
    QString section = firstKey;
    FillGrid(section, true);
    m_grid->scrollRowToTop(ItemRow(firstKey) + 3);
    setDates(*first, DroppedFiles.first());
    repaint(*first);
    m_grid->setUpdatesEnabled(true);
    if (models::CreateWizard(*first, 0, this) != models::kWizardFinished) {
        removeNodeAndItems(firstKey);
        return;
    }
    repaint(*first);
    const int N = int(DroppedFiles.size()) - 1;
    if (N > 0) {
        const bool same = desktop::MsgBox(QStringLiteral("Voulez-vous appliquer le même masque de saisie au(x) ") +
                                              QString::number(N + 1) + QStringLiteral(" fichier(s) sélectionné(s) ?"),
                                          desktop::vbYesNo + desktop::vbQuestion,
                                          QStringLiteral("Ajout par lots")) == desktop::vbYes;
        m_grid->setUpdatesEnabled(false);
        for (int i = 1; i <= N; ++i) {
            const QString& file = DroppedFiles[i];
            QString key;
            const std::shared_ptr<Cl_Editions> set = newRecord(file, key);
            if (!set)
                continue;
            if (same) {
                // The first record's values, with this file's own date and path.
                const QString date = editing::images().ImageDate(file);
                for (int j = 0; j < set->Count(); ++j) {
                    const std::shared_ptr<Cl_Edition> field = set->Item(j);
                    const std::shared_ptr<Cl_Edition> from = first->Item(j);
                    if (!field || !from)
                        continue;
                    field->ChpEdition()->setValue(from->ChpEdition()->value());
                    field->ChpEdition()->Changed = from->ChpEdition()->Changed;
                    if (field->ctype() == ct_date)
                        field->setValue(date.isEmpty() ? Variant::null() : Variant(date));
                    else if (field->value().isNull())
                        field->setValue(from->ChpEdition()->value());
                }
                if (const std::shared_ptr<Cl_Edition> field = set->Item(F))
                    field->ChpEdition()->setValue(Variant(file));
            } else {
                setDates(*set, file);
                m_grid->setUpdatesEnabled(true);
                if (models::CreateWizard(*set, 0, this) != models::kWizardFinished) {
                    removeNodeAndItems(key);
                    m_grid->setUpdatesEnabled(false);
                    continue;
                }
                m_grid->setUpdatesEnabled(false);
            }
            FillGrid(key, false);
        }
        m_grid->setUpdatesEnabled(true);
    }
    SelectTab(QStringLiteral("Item"));
    m_grid->setUpdatesEnabled(false);
    section = firstKey;
    FillGrid(section, true);
    m_grid->scrollRowToTop(NodeRow(firstKey));
    m_grid->setUpdatesEnabled(true);
    SetToSave(true);
}

} // namespace recordeditor
