/*
 * Form1 is the query window. It has a menu bar, a builder page used in creation mode, and the
 * result views (data grid, thumbnails, map) held by ResultViews, with QueryFile handling the
 * stored query and QueryMenus the menus. All the parts share m_definition: the query's module, its
 * select and where texts, its columns and its field paths. m_modeRun chooses between the builder
 * and the results. setModeRun applies that choice to the menus, and in run mode it passes a
 * changed statement on to the grid. TabStrip2_Click sets each tab's menus and hands m_views->Show
 * the function that builds the tab's content. Activation binds the host's record toolbar and the
 * bulk-replace dialog to this window. Closing asks whether to save before Form_Unload removes the
 * window.
 */
#include "query/window/query_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/colours_units.h"
#include "common/messages.h"
#include "common/list_helpers.h"
#include "editing/field.h"
#include "images/controls/thumbnails.h"
#include "mapview/control/cartographie.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/recordset.h"
#include "platform/desktop/message_service.h"
#include "query/components/bulk_replace.h"
#include "query/components/module_field_tree.h"
#include "query/components/result_grid.h"
#include "query/components/tree_grid.h"
#include "query/window/builder_page.h"
#include "query/window/query_file.h"
#include "query/window/query_menus.h"
#include "query/window/result_views.h"
#include "registry/host_services.h"
#include "registry/module_names.h"
#include "registry/module_registry.h"
#include "registry/properties.h"
#include "registry/registry_accessors.h"
#include "widgets/browsers/browser_pieces.h"
#include "widgets/fieldcontrols/control_toolbar.h"
#include "widgets/dialogs/frm_popup.h"
#include "widgets/fieldcontrols/search_combo.h"
#include "widgets/splitter_bar.h"
#include "widgets/window_placement.h"

namespace {

using registry::kIndividus;
const QString kData = QStringLiteral("data");
const QString kPicture = QStringLiteral("picture");
const QString kMap = QStringLiteral("map");
const QString kNewQuery = QStringLiteral("Nouvelle Requête");

// Returns null when no host is installed; every caller checks for that.
querywindow::QueryWindowHost* host()
{
    return services::isInstalled<querywindow::QueryWindowHost>() ? services::get<querywindow::QueryWindowHost>()
                                                                 : nullptr;
}

} // namespace

Form1::Form1(QWidget* parent)
    : QWidget(parent), m_cbModule(new CbModule), m_definition(m_cbModule->Paths(), FlexGridH::NewStore())
{
    // Form_Load uses the builder page and the module combo, so it runs after the parts are built.
    // buildMenus needs the views that buildParts creates.
    buildParts();
    buildBuilderPage();
    buildMenus();
    Form_Load();
}

Form1::~Form1()
{
    // The connections to the host's toolbar buttons are dropped, and the toolbar pointer is
    // cleared.
    bindToolbar(false);
    // The builder page goes before the query it edits.
    delete m_builder;
}

// ---- parts and menus ----

