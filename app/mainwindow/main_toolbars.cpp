// The commands of the tree pane's toolbar (Toolbar2) on the node selected in the main
// tree, and the main window's share of the record toolbar (tbform1).
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include "common/colours_units.h"
#include "common/list_helpers.h"
#include "common/text_helpers.h"
#include "registry/module_names.h"
#include "widgets/tree_helpers.h"
#include "collectors/collector_model.h"
#include "localities/locality_model.h"
#include "registry/selections.h"
#include "registry/window_services.h"
#include "mainwindow/main_tree.h"
#include "mainwindow/main_window.h"
#include "platform/desktop/message_service.h"
#include "registry/properties.h"
#include "registry/record_editors.h"
#include "registry/registry_accessors.h"
#include "session/shared_models.h"
#include "taxonomy/taxon_model.h"

namespace {

using registry::kIndividus;

// The node a command works on, as it was when the command started.
struct NodeCommand
{
    // The main window whose MDI area receives new query windows and whose shared models take new
    // records.
    MDIForm1& window;
    QString key;
    QString text;
    QString imageKey;
    // The node's NodeTagRole data; on a module node the main tree stores there the identifier of
    // the module's stored base selection.
    QVariant tag;
};

using Command = void (*)(const NodeCommand&);

// Fills the table slots a node kind does not answer, so every Command pointer can be called
// without a null check.
void nothing(const NodeCommand&) {}

// An empty query on the individuals, in the query builder.
void newQuery(const NodeCommand& node)
{
    windows::QueryWindow* query = windows::NewQueryWindow(node.window.MdiArea());
    if (!query)
        return;
    // LoadRequete takes both by non-const reference, so they must be locals it may overwrite.
    qint32 id = 0;
    QString module = kIndividus;
    query->LoadRequete(id, module);
    query->setModeRun(false);
}

void newIndividual(const NodeCommand&)
{
    // The identifier "0" asks the record editor for a new record.
    windows::ShowObjectProperties(kIndividus, QStringLiteral("0"), 0);
}

void addToModule(const NodeCommand& node)
{
    // A key that the registry does not know as a module gets an empty query instead.
    if (ModuleExists(node.key))
        windows::ShowObjectProperties(node.key, QStringLiteral("0"), 0);
    else
        newQuery(node);
}

void addCollecteur(const NodeCommand& node)
{
    // With no shared models the command does nothing.
    if (SharedModels* shared = node.window.SharedObjects())
        shared->SharedCollecteur().Add();
}

void addLocalite(const NodeCommand& node)
{
    if (SharedModels* shared = node.window.SharedObjects())
        shared->SharedLocalite().Add(0);
}

// A new family.
void addTaxon(const NodeCommand& node)
{
    if (SharedModels* shared = node.window.SharedObjects())
        shared->SharedTaxon().Add(0);
}

struct FamilyCommands
{
    // Decoded from UTF-8 before each comparison, since "Localités" holds a non-ASCII letter.
    const char* key; // UTF-8
    Command add;
    void (*show)(const QString& caption);
};

// One row per fixed family node: its key, the command that adds a record to it and the browser
// that opens it.
const FamilyCommands kFamilies[] = {
    {"Localités", addLocalite, windows::ShowLocalityBrowser},
    {"Taxons", addTaxon, windows::ShowTaxonBrowser},
    {"Botanistes", addCollecteur, windows::ShowBotanistBrowser},
};

const FamilyCommands* familyOf(const QString& key)
{
    for (const FamilyCommands& family : kFamilies) {
        if (key == QString::fromUtf8(family.key))
            return &family;
    }
    // Null for a key that is no family: addToFamily and openFamily then do nothing.
    return nullptr;
}

void addToFamily(const NodeCommand& node)
{
    if (const FamilyCommands* family = familyOf(node.key))
        family->add(node);
}

void openFamily(const NodeCommand& node)
{
    // For the node "Taxons" the browser's caption reads "Base < Taxons >".
    if (const FamilyCommands* family = familyOf(node.key))
        family->show(QStringLiteral("Base < ") + node.key + QStringLiteral(" >"));
}

void openTemplate(const NodeCommand& node)
{
    // Empty identifiers together with the template's identifier, read from the front of its key
    // (the main tree builds these keys as identifier + "-model"), ask for a new individual made
    // from that template.
    windows::ShowObjectProperties(kIndividus, QString(), LeadingID(node.key));
}

// A new window on the stored query, with its results. Only a key made for a stored query
// is read as one: a module whose name starts with a digit stays a module.
void openSavedQuery(const NodeCommand& node)
{
    qint32 id = LeadingID(node.key);
    if (id <= 0)
        return;
    windows::QueryWindow* query = windows::NewQueryWindow(node.window.MdiArea());
    if (!query)
        return;
    QString module = node.imageKey;
    // For a stored query, LoadRequete replaces the module with the one on the query's own row.
    query->LoadRequete(id, module);
    query->setModeRun(true);
}

void openSelection(const NodeCommand& node)
{
    // A floating selection node carries its module's name as its image key, as the main tree sets
    // it.
    const QString module = node.imageKey;
    const QString IDs = ModuleSelection(module);
    if (ListCount(IDs, QStringLiteral(",")) <= 0)
        return;
    windows::OpenRecordsWindow(node.window.MdiArea(), module, IDs);
}

void bringForward(MDIForm1& window, QWidget* query)
{
    // Inside the MDI area the widget sits in a QMdiSubWindow frame, so the frame is shown and made
    // the active subwindow; otherwise the widget is raised and activated as a window of its own.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(query->parentWidget())) {
        query->show();
        frame->show();
        window.MdiArea()->setActiveSubWindow(frame);
        frame->raise();
        return;
    }
    query->show();
    query->raise();
    query->activateWindow();
}

