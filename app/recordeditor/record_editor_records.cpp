// The record editor's saving of its records, and the adding, deleting and locking of
// records, and the new records built from a template text.

#include <QAction>
#include <QLoggingCategory>
#include <QMenu>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include "common/dates.h"
#include "common/list_helpers.h"
#include "common/messages.h"
#include "common/pass_over.h"
#include "common/text_helpers.h"
#include "platform/db/recordset.h"
#include "platform/desktop/message_service.h"
#include "recordeditor/record_editor.h"
#include "registry/module_names.h"
#include "registry/module_record_save.h"
#include "registry/module_registry.h"
#include "registry/properties.h"
#include "registry/record_deletion.h"
#include "registry/record_editors.h"
#include "registry/record_lookups.h"
#include "registry/record_save.h"
#include "registry/registry_accessors.h"
#include "registry/related_records.h"
#include "widgets/dialogs/entry_wizard.h"
#include "widgets/dialogs/frm_popup.h"
#include "widgets/fieldcontrols/search_combo.h"
#include "widgets/fieldcontrols/user_text.h"
#include "widgets/tree_helpers.h"

// Saves the open individual's field sets to the database, adds, deletes and locks the records
// under it, and builds a new individual from a template text. All of these share Items, which maps
// each tree node key to its field set, along with the tree, the grid sections, IDIndividu and the
// history. New records get temporary "N<number>-<module>" keys. SavedItem writes the root first
// and then each node below it. RefreshItem replaces each saved temporary key with the stored
// "<ID>-<module>" key, and ChangeParent attaches the stored record under its parent's record. The
// save button's enabled state serves as the flag that there is something to save.
Q_LOGGING_CATEGORY(lcRecordEditor, "ombrel.recordeditor")

