/*
 * Cuts a tab of fields into pages and runs them one at a time in a modal pop-up window. BuildPages
 * skips link and locked fields, records each kept field's tab position by key, and opens a new
 * page when the summed minimum heights would pass nine standard rows. AddPage measures each page,
 * help text included, and tracks the tallest page so that Show can size the window once before
 * calling exec. Edit lays out one page, and the window's button, activation and change signals
 * come back through direct connections into handlers that raise page signals, which listeners may
 * refuse or redirect. EntryWizardService runs one wizard on the stack per call and keeps a stack
 * of the wizards being shown.
 */
#include "widgets/dialogs/entry_wizard.h"

#include <algorithm>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include "common/colours_units.h"
#include "contract/field_tab.h"
#include "contract/module_interface.h"
#include "editing/field.h"
#include "editing/field_services.h"
#include "editing/fields.h"
#include "platform/desktop/message_service.h"
#include "registry/registry_accessors.h"
#include "widgets/dialogs/frm_popup.h"
#include "widgets/window_placement.h"

namespace {

// Page capacity and the height from which a single field is stretched, in rows.
constexpr int kPageRows = 9;
// A page holding a single field taller than two rows stretches that field down to the tallest
// page's height.
constexpr int kTallFieldRows = 2;
// Window width and the extra height, in pixels.
constexpr int kWindowWidth = 510;
constexpr int kExtraHeight = 7;
constexpr int kNextButtonMargin = 7;

// Twips to pixels; with 15 twips per pixel, 300 twips give 20 pixels.
int twipsToPixelsY(qint32 twips)
{
    return qRound(twips / TwipsPerPixelY());
}

qint32 pixelsToTwipsY(int pixels)
{
    return qRound(pixels * TwipsPerPixelY());
}

QWidget* mainWindow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto found = std::find_if(windows.begin(), windows.end(),
                                    [](QWidget* w) { return qobject_cast<QMainWindow*>(w) != nullptr; });
    return found != windows.end() ? *found : nullptr;
}

} // namespace

Cl_Wizard::Cl_Wizard(QObject* parent) : QObject(parent)
{
    resetHelpBox();
}

Cl_Wizard::~Cl_Wizard()
{
    Clear();
}

// Resets the help box to the range 3 to 500 pixels, which gives controls a left of 13 and a width
// of 500 - 3 - 10 - 13 = 474.
void Cl_Wizard::resetHelpBox()
{
    m_helpLeft = 3;
    m_helpRight = 500;
    m_controlLeft = m_helpLeft + 10;
    m_controlWidth = m_helpRight - m_helpLeft - 10 - m_controlLeft;
}

int Cl_Wizard::spacingPixels() const
{
    return twipsToPixelsY(m_spacing);
}

FrmPopup* Cl_Wizard::FormWizard() const
{
    return m_form;
}

Cl_Editions* Cl_Wizard::Item(int index) const
{
    return index >= 0 && index < Count() ? m_pages.at(index).get() : nullptr;
}

void Cl_Wizard::CreateWizard(Cl_Editions& tbedition, int index, QWidget* parent)
{
    BuildPages(tbedition, index);
    // A local copy is needed because Show takes the page by reference and writes the clamped value
    // back.
    int page = m_current;
    Show(page, parent);
}