// A module has one base window at most: opening it again brings that window forward.
void openModule(const NodeCommand& node)
{
    if (!ModuleExists(node.key))
        return;
    MDIForm1& window = node.window;
    // Open base windows are found in ColQueries under the module's name + "-Base", for instance
    // "Individus-Base".
    QWidget* open = window.ColQueries.Item(node.key + QStringLiteral("-Base"));
    if (!open) {
        windows::QueryWindow* query = windows::NewQueryWindow(window.MdiArea());
        open = windows::WindowOf(query);
        // No window opens when NewQueryWindow gives nothing or its result is no widget.
        if (!open)
            return;
        qint32 id = LeadingID(node.tag.toString());
        QString module = node.key;
        query->LoadBase(id, module);
        query->setKey(node.key + QStringLiteral("-Base"));
        // Registered under the key the window reports back, so the next open of this module finds
        // it and only brings it forward.
        window.ColQueries.Add(query->key(), open);
    }
    bringForward(window, open);
}

void deleteProperty(const NodeCommand& node)
{
    // The property's identifier reaches PropertyByID negated; the zero check keeps a key with no
    // identifier from reaching it at all.
    qint32 id = -LeadingID(node.key);
    if (id == 0)
        return;
    QString objet;
    QString module;
    QString nom;
    QString value;
    PropertyByID(id, objet, module, nom, value, true);
}

void emptySelection(const NodeCommand& node)
{
    const QString module = node.imageKey;
    if (ListCount(ModuleSelection(module), QStringLiteral(",")) <= 0)
        return;
    const int answer = desktop::MsgBox(QStringLiteral("Vider la sélection flottante de son contenu ?"),
                                       desktop::vbOKCancel + desktop::vbQuestion, QStringLiteral("Vider la sélection"));
    // Only an OK answer empties the selection; LoadSelections with an empty string also relabels
    // the node with a count of 0.
    if (answer == desktop::vbOK)
        LoadSelections(module, QString());
}

struct NodeCommands
{
    MainNodeKind kind;
    Command add;
    Command open;
    Command remove;
};

// One row per node kind, giving what Toolbar2's add, open and delete buttons run on a node of that
// kind.
const NodeCommands kCommands[] = {
    {MainNodeKind::FixedFamily, addToFamily, openFamily, nothing},
    {MainNodeKind::PlainRoot, newQuery, nothing, nothing},
    {MainNodeKind::TemplateRoot, newIndividual, nothing, nothing},
    {MainNodeKind::QueryRoot, newQuery, nothing, nothing},
    {MainNodeKind::Template, newIndividual, openTemplate, deleteProperty},
    {MainNodeKind::SavedQuery, newQuery, openSavedQuery, deleteProperty},
    {MainNodeKind::FloatingSelection, newQuery, openSelection, emptySelection},
    {MainNodeKind::Module, addToModule, openModule, nothing},
};