namespace recordeditor {
namespace {

using registry::kIndividus;

// The caption of the individuals' link field to a module.
QString linkCaption(const QString& module)
{
    // Looks up the individuals' field named "ID " plus the module, so module X gives field "ID X".
    // When no field set or no field comes back, the caption is empty.
    const std::shared_ptr<Cl_Editions> fields = ModuleTabEdition(kIndividus);
    const std::shared_ptr<Cl_Edition> field = fields ? fields->Item(fields->Index(QStringLiteral("ID ") + module)) : nullptr;
    return field ? field->Caption() : QString();
}

} // namespace

// ---------------------------------------------------------------- saving

bool Form7::ToSave()
{
    // The save button's enabled state is the editor's "something to save" flag, which SetToSave
    // and RefreshToSave keep in step with the field sets.
    return Button(QStringLiteral("save"))->isEnabled();
}

void Form7::SetToSave(bool enable)
{
    Button(QStringLiteral("save"))->setEnabled(enable);
    Button(QStringLiteral("refresh"))->setEnabled(enable);
    // Enabling stops here. Disabling goes on to clear the Changed flag of every field in each set
    // that reports a change.
    if (enable)
        return;
    for (const auto& [key, set] : Items)
        if (set && set->Changed())
            for (const auto& field : set->items())
                field->ChpEdition()->Changed = false;
}

// Turns saving on as soon as one field set reports a change, and off otherwise, which also clears
// those field flags.
void Form7::RefreshToSave()
{
    for (const auto& [key, set] : Items) {
        if (set && set->Changed()) {
            SetToSave(true);
            return;
        }
    }
    SetToSave(false);
}

// Returns true when there is nothing to save, when the user answers No, or when every save
// succeeds. Returns false on Cancel or on a failed save, so callers such as NewFromModele stop. An
// empty keyAsked or "ALL" saves the root and every node below it; any other key saves only the
// root and that key.
bool Form7::SavedItem(bool WithAlert, const QString& keyAsked)
{
    m_editors->fieldButton()->hide();
    RefreshToSave();
    m_tabs->setCurrentIndex(0);
    // Every exit goes through finish. A true result turns saving off, which clears the change
    // flags; a false one keeps saving on. Grid painting is switched back on either way.
    auto finish = [this](bool result) {
        SetToSave(!result);
        m_grid->setUpdatesEnabled(true);
        return result;
    };
    QTreeWidgetItem* root = rootNode();
    // No pending change, or no individual in the tree, counts as saved.
    if (!ToSave() || !root)
        return finish(true);
    const QString rootKey = NodeKey(root);
    // A new individual is always written first, even when none of its fields was touched.
    if (IDIndividu < 1)
        if (const auto set = Items.find(rootKey); set != Items.end() && set->second && set->second->Count() > 0)
            set->second->Item(0)->ChpEdition()->Changed = true;
    QString message = QStringLiteral("Voulez-vous enregistrez les modifications apportées ");
    // keys is a semicolon list with the root first. For example, root "12-X" with nothing below
    // gives "12-X;", and TrimRightChar leaves "12-X".
    const QString key = keyAsked.isEmpty() ? QStringLiteral("ALL") : keyAsked;
    QString keys;
    if (key != QStringLiteral("ALL")) {
        const auto set = Items.find(key);
        // An asked key that is unknown, or whose set has no change, means nothing needs saving.
        if (set == Items.end() || !set->second || !set->second->Changed())
            return finish(true);
        message += QStringLiteral("à la propriété ") + set->second->Caption;
        keys = rootKey + QLatin1Char(';') + key;
    } else {
        message += QStringLiteral(" aux propriétés modifiées");
        keys = TrimRightChar(rootKey + QLatin1Char(';') + NodePath(*m_tree, rootKey, false, 0, QStringLiteral(";")),
                             QStringLiteral(";"));
    }
    // Yes saves. No returns true without saving, and finish then turns saving off, discarding the
    // change flags. Any other answer returns false.
    if (WithAlert) {
        const int answer = desktop::MsgBox(message, desktop::vbYesNoCancel + desktop::vbExclamation,
                                           QStringLiteral("Enregistrements des propriétés"));
        if (answer == desktop::vbNo)
            return finish(true);
        if (answer != desktop::vbYes)
            return finish(false);
    }
    m_grid->setUpdatesEnabled(false);
    HideEditors();
    // Read before the loop, because a successful save writes the stored identifier back into
    // IDIndividu.
    const bool wasNew = IDIndividu == 0;
    bool linked = false;
    // Every record before the records below it: a new parent has its identifier, and its
    // node its stored key, before its children are linked to it.
    for (const QString& k : keys.split(QLatin1Char(';'))) {
        // Only sets that report a change are written; the root's set was marked above when the
        // individual is new.
        const auto found = Items.find(k);
        if (found == Items.end() || !found->second || !found->second->Changed())
            continue;
        const std::shared_ptr<Cl_Editions> set = found->second;
        int fieldIndex = -1;
        // A child saved after a new root gets the identifier that the root's save just produced.
        set->IDIndividu = IDIndividu;
        message.clear();
        // A failed save carries a description, or the default text when that is empty, and its
        // source is read as the index of the failing field in the set.
        if (const registry::SaveResult saved = SaveEdition(*set); !saved) {
            const registry::SaveFailure& failure = saved.failure;
            message = failure.description.isEmpty() ? QStringLiteral("La sauvegarde a échoué !") : failure.description;
            fieldIndex = failure.source.toInt();
        }
        // On failure, the section is loaded if it has no header row yet, expanded if it is
        // collapsed, and scrolled to the failing field. That field sits fieldIndex + 1 rows under
        // the header, so header row 10 with fieldIndex 2 shows row 13. Returning false leaves the
        // remaining sets unsaved.
        if (!message.isEmpty()) {
            int first = NodeRow(k);
            if (first < GridFixedRows())
                LoadNodeEditions(k);
            QString section = k;
            if (IsCollapsed(section))
                FillGrid(section, false);
            first = NodeRow(k);
            ShowItem(first + fieldIndex + 1, false);
            // The failing field gets the error text and becomes the current query, so its row is
            // painted as the one in error.
            if (const std::shared_ptr<Cl_Edition> field = fieldIndex >= 0 ? set->Item(fieldIndex) : nullptr) {
                field->setTextError(message);
                message = QStringLiteral("Erreur dans le champ: ") + field->Caption() + QLatin1Char('\n') + message;
                Query = field;
                PaintItemRow();
                ShowHelpLine(QString());
            }
            m_grid->setUpdatesEnabled(true);
            desktop::MsgBox(message, desktop::vbOKOnly + desktop::vbCritical, QStringLiteral("Erreur de Validation"));
            return finish(false);
        }
        IDIndividu = set->IDIndividu;
        const QString module = set->NomModule;
        // For a set with ModeEdit 1, the user may point the individual's link field at the saved
        // record. This applies only when the individuals' table has a link field for this module
        // and the individual is not locked.
        if (set->ModeEdit == 1 && IndividuIDField(module) && !IsRecordLocked(kIndividus, IDIndividu)) {
            const QString offer = QStringLiteral("Voulez-vous affecter la propriété \"") + RecordLabel(module, set->IDItem) +
                                  QStringLiteral("\"\r\nau champ \"") + linkCaption(module) +
                                  QStringLiteral("\" de l'Individu ?");
            // Painting is turned on for the question so the grid can scroll to the root's link
            // field, then turned off again afterwards.
            m_grid->setUpdatesEnabled(true);
            if (QTreeWidgetItem* top = rootNode())
                if (const auto rootSet = Items.find(NodeKey(top)); rootSet != Items.end() && rootSet->second)
                    if (const auto field = rootSet->second->Item(rootSet->second->Index(QStringLiteral("ID ") + module)))
                        ShowItem(ItemRow(field->key()), false);
            // When the individual's field for the module holds -1, the empty value ChangeParent
            // also writes, the link is made without asking. Otherwise it is made only after a Yes.
            const bool yes = IndividuFieldValue(IDIndividu, module) == -1 ||
                             desktop::MsgBox(offer, desktop::vbYesNo + desktop::vbQuestion) == desktop::vbYes;
            if (yes) {
                IndividuFieldsList(IDIndividu, module, set->IDItem);
                linked = true;
            }
            m_grid->setUpdatesEnabled(false);
        }
        // ModeEdit 0 keeps a later save from offering the link again. A record whose tree parent
        // is the individual gets an empty KeyParent through ChangeParent.
        set->ModeEdit = 0;
        if (QTreeWidgetItem* item = node(k); item && item->parent()) {
            const QString parentKey = NodeKey(item->parent());
            ChangeParent(ModuleOfKey(parentKey), RecordIDOfKey(parentKey), module, set->IDItem);
        }
        // RefreshItem gives the node its stored key and reloads its section, and it erases this
        // set from Items.
        RefreshItem(k);
    }
    // When a link field was set, the root's section is reloaded so it shows the new value.
    if (linked) {
        RefreshItem(NodeKey(rootNode()));
        RefreshCurrentMarks();
    }
    int index = wasNew ? -1 : m_history.Index();
    AddHistory(kIndividus, IDIndividu, index);
    RefreshNavigation();
    m_grid->setUpdatesEnabled(true);
    TreeView1_NodeClick(rootNode());
    return finish(true);
}

// Reloads one node's section after a save. A key whose record ID reads as 0 is renamed once the
// set holds a positive IDItem, so "N3-X" saved as record 41 becomes "41-X". The image list is
// renamed with it.
void Form7::RefreshItem(const QString& key)
{
    QTreeWidgetItem* item = node(key);
    if (!item)
        return;
    const auto found = Items.find(key);
    const std::shared_ptr<Cl_Editions> set = found != Items.end() ? found->second : nullptr;
    QString nodeKey = key;
    if (set && RecordIDOfKey(key) == 0) {
        const QString stored = QString::number(set->IDItem) + QLatin1Char('-') + set->NomModule;
        if (LeadingID(stored) > 0) {
            item->setData(0, NodeKeyRole, stored);
            nodeKey = stored;
            m_images->RenameRecord(key, stored);
        }
    }
    // Without a set there is nothing to reload, although the node may already have been renamed.
    if (!set)
        return;
    AddChildNodes(set->NomModule, QString::number(set->IDItem));
    Items.erase(key);
    // The header row is still found under the old key, then rewritten to the new key before the
    // section is reloaded.
    const int header = NodeRow(key);
    // A node with no header row in the grid stops here. Its set is already gone from Items and no
    // marks are copied.
    if (header < GridFixedRows())
        return;
    const bool updates = m_grid->updatesEnabled();
    m_grid->setUpdatesEnabled(false);
    m_grid->rows().change(header, [&nodeKey](FieldRow& row) {
        row.key = nodeKey;
        row.nodeKey = nodeKey;
    });
    // The section is collapsed and reloaded, and it is refilled only when it was open before.
    const bool collapsed = IsCollapsed(nodeKey);
    CollapseNode(nodeKey);
    LoadNodeEditions(nodeKey);
    if (!collapsed) {
        QString section = nodeKey;
        FillGrid(section, false);
    }
    // The template marks carry over to the reloaded fields, by name.
    Items[QStringLiteral("OBTEMP")] = set;
    CopyMarks(QStringLiteral("OBTEMP"), nodeKey);
    Items.erase(QStringLiteral("OBTEMP"));
    m_grid->setUpdatesEnabled(updates);
    RefreshNodeState(nodeKey);
}

// Points a stored record's KeyParent at "<parentID>-<parentModule>", or empties it when the parent
// is an individual, and stamps DateModify. Returns false, with nothing written, in four cases: an
// empty or individuals module, an unsaved parent, a parent whose stored path already holds this
// record, or a record that cannot be found. When the parent belongs to another individual, the
// record and its related records move to that individual.
bool Form7::ChangeParent(QString parentModule, qint32 parentID, QString module, qint32 ID)
{
    parentModule = parentModule.trimmed();
    module = module.trimmed();
    if (parentModule.isEmpty())
        parentModule = kIndividus;
    if (module.isEmpty() || module == kIndividus)
        return false;
    // A parent not stored yet has no key to point at.
    if (parentID < 1)
        return false;
    const QString ownKey = QString::number(ID) + QLatin1Char('-') + module;
    // A parent whose backslash-separated path lists this record lies under it, and moving the
    // record there would make the record its own ancestor.
    if (parentModule != kIndividus && ListLike(RecordPath(parentModule, parentID), ownKey, QStringLiteral("\\")))
        return false;
    const qint32 newIndividu = RecordIndividu(parentModule, parentID);
    const qint32 oldIndividu = RecordIndividu(module, ID);
    const std::shared_ptr<db::Recordset> records = ModuleRecordset(module);
    if (!records || !SeekRecord(module, ID))
        return false;
    {
        // The guard is released only after a successful write; on failure it goes out of scope
        // still armed and the method returns false.
        PendingRowGuard pending(*records);
        const bool written = passOver(lcRecordEditor, QStringLiteral("moving a record of ") + module, [&] {
            records->Edit();
            records->Fields(QStringLiteral("KeyParent"))
                .setValue(parentModule == kIndividus ? QVariant()
                                                     : QVariant(QString::number(parentID) + QLatin1Char('-') + parentModule));
            records->Fields(QStringLiteral("DateModify")).setValue(NowStamp());
            records->Update();
        });
        if (!written)
            return false;
        pending.release();
    }
    if (oldIndividu != newIndividu && newIndividu > 0) {
        // The record and everything below it go to the other individual, whose former
        // links to them are emptied.
        const QString list = TrimChar(ownKey + QLatin1Char(',') + SQLRelatedIDs(module, QString::number(ID)),
                                      QStringLiteral(","));
        for (const QString& k : list.split(QLatin1Char(','))) {
            const QString m = ModuleOfKey(k);
            const qint32 i = LeadingID(k);
            const std::shared_ptr<db::Recordset> rs = ModuleRecordset(m);
            if (!rs || !SeekRecord(m, i))
                continue;
            PendingRowGuard pending(*rs);
            const bool edited = passOver(lcRecordEditor, QStringLiteral("moving a record of ") + m, [&] {
                rs->Edit();
                rs->Fields(QStringLiteral("ID Individus")).setValue(newIndividu);
            });
            // A record that cannot be edited or saved is skipped while the rest still move, and
            // ChangeParent still returns true.
            if (!edited || !SaveRecord(*rs))
                continue;
            pending.release();
            // The old individual's link for this module is emptied to -1 only when it pointed at
            // this very record.
            if (IndividuFieldValue(oldIndividu, m) == i)
                IndividuFieldsList(oldIndividu, m, -1);
        }
    }
    return true;
}

// ---------------------------------------------------------------- adding, deleting, locking

void Form7::popupMenu(QMenu* menu, const QPoint& globalAt)
{
    menu->exec(globalAt);
}

// mnuadd_Click sets m_recordAdded, and both callers clear it before showing a menu. When a record
// was added and the wizard entry is checked, the wizard opens through the toolbar.
void Form7::afterAddMenu()
{
    if (m_recordAdded && m_mnuwizard->isChecked())
        Toolbar1_ButtonClick(QStringLiteral("wizard"));
}

// Any button selects the item under the pointer; only the right button goes on to show the edit
// menu.
void Form7::TreeView1_MouseDown(Qt::MouseButton button, const QPoint& at)
{
    if (QTreeWidgetItem* hit = m_tree->itemAt(at))
        m_tree->setCurrentItem(hit);
    if (button != Qt::RightButton)
        return;
    m_menuAdd->menuAction()->setVisible(true);
    m_mnucurrent->setVisible(false);
    QTreeWidgetItem* selected = m_tree->currentItem();
    // The "assign to" entry shows only while an individual is open, for a stored record whose
    // module has a link field on individuals, and it carries that field's caption.
    if (CurrentIndividu() > 0 && selected && RecordIDOfKey(NodeKey(selected)) > 0) {
        const QString module = NodeImageKey(selected);
        m_mnucurrent->setText(QStringLiteral("Affecter à \"") + linkCaption(module) + QLatin1Char('"'));
        m_mnucurrent->setVisible(IndividuIDField(module));
    }
    m_mnucurrentSeparator->setVisible(m_mnucurrent->isVisible());
    m_recordAdded = false;
    popupMenu(m_menuEdit, m_tree->viewport()->mapToGlobal(at));
    afterAddMenu();
}

// Actions of the tree's toolbar. "ajouter" opens the add menu under its button, "delete" deletes
// the selected node, "parent" selects the parent node, and "lock" sets or clears the lock on the
// selected record.
void Form7::Toolbar2_ButtonClick(const QString& key)
{
    if (FrmPopup* popup = FrmPopup::SharedIfLoaded())
        popup->hide();
    if (key == QStringLiteral("ajouter")) {
        m_recordAdded = false;
        QWidget* button = m_nodeBar->widgetForAction(Button(key));
        // One pixel below the button's bottom-left corner, in toolbar coordinates, mapped to the
        // screen below.
        const QPoint under = button ? button->geometry().bottomLeft() + QPoint(0, 1) : QPoint();
        popupMenu(m_menuAdd, m_nodeBar->mapToGlobal(under));
        afterAddMenu();
    } else if (key == QStringLiteral("delete")) {
        mnudelete_Click(1);
    } else if (key == QStringLiteral("parent")) {
        if (QTreeWidgetItem* selected = m_tree->currentItem(); selected && selected->parent())
            TreeView1_NodeClick(selected->parent());
    } else if (key == QStringLiteral("lock")) {
        QAction* lock = Button(key);
        QTreeWidgetItem* selected = m_tree->currentItem();
        if (!selected)
            return;
        const QString nodeKey = NodeKey(selected);
        SetCurrentItem(nodeKey);
        if (!CurEditions)
            return;
        // The checked state is the requested lock. Locking a set with unsaved changes is refused
        // and the button is unchecked again.
        const bool asked = lock->isChecked();
        if (asked && CurEditions->Changed()) {
            desktop::MsgBox(QStringLiteral("Impossible de verrouiller un objet en cours de modifications !\rEnregistrer "
                                           "ou re-initialiser les valeurs d'origine avant de verrouiller l'objet"),
                            desktop::vbOKOnly + desktop::vbCritical);
            lock->setChecked(false);
            return;
        }
        SetRecordLocked(CurEditions->NomModule, CurEditions->IDItem, asked);
        // What the table now holds, not what was asked.
        CurrentItem->setLocked(IsRecordLocked(CurEditions->NomModule, CurEditions->IDItem));
        const bool updates = m_grid->updatesEnabled();
        m_grid->setUpdatesEnabled(false);
        ShowLockState(nodeKey);
        ShowItem(ItemRow(nodeKey), false);
        m_grid->setUpdatesEnabled(updates);
    }
}

// Adds a new record of the chosen menu entry's module under the selected node, keyed
// "N<sequence>-<module>", so sequence 7 gives "N7-X". The node shows the help icon while its
// fields load, and gets the module's icon only once its section has a header row.
void Form7::mnuadd_Click(int Index)
{
    m_tabs->setCurrentIndex(0);
    // An index outside the menu entries only switches to the first tab.
    if (Index < 0 || Index >= m_mnuadd.size())
        return;
    const qint32 n = NextSequence();
    const QString module = m_mnuadd[Index]->text();
    const QString key = QLatin1Char('N') + QString::number(n) + QLatin1Char('-') + module;
    QTreeWidgetItem* parent = m_tree->currentItem();
    const bool updates = m_grid->updatesEnabled();
    m_grid->setUpdatesEnabled(false);
    // Nothing is added when the key already exists or no node is selected.
    if (!node(key) && parent) {
        {
            QuietTree quiet(*m_tree);
            auto* item = new QTreeWidgetItem(parent);
            item->setData(0, NodeKeyRole, key);
            item->setText(0, ModuleObjectName(module) + QStringLiteral(": < Ajout ") + QString::number(n) +
                                 QLatin1Char('>'));
            item->setData(0, NodeImageKeyRole, QStringLiteral("help"));
            item->setIcon(0, ModuleImage(QStringLiteral("help")));
        }
        LoadNodeEditions(key);
        QString section = key;
        FillGrid(section, false);
        // A record that got no section is not added.
        if (NodeRow(key) < GridFixedRows()) {
            delete node(key);
        } else if (QTreeWidgetItem* added = node(key)) {
            {
                QuietTree quiet(*m_tree);
                added->setData(0, NodeImageKeyRole, module);
                added->setIcon(0, ModuleImage(module));
                if (!IsCondensed()) {
                    added->setCheckState(0, Qt::Checked);
                    added->setData(0, NodeCheckedRole, true);
                }
            }
            m_tree->scrollToItem(added);
        }
    }
    m_grid->setUpdatesEnabled(updates);
    // The new header scrolls to the top and its first field row is shown. m_recordAdded then lets
    // afterAddMenu open the wizard.
    if (node(key) && CurEditions) {
        const int header = NodeRow(key);
        m_grid->scrollRowToTop(header);
        ShowItem(header + 1, true);
        m_recordAdded = true;
    }
}

// Drops an unsaved node from the tree along with its grid section and field set, and those of
// every key NodePath lists below it; nothing is written to the database.
void Form7::removeNodeAndItems(const QString& key)
{
    QTreeWidgetItem* item = node(key);
    if (!item)
        return;
    // The sections and field sets of the records below go with it.
    QStringList keys{key};
    const QString below = NodePath(*m_tree, key, false, 0, QStringLiteral(";"));
    if (!below.isEmpty())
        keys << below.split(QLatin1Char(';'));
    for (const QString& k : keys) {
        CloseNode(k);
        Items.erase(k);
    }
    delete node(key);
}

// Only Index 1 deletes. A stored record that is not locked goes through DeleteRecords, which may
// refuse; a new one is dropped after a Yes. Deleting the individual itself closes it.
void Form7::mnudelete_Click(int Index)
{
    m_tabs->setCurrentIndex(0);
    if (Index != 1)
        return;
    QTreeWidgetItem* selected = m_tree->currentItem();
    if (!selected)
        return;
    const QString key = NodeKey(selected);
    const bool individual = selected == rootNode();
    const qint32 id = RecordIDOfKey(key);
    if (id > 0) {
        const QString module = NodeImageKey(selected);
        if (IsRecordLocked(module, id))
            return;
        if (!DeleteRecords(module, QString::number(id), true)) {
            m_tree->setFocus();
            return;
        }
        if (individual) {
            CloseIndividu();
            return;
        }
        delete selected;
        LoadChildNodes();
        // PurgeItems then drops the sections and sets whose nodes went away with the deleted one.
        PurgeItems();
        RefreshIndividuLinks();
        TreeView1_NodeClick(m_tree->currentItem());
        return;
    }
    if (desktop::MsgBox(QStringLiteral("Supprimer définitivement la nouvelle propriété ") + selected->text(0),
                        desktop::vbYesNo + desktop::vbExclamation) == desktop::vbYes) {
        if (individual) {
            CloseIndividu();
            return;
        }
        removeNodeAndItems(key);
        TreeView1_NodeClick(m_tree->currentItem());
    }
    m_tree->setFocus();
}

// Removes the individual from the history and drops all its sets. When history entries remain, it
// shows the one before the current index, kept in range, so index 3 goes to 2 and index 0 stays 0.
// Otherwise the editor closes.
void Form7::CloseIndividu()
{
    RemoveHistory(m_history.Index());
    Items.clear();
    SetToSave(false);
    if (!m_history.isEmpty()) {
        m_history.setIndex(qBound(0, m_history.Index() - 1, m_history.Count() - 1));
        RefreshNavigation();
        GoToHistory(m_history.Index());
        return;
    }
    // Inside an MDI subwindow the frame is set to delete itself and is closed; otherwise the form
    // itself closes.
    if (auto* frame = qobject_cast<QWidget*>(parentWidget()); frame && frame->inherits("QMdiSubWindow")) {
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->close();
    } else {
        close();
    }
}

void Form7::PurgeItems()
{
    // Walks the grid from the bottom so that closing a section cannot shift rows still to be
    // visited, then erases every Items entry whose node is gone.
    for (int row = m_grid->rowCount() - 1; row >= GridFixedRows(); --row) {
        // A closed section may already have removed rows, hence the bound check.
        if (row >= m_grid->rowCount() || RowTag(row) != kHeaderTag)
            continue;
        const QString key = RowItemKey(row);
        if (!node(key)) {
            CloseNode(key);
            Items.erase(key);
        }
    }
    for (auto it = Items.begin(); it != Items.end();)
        it = node(it->first) ? std::next(it) : Items.erase(it);
}

// Builds a fresh individual from a template after any pending changes are saved, and stops on
// Cancel or a failed save. It also stops when the first path does not start at an individual.
// Otherwise the tree, grid and sets are emptied and IDIndividu is set to 0, marking the individual
// as new.
void Form7::NewFromModele(const QString& text)
{
    if (!SavedItem(true, QStringLiteral("ALL")))
        return;
    const EntryTemplate parsed = EntryTemplates::Parse(text);
    const QStringList& paths = parsed.paths;
    if (ModuleOfKey(paths.first().section(QLatin1Char('\\'), 0, 0)) != kIndividus)
        return;
    m_tree->setQuiet(true);
    m_tree->clear();
    m_tree->setQuiet(false);
    m_tree->setEnabled(false);
    m_grid->rows().clear();
    const bool updates = m_grid->updatesEnabled();
    m_grid->setUpdatesEnabled(false);
    m_tabs->setCurrentIndex(0);
    Items.clear();
    Query.reset();
    bindQuery();
    CurrentKey.clear();
    IDIndividu = 0;
    bool applied = false;
    QTreeWidgetItem* parent = nullptr;
    for (const QString& path : paths) {
        for (const QString& key : path.split(QLatin1Char('\\'))) {
            // Keys with a record number get an N prefix, so "12-X" becomes "N12-X" and reads as
            // unsaved. A key already made by an earlier path is reused.
            const QString nkey = LeadingID(key) > 0 ? QLatin1Char('N') + key : key;
            if (!node(nkey)) {
                const QString module = ModuleOfKey(nkey);
                const QString nodeText = ModuleObjectName(module) + QStringLiteral(": < Ajout ") +
                                         QString::number(NextSequence()) + QLatin1Char('>');
                m_tree->setQuiet(true);
                auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
                item->setData(0, NodeKeyRole, nkey);
                item->setText(0, nodeText);
                if (!IsCondensed()) {
                    item->setCheckState(0, Qt::Checked);
                    item->setData(0, NodeCheckedRole, true);
                }
                item->setData(0, NodeImageKeyRole, module);
                item->setIcon(0, ModuleImage(module));
                item->setExpanded(false);
                m_tree->setQuiet(false);
                LoadNodeEditions(nkey);
                SetCurrentItem(nkey);
                if (CurEditions) {
                    for (const EntryTemplate::Line& line : parsed.lines) {
                        // Lines are matched on the template's own key, not the prefixed one. A
                        // field is marked only when the value really changed it, and any marked
                        // field turns saving on.
                        if (line.key != key)
                            continue;
                        const std::shared_ptr<Cl_Edition> field = CurEditions->Item(CurEditions->Index(line.column));
                        if (!field)
                            continue;
                        field->setValue(Variant(line.value));
                        if (field->Changed()) {
                            field->setMenuFlags(field->MenuFlags() | cf_Marked);
                            applied = true;
                        }
                    }
                }
                QString section = nkey;
                FillGrid(section, false);
            }
            QTreeWidgetItem* made = node(nkey);
            // parent is not reset between paths, so a path whose first key already exists restarts
            // from that node. A key whose node could not be made hangs the next key under the
            // root.
            parent = made ? made : rootNode();
        }
    }
    SetToSave(applied);
    if (QTreeWidgetItem* root = rootNode())
        root->setExpanded(true);
    // Opens the first field row, skipping rows with a negative tag, whose value is null, and
    // selects that row's node in the tree.
    for (int row = GridFixedRows(); row < m_grid->rowCount(); ++row) {
        if (RowTag(row) < 0)
            continue;
        const auto set = Items.find(RowNodeKey(row));
        const std::shared_ptr<Cl_Edition> field =
            set != Items.end() && set->second ? set->second->Item(RowItemKey(row)) : nullptr;
        if (field && field->value().isNull()) {
            if (QTreeWidgetItem* item = node(RowNodeKey(row)))
                m_tree->setCurrentItem(item);
            m_grid->setUpdatesEnabled(updates);
            ShowItem(row, true);
            break;
        }
    }
    m_grid->setUpdatesEnabled(updates);
    m_tree->setEnabled(true);
    // The history index goes one past the last entry, since the new individual has no history
    // entry yet.
    m_history.setIndex(m_history.Count());
    RefreshNavigation();
}

} // namespace recordeditor