void Cl_Wizard::BuildPages(Cl_Editions& tbedition, int index)
{
    m_title = tbedition.Caption;
    Clear();
    auto page = std::make_shared<Cl_Editions>();
    // The first page takes the caption of the tab's first item, even when that item is skipped
    // below.
    if (const Cl_Editions::Field first = tbedition.Item(0))
        page->Caption = first->Caption();
    // Capacity in twips; with a 300-twip row it is 2700.
    const qint32 capacity = kPageRows * editing::StdRowHeight();
    qint32 running = 0;
    for (int i = 0; i < tbedition.Count(); ++i) {
        const Cl_Editions::Field f = tbedition.Item(i);
        if (f->ctype() == ct_lsliens || f->Locked())
            continue;
        m_fieldIndex.insert(f->key(), i);
        // Example: running is 2400 and the next field's HeightMin is 600, so 3000 > 2700 and that
        // field opens a new page carrying its caption. A cf_Interface field stays on the current
        // page even past capacity. An oversize field on an empty page hands AddPage an empty page,
        // which AddPage drops.
        if (!(f->MenuFlags() & cf_Interface) && running + f->HeightMin() > capacity) {
            AddPage(page);
            page = std::make_shared<Cl_Editions>();
            page->Caption = f->Caption();
            running = 0;
        }
        // Pages already added plus the one being filled gives a 1-based number. When index names a
        // skipped field, m_current keeps its earlier value, and Show clamps it later.
        if (i == index)
            m_current = Count() + 1;
        page->AppendItem(f);
        running += f->HeightMin();
    }
    AddPage(page);
    m_tabedit = &tbedition;
    const Cl_Editions::Field start = tbedition.Item(index);
    // m_active becomes the start field's position within its own page, which is the field
    // FormWizard_Activate focuses.
    if (const Cl_Editions* startPage = Item(m_current - 1); start && startPage) {
        const int position = startPage->Index(start->key());
        if (position >= 0)
            m_active = position;
    }
}

void Cl_Wizard::AddPage(const std::shared_ptr<Cl_Editions>& page)
{
    if (!page || page->Count() == 0)
        return;
    // The gap between fields is 0.4 of a row; a 300-twip row gives 120.
    m_spacing = qRound(0.4 * editing::StdRowHeight());
    const QFont font = FrmPopup::WindowFont();
    qint32 running = 0;
    for (const Cl_Editions::Field& f : page->items()) {
        resetHelpBox();
        const int top = twipsToPixelsY(running);
        const QRect box = FrmPopup::HelpTextBox(font, m_helpLeft, top, m_helpRight, f->TextHelp());
        // The help box is placed at the running top, so its bottom already includes the running
        // height; the field's HeightMin and one gap are then added to it.
        running = pixelsToTwipsY(box.top() + box.height()) + f->HeightMin() + m_spacing;
    }
    m_tallest = std::max(m_tallest, running);
    m_pages.append(page);
    // Heights outlive Clear: a rebuilt wizard writes them again from its first page.
    if (m_heights.size() < Count())
        m_heights.resize(Count());
    // Count() - 1 is the slot of the page just appended.
    m_heights[Count() - 1] = running;
}

void Cl_Wizard::Show(int& index, QWidget*& parent)
{
    // A wizard that shows nothing was not finished either.
    m_exitButton = 0;
    if (m_pages.isEmpty())
        return;
    if (!parent)
        parent = QApplication::activeWindow();
    if (!parent)
        parent = mainWindow();
    // Example with 3 pages: 0 becomes 1, and 7 becomes 3.
    index = std::min(std::max(index, 1), int(Count()));
    FrmPopup* form = windowFor(parent);
    form->Tag = QStringLiteral("0");
    form->hide();
    // Edit runs before sizing, so the page's controls and the Next button's text exist when the
    // window is measured and the button is placed.
    Edit(index);
    // The tallest page in pixels, plus Frame1, minus the last field's trailing gap, plus 7 pixels.
    const int height = twipsToPixelsY(m_tallest) + form->Frame1()->height() - spacingPixels() + kExtraHeight;
    form->FixWizardSize(QSize(kWindowWidth, height));
    QLabel* next = form->Command1(2);
    next->move(form->width() - next->width() - kNextButtonMargin, next->y());
    if (parent)
        CenterForm(parent, form);
    form->setWindowModality(Qt::ApplicationModal);
    // A modal run deletes a window that deletes itself on close: the shared one must stay.
    const bool deleteOnClose = form->testAttribute(Qt::WA_DeleteOnClose);
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    QPointer<FrmPopup> guard(form);
    form->exec();
    // The window may be destroyed during exec; the QPointer is then null and the attribute is left
    // alone.
    if (guard)
        guard->setAttribute(Qt::WA_DeleteOnClose, deleteOnClose);
    releaseForm();
}