const NodeCommands* commandsOf(MainNodeKind kind)
{
    for (const NodeCommands& commands : kCommands) {
        if (commands.kind == kind)
            return &commands;
    }
    return nullptr;
}

// The menu entries that the record toolbar's base buttons run.
struct BaseButton
{
    const char* key;
    int menuIndex;
};

// Each record-toolbar button, by object name, runs the mnubase menu entry at the given position.
constexpr BaseButton kBaseButtons[] = {{"new", 0}, {"open", 1}, {"modif", 4}};

} // namespace

void MDIForm1::connectToolbars()
{
    for (QAction* button : m_treeToolbar->actions())
        connect(button, &QAction::triggered, this, [this, button] { Toolbar2_ButtonClick(button); });
    for (QAction* button : m_recordToolbar->actions())
        connect(button, &QAction::triggered, this, [this, button] { tbform1_ButtonClick(button); });
    // A record editor answers none of the record toolbar's buttons: while one is active the
    // toolbar shows its base state, not the buttons of the window active before it.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        // The window is null when the area is left with no active subwindow.
        if (window && IsRecordEditor(window->widget()))
            ShowBaseButtons();
    });
}

bool MDIForm1::IsRecordEditor(const QWidget* window) const
{
    registry::RecordEditorCollection& editors = registry::OpenRecordEditors();
    for (int i = 0; i < editors.Count(); ++i) {
        if (registry::RecordEditorWindow* editor = editors.Item(i); editor && editor->widget() == window)
            return true;
    }
    return false;
}

void MDIForm1::Toolbar2_ButtonClick(QAction* Button)
{
    // Works on the tree's current item; the double click and the Delete key reach the commands
    // through this same method.
    QTreeWidgetItem* selected = m_treeView->currentItem();
    if (!Button || !selected)
        return;
    const NodeCommand node{*this, NodeKey(selected), selected->text(0), NodeImageKey(selected),
                           selected->data(0, NodeTagRole)};
    const NodeCommands* commands = commandsOf(MainNodeKindOf(node.key));
    if (!commands)
        return;
    // Only the object names "add", "open" and "delete" run a command; any other button does
    // nothing.
    const QString key = Button->objectName();
    if (key == QLatin1String("add"))
        commands->add(node);
    else if (key == QLatin1String("open"))
        commands->open(node);
    else if (key == QLatin1String("delete"))
        commands->remove(node);
}

void MDIForm1::tbform1_ButtonClick(QAction* Button)
{
    if (!Button)
        return;
    for (const BaseButton& base : kBaseButtons) {
        if (Button->objectName() == QLatin1String(base.key)) {
            // The button runs the menu entry itself, so toolbar and menu take one path; a missing
            // entry does nothing, and the first matching name ends the search.
            if (QAction* entry = mnubase(base.menuIndex))
                entry->trigger();
            return;
        }
    }
}

void MDIForm1::Refreshtbform1()
{
    ShowBaseButtons();
    windows::HideBulkReplace();
    activateWindow();
    setFocus();
}

void MDIForm1::ShowBaseButtons()
{
    // Every button is hidden first and only the three base buttons are shown again, whatever the
    // previous window had shown.
    const QList<QAction*> buttons = m_recordToolbar->actions();
    for (QAction* button : buttons)
        button->setVisible(false);
    for (const BaseButton& base : kBaseButtons) {
        if (QAction* button = tbform1Button(QLatin1String(base.key)))
            button->setVisible(true);
    }
    // 1500 twips is 1500/1440 of an inch, about 100 pixels at 96 dots per inch; the width is set
    // on every button's widget, hidden ones included.
    const int width = TwipsToPixelsX(1500);
    for (QAction* button : buttons) {
        if (QWidget* widget = m_recordToolbar->widgetForAction(button))
            widget->setMinimumWidth(width);
    }
}