void Form1::buildParts()
{
    setObjectName(QStringLiteral("Form1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_menuBar = new QMenuBar(this);
    // The menu bar is drawn inside the window, not taken over by the platform's global menu bar,
    // and the layout places it above the content.
    m_menuBar->setNativeMenuBar(false);
    layout->setMenuBar(m_menuBar);
    // The file commands share the definition and use this widget for the caption and the icon.
    m_file = std::make_unique<querywindow::QueryFile>(m_definition, this);

    m_views = std::make_unique<querywindow::ResultViews>(this);
    connect(m_views->TabStrip2(), &QTabBar::currentChanged, this, [this] { TabStrip2_Click(); });
    // Records changed or deleted elsewhere: every view is built again when next shown.
    connect(Requete1(), &Requete::SelectedItemsChange, this, [this] { Requete1_SelectedItemsChange(); });
    connect(m_views->Check1(), &QCheckBox::clicked, this, [this] { Check1_Click(); });
    // activated is emitted only for a user's choice, so the setCurrentText in LoadRequete does not
    // run Combo1_Click.
    connect(m_views->Combo1(), &QComboBox::activated, this, [this] { Combo1_Click(); });
    // A choice in Combo2 or Combo3 builds the picture view again.
    connect(m_views->Combo2(), &QComboBox::activated, this, [this] { LoadPictureView(); });
    connect(m_views->Combo3(), &QComboBox::activated, this, [this] { LoadPictureView(); });
    // The strip's toggles show the identifiers and the file names as the image menu does.
    for (int index : {0, 1}) {
        connect(m_views->ChkPicture(index), &QToolButton::clicked, this, [this, index] {
            mnupicture_Click(index);
            if (images::Thumbnails* thumbnails = m_views->Thumbnails1())
                thumbnails->setFocus(Qt::OtherFocusReason);
        });
    }
    connectMapPane();
}

void Form1::buildMenus()
{
    m_menus = std::make_unique<querywindow::QueryMenus>(m_menuBar, this);
    // keepTicks: the handler sets the marks itself, from the state it changes.
    const struct {
        const char* array;
        void (Form1::*handler)(int);
        bool keepTicks;
    } handlers[] = {
        {"mnufic", &Form1::mnufic_Click, true},
        {"mnuend", &Form1::mnuend_Click, false},
        {"mnuedition", &Form1::mnuedition_Click, false},
        {"mnusel1", &Form1::mnusel1_Click, true},
        {"mnuvue", &Form1::mnuvue_Click, true},
        {"mnunav", &Form1::mnunav_Click, false},
        {"mnulsChamps", &Form1::mnulsChamps_Click, false},
        {"mnulsChampsModule", &Form1::mnulsChampsModule_Click, false},
        {"mnulsChampsPicture", &Form1::mnulsChampsPicture_Click, false},
        {"mnulsChampsCarte", &Form1::mnulsChampsCarte_Click, false},
        {"mnurun", &Form1::mnurun_Click, true},
        {"mnusort", &Form1::mnusort_Click, true},
        {"mnupicture", &Form1::mnupicture_Click, true},
        {"mnuhelp", &Form1::mnuhelp_Click, false},
        {"mnulien", &Form1::mnulien_Click, false},
        {"mnuOp", &Form1::mnuOp_Click, false},
        {"MnuNode", &Form1::MnuNode_Click, true},
        {"MnuZoom", &Form1::MnuZoom_Click, false},
        {"mnucouleur", &Form1::mnucouleur_Click, false},
        {"mnupts", &Form1::mnupts_Click, true},
    };
    // Each array gets a lambda that calls the member handler with the entry's index. Arrays not
    // listed here, such as "septmp" and "mnuprint", get no handler.
    for (const auto& entry : handlers)
        m_menus->Connect(QString::fromUtf8(entry.array),
                         [this, handler = entry.handler](int index) { (this->*handler)(index); }, entry.keepTicks);
    connectResultCommands();
}

QMenu* Form1::Menu(const QString& name) const
{
    return m_menus->Menu(name);
}

QAction* Form1::Entry(const QString& array, int index) const
{
    return m_menus->Entry(array, index);
}

int Form1::EntryCount(const QString& array) const
{
    return m_menus->EntryCount(array);
}

int Form1::TabIndex(const QTabBar* strip, const QString& key)
{
    return querywindow::ResultViews::TabIndex(strip, key);
}

Requete* Form1::Requete1()
{
    return m_views->Requete1();
}

QString Form1::ResultStamp() const
{
    return m_views->ResultStamp();
}

void Form1::clearResultStamp()
{
    m_views->ClearResultStamp();
}

QString Form1::ViewTag(const QString& tabKey) const
{
    return m_views->ViewTag(tabKey);
}

// ---- load, caption, mode ----

void Form1::Form_Load()
{
    m_builder->Reset();

    // The module combo lists the add-ins' module names in their order.
    for (const AddinInfo& slot : TabAddins)
        m_views->Combo1()->addItem(slot.NomModule);
    m_modeRun = true;

    // The sequence number makes the key unique per window. The host is asked to drop this key when
    // the window is unloaded.
    m_key = QString::number(NextSequence()) + QStringLiteral("-Form1");
    m_definition.CountedRow = -1;
}

void Form1::setModeRun(bool isRun)
{
    // While m_busy is set, Form_QueryUnload refuses to close the window.
    m_busy = true;
    m_modeRun = isRun;
    if (FrmPopup* popup = FrmPopup::SharedIfLoaded())
        popup->hide();
    m_builder->setVisible(!isRun);

    // In "mnuvue", 0 and 1 are the two mode entries. Entries 2, 3, 6, 10 and 11 (a separator,
    // Exploration, a separator and the two refresh entries) exist only in run mode. "mnufic" 6 is
    // "Exporter...".
    Entry(QStringLiteral("mnuvue"), 0)->setChecked(isRun);
    Entry(QStringLiteral("mnuvue"), 1)->setChecked(!isRun);
    for (int i : {2, 3, 6, 10, 11})
        Entry(QStringLiteral("mnuvue"), i)->setVisible(isRun);
    Entry(QStringLiteral("mnufic"), 6)->setEnabled(isRun);
    // The "mnurun" entries from "Filtrer sur sélection" onward are shown only in run mode, and the
    // Edition menu is hidden in creation mode.
    for (int i : {4, 5, 6, 7, 8, 9, 10, 12, 13})
        Entry(QStringLiteral("mnurun"), i)->setVisible(isRun);
    m_menus->Menu(QStringLiteral("MenuEdition"))->menuAction()->setVisible(isRun);

    if (isRun) {
        m_views->TabStrip2()->show();
        if (QAction* mode = ToolbarButton(m_recordToolbar, QStringLiteral("mode")))
            mode->setChecked(false);
        m_cbModule->setNomModule(m_definition.QueryModule);
        const QString statement = SQLStatement();
        // The grid's module is set and the result stamp is cleared only when the statement
        // changed. Switching modes without a change keeps the result that is shown.
        if (statement != m_currentStatement) {
            Requete1()->setNomModule(m_definition.QueryModule);
            m_currentStatement = statement;
            m_views->ClearResultStamp();
        }
        TabStrip2_Click();
    } else {
        // The builder is filled and the data tab's menus are set before the result pages are
        // hidden under the builder.
        fillBuilder();
        m_views->SelectTab(TabIndex(m_views->TabStrip2(), kData));
        TabStrip2_Click();
        // The builder covers the window: the result pages behind it are hidden, so that
        // nothing but the builder is shown, to the eye or to a screen reader.
        m_views->HideAll();
        m_builder->raise();
    }
    SetToolbarStates();
    m_busy = false;
}

// The builder's grids show the definition.
void Form1::fillBuilder()
{
    m_builder->Fill();
}

void Form1::Combo1_Click()
{
    // Widths are saved while the grid still shows the old module's captions.
    SaveColumnWidths();
    m_definition.QueryModule = m_views->Combo1()->currentText();
    // The "depuis la Base" entry is renamed even when the combo is disabled.
    Entry(QStringLiteral("mnulsChampsModule"), 1)->setText(QStringLiteral("La Base ") + m_definition.QueryModule);
    // A disabled combo (a base window, or a query being loaded) only records the module.
    if (!m_views->Combo1()->isEnabled())
        return;
    // An unchecked Check1 means the select follows the module and is replaced by the module's
    // display statement. A checked Check1 keeps the select of a loaded query.
    if (!m_views->Check1()->isChecked()) {
        m_definition.setTextSQLSelect(ModuleDisplaySQL(m_definition.QueryModule));
        m_definition.CountedRow = -1;
    }
    setModeRun(m_modeRun);
    if (Form4* dialog = BulkReplaceDialog())
        dialog->LinkForm1(this);
    Requete1()->setFocus();
}

// ---- the toolbar and the activation ----

void Form1::bindToolbar(bool bind)
{
    // Old links are dropped first, so repeated activations do not stack connections on the shared
    // toolbar.
    for (const QMetaObject::Connection& link : m_toolbarLinks)
        disconnect(link);
    m_toolbarLinks.clear();
    if (!bind) {
        m_recordToolbar = nullptr;
        return;
    }
    querywindow::QueryWindowHost* main = host();
    m_recordToolbar = main ? main->RecordToolbar() : nullptr;
    if (!m_recordToolbar)
        return;
    // Each button, and each entry of a button's drop-down menu, is routed to this window.
    for (QAction* button : m_recordToolbar->actions()) {
        m_toolbarLinks.push_back(
            connect(button, &QAction::triggered, this, [this, button] { tbform1_ButtonClick(button); }));
        if (QMenu* menu = button->menu()) {
            for (QAction* entry : menu->actions())
                m_toolbarLinks.push_back(
                    connect(entry, &QAction::triggered, this, [this, entry] { tbform1_ButtonMenuClick(entry); }));
        }
    }
}

void Form1::Form_Activate()
{
    // Once the window is unloaded, a late activation does nothing.
    if (m_unloaded)
        return;
    bindToolbar(true);
    if (m_recordToolbar) {
        m_recordToolbar->setEnabled(true);
        // The record-navigation buttons are hidden while a query window is active, and the mode
        // button is shown.
        for (const char* key : {"modif", "open", "new", "parent", "suiv", "prev"}) {
            if (QAction* button = ToolbarButton(m_recordToolbar, QString::fromUtf8(key)))
                button->setVisible(false);
        }
        if (QAction* mode = ToolbarButton(m_recordToolbar, QStringLiteral("mode")))
            mode->setVisible(true);
    }
    SetToolbarStates();
    if (querywindow::QueryWindowHost* main = host())
        main->setActiveForm1(this);
    if (Form4* dialog = BulkReplaceDialog())
        dialog->LinkForm1(this);
}

void Form1::Form_Deactivate()
{
    bindToolbar(false);
    if (services::isInstalled<windows::BulkReplace>()) {
        // The bulk-replace dialog is unlinked only if it is already loaded; none is created just
        // for this.
        if (auto* service = dynamic_cast<BulkReplaceService*>(services::get<windows::BulkReplace>());
            service && service->DialogIfLoaded())
            service->DialogIfLoaded()->LinkForm1(nullptr);
    }
}

void Form1::frameActivation(bool active)
{
    if (active)
        Form_Activate();
    else
        Form_Deactivate();
}

void Form1::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange) {
        // Inside an MDI frame, activation follows the frame's state. The XOR keeps only the
        // changes where the WindowActive bit moved.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            connect(frame, &QMdiSubWindow::windowStateChanged, this,
                    [this](Qt::WindowStates before, Qt::WindowStates now) {
                        if ((before ^ now) & Qt::WindowActive)
                            frameActivation(now & Qt::WindowActive);
                    });
        }
    } else if (event->type() == QEvent::ActivationChange && isWindow()) {
        // A top-level window follows its own activation instead.
        frameActivation(isActiveWindow());
    }
}

