// The record editor's upper toolbar: moving through the window's individuals, a new
// individual shaped like the one on screen, saving, the entry wizards, reloading values
// from the base, and the three display modes (vertical, one section at a time, one
// section per module).

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>

#include "common/list_helpers.h"
#include "common/text_helpers.h"
#include "models/model_services.h"
#include "platform/desktop/message_service.h"
#include "recordeditor/record_editor.h"
#include "widgets/dialogs/entry_wizard.h"
#include "widgets/dialogs/frm_popup.h"
#include "widgets/fieldcontrols/search_combo.h"
#include "widgets/fieldcontrols/user_text.h"
#include "widgets/splitter_bar.h"
#include "widgets/tree_helpers.h"

namespace recordeditor {
namespace {

// Every node of the tree, each before its children.
QList<QTreeWidgetItem*> treeOrder(const QTreeWidget& tree)
{
    QList<QTreeWidgetItem*> nodes;
    // Indices start at 1 and the walk stops at the first index for which NodeAtIndex gives no
    // item, so a tree with no nodes yields an empty list.
    for (int i = 1; QTreeWidgetItem* item = NodeAtIndex(tree, i); ++i)
        nodes << item;
    return nodes;
}

// A press on the bar itself, outside its buttons, reaches the window.
class BarClick : public QObject
{
public:
    // Parented to the bar, so the filter is deleted with it; only events sent to the bar object
    // itself are looked at.
    BarClick(Form7* form, QToolBar* bar) : QObject(bar), m_form(form), m_bar(bar) { bar->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_bar && event->type() == QEvent::MouseButtonPress)
            m_form->Toolbar1_Click();
        // Returning the base result lets the press go on to the bar as usual; the window is only
        // told of it.
        return QObject::eventFilter(watched, event);
    }

private:
    Form7* m_form;
    QToolBar* m_bar;
};

} // namespace

