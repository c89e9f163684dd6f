/*
 * Implements the editable field. A table of traits per field type answers the classification,
 * least-height and icon questions, while the field stores values in its shared ChampEdition
 * record, converts them and keeps a refused entry beside it. setValue compares, stores and
 * converts, then raises Change so that a listener can cancel and put back the previous value,
 * Changed flag and refusal. BindControl connects an editor control's signals by name to private
 * slots that answer only while that control is bound to this field, and CreateCtrl finds or makes
 * the control through the installed factory. GetTabEdition builds the editing tab of the item a
 * list or link field points at, through the shared models or the record services.
 */
#include "editing/field.h"

#include <array>

#include <QMetaMethod>

#include "common/messages.h"
#include "common/text_helpers.h"
#include "editing/control_factory.h"
#include "editing/editor_control.h"
#include "editing/field_services.h"
#include "editing/fields.h"
#include "editing/value_text.h"

EditorControl::~EditorControl() = default;

namespace {

// How the program treats each field type. A code without an entry (10, 16 or any
// other) is no known type.
struct TypeTraits
{
    // The field type code that traitsOf matches.
    qint32 ctype;
    bool isNombre;
    bool isUserText;
    bool isUserListe;
    // Multiplied by editing::StdRowHeight in HeightMin.
    int rows;         // least height in row units
    const char* icon; // nullptr: the icon of the field's module
};

// Searched in order by traitsOf, so if a code appeared twice only its first entry would be used.
constexpr std::array<TypeTraits, 16> kTypes = {{
    {ct_label, false, true, false, 1, "Texte"},
    {ct_longitude, true, true, false, 1, "longlat"},
    {ct_latitude, true, true, false, 1, "longlat"},
    {ct_texte, false, true, false, 1, "Texte"},
    {ct_boolean, false, true, false, 1, "Texte"},
    {ct_double, true, true, false, 1, "Nombre"},
    {ct_long, true, true, false, 1, "Nombre"},
    {ct_date, false, true, false, 1, "Date"},
    {ct_image, false, true, false, 1, "Image"},
    {ct_textRTF, false, true, false, 10, "Textertf"},
    {ct_lscheck, false, false, true, 15, "Lschecks"},
    {ct_lsitems, false, false, true, 15, "Lsitems"},
    {ct_lsbotanistes, true, false, true, 15, "Lsbotanistes"},
    {ct_lslocalites, true, false, true, 15, "Lslocalités"},
    {ct_lstaxons, true, false, true, 15, "Lstaxons"},
    {ct_lsliens, true, false, true, 15, nullptr},
}};

// Answer for codes without an entry: not a number, text or list type, one row, the module's icon.
constexpr TypeTraits kUnknownType = {-1, false, false, false, 1, nullptr};

// A linear search that returns a reference to static storage, so callers may keep it.
const TypeTraits& traitsOf(qint32 ctype)
{
    for (const auto& traits : kTypes) {
        if (traits.ctype == ctype)
            return traits;
    }
    return kUnknownType;
}

} // namespace

// Each field starts with a record of its own, which setChpEdition can swap for a shared one.
Cl_Edition::Cl_Edition(QObject* parent)
    : QObject(parent), m_ce(std::make_shared<ChampEdition>()), m_idclasse(NextSequence())
{
}

Cl_Edition::~Cl_Edition()
{
    // The record is shared and may outlive the field, so its menu pointer is cleared rather than
    // left behind.
    m_ce->SubMenu = nullptr;
}

QString Cl_Edition::key() const
{
    // For instance number 7 the key is "7-key".
    return QString::number(m_idclasse) + QStringLiteral("-key");
}

QString Cl_Edition::champ() const
{
    const QString column = m_ce->Champ();
    // An empty column name falls back to the caption, so a field with caption "Date" and no column
    // answers "Date".
    return column.isEmpty() ? Caption() : column;
}

void Cl_Edition::setChamp(const QString& txt)
{
    m_ce->setChamp(StripBrackets(txt));
}

QString Cl_Edition::TextError()
{
    // An explicit error text wins even when the field is valid. Without one, a valid field answers
    // the empty text.
    const QString text = m_ce->Txterror.trimmed();
    if (!text.isEmpty() || valid())
        return text;
    // A refusal explains the invalid state before the generic message about a Null value.
    if (!m_refusal.reason.isEmpty())
        return m_refusal.reason;
    return QStringLiteral("Valeur nulle non autorisée pour ce champ");
}

bool Cl_Edition::valid()
{
    if (!m_refusal.reason.isEmpty())
        return false;
    // value() turns a blank value into Null first, so an empty text counts as missing here.
    return !value().isNull() || AllowNull();
}