// ---- closing ----

bool Form1::Form_QueryUnload()
{
    // This returns true to keep the window open.
    if (m_busy)
        return true;
    SaveColumnWidths();
    // An unchanged query closes without a question.
    if (!ToSave())
        return false;
    // The asking window is made active and raised, so the user sees which query the question is
    // about.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        if (QMdiArea* area = frame->mdiArea())
            area->setActiveSubWindow(frame);
    }
    raise();
    return m_file->AskToSave();
}

void Form1::closeEvent(QCloseEvent* event)
{
    // Form_Unload schedules the deletion, so a later close of the same window is accepted without
    // asking again.
    if (m_unloaded) {
        event->accept();
        return;
    }
    if (Form_QueryUnload()) {
        event->ignore();
        return;
    }
    if (FrmPopup* popup = FrmPopup::SharedIfLoaded())
        popup->hide();
    Form_Unload();
    event->accept();
}

void Form1::Form_Unload()
{
    // The flag is set first, so Form_Activate and closeEvent do nothing after this point.
    m_unloaded = true;
    bindToolbar(false);
    Form_Deactivate();
    if (querywindow::QueryWindowHost* main = host()) {
        main->RemoveBaseWindow(m_key);
        main->Refreshtbform1();
    }
    // The frame goes with its window, whoever asked the close.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->deleteLater();
    else
        deleteLater();
}

