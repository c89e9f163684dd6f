// What the record editor does with the drags of its tree (the tree decides alone where a
// drag may end): a record dropped on a node takes it as its parent (in the base at once
// for a stored record, also between two editors), and files dropped on a node become new
// records of the module that registered their type, made on the next mouse move over the
// tree.

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QTableWidget>
#include <QTreeWidget>

#include "common/list_helpers.h"
#include "common/messages.h"
#include "common/text_helpers.h"
#include "models/model_services.h"
#include "platform/desktop/message_service.h"
#include "recordeditor/record_editor.h"
#include "registry/field_expressions.h"
#include "registry/record_lookups.h"
#include "registry/registry_accessors.h"
#include "registry/related_records.h"
#include "widgets/dialogs/frm_popup.h"
#include "widgets/tree_helpers.h"

namespace recordeditor {

// Carries the tree's drags through three steps. TreeView1_StartDrag builds the payload from the
// selected node and runs QDrag::exec, which ends in TreeView1_OLECompleteDrag in the source
// window. There a record that now belongs to another individual is removed along with its subtree.
// TreeView1_OLEDragDrop asks the user before a record drop, writes the parent link of a stored
// record, and then moves the node or adds it with the records below it. A file drop only stores
// the file list on the tree; the next TreeView1_MouseMove makes one record per file.
QMimeData* Form7::TreeView1_OLEStartDrag()
{
    return m_tree->StartDragData();
}

void Form7::TreeView1_StartDrag()
{
    QMimeData* data = TreeView1_OLEStartDrag();
    if (!data)
        return;
    // QDrag::exec runs its own event loop, so this window can be destroyed before it returns; the
    // guard keeps the completion step from running on a deleted object.
    QPointer<Form7> self(this);
    auto* drag = new QDrag(m_tree);
    drag->setMimeData(data);
    // Each change of the proposed action goes to the tree's feedback while the drag is under way.
    connect(drag, &QDrag::actionChanged, this, [this](Qt::DropAction action) { TreeView1_OLEGiveFeedback(action); });
    // Copy and move are both offered, with move as the default; the drop handler decides which one
    // it accepts.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    if (self)
        TreeView1_OLECompleteDrag();
}

void Form7::TreeView1_OLEGiveFeedback(Qt::DropAction effect)
{
    m_tree->GiveFeedback(effect);
}

void Form7::TreeView1_OLEDragDrop(QDropEvent* event)
{
    // The pop-up field editor is hidden before the drop changes the tree and the grid.
    if (Popup)
        Popup->hide();
    // The drop target is the tree's current item, not the point under the cursor; with no current
    // item the drop is refused.
    QTreeWidgetItem* target = m_tree->currentItem();
    if (!target) {
        event->ignore();
        return;
    }
    const QMimeData* data = event->mimeData();
    const QStringList files = RecordTree::LocalFiles(data);
    // Local files take priority over a record key: any file in the payload makes this a file drop.
    if (!files.isEmpty()) {
        // The records are made on the next mouse move, outside the drop.
        m_tree->setDroppedFiles(files);
        m_tree->setFocus();
        // Accepted as a copy, so the source of the files keeps them.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    // The payload text is the dragged node's key, from which the module and the leading identifier
    // are read below.
    const QString K = data ? data->text() : QString();
    // The tree decides whether the record may go below this target; a refusal ends the drop before
    // any question is asked.
    if (m_tree->RefusesRecordDrop(target, K)) {
        event->ignore();
        return;
    }
    const QString M = ModuleOfKey(K);
    const qint32 I = LeadingID(K);
    // P starts as the target's key; for a stored record it is replaced by what ParentIndividu
    // returns after the write, and P's node gets its children sorted at the end.
    QString P = NodeKey(target);
    const QString label = ResolveFieldExpression(M, I, QString());
    const int answer = desktop::MsgBox(QStringLiteral("Changer le Parent de la propriété < ID") + K + QStringLiteral(": ") +
                                           label + QStringLiteral(" > ?"),
                                       desktop::vbYesNo + desktop::vbQuestion, QStringLiteral("Changement de Relation"));
    if (answer == desktop::vbYes) {
        // Only a record with a positive identifier gets its parent link written in the base;
        // otherwise just its node moves.
        if (I > 0) {
            ChangeParent(NodeImageKey(target), LeadingID(NodeKey(target)), M, I);
            P = ParentIndividu(M, I);
        }
        if (!node(K)) {
            // A record of another editor comes with every record stored below it.
            Activate();
            AddChildNodes(M, QString::number(I));
            // The related keys come as one comma-separated string; each is added by its own module
            // and leading identifier.
            const QString below = SQLRelatedIDs(M, QString::number(I));
            if (!below.isEmpty())
                for (const QString& k : below.split(QLatin1Char(',')))
                    AddChildNodes(ModuleOfKey(k), QString::number(LeadingID(k)));
        } else {
            // Inside this editor the node moves under P's node, and the marks of the current
            // record are redrawn for its new place.
            m_tree->MoveNode(node(K), node(P));
            RefreshCurrentMarks();
        }
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
    // Whether the drop was accepted or not, the dragged record is selected again, and the grid and
    // tabs are rebuilt from the current node.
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
    // DragTag is the key kept when the drag began; nothing is done once that node is no longer in
    // this tree.
    const QString key = m_tree->DragTag();
    if (!node(key))
        return;
    if (Popup)
        Popup->hide();
    const qint32 I = LeadingID(key);
    const QString M = ModuleOfKey(key);
    // A record with no positive identifier, or a key with no module, always stays.
    if (I <= 0 || M.isEmpty())
        return;
    // Still this window's individual: the record stays.
    if (RecordIndividu(M, I) == IDIndividu)
        return;
    // The node, its subtree and their field sets leave; then the links, the save state, the root's
    // grid and the tab are refreshed.
    removeNodeAndItems(key);
    RefreshIndividuLinks();
    RefreshToSave();
    TreeView1_NodeClick(rootNode());
    TabStrip1_Click();
}

void Form7::TreeView1_MouseMove()
{
    // Taking the files clears them, so the batch runs once per drop even though every mouse move
    // calls this.
    const QStringList dropped = m_tree->TakeDroppedFiles();
    if (dropped.isEmpty())
        return;
    // The first file's type gives "module.field"; every file of the drop goes to that same module
    // and field, and nothing happens when the type is not registered.
    const QString MF = RecordTree::FileTypeField(dropped.first());
    if (MF.isEmpty())
        return;
    const QString M = ListItem(MF, 1, QStringLiteral("."));
    const QString F = ListItem(MF, 2, QStringLiteral("."));
    // New records go under the current node, which the drop left on its target.
    QTreeWidgetItem* DN = m_tree->currentItem();
    if (!DN)
        return;
    // The values of a record's fields into their grid rows.
    auto repaint = [this](const Cl_Editions& set) {
        // Each field becomes Query in turn so that PaintItemRow paints its row; Query is left on
        // the set's last field.
        for (const auto& field : set.items()) {
            Query = field;
            PaintItemRow();
        }
    };
    editing::ImageProvider* images = editing::imageProvider();
    // Without an image provider no file has a date, and the date fields get null.
    const auto shootingDate = [images](const QString& file) { return images ? images->ImageDate(file) : QString(); };
    auto setDates = [&shootingDate](Cl_Editions& set, const QString& file) {
        const QString date = shootingDate(file);
        for (const auto& field : set.items())
            if (field->ctype() == ct_date)
                field->setValue(date.isEmpty() ? Variant::null() : Variant(date));
    };
    auto newRecord = [&](const QString& file, QString& key) -> std::shared_ptr<Cl_Editions> {
        // A null result means the node or its field set could not be made, and that file makes no
        // record.
        key = m_tree->AddNewRecordNode(DN, M);
        LoadNodeEditions(key);
        const auto found = Items.find(key);
        if (!node(key) || found == Items.end() || !found->second)
            return nullptr;
        // The registered field takes the file's path.
        if (const std::shared_ptr<Cl_Edition> field = found->second->Item(F))
            field->setValue(Variant(file));
        return found->second;
    };

    // Grid painting is held off while the section is rebuilt, and turned back on before each
    // wizard runs.
    m_grid->setUpdatesEnabled(false);
    QString firstKey;
    const std::shared_ptr<Cl_Editions> first = newRecord(dropped.first(), firstKey);
    if (!first) {
        m_grid->setUpdatesEnabled(true);
        return;
    }
    QString section = firstKey;
    FillGrid(section, true);
    m_grid->scrollRowToTop(ItemRow(firstKey) + 3);
    setDates(*first, dropped.first());
    repaint(*first);
    m_grid->setUpdatesEnabled(true);
    // Cancelling the wizard on the first file removes its record and abandons the whole batch, the
    // other files included.
    if (models::CreateWizard(*first, 0, this) != models::kWizardFinished) {
        removeNodeAndItems(firstKey);
        return;
    }
    repaint(*first);
    // N counts the files after the first: three dropped files give N = 2, and the question names
    // 3.
    const int N = int(dropped.size()) - 1;
    if (N > 0) {
        const bool same = desktop::MsgBox(QStringLiteral("Voulez-vous appliquer le même masque de saisie au(x) ") +
                                              QString::number(N + 1) + QStringLiteral(" fichier(s) sélectionné(s) ?"),
                                          desktop::vbYesNo + desktop::vbQuestion,
                                          QStringLiteral("Ajout par lots")) == desktop::vbYes;
        m_grid->setUpdatesEnabled(false);
        for (int i = 1; i <= N; ++i) {
            const QString& file = dropped[i];
            QString key;
            const std::shared_ptr<Cl_Editions> set = newRecord(file, key);
            if (!set)
                continue;
            if (same) {
                // The first record's values, with this file's own date and path.
                const QString date = shootingDate(file);
                // Fields are matched by index between the new set and the first one; both belong
                // to the same module.
                for (int j = 0; j < set->Count(); ++j) {
                    const std::shared_ptr<Cl_Edition> field = set->Item(j);
                    const std::shared_ptr<Cl_Edition> from = first->Item(j);
                    if (!field || !from)
                        continue;
                    // The first record's value and its Changed flag are copied into this field's
                    // edition.
                    field->ChpEdition()->setValue(from->ChpEdition()->value());
                    field->ChpEdition()->Changed = from->ChpEdition()->Changed;
                    // Date fields then take this file's own date; any other field whose value
                    // still reads null takes the first record's value through its own setValue.
                    if (field->ctype() == ct_date)
                        field->setValue(date.isEmpty() ? Variant::null() : Variant(date));
                    else if (field->value().isNull())
                        field->setValue(from->ChpEdition()->value());
                }
                // The path is written last, so the value copied from the first record does not
                // replace it.
                if (const std::shared_ptr<Cl_Edition> field = set->Item(F))
                    field->ChpEdition()->setValue(Variant(file));
            } else {
                // Without the shared template each file gets its own wizard; a cancelled wizard
                // removes only that file's record, and the batch goes on.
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
    // At the end the field tab shows the first record's section at the top, and the window is
    // marked to save.
    SelectTab(QStringLiteral("Item"));
    m_grid->setUpdatesEnabled(false);
    section = firstKey;
    FillGrid(section, true);
    m_grid->scrollRowToTop(NodeRow(firstKey));
    m_grid->setUpdatesEnabled(true);
    SetToSave(true);
}

} // namespace recordeditor