void Form7::connectToolbar1()
{
    // These six buttons act on a plain click, each routed by its key into Toolbar1_ButtonClick.
    for (const QString& key : {QStringLiteral("add"), QStringLiteral("save"), QStringLiteral("refresh"),
                               QStringLiteral("modeverticaldisplay"), QStringLiteral("modesinglenode"),
                               QStringLiteral("modecondensed")})
        connect(Button(key), &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    // These five buttons carry drop-down menus: a chosen entry goes to Toolbar1_ButtonMenuClick
    // and each opening to Toolbar1_ButtonDropDown, so add and refresh answer both a click and
    // their menu.
    for (const QString& key : {QStringLiteral("prev"), QStringLiteral("suiv"), QStringLiteral("add"),
                               QStringLiteral("wizard"), QStringLiteral("refresh")}) {
        QMenu* menu = Button(key)->menu();
        connect(menu, &QMenu::triggered, this, [this](QAction* entry) { Toolbar1_ButtonMenuClick(entry); });
        connect(menu, &QMenu::aboutToShow, this, [this, key] { Toolbar1_ButtonDropDown(key); });
    }
    // The separator and "Importer" of the wizard's menu have no action.
    for (QAction* entry : Button(QStringLiteral("wizard"))->menu()->actions()) {
        // Separators get the name "-", which matches no key in Toolbar1_ButtonMenuClick.
        if (entry->isSeparator())
            entry->setObjectName(QStringLiteral("-"));
        if (entry->isSeparator() || entry->objectName() == QStringLiteral("import"))
            entry->setEnabled(false);
    }
    new BarClick(this, m_commandBar);
}

void Form7::Toolbar1_ButtonClick(const QString& key)
{
    // Any open value editor and the popup are hidden before the button acts, whatever its key.
    m_editors->hideValueEditors();
    if (Popup)
        Popup->hide();
    if (key == QStringLiteral("add")) {
        // A click on add builds the new individual at once; saving or loading a template goes
        // through the add menu instead.
        NewFromModele(GetModeleText());
    } else if (key == QStringLiteral("modeverticaldisplay")) {
        // The current mode is applied again, bringing the sliders, the button's check and the
        // layout in line with it.
        setModeVerticalDisplay(ModeVerticalDisplay());
    } else if (key == QStringLiteral("modecondensed")) {
        condenseSections();
    } else if (key == QStringLiteral("modesinglenode")) {
        // With single-node mode on, the current node's click is replayed through
        // TreeView1_NodeClick so it is shown under the new mode.
        setModeSingleNode(ModeSingleNode());
        if (ModeSingleNode())
            TreeView1_NodeClick(m_tree->currentItem());
    } else if (key == QStringLiteral("save")) {
        SavedItem(false, QStringLiteral("ALL"));
    } else if (key == QStringLiteral("wizard") && CurEditions) {
        Cl_Wizard wizard;
        m_wizard = &wizard;
        connect(&wizard, &Cl_Wizard::ChampActif, this, &Form7::Wizard_ChampActif);
        wizard.Clear();
        // qMax keeps the start row at 0 or above when the current row's tag is negative, as it is
        // for rows holding no field.
        wizard.CreateWizard(*CurEditions, qMax(0, RowTag(m_grid->currentRow())), this);
    } else if (key == QStringLiteral("refresh")) {
        reloadField();
    } else if (key == QStringLiteral("prev")) {
        // History moves are relative to the current index: from index 4, prev goes to 3 and suiv
        // to 5.
        GoToHistory(m_history.Index() - 1);
    } else if (key == QStringLiteral("suiv")) {
        GoToHistory(m_history.Index() + 1);
    }
}

void Form7::Toolbar1_ButtonMenuClick(QAction* ButtonMenu)
{
    if (!ButtonMenu)
        return;
    // Entries are told apart by object name; the owning button is looked up because save and load
    // only take effect under add.
    const QString key = ButtonMenu->objectName();
    QString parent;
    // If the same action sat in several menus, the last button of this list would win.
    for (const QString& button : {QStringLiteral("prev"), QStringLiteral("suiv"), QStringLiteral("add"),
                                  QStringLiteral("wizard"), QStringLiteral("refresh")})
        if (Button(button)->menu()->actions().contains(ButtonMenu))
            parent = button;
    if (key == QStringLiteral("champ")) {
        // The field entry behaves exactly like a click on refresh.
        Toolbar1_ButtonClick(QStringLiteral("refresh"));
    } else if (key == QStringLiteral("record")) {
        reloadRecord(ButtonMenu);
    } else if (key == QStringLiteral("indiv")) {
        reloadIndividu();
    } else if (parent == QStringLiteral("add") && key == QStringLiteral("save")) {
        m_templates->Save(GetModeleText());
    } else if (parent == QStringLiteral("add") && key == QStringLiteral("load")) {
        // When Choose returns no text, no individual is built.
        if (const std::optional<QString> text = m_templates->Choose())
            NewFromModele(*text);
    } else if (key == QStringLiteral("wzvalid") || key == QStringLiteral("wznull") || key == QStringLiteral("wztabs")) {
        wizardOverAll(ButtonMenu);
    } else if (key == QStringLiteral("oprev") || key == QStringLiteral("osuiv")) {
        // oprev and osuiv pick a position through m_history.Choose instead of a fixed step;
        // without a choice there is no move.
        if (const std::optional<int> chosen = m_history.Choose())
            GoToHistory(*chosen);
    } else if ((parent == QStringLiteral("prev") || parent == QStringLiteral("suiv")) && !key.isEmpty() &&
               key.at(0).isDigit()) {
        // Numbered entries of the prev and suiv menus go straight to the history position
        // LeadingID reads from their name.
        GoToHistory(int(LeadingID(key)));
    }
}

void Form7::Toolbar1_ButtonDropDown(const QString& key)
{
    // Only the refresh menu changes with the window's state; the other menus are shown as they
    // are.
    if (key != QStringLiteral("refresh"))
        return;
    for (QAction* entry : Button(key)->menu()->actions()) {
        const QString name = entry->objectName();
        if (name == QStringLiteral("champ")) {
            // Labels name the current field and node, and each entry is enabled only when there is
            // a change to undo; "Tous les tableaux" is always enabled.
            entry->setText(QStringLiteral("Le champ '") + (Query ? Query->Caption() : QString()) + QLatin1Char('\''));
            entry->setEnabled(Query && Query->Changed());
        } else if (name == QStringLiteral("record")) {
            QTreeWidgetItem* selected = m_tree->currentItem();
            entry->setText(QStringLiteral("Le tableau '") + (selected ? selected->text(0) : QString()) +
                           QLatin1Char('\''));
            entry->setEnabled(CurEditions && CurEditions->Changed());
        } else if (name == QStringLiteral("indiv")) {
            entry->setText(QStringLiteral("Tous les tableaux"));
            entry->setEnabled(true);
        }
    }
}

void Form7::Toolbar1_Click()
{
    // A press on the bar's empty area brings the tree back.
    m_tree->setVisible(true);
}

void Form7::setModeVerticalDisplay(bool value)
{
    // Exactly one of the two sliders is visible; Form_Resize then lays the window out for it.
    m_hslider->setVisible(!value);
    m_vslider->setVisible(value);
    Button(QStringLiteral("modeverticaldisplay"))->setChecked(value);
    Form_Resize();
}

void Form7::setModeSingleNode(bool value)
{
    Button(QStringLiteral("modesinglenode"))->setChecked(value);
}

// The tree shows check boxes exactly when the condensed display is off. Condensed, the
// grid keeps one section per module: the selected record's, else a changed one's, else a
// checked one's, else the first in tree order; the individual's own section always stays.
void Form7::condenseSections()
{
    const bool condensed = IsCondensed();
    const QList<QTreeWidgetItem*> nodes = treeOrder(*m_tree);
    // The tree's quiet state is saved and set for the whole pass, then put back at the end, so the
    // many check-state changes run quietly without losing the caller's setting.
    const bool quiet = m_tree->Quiet();
    m_tree->setQuiet(true);
    if (condensed) {
        // The marks the nodes had are still known: they rank the candidates below.
        for (QTreeWidgetItem* item : nodes)
            item->setData(0, Qt::CheckStateRole, QVariant());
        QList<QPair<QString, QString>> chosen; // module, node key; the first candidate wins
        auto offer = [&chosen](QTreeWidgetItem* item) {
            if (!item)
                return;
            const QString module = NodeImageKey(item);
            for (const auto& [m, k] : chosen)
                if (m == module)
                    return;
            chosen.append({module, NodeKey(item)});
        };
        // Candidates are offered by rank, so per module the current node beats a changed record,
        // which beats a checked node, which beats the first node in tree order; with a1 checked
        // and a2 current in one module, a2 is kept.
        offer(m_tree->currentItem());
        for (QTreeWidgetItem* item : nodes)
            if (const auto set = Items.find(NodeKey(item)); set != Items.end() && set->second && set->second->Changed())
                offer(item);
        for (QTreeWidgetItem* item : nodes)
            if (item->data(0, NodeCheckedRole).toBool())
                offer(item);
        for (QTreeWidgetItem* item : nodes)
            offer(item);
        auto chosenOf = [&chosen](const QString& module) {
            for (const auto& [m, k] : chosen)
                if (m == module)
                    return k;
            return QString();
        };
        const bool updates = m_grid->updatesEnabled();
        m_grid->setUpdatesEnabled(false);
        // Rows are walked from the bottom so closing a section cannot shift rows still to visit;
        // the walk stops above GridFixedRows, so the section on that row is never closed, and the
        // row bound skips rows removed by an earlier close.
        for (int row = m_grid->rowCount() - 1; row > GridFixedRows(); --row) {
            if (row >= m_grid->rowCount() || RowTag(row) != kHeaderTag)
                continue;
            const QString key = RowItemKey(row);
            // The section's module is item 2 of its '-'-separated key; an empty kept key means the
            // module had no candidate, and its section stays.
            const QString kept = chosenOf(ListItem(key, 2, QStringLiteral("-")));
            if (kept.isEmpty() || kept == key)
                continue;
            CloseNode(key);
            if (QTreeWidgetItem* item = node(key))
                item->setData(0, NodeCheckedRole, false);
        }
        for (const auto& [module, key] : chosen)
            if (ModuleRow(key) < GridFixedRows())
                LoadNodeEditions(key);
        m_grid->setUpdatesEnabled(updates);
    }
    // Every node that has a section is checked; in the condensed display the mark waits
    // for the check boxes to come back.
    for (QTreeWidgetItem* item : nodes) {
        // NodeRow gives -1 for a node without a section, which counts as not shown.
        const bool shown = NodeRow(NodeKey(item)) >= GridFixedRows();
        item->setData(0, NodeCheckedRole, shown);
        if (!condensed)
            item->setCheckState(0, shown ? Qt::Checked : Qt::Unchecked);
    }
    m_tree->setQuiet(quiet);
    SetHeaderButtons(QString());
    AutoFitColumns();
}

void Form7::reloadField()
{
    if (!Query || !Query->Changed())
        return;
    m_tabs->setCurrentIndex(0);
    const QString question = QStringLiteral("Annuler les modifications apportées au champ \"") + Query->Caption() +
                             QStringLiteral("\" et recharger la valeur initiale ?");
    if (desktop::MsgBox(question, desktop::vbYesNo + desktop::vbExclamation) != desktop::vbYes)
        return;
    // A fresh copy of the current record's fields comes from CurrentItem and the field is matched
    // in it by champ; with no match the value stays as it is, but the change flag is still
    // cleared.
    std::shared_ptr<Cl_Editions> fresh;
    CurrentItem->GetTabEdition(fresh);
    const std::shared_ptr<Cl_Edition> field = Query;
    if (const std::shared_ptr<Cl_Edition> stored = fresh ? fresh->Item(fresh->Index(field->champ())) : nullptr)
        field->setValue(stored->value());
    Query = field;
    field->ChpEdition()->Changed = false;
    PaintItemRow();
    if (QTreeWidgetItem* selected = m_tree->currentItem())
        RefreshNodeState(NodeKey(selected));
    RefreshToSave();
}

void Form7::reloadRecord(QAction*)
{
    QTreeWidgetItem* selected = m_tree->currentItem();
    if (!selected)
        return;
    const QString question = QStringLiteral("Annuler les modifications apportées au tableau ") + selected->text(0) +
                             QStringLiteral(" et recharger les valeurs initiales ?");
    if (desktop::MsgBox(question, desktop::vbYesNo + desktop::vbExclamation) != desktop::vbYes)
        return;
    m_tabs->setCurrentIndex(0);
    QString key = NodeKey(selected);
    RefreshItem(key);
    RefreshCurrentMarks();
    RefreshToSave();
    // The key is read again after the refresh, so FillGrid gets the node's key as it stands after
    // RefreshItem.
    key = NodeKey(selected);
    FillGrid(key, true);
}

void Form7::reloadIndividu()
{
    const QString question = QStringLiteral("Annuler toutes les modifications effectuées et recharger toutes les "
                                            "valeurs initiales depuis la base de données ?");
    if (desktop::MsgBox(question, desktop::vbYesNo + desktop::vbExclamation) != desktop::vbYes)
        return;
    m_tabs->setCurrentIndex(0);
    // Both widgets stop repainting while every node is reloaded in tree order; the grid gets its
    // earlier state back and the tree is switched on again.
    m_tree->setUpdatesEnabled(false);
    const bool updates = m_grid->updatesEnabled();
    m_grid->setUpdatesEnabled(false);
    for (QTreeWidgetItem* item : treeOrder(*m_tree))
        RefreshItem(NodeKey(item));
    m_grid->setUpdatesEnabled(updates);
    m_tree->setUpdatesEnabled(true);
    RefreshCurrentMarks();
    RefreshToSave();
    // The grid is then rebuilt from the root node; with no root it stays as the refreshes left it.
    if (QTreeWidgetItem* root = rootNode()) {
        QString key = NodeKey(root);
        FillGrid(key, true);
    }
}

// A wizard over fields of every record of the window; its edits change the records' own
// fields.
void Form7::wizardOverAll(QAction* entry)
{
    // Nothing starts unless the current grid row names a field of the current record.
    if (!CurEditions || !CurEditions->Item(RowItemKey(m_grid->currentRow())))
        return;
    const QString key = entry->objectName();
    Cl_Wizard wizard;
    m_wizard = &wizard;
    connect(&wizard, &Cl_Wizard::ChampActif, this, &Form7::Wizard_ChampActif);
    wizard.Clear();
    Cl_Editions fields;
    fields.Caption = QStringLiteral("Assistant - ") + entry->text();
    // Fields of all records are gathered: wztabs takes each one, wzvalid only the invalid ones,
    // wznull only those with a null value.
    for (const auto& [nodeKey, set] : Items) {
        if (!set)
            continue;
        for (const auto& field : set->items()) {
            if (key == QStringLiteral("wztabs") || (key == QStringLiteral("wzvalid") && !field->valid()) ||
                (key == QStringLiteral("wznull") && field->value().isNull()))
                fields.AppendItem(field);
        }
    }
    wizard.CreateWizard(fields, 0, this);
    // RefreshToSave runs after the wizard, since its edits may have changed any record.
    RefreshToSave();
}

QString Form7::GetModeleText()
{
    return EntryTemplates::Text(*m_tree, Items);
}

void Form7::CLGabarit_Delete(bool& cancel)
{
    // Both template-list handlers only pass the cancel flag on to m_templates.
    m_templates->CLGabarit_Delete(cancel);
}

void Form7::CLGabarit_Edit(bool& cancel)
{
    m_templates->CLGabarit_Edit(cancel);
}

} // namespace recordeditor