// ---- layout ----

void Form1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void Form1::Form_Resize()
{
    m_editorStrip->hide();
    const int top = m_menuBar->isVisible() ? m_menuBar->height() : 0;
    const int W = width();
    const int H = height() - top;
    // A zero or negative size lays out nothing.
    if (W <= 0 || H <= 0)
        return;
    m_views->Layout(top, W, H, m_modeRun);
    if (!m_modeRun) {
        // The builder covers the whole area below the menu bar, but only in creation mode.
        m_builder->setGeometry(0, top, W, H);
        m_builder->Layout();
    }
}

void Form1::TabStrip1_Click()
{
    m_builder->TabStrip1_Click();
}

// ---- result column widths ----

void Form1::RestoreColumnWidths()
{
    // Column 0 is skipped. Each header caption is matched case-insensitively against the
    // definition's columns, and only the first match is used. A field with no width above 0 leaves
    // the grid's own width.
    for (qint32 i = 1; i < Requete1()->Cols(); ++i) {
        const QString caption = Requete1()->TextMatrix(0, i);
        for (const query::ColumnRow& column : m_definition.Columns()) {
            if (column.caption.compare(caption, Qt::CaseInsensitive) != 0)
                continue;
            if (const std::shared_ptr<Cl_Edition> field =
                    m_cbModule->ClasseFromPath(query::QueryDefinition::NodeKey(column.node));
                field && field->WidthCol > 0)
                Requete1()->setColWidth(i, field->WidthCol);
            break;
        }
    }
}

