#include "editing/field.h"

#include <array>

#include "common/messages.h"
#include "common/text_helpers.h"
#include "editing/editor_control.h"
#include "editing/field_services.h"
#include "editing/value_text.h"

EditorControl::~EditorControl() = default;

namespace {

// How the program treats each field type. A code without an entry (10, 16 or any
// other) is no known type.
struct TypeTraits
{
    qint32 ctype;
    bool isNombre;
    bool isUserText;
    bool isUserListe;
    int rows;         // least height in row units
    const char* icon; // nullptr: the icon of the field's module
};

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

constexpr TypeTraits kUnknownType = {-1, false, false, false, 1, nullptr};

const TypeTraits& traitsOf(qint32 ctype)
{
    for (const auto& traits : kTypes) {
        if (traits.ctype == ctype)
            return traits;
    }
    return kUnknownType;
}

} // namespace

Cl_Edition::Cl_Edition(QObject* parent)
    : QObject(parent), m_ce(std::make_shared<ChampEdition>()), m_idclasse(NextSequence())
{
}

Cl_Edition::~Cl_Edition()
{
    m_ce->SubMenu = nullptr;
}

QString Cl_Edition::key() const
{
    return QString::number(m_idclasse) + QStringLiteral("-key");
}

QString Cl_Edition::champ() const
{
    const QString column = m_ce->Champ();
    return column.isEmpty() ? Caption() : column;
}

void Cl_Edition::setChamp(const QString& txt)
{
    m_ce->setChamp(StripBrackets(txt));
}

QString Cl_Edition::TextError()
{
    const QString text = m_ce->Txterror.trimmed();
    if (!text.isEmpty() || valid())
        return text;
    if (m_refused)
        return QStringLiteral("Valeur non valide pour ce champ");
    return QStringLiteral("Valeur nulle non autorisée pour ce champ");
}

bool Cl_Edition::valid()
{
    if (m_refused)
        return false;
    return !value().isNull() || AllowNull();
}

void Cl_Edition::setMenuVisible(bool IsVisible)
{
    const bool allSet = (m_ce->Flags & MenuBits) == MenuBits;
    if (IsVisible == allSet)
        m_ce->Flags ^= MenuBits;
}

QString Cl_Edition::NomBase() const
{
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
    return ctype() == ct_lsitems ? listItemNumber() : m_ce->IDItem;
}

void Cl_Edition::setChpEdition(const std::shared_ptr<ChampEdition>& NewChamp)
{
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
    return editing::StdRowHeight() * traitsOf(ctype()).rows;
}

QString Cl_Edition::IconName() const
{
    const char* icon = traitsOf(ctype()).icon;
    return icon ? QString::fromUtf8(icon) : NomModule();
}

Variant Cl_Edition::value()
{
    if (m_ce->value().isBlank())
        m_ce->setValue(Variant::null());
    return m_ce->value();
}

void Cl_Edition::setValue(const Variant& vvalue)
{
    const Variant entry = vvalue.isMissing() ? Variant::null() : vvalue;
    if (!Locked()) {
        const Variant current = m_ce->value();
        const bool oldRefused = std::exchange(m_refused, false);
        // The same value (Null for Null, else the same text, case included) changes nothing.
        if (entry.isNull() ? current.isNull() : editing::ValueText(entry) == editing::ValueText(current))
            return;
        const bool oldChanged = m_ce->Changed;
        m_ce->setValue(entry);
        m_ce->Txterror.clear();
        const bool fits = ConvertValue();
        m_ce->Changed = true;
        m_refused = !fits;
        bool cancel = false;
        emit Change(cancel);
        if (cancel) {
            m_ce->setValue(current);
            m_ce->Changed = oldChanged;
            m_refused = oldRefused;
            return;
        }
    }
    if (EditorControl* control = editorControl())
        control->Refresh();
}

void Cl_Edition::BindControl(QObject* control)
{
    m_ctrl = control;
}

EditorControl* Cl_Edition::editorControl() const
{
    return qobject_cast<EditorControl*>(m_ctrl.data());
}