void Cl_Edition::setMenuVisible(bool IsVisible)
{
    // With the bits 4, 8 and 16: flags 28 and true give 0, flags 0 and false give 28, flags 4 and
    // false give 24 (inverted), and flags 4 and true stay 4.
    const bool allSet = (m_ce->Flags & MenuBits) == MenuBits;
    if (IsVisible == allSet)
        m_ce->Flags ^= MenuBits;
}

QString Cl_Edition::NomBase() const
{
    // The list types take the table name of their shared model, or an empty text when no model is
    // installed.
    switch (ctype()) {
    case ct_lsbotanistes:
        return editing::collectorNames() ? editing::collectorNames()->TableName() : QString();
    case ct_lslocalites:
        return editing::localityNames() ? editing::localityNames()->TableName() : QString();
    case ct_lstaxons:
        return editing::taxonNames() ? editing::taxonNames()->TableName() : QString();
    default:
        return NomModule();
    }
}

qint32 Cl_Edition::IDItem()
{
    // A list-item field looks up its number from the value on each call. Other fields answer the
    // stored number.
    return ctype() == ct_lsitems ? listItemNumber() : m_ce->IDItem;
}

void Cl_Edition::setChpEdition(const std::shared_ptr<ChampEdition>& NewChamp)
{
    // Because a null pointer is ignored, m_ce never becomes null.
    if (NewChamp)
        m_ce = NewChamp;
}

QString Cl_Edition::SelectedItems() const
{
    const EditorControl* control = editorControl();
    return control ? control->SelectedItems() : QString();
}

void Cl_Edition::Refresh()
{
    // Binding again through setClParent makes the control reload caption, value and state.
    if (EditorControl* control = editorControl())
        control->setClParent(this);
}

bool Cl_Edition::IsNombre() const
{
    return traitsOf(ctype()).isNombre;
}

bool Cl_Edition::IsUserText() const
{
    return traitsOf(ctype()).isUserText;
}

bool Cl_Edition::IsUserListe() const
{
    return traitsOf(ctype()).isUserListe;
}

qint32 Cl_Edition::HeightMin() const
{
    // A rich-text field needs 10 row units and the list types need 15.
    return editing::StdRowHeight() * traitsOf(ctype()).rows;
}

QString Cl_Edition::IconName() const
{
    const char* icon = traitsOf(ctype()).icon;
    // Link fields and unknown types fall back to the module name as the picture key.
    return icon ? QString::fromUtf8(icon) : NomModule();
}

Variant Cl_Edition::value()
{
    // The blank value is replaced in the record itself, so other holders of the record also read
    // Null.
    if (m_ce->value().isBlank())
        m_ce->setValue(Variant::null());
    return m_ce->value();
}

void Cl_Edition::setValue(const Variant& vvalue)
{
    // A Missing argument is stored as Null.
    const Variant entry = vvalue.isMissing() ? Variant::null() : vvalue;
    // A locked field stores nothing but still refreshes its control below.
    if (!Locked()) {
        const Variant current = m_ce->value();
        // The refusal is cleared at once and the old one is kept, both to restore it on cancel and
        // to decide whether to redraw.
        const Refused oldRefusal = std::exchange(m_refusal, Refused());
        // The same value (Null for Null, else the same text, case included) changes nothing;
        // it only takes back a refused entry, which the windows then draw again.
        if (entry.isNull() ? current.isNull() : editing::ValueText(entry) == editing::ValueText(current)) {
            if (!oldRefusal.reason.isEmpty())
                emit Refreshed();
            return;
        }
        // Kept so that a cancelled change also restores the Changed flag.
        const bool oldChanged = m_ce->Changed;
        m_ce->setValue(entry);
        // Cleared before conversion so that an error text for the old value does not outlive it.
        m_ce->Txterror.clear();
        const QString refusal = ConvertValue();
        m_ce->Changed = true;
        // An empty reason also drops the typed text, so a value that converts leaves no refused
        // entry.
        Refuse(refusal, editing::ValueText(entry));
        bool cancel = false;
        // Listeners write into cancel by reference, which needs a direct connection.
        emit Change(cancel);
        if (cancel) {
            m_ce->setValue(current);
            m_ce->Changed = oldChanged;
            m_refusal = oldRefusal;
            // A cancelled change returns before refreshing the control.
            return;
        }
    }
    if (EditorControl* control = editorControl())
        control->Refresh();
}