void Form1::SaveColumnWidths()
{
    // Only widths the user changed are recorded: the grid rounds the recorded ones to its
    // pixels and widens the narrow ones, which would make every shown query look changed.
    for (qint32 i = 1; i < Requete1()->Cols() && i < m_shownWidths.size(); ++i) {
        if (Requete1()->ColWidth(i) == m_shownWidths[i])
            continue;
        const QString caption = Requete1()->TextMatrix(0, i);
        for (const query::ColumnRow& column : m_definition.Columns()) {
            if (column.caption.compare(caption, Qt::CaseInsensitive) != 0)
                continue;
            if (const std::shared_ptr<Cl_Edition> field =
                    m_cbModule->ClasseFromPath(query::QueryDefinition::NodeKey(column.node)))
                field->WidthCol = Requete1()->ColWidth(i);
            break;
        }
    }
}

// ---- opening and saving ----

void Form1::LoadRequete(qint32& IDQueryBase, QString& NomModule)
{
    // The window and its frame are shown and activated before the query is loaded.
    show();
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        frame->show();
        if (QMdiArea* area = frame->mdiArea())
            area->setActiveSubWindow(frame);
    }
    m_busy = true;
    // Disabled, the combo's changes only record the module (see Combo1_Click). It is enabled again
    // at the end, for queries only.
    m_views->Combo1()->setEnabled(false);
    m_definition.QueryModule = NomModule;
    m_file->setQueryID(IDQueryBase);
    QString text;
    if (m_definition.BaseMode) {
        m_file->SetQueryName(NomModule);
        // A base loads its module's structure, keeps no conditions, and is named after the module.
        m_cbModule->LoadStructure(NomModule, true, -1, true);
        m_definition.ClearConditions();
        m_views->Combo1()->setVisible(true);
    } else {
        m_views->Combo1()->setVisible(true);
        m_cbModule->LoadStructure(NomModule, false);
        Form_Resize();
        text = m_file->Read(IDQueryBase);
        // An empty text means there is no stored query. The window becomes a new query on the
        // given module, or on "Individus" when none is given, with the module's display statement
        // and an unchecked Check1, so later module choices replace the select.
        if (text.isEmpty()) {
            m_file->setQueryID(0);
            m_definition.QueryModule = NomModule.isEmpty() ? kIndividus : NomModule;
            m_file->SetQueryName(kNewQuery);
            text = ModuleDisplaySQL(m_definition.QueryModule);
            m_definition.ClearConditions();
            m_views->Check1()->setChecked(false);
        } else {
            // The name that Read stored is passed on to set the caption.
            m_file->SetQueryName(m_file->NomQuery());
            m_file->setQueryID(IDQueryBase);
            // A stored text is split into select and conditions. An empty where part leaves the
            // current conditions as they are. Check1 is ticked so that the select is kept.
            const query::QueryTextParts parts = query::QueryDefinition::SplitQueryText(text);
            text = parts.select;
            if (!parts.where.isEmpty())
                m_definition.setTextSQLWhere(parts.where);
            m_views->Check1()->setChecked(true);
        }
    }
    // The image fields and the locality fields each get their view tab, when the module has such
    // fields.
    loadFieldViews(ct_image, kPicture, QStringLiteral("Images"), QStringLiteral("mnulsChampsPicture"));
    loadFieldViews(ct_lslocalites, kMap, QStringLiteral("Carte"), QStringLiteral("mnulsChampsCarte"));
    // An empty select falls back to the display statement of the module that was passed in.
    if (text.trimmed().isEmpty())
        text = ModuleDisplaySQL(NomModule);
    m_definition.setTextSQLSelect(text);
    m_views->Combo1()->setCurrentText(m_definition.QueryModule);
    // The texts are recorded as saved only once they are all set, so a freshly loaded query is not
    // reported as changed.
    m_file->MarkSaved();
    m_views->Combo1()->setEnabled(!m_definition.BaseMode);
    m_views->Check1()->setVisible(m_views->Combo1()->isEnabled());
    fillBuilder();
    Form_Resize();
}