FrmPopup* Cl_Wizard::windowFor(QWidget*& parent)
{
    QWidget* main = mainWindow();
    // A pop-up parent gets a new child window. The main window gets a fresh private window. Any
    // other parent gets the shared window, reparented to the main window when the parent lies
    // inside it.
    if (qobject_cast<FrmPopup*>(parent) || (parent && parent->objectName() == QLatin1String("FrmPopup"))) {
        m_form = new FrmPopup(parent);
    } else if (parent && parent == main) {
        releaseForm();
        m_form = new FrmPopup(parent);
    } else {
        releaseForm();
        if (parent && main && parent->window() == main)
            parent = main;
        m_form = FrmPopup::Shared();
        if (!m_form) // no shared window installed (logged): a private one serves this run
            m_form = new FrmPopup(parent);
        else if (parent && m_form->parentWidget() != parent)
            m_form->setParent(parent, m_form->windowFlags());
    }
    FrmPopup* form = m_form;
    connect(form, &FrmPopup::Activate, this, [this] { FormWizard_Activate(); });
    // Direct connections let the handlers write the reference arguments before the emitter reads
    // them back.
    connect(form, &FrmPopup::ActivateClEd, this, [this](QString& key) { FormWizard_ActivateClEd(key); },
            Qt::DirectConnection);
    connect(form, &FrmPopup::NavButtonClick, this,
            [this](qint16& Index, bool& Cancel) { FormWizard_NavButtonClick(Index, Cancel); }, Qt::DirectConnection);
    return form;
}

void Cl_Wizard::releaseForm()
{
    FrmPopup* form = m_form;
    m_form = nullptr;
    if (!form)
        return;
    // Cuts every link from the window to this wizard, so later runs of the shared window do not
    // reach it.
    disconnect(form, nullptr, this, nullptr);
    form->FixedSize = false;
    form->close();
    // A private window goes with its run; the shared one only hides.
    if (!form->IsShared())
        form->deleteLater();
}

void Cl_Wizard::Edit(int index)
{
    Cl_Editions* page = Item(index - 1);
    if (!m_form || !page)
        return;
    FrmPopup* form = m_form;
    m_current = index;
    form->ClearObject();
    QLabel* previous = form->Command1(1);
    QLabel* next = form->Command1(2);
    const bool first = index == 1;
    const bool last = index == Count();
    // With 3 pages, page 3 shows "< Terminer >" and page 1 shows the caption of page 2 followed by
    // " >>". A single page shows "< Valider >".
    next->setText(last ? (first ? QStringLiteral("< Valider >") : QStringLiteral("< Terminer >"))
                       : Item(index)->Caption + QStringLiteral(" >>"));
    if (first) {
        previous->hide();
        previous->setEnabled(false);
    } else {
        previous->setText(QStringLiteral("<< ") + Item(index - 2)->Caption);
        previous->setEnabled(true);
        previous->show();
    }
    previous->adjustSize();
    next->adjustSize();
    next->show();
    form->setWindowTitle(m_title + QStringLiteral(" - ") + page->Caption);
    next->move(form->width() - next->width() - kNextButtonMargin, next->y());

    // Controls are bound by type and order, so pages reuse the controls of earlier ones.
    QStringList names;
    int counter = 0;
    for (const Cl_Editions::Field& f : page->items()) {
        const QString type = QString::number(f->ctype());
        QString name = QStringLiteral("QCtrl_") + type;
        // Two fields of type 5 get "QCtrl_5" and "QCtrl_5_1". The counter is shared across all
        // types, so a later duplicate of type 7 gets "QCtrl_7_2".
        while (names.contains(name))
            name = QStringLiteral("QCtrl_") + type + QLatin1Char('_') + QString::number(++counter);
        names << name;
        f->CreateCtrl(form, name);
    }

    const qint32 row = editing::StdRowHeight();
    const bool stretch = page->Count() == 1 && page->Item(0)->HeightMin() > kTallFieldRows * row;
    // Centres the page vertically; with a tallest page of 3000 and this page at 2000, it starts at
    // 500. A stretched field starts at 0.
    qint32 top = stretch ? 0 : qRound((m_tallest - m_heights.value(index - 1)) / 2.0);
    for (const Cl_Editions::Field& f : page->items()) {
        resetHelpBox();
        if (!f->TextHelp().isEmpty()) {
            const QRect box = form->DrawHelpText(m_helpLeft, twipsToPixelsY(top), m_helpRight, f->TextHelp());
            top = pixelsToTwipsY(box.top() + box.height());
        }
        if (auto* control = qobject_cast<QWidget*>(f->Control())) {
            const qint32 height = stretch ? m_tallest - top : f->HeightMin();
            control->setGeometry(m_controlLeft, twipsToPixelsY(top), m_controlWidth, twipsToPixelsY(height));
            control->show();
            control->raise();
        }
        // The advance uses HeightMin and the gap even when the field has no widget control.
        top += f->HeightMin() + m_spacing;
    }
    form->ShowWizard();
}