void Cl_Edition::BindControl(QObject* control)
{
    // Drops every connection from the old control, so its events no longer reach this field.
    if (m_ctrl)
        disconnect(m_ctrl.data(), nullptr, this, nullptr);
    m_ctrl = control;
    if (!control)
        return;
    // The control's events by name, in any letter case; Qt checks their arguments.
    // A control's Refresh is its own method: its event may be named Refreshed.
    static const std::array<std::pair<const char*, const char*>, 5> kEvents = {{
        {"CLICK", "ctrlClick()"},
        {"REFRESH", "ctrlRefresh()"},
        {"REFRESHED", "ctrlRefresh()"},
        {"EDIT", "ctrlEdit(qint16&,bool&)"},
        {"CHANGE", "ctrlChange(bool)"},
    }};
    const QMetaObject* own = metaObject();
    const QMetaObject* other = control->metaObject();
    for (int i = 0; i < other->methodCount(); ++i) {
        const QMetaMethod signal = other->method(i);
        if (signal.methodType() != QMetaMethod::Signal)
            continue;
        // Names are compared upper-cased, so "click" and "Click" both match CLICK.
        const QByteArray name = signal.name().toUpper();
        for (const auto& [event, slot] : kEvents) {
            if (name == event) {
                const QMetaMethod receiver = own->method(own->indexOfSlot(slot));
                // A signal whose arguments do not fit the slot is skipped without notice. Direct
                // connection lets Edit's reference arguments be written back before the control
                // reads them.
                if (QMetaObject::checkConnectArgs(signal, receiver))
                    connect(control, signal, this, receiver, Qt::DirectConnection);
            }
        }
    }
}

QString Cl_Edition::ControlClass(qint32 ctype)
{
    // Check lists and item lists share one control class, and every other code, unknown ones
    // included, gets the text control.
    switch (ctype) {
    case ct_lscheck:
    case ct_lsitems:
        return QStringLiteral("Phyllar.Listes");
    case ct_lsbotanistes:
        return QStringLiteral("Phyllar.Botaniste");
    case ct_lslocalites:
        return QStringLiteral("Phyllar.Localités");
    case ct_lstaxons:
        return QStringLiteral("Phyllar.Taxons");
    case ct_lsliens:
        return QStringLiteral("Phyllar.Liens");
    default:
        return QStringLiteral("Phyllar.UserText");
    }
}

void Cl_Edition::CreateCtrl(QWidget* form, QString& name)
{
    // Unbinding first means a missing factory or form leaves the field with no control.
    BindControl(nullptr);
    editing::ControlFactory* factory = editing::controlFactory();
    if (factory && form) {
        if (name.trimmed().isEmpty()) {
            // A 16-bit counter, as the names were always made; past it the last is reused.
            for (qint32 n = 0; n <= 32767; ++n) {
                name = QStringLiteral("Ctrl") + QString::number(n);
                if (!factory->FindControl(form, name))
                    break;
            }
        }
        // An existing child of that name is bound whatever its class, and only a missing one is
        // made.
        QObject* control = factory->FindControl(form, name);
        if (!control)
            control = factory->NewControl(ControlClass(ctype()), form, name);
        BindControl(control);
        // The controls keep no Enabled or border of the field's choosing: a locked field
        // refuses new values itself, and each control draws its own border.
        if (EditorControl* editor = editorControl())
            editor->setClParent(this);
    }
    // Raised even when no factory or form let a control be made.
    emit CtrlCreated();
}

bool Cl_Edition::IsOwnControl() const
{
    const EditorControl* control = editorControl();
    // A control that has since been bound to another field makes this one ignore its events.
    return control && control->ClParent() == this;
}

void Cl_Edition::ctrlClick()
{
    if (IsOwnControl())
        emit Click();
}

void Cl_Edition::ctrlRefresh()
{
    if (IsOwnControl())
        emit Refreshed();
}

void Cl_Edition::ctrlEdit(qint16& ModeEdit, bool& Cancel)
{
    if (!IsOwnControl())
        return;
    // Works on a copy so that Cancel is written only at the end; an early return leaves the
    // caller's value untouched.
    bool cancel = Cancel;
    // ModeEdit 1 adds and -1 deletes; any other value edits.
    if (ModeEdit == 1) {
        emit Add(cancel);
        if (!cancel) {
            editing::RecordServices* records = editing::recordServices();
            const qint64 hwnd = records ? records->ActiveWindowHandle() : 0;
            // The module receives the active window handle (0 without record services) and this
            // field.
            const QVariantList arguments{hwnd, QVariant::fromValue(static_cast<QObject*>(this))};
            if (!notifyModule(QStringLiteral("ADD_ITEM"), Variant(QVariant(arguments)), cancel))
                return;
        }
    } else if (ModeEdit == -1) {
        emit Delete(cancel);
        if (!cancel && !notifyModule(QStringLiteral("DELETE_ITEM"), Variant(QVariant::fromValue(m_ce)), cancel))
            return;
    } else {
        emit Edit(cancel);
        if (!cancel && !notifyModule(QStringLiteral("EDIT_ITEM"), Variant(QVariant::fromValue(m_ce)), cancel))
            return;
    }
    Cancel = cancel;
}