// Adds the view of a field type when the tree offers such fields; its tab, its
// "Exploration" entry and one entry per field, the first ticked.
void Form1::loadFieldViews(int ctype, const QString& key, const QString& caption, const QString& array)
{
    // The fields come as ';'-separated paths. A module without such fields loses the tab.
    const QString fields = m_cbModule->LsChampsType(ctype).trimmed();
    if (fields.isEmpty()) {
        m_views->RemoveTab(key);
        return;
    }
    // A right press on the thumbnails offers the selection commands.
    if (m_views->Make(key, [this] { m_menus->Menu(QStringLiteral("MenuSel1"))->popup(QCursor::pos()); })) {
        if (key == kMap)
            connectMap();
        else
            connect(m_views->Thumbnails1(), &images::Thumbnails::DblClick, this, &Form1::Thumbnails1_DblClick);
    }
    if (const int index = m_views->AddTab(key, caption); index >= 0) {
        // Navigation entries are appended until one exists at the tab's index. For example, with
        // only "Données" present and the tab at index 2, two entries are appended, and both take
        // this caption.
        while (m_menus->EntryCount(QStringLiteral("mnunav")) <= index)
            m_menus->Append(QStringLiteral("mnunav"), QStringLiteral("MenuNav"), caption, "c");
        QAction* nav = Entry(QStringLiteral("mnunav"), index);
        nav->setText(caption);
        nav->setVisible(true);
    }
    const QStringList paths = fields.split(QLatin1Char(';'));
    for (int i = 0; i < paths.size(); ++i) {
        // Field entries are reused by index. Missing ones are appended hidden and checkable to the
        // "Charger les champs" popup, and each text is trimmed of blanks and of ';'.
        QAction* entry = Entry(array, i);
        if (!entry)
            entry = m_menus->Append(array, QStringLiteral("MenuLsChamps"), QString(), "hc");
        entry->setText(TrimChar(paths[i].trimmed(), QStringLiteral(";")));
        entry->setChecked(false);
    }
    // At least one path exists here, so entry 0 is there to be ticked.
    Entry(array, 0)->setChecked(true);
}

void Form1::LoadBase(qint32& IDBase, QString& module)
{
    // An unknown module loads nothing.
    if (!ModuleExists(module))
        return;
    // The base flag must be set before LoadRequete, which branches on it. A base then opens in run
    // mode.
    m_definition.BaseMode = true;
    LoadRequete(IDBase, module);
    setModeRun(true);
}

void Form1::SaveQuery()
{
    m_file->SaveQuery();
}

bool Form1::ToSave()
{
    return m_file->ToSave();
}

QString Form1::NomQuery() const
{
    return m_file->NomQuery();
}

qint32 Form1::QueryID() const
{
    return m_file->QueryID();
}

QString Form1::NomModule() const
{
    // On the picture tab, the module is the one the thumbnails were set to from the field's base.
    if (m_views->CurrentKey() == kPicture && m_views->Thumbnails1())
        return m_views->Thumbnails1()->NomModule();
    return m_definition.QueryModule;
}

QString Form1::TextSQLSelect() const
{
    return m_definition.TextSQLSelect();
}

QString Form1::TextSQLWhere()
{
    return m_definition.TextSQLWhere();
}

QString Form1::TextSQLStatement()
{
    return m_definition.TextSQLStatement();
}

void Form1::setTextSQLSelect(const QString& text)
{
    m_definition.setTextSQLSelect(text);
    // The builder's grids are refilled after every text change.
    fillBuilder();
}

void Form1::setTextSQLWhere(const QString& text)
{
    m_definition.setTextSQLWhere(text);
    fillBuilder();
}

QString Form1::SQLStatement()
{
    return m_definition.SQLStatement();
}

// ---- selection ----

QString Form1::SelectedItems()
{
    query::ViewSelection view;
    view.tab = m_views->CurrentKey();
    view.thumbnails = m_views->Thumbnails1() ? m_views->Thumbnails1()->SelectedItems() : QString();
    view.gridItems = Requete1()->SelectedItems(0);
    view.gridHeader1 = Requete1()->HeaderColumn(1);
    // Column values are read only when the definition asks for them, and the definition picks the
    // selection from the current tab.
    view.gridColumnValues = [this](int column) { return Requete1()->SelectedItems(column); };
    view.mapItems = m_views->Cartographie1() ? m_views->Cartographie1()->SelectedItems() : QString();
    return m_definition.SelectedItems(view);
}

QString Form1::SelectedIndividus()
{
    return Requete1()->SelectedIndividus();
}

qint32 Form1::CountSel()
{
    return Requete1()->CountSel();
}

// ---- result views ----