void Cl_Wizard::Clear()
{
    m_tabedit = nullptr;
    // Disconnects the field whose changes were being watched.
    setQuery(nullptr);
    m_pages.clear();
    m_fieldIndex.clear();
    releaseForm();
}

void Cl_Wizard::CloseWizard()
{
    if (m_form)
        m_form->hide();
}

void Cl_Wizard::ShowFieldCaption()
{
    if (!m_form)
        return;
    QString caption = m_title;
    if (m_query) {
        if (!m_query->Caption().isEmpty())
            caption += QStringLiteral(" - ") + m_query->Caption();
        caption += QStringLiteral(" = ") + m_query->TextValue();
    }
    m_form->setWindowTitle(caption);
}

bool Cl_Wizard::ValidPage()
{
    const Cl_Editions* page = CurrentTabEdit();
    if (!page)
        return true;
    for (int i = 0; i < page->Count(); ++i) {
        const Cl_Editions::Field f = page->Item(i);
        if (f->valid())
            continue;
        // An invalid field that gives no reason gets the null-value message.
        const QString reason = f->Refusal().isEmpty() ? QStringLiteral("Valeur Nulle non autorisée") : f->Refusal();
        desktop::MsgBox(QStringLiteral("Erreur dans le champ ") + f->Caption() + QLatin1Char('\n') + reason,
                        desktop::vbOKOnly + desktop::vbInformation, QStringLiteral("Validation"));
        // Only the first invalid field is reported; focus then moves to it.
        m_active = i;
        FormWizard_Activate();
        return false;
    }
    return true;
}

void Cl_Wizard::FormWizard_Activate()
{
    const Cl_Editions* page = CurrentTabEdit();
    const Cl_Editions::Field f = page ? page->Item(m_active) : nullptr;
    if (auto* control = f ? qobject_cast<QWidget*>(f->Control()) : nullptr)
        control->setFocus();
}

void Cl_Wizard::FormWizard_ActivateClEd(QString& key)
{
    const int position = m_fieldIndex.value(key, -1);
    if (position < 0 || !m_tabedit)
        return;
    // The query is dropped before the emit so that a listener's edits are not taken as a change of
    // the previous field.
    setQuery(nullptr);
    emit ChampActif(qint16(position));
    // A listener may have cleared the wizard during the emit.
    if (!m_tabedit)
        return;
    setQuery(m_tabedit->Item(position).get());
    ShowFieldCaption();
}