void Cl_Edition::ctrlChange(bool cancel)
{
    // cancel is a copy here, so a listener's cancellation does not go back to the control.
    if (IsOwnControl())
        emit Change(cancel);
}

bool Cl_Edition::notifyModule(const QString& event, Variant arguments, bool& cancel)
{
    editing::RecordServices* records = editing::recordServices();
    // False when no record services are installed.
    return records && records->RaiseModuleEvent(NomModule(), event, arguments, cancel);
}

EditorControl* Cl_Edition::editorControl() const
{
    // The cast reaches the interface through Q_INTERFACES and gives null when the control is gone
    // or lacks it.
    return qobject_cast<EditorControl*>(m_ctrl.data());
}

void Cl_Edition::GetTabEdition(std::shared_ptr<Cl_Editions>& tab)
{
    if (!tab)
        tab = std::make_shared<Cl_Editions>();
    tab->IDIndividu = IDIndividu();
    // Takes the stored number, not IDItem(), which a list-item field would compute.
    tab->IDItem = m_ce->IDItem;
    tab->NomModule = NomModule();
    QString name;
    // The shared model of collectors, localities or taxa fills the tab.
    const auto fillFrom = [&](auto* model) {
        if (model) {
            model->FillTabEdit(*tab);
            name = model->TableName();
        }
    };
    switch (ctype()) {
    case ct_lsbotanistes:
        fillFrom(editing::collectorNames());
        break;
    case ct_lslocalites:
        fillFrom(editing::localityNames());
        break;
    case ct_lstaxons:
        fillFrom(editing::taxonNames());
        break;
    case ct_lsliens:
        // A link field without a module returns the tab with only its header fields set.
        if (NomModule().isEmpty())
            return;
        linkedRecordTab(tab);
        return;
    default:
        break;
    }
    // Entries without a module or individual take the table name and this field's individual.
    if (!name.isEmpty()) {
        for (const Cl_Editions::Field& f : tab->items()) {
            if (f->NomModule().isEmpty())
                f->setNomModule(name);
            if (f->IDIndividu() == 0)
                f->setIDIndividu(IDIndividu());
        }
    }
    // A tab without entries becomes null for the caller.
    if (tab->Count() < 1)
        tab.reset();
}

void Cl_Edition::linkedRecordTab(std::shared_ptr<Cl_Editions>& tab)
{
    editing::RecordServices* records = editing::recordServices();
    // Mode and caption are read before tab is replaced by the module's own tab.
    const qint16 mode = tab->ModeEdit;
    const QString caption = tab->Caption;
    tab = records ? records->RefreshTabEditions(NomModule(), mode) : nullptr;
    if (!tab || tab->Count() == 0) {
        tab.reset();
        return;
    }
    tab->ModeEdit = mode;
    // A caption the caller gave is kept.
    if (!caption.isEmpty())
        tab->Caption = caption;
    tab->IDIndividu = IDIndividu();
    tab->NomModule = NomModule();
    tab->IDItem = m_ce->IDItem;
    for (const Cl_Editions::Field& f : tab->items()) {
        if (f->NomModule().isEmpty())
            f->setNomModule(NomModule());
        if (f->IDIndividu() == 0)
            f->setIDIndividu(IDIndividu());
    }
    // records is not null here, since a tab came from it.
    const QString objectName = records->ModuleObjectName(NomModule());
    // An add tab gets a caption but no record values or locking.
    if (mode == 1) {
        if (tab->Caption.isEmpty())
            tab->Caption = QStringLiteral("< ") + objectName + QStringLiteral(" - Ajout >");
        return;
    }
    // Modes above 1 keep the tab without caption, values or locking.
    if (mode > 1)
        return;
    // For item 42 the caption is "< name - N° 42 >", where name is the module's object name.
    if (tab->Caption.isEmpty())
        tab->Caption =
            QStringLiteral("< ") + objectName + QStringLiteral(" - N° ") + QString::number(m_ce->IDItem) + QStringLiteral(" >");
    // A record that cannot be found leaves the values of the module's tab.
    if (records->SeekRecord(NomModule(), m_ce->IDItem)) {
        for (const Cl_Editions::Field& f : tab->items()) {
            // Each entry takes its column's value from the found record, and entries not yet
            // locked take the column's lock.
            f->ChpEdition()->setValue(records->RecordFieldValue(NomModule(), f->champ()));
            if (!f->Locked())
                f->setLocked(records->IsChampLocked(NomModule() + QLatin1Char('.') + f->champ(), m_ce->IDItem));
        }
    }
    // Overwrites this field's lock either way, so an unlocked record also unlocks the field.
    setLocked(records->IsRecordLocked(NomModule(), m_ce->IDItem));
    if (Locked())
        setTextError(QStringLiteral("L'enregistrement est verrouillé"));
}