void Form1::TabStrip2_Click()
{
    // The menus are first reset to the state with no tab: every field list and every tab menu is
    // hidden, and the navigation marks are cleared.
    Entry(QStringLiteral("septmp"), 0)->setVisible(true);
    Entry(QStringLiteral("mnulsChamps"), 0)->setVisible(false);
    for (const char* array : {"mnulsChampsModule", "mnulsChampsPicture", "mnulsChampsCarte"})
        m_menus->ShowEntries(QString::fromUtf8(array), false);
    m_menus->TickOnly(QStringLiteral("mnunav"), -1);
    for (const char* name : {"MenuRun", "MenuPicture", "MenuMap"})
        m_menus->ShowMenu(QString::fromUtf8(name), false);
    // "Exporter la Carte" and its separator come with the map.
    for (int i : {10, 11})
        Entry(QStringLiteral("mnufic"), i)->setVisible(false);
    Form_Resize();
    m_views->StampResult();

    const QString key = m_views->CurrentKey();
    if (key == kData) {
        m_menus->ShowMenu(QStringLiteral("MenuRun"), true);
        Entry(QStringLiteral("mnulsChamps"), 0)->setVisible(true);
        m_menus->ShowEntries(QStringLiteral("mnulsChampsModule"), true);
        // The grid's statement and widths are set before the refresh. The widths as shown are then
        // recorded, so SaveColumnWidths can later spot the columns the user resized.
        m_views->Show(kData, [this] {
            Requete* grid = Requete1();
            grid->setSQLHeader(m_currentStatement);
            RestoreColumnWidths();
            // A refused statement shows no record, rather than the last result.
            if (m_currentStatement.isEmpty())
                grid->Clear();
            else
                grid->Refresh();
            m_shownWidths.clear();
            for (qint32 i = 0; i < grid->Cols(); ++i)
                m_shownWidths.append(grid->ColWidth(i));
        });
    } else if (key == kPicture && m_views->Thumbnails1()) {
        m_menus->ShowMenu(QStringLiteral("MenuPicture"), true);
        m_menus->ShowEntries(QStringLiteral("mnulsChampsPicture"), true);
        m_views->Show(kPicture, [this] { LoadPictureView(); });
    } else if (key == kMap && m_views->Cartographie1()) {
        m_menus->ShowEntries(QStringLiteral("mnulsChampsCarte"), true);
        m_views->Show(kMap, [this] { LoadMapView(); });
        m_menus->ShowMenu(QStringLiteral("MenuMap"), true);
        for (int i : {10, 11})
            Entry(QStringLiteral("mnufic"), i)->setVisible(true);
    }
    Form_Resize();
    // The navigation entry at the current tab's index is ticked. An index with no entry, including
    // -1, gives null and ticks nothing.
    if (QAction* entry = Entry(QStringLiteral("mnunav"), m_views->TabStrip2()->currentIndex()))
        entry->setChecked(true);
    Entry(QStringLiteral("septmp"), 0)->setVisible(false);
}

void Form1::LoadPictureView()
{
    images::Thumbnails* thumbnails = m_views->Thumbnails1();
    // The ticked picture field gives the path. With no ticked field, an empty path, or no
    // thumbnails, nothing is loaded.
    const int ticked = m_menus->Ticked(QStringLiteral("mnulsChampsPicture"));
    const QString P = ticked < 0 ? QString() : Entry(QStringLiteral("mnulsChampsPicture"), ticked)->text();
    if (P.trimmed().isEmpty() || !thumbnails)
        return;
    const std::shared_ptr<Cl_Edition> F = m_cbModule->ClasseFromPath(P);
    if (!F)
        return;
    // The sorts are offered before the statement is built, and the statement uses the chosen sort.
    // The field path is recorded first because PictureStatement reads it.
    m_views->OfferPictureSorts(m_definition.PictureSortCaptions());
    m_definition.PictureFieldPath = P;
    thumbnails->setNomModule(F->NomBase());
    const QString sql = m_definition.PictureStatement(m_views->PictureSortField(), m_views->PictureSortDescending());
    // With an empty statement, the thumbnails keep their previous content.
    if (sql.isEmpty())
        return;
    thumbnails->setSQL(sql);
    // The ID and name toggles are synced with "mnupicture" 0 and 1.
    const bool ids = Entry(QStringLiteral("mnupicture"), 0)->isChecked();
    const bool names = Entry(QStringLiteral("mnupicture"), 1)->isChecked();
    thumbnails->setShowIDPicture(ids);
    thumbnails->setShowNamePicture(names);
    m_views->ChkPicture(0)->setChecked(ids);
    m_views->ChkPicture(1)->setChecked(names);
}