void Cl_Wizard::setQuery(Cl_Edition* field)
{
    if (m_query)
        disconnect(m_query.data(), nullptr, this, nullptr);
    m_query = field;
    if (field)
        connect(field, &Cl_Edition::Change, this, [this](bool& Cancel) { Query_Change(Cancel); }, Qt::DirectConnection);
}

void Cl_Wizard::Query_Change(bool& Cancel)
{
    Cl_Edition* field = m_query;
    if (!field)
        return;
    // A locked or invalid field only refreshes the caption; the module is not asked.
    if (field->Locked() || !field->valid()) {
        ShowFieldCaption();
        return;
    }
    const int position = m_fieldIndex.value(field->key(), -1);
    if (position < 0 || !m_tabedit)
        return;
    bool refused = false;
    if (const std::shared_ptr<cxAddin> module = AddinObject(m_tabedit->NomModule)) {
        qint16 index = qint16(position);
        refused = module->CancelEdition(m_tabedit->Tabedition(), index, 1);
    }
    if (!refused) {
        emit ChampChange(qint16(position));
        ShowFieldCaption();
        return;
    }
    // The field puts its previous value back when this returns; its control, busy with
    // the entry, shows it once the entry is over.
    Cancel = true;
    QPointer<Cl_Edition> refusedField(field);
    QPointer<Cl_Wizard> self(this);
    // Runs once control is back in the event loop, after the field has restored its value; both
    // objects may be gone by then.
    QTimer::singleShot(0, this, [refusedField, self] {
        if (refusedField)
            refusedField->Refresh();
        if (self)
            self->ShowFieldCaption();
    });
}

bool Cl_Wizard::pageMove(void (Cl_Wizard::*event)(qint16&, bool&))
{
    // Example: on page 2, a TabSuivant listener sets Index to 4, so m_current becomes 4 and the
    // caller's Edit(5) does nothing when there is no fifth page.
    qint16 index = qint16(m_current);
    bool cancel = false;
    emit(this->*event)(index, cancel);
    m_current = index;
    return !cancel;
}

void Cl_Wizard::FormWizard_NavButtonClick(qint16& Index, bool&)
{
    // Button 0 cancels, 1 goes back, 2 moves forward or finishes, and any other value is only
    // recorded.
    switch (Index) {
    case 0:
        m_exitButton = 0;
        emit Cancel();
        return;
    case 1:
        m_exitButton = 1;
        if (pageMove(&Cl_Wizard::TabPrecedent))
            Edit(m_current - 1);
        return;
    case 2:
        break;
    default:
        m_exitButton = Index;
        return;
    }
    // Only a valid last page that no listener held back finishes the entry.
    if (!ValidPage()) {
        if (m_form)
            m_form->show();
        return;
    }
    // A page before the last moves forward; only the last page raises TabEnregistrer.
    if (m_current < Count()) {
        if (pageMove(&Cl_Wizard::TabSuivant))
            Edit(m_current + 1);
        else if (m_form)
            m_form->show();
        return;
    }
    if (pageMove(&Cl_Wizard::TabEnregistrer)) {
        m_exitButton = models::kWizardFinished;
        if (m_form)
            m_form->hide();
    } else if (m_form) {
        m_form->show();
    }
}

int EntryWizardService::CreateWizard(Cl_Editions& tab, int index, QWidget* parent)
{
    // The wizard lives only for this call; it is pushed so that CloseWizard can reach it during
    // the modal run, and a nested call stacks on top.
    Cl_Wizard wizard;
    m_shown.append(&wizard);
    wizard.CreateWizard(tab, index, parent);
    m_shown.removeAll(&wizard);
    return wizard.ExitButton();
}

void EntryWizardService::CloseWizard()
{
    // The QPointer is null if the wizard was destroyed.
    if (!m_shown.isEmpty() && m_shown.last())
        m_shown.last()->CloseWizard();
}