void Form1::LoadMapView()
{
    Cartographie* map = m_views->Cartographie1();
    const int ticked = m_menus->Ticked(QStringLiteral("mnulsChampsCarte"));
    const QString P = ticked < 0 ? QString() : Entry(QStringLiteral("mnulsChampsCarte"), ticked)->text();
    if (P.trimmed().isEmpty() || !map)
        return;
    m_definition.MapFieldPath = P;
    // The module is set on the field tree before MapStatement is built.
    m_cbModule->setNomModule(m_definition.QueryModule);
    const QString sql = m_definition.MapStatement();
    // The timer covers the whole load, and the map shows the elapsed time in seconds.
    QElapsedTimer started;
    started.start();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<query::MapPoint> points;
    if (!sql.isEmpty()) {
        try {
            if (const db::DatabasePtr base = MainDB()) {
                // Read once in order: the rows passed need not be kept.
                db::RecordsetPtr rows = base->OpenRecordset(sql, db::dbOpenForwardOnly);
                points = query::GroupMapPoints(*rows);
            }
        } catch (const db::Error&) {
            points.clear();
        }
    }
    // With no points, the cursor is restored before the message, and the map keeps its previous
    // points.
    if (points.empty()) {
        QApplication::restoreOverrideCursor();
        desktop::MsgBox(QStringLiteral("Il n'y a aucun point géoréférencé à afficher dans la requête en cours"),
                        desktop::vbInformation + desktop::vbOKOnly);
        return;
    }
    map->ClearPoints();
    // A map with no current map loads one before points are added.
    if (map->CarteCourante().isEmpty())
        map->LoadCarte(0, 0, 0);
    // Pending events other than user input are handled here, so the map paints before the loop
    // without taking clicks.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    querywindow::QueryWindowHost* main = host();
    if (main)
        main->ProgressBarInit(true);
    const int count = int(points.size());
    // The bar is told each new percent: the main window repaints it at once.
    int shown = -1;
    for (int r = 0; r < count; ++r) {
        const query::MapPoint& point = points[std::size_t(r)];
        QString name = point.name;
        double longitude = point.longitude;
        double latitude = point.latitude;
        qint32 records = point.count;
        map->PointAdd(point.id, name, longitude, latitude, records);
        // With 1000 points, the bar moves every 10 points. With 50, it moves at every point.
        // Within the loop the last value is (count - 1) * 100 / count, 99 for 1000 points.
        const int percent = qRound(r * 100.0 / count);
        if (main && percent != shown) {
            shown = percent;
            main->ProgressBar(percent, QStringLiteral("Chargements des points"));
        }
    }
    map->setTimeInfo(float(started.elapsed() / 1000.0));
    // The symbols are built again from this result's points: a repaint while they were
    // being added (the progress bar's) drew them from the first ones, and the symbols of
    // the last result would otherwise stay.
    map->Refresh(true);
    if (main)
        main->ProgressBarInit(false);
    QApplication::restoreOverrideCursor();
}

// ---- menus of the views ----

void Form1::mnulsChampsModule_Click(int Index)
{
    // Only entry 1, "depuis la Base", does something; entry 0 is a separator.
    if (Index != 1)
        return;
    // The select is replaced by the module's display statement, and the current mode is applied
    // again.
    m_definition.setTextSQLSelect(ModuleDisplaySQL(m_definition.QueryModule));
    setModeRun(m_modeRun);
}

void Form1::mnulsChampsPicture_Click(int Index)
{
    chooseField(QStringLiteral("mnulsChampsPicture"), kPicture, Index);
}

void Form1::mnulsChampsCarte_Click(int Index)
{
    chooseField(QStringLiteral("mnulsChampsCarte"), kMap, Index);
}

// Ticks the field entry; its view is built again when it is next shown, now if it is.
void Form1::chooseField(const QString& array, const QString& tab, int Index)
{
    // Choosing the field that is already ticked does nothing.
    if (m_menus->Ticked(array) == Index)
        return;
    m_menus->TickOnly(array, Index);
    // The view is forgotten, and the menus and the current tab are set again, so the tab is
    // rebuilt now if it is the one shown.
    m_views->ForgetView(tab);
    TabStrip2_Click();
}

void Form1::mnunav_Click(int Index)
{
    // A navigation index is a tab index, and choosing one also leaves creation mode.
    setModeRun(true);
    m_views->SelectTab(Index);
    TabStrip2_Click();
}

void Form1::Check1_Click()
{
    // Only the focus moves here; Combo1_Click reads the check state.
    Requete1()->setFocus();
}

// ---- the factory ----

windows::QueryWindow* QueryWindowFactory::NewQueryWindow(QWidget* parent)
{
    // The parent may be the MDI area itself. Otherwise the host's query area is used.
    QMdiArea* area = qobject_cast<QMdiArea*>(parent);
    if (!area) {
        querywindow::QueryWindowHost* main = host();
        area = main ? main->QueryArea() : nullptr;
    }
    auto* window = new Form1;
    if (area) {
        QMdiSubWindow* frame = OpenChildWindow(area, window);
        // The frame stays hidden until LoadRequete shows and activates it.
        frame->hide();
    } else {
        // Without an area, the window is top-level and deleted when it closes.
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    return window;
}
