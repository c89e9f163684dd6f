/*
 * Keeps the property grid's rows as a fixed table and writes values from the grid into the
 * registry in memory. SetStructureProperty finds the row by key. It finds the current module's
 * slot through ColAddin and, for field rows, the current field in the module's field list. It then
 * drops values the module imposes or that equal the present one. Module and caption renames go
 * through the rename hook and RenameReferences, and the other rows go through store. Each accepted
 * write calls MarkChanged, which records the current module in EditorState's ChangedModules and
 * drives the save command's hook.
 */
#include "structure/structure_properties.h"

#include "common/pass_over.h"
#include "common/text_helpers.h"
#include "contract/field_tab.h"
#include "contract/module_interface.h"
#include "editing/fields.h"
#include "registry/module_registry.h"
#include "registry/module_sync.h"
#include "registry/registry_accessors.h"
#include "structure/expression_references.h"
#include "structure/structure_log.h"
#include "structure/structure_state.h"

namespace structure {

const QList<PropertyRow>& PropertyRows()
{
    // Codes below 20 read and write the module's slot, and codes from 20 on read and write the
    // current field. Rows 21 and 27 have no key, so PropertyRowOfKey never returns them and
    // SetStructureProperty cannot write them. Only rows 23 to 25 keep their value as a flag bit.
    static const QList<PropertyRow> rows = {
        {10, QStringLiteral("NomModule"), QStringLiteral("Nom du module"), false, false, 0},
        {11, QStringLiteral("NomObjet"), QStringLiteral("Appellation élémentaire"), false, false, 0},
        {12, QStringLiteral("ChampsLabel"), QStringLiteral("Appellation abrégée"), false, false, 0},
        {13, QStringLiteral("IndividuUnique"), QStringLiteral("Un enregistrement par Individu"), true, true, 0},
        {14, QStringLiteral("IndividuMixteUnique"), QStringLiteral("Une combinaison par Individu"), true, true, 0},
        {20, QStringLiteral("Caption"), QStringLiteral("Nom du champ"), false, false, 0},
        {21, QString(), QStringLiteral("Type du champ"), false, false, 0},
        {22, QStringLiteral("AllowNull"), QStringLiteral("Valeur nulle interdite"), true, true, 0},
        {23, QStringLiteral("ChampUnique"), QStringLiteral("Valeur unique"), true, true, cf_ChampUnique},
        {24, QStringLiteral("ChampMixteUnique"), QStringLiteral("Combinaison unique"), true, true, cf_ChampMixteUnique},
        {25, QStringLiteral("Interface"), QStringLiteral("Lien interface"), true, false, cf_Interface},
        {26, QStringLiteral("Txthelp"), QStringLiteral("Description"), false, false, 0},
        {27, QString(), QStringLiteral("Liste des descripteurs"), false, false, 0},
        {28, QStringLiteral("ValidationRule"), QStringLiteral("Règle de validation"), false, true, 0},
        {29, QStringLiteral("ValidationTexte"), QStringLiteral("Message si validation échoue"), false, false, 0},
    };
    return rows;
}

const PropertyRow* PropertyRowOfCode(qint32 code)
{
    for (const PropertyRow& row : PropertyRows())
        if (row.code == code)
            return &row;
    return nullptr;
}

const PropertyRow* PropertyRowOfKey(const QString& key)
{
    // Without this test an empty key would match rows 21 and 27, whose keys are empty.
    if (key.isEmpty())
        return nullptr;
    for (const PropertyRow& row : PropertyRows())
        if (row.key == key)
            return &row;
    return nullptr;
}

namespace {

// Rows from this code on act on the current field, so SetStructureProperty returns before them
// when the field or its edition data is missing.
constexpr qint32 kFirstFieldCode = 20;

// The present value of a row; Empty for the rows that hold none here.
Variant presentValue(const PropertyRow& row, const AddinInfo& slot, const Cl_Edition* field)
{
    // Every row with a mask is a field row (23 to 25), so when SetStructureProperty calls this,
    // field is not null here.
    if (row.mask != 0)
        return Variant(FlagSet(row.mask, field->MenuFlags()));
    switch (row.code) {
    case 10:
        return Variant(slot.NomModule);
    case 11:
        return Variant(slot.NomObjet);
    case 12:
        return Variant(slot.ChampsLabel);
    case 13:
        return Variant(slot.IndividuUnique);
    case 14:
        return Variant(slot.IndividuMixteUnique);
    case 20:
        return Variant(field->Caption());
    case 22:
        return Variant(field->AllowNull());
    case 26:
        return Variant(field->TextHelp());
    case 28:
        return Variant(field->ChpEdition()->ValidationRule);
    case 29:
        return Variant(field->ChpEdition()->ValidationTexte);
    default:
        return Variant();
    }
}

bool sameValue(const PropertyRow& row, const Variant& present, const Variant& value)
{
    // Yes/No rows compare as booleans, so two variants that both convert to true count as equal
    // whatever form they hold.
    if (row.boolean)
        return present.toBool() == value.toBool();
    return present.toString() == value.toString();
}

// Stores the value of the rows kept in the slot or the field as they are.
void store(const PropertyRow& row, AddinInfo& slot, Cl_Edition* field, const Variant& value)
{
    if (row.mask != 0) {
        // XOR flips the bit rather than setting it. This gives the requested value only because
        // SetStructureProperty calls store after sameValue has found the value different from the
        // present bit.
        field->setMenuFlags(field->MenuFlags() ^ row.mask);
        return;
    }
    switch (row.code) {
    case 11:
        slot.NomObjet = value.toString();
        break;
    case 12:
        slot.ChampsLabel = value.toString();
        break;
    case 13:
        slot.IndividuUnique = value.toBool();
        break;
    case 14:
        slot.IndividuMixteUnique = value.toBool();
        break;
    case 22:
        field->setAllowNull(value.toBool());
        break;
    case 26:
        field->setTextHelp(value.toString());
        break;
    case 28:
        field->ChpEdition()->ValidationRule = value.toString();
        break;
    case 29:
        field->ChpEdition()->ValidationTexte = value.toString();
        break;
    // Codes 10 and 20 never get here, since SetStructureProperty handles those renames itself.
    default:
        break;
    }
}

} // namespace

StructureProperties::StructureProperties(EditorState& state, Hooks hooks)
    : m_state(state), m_hooks(std::move(hooks))
{
}

AddinInfo* StructureProperties::currentSlot() const
{
    const qint16 slot = ColAddin.Item(m_state.CurrentModule);
    // A module missing from ColAddin gives a negative slot, so both bounds are checked before
    // TabAddins is indexed.
    if (slot < 0 || std::size_t(slot) >= TabAddins.size())
        return nullptr;
    return &TabAddins[std::size_t(slot)];
}

std::shared_ptr<Cl_Edition> StructureProperties::currentField() const
{
    if (m_state.CurrentField.isEmpty())
        return nullptr;
    // By key, column or caption: a column called "1" is no position.
    const std::shared_ptr<Cl_Editions> fields = ModuleTabEdition(m_state.CurrentModule);
    return fields ? fields->Item(fields->Index(m_state.CurrentField)) : nullptr;
}

void StructureProperties::SetStructureProperty(const QString& key, const Variant& value)
{
    const PropertyRow* row = PropertyRowOfKey(key);
    AddinInfo* slot = currentSlot();
    if (!row || !slot)
        return;
    std::shared_ptr<Cl_Edition> field;
    if (row->code >= kFirstFieldCode) {
        field = currentField();
        if (!field || !field->ChpEdition())
            return;
    }
    // For module rows 13 and 14, GetStructureProperty asks the module object and ignores the field
    // name passed here.
    if (row->imposable && GetStructureProperty(m_state.CurrentField, row->code))
        return;
    if (sameValue(*row, presentValue(*row, *slot, field.get()), value))
        return;

    // The hook takes the editor's current module by reference and sets it to the new name on
    // success. Without a hook the name stays the same, so the write ends below with nothing
    // recorded.
    if (row->code == 10) {
        const QString former = m_state.CurrentModule;
        QString newName = value.toString();
        if (m_hooks.renameModule)
            m_hooks.renameModule(m_state.CurrentModule, newName);
        // A refused name has changed nothing: no change to record, nothing to redraw.
        if (m_state.CurrentModule == former)
            return;
    } else if (row->code == 20) {
        const QString former = field->Caption();
        const QString caption = value.toString();
        // The display expression's references are rewritten from the old caption to the new one
        // before the field takes it.
        RenameReferences(m_state.CurrentModule, former, caption);
        field->setCaption(caption);
    } else {
        store(*row, *slot, field.get(), value);
    }
    MarkChanged(true);
    if (m_hooks.refresh)
        m_hooks.refresh();
}

bool StructureProperties::GetStructureProperty(const QString& field, qint32 code) const
{
    const AddinInfo* slot = currentSlot();
    const PropertyRow* row = PropertyRowOfCode(code);
    // Rows that are not imposable, such as 25, 26 and 29, end false here. Only 13, 14, 22, 23, 24
    // and 28 can ever answer true.
    if (!slot || !row || !row->imposable)
        return false;
    if (code == 13 || code == 14) {
        // The module object decides, whatever the editor has made of the slot's copy; an
        // object that fails to answer imposes nothing.
        if (!slot->Addin)
            return false;
        cxAddin& addin = *slot->Addin;
        return passOverAnyValue(lcStructure, "module object's rule per individual", [&] {
                   return code == 13 ? addin.IndividuUnique() : addin.IndividuMixteUnique();
               }).value_or(false);
    }
    // Without the module's own definition in AddinTabEdit, nothing is imposed on any field.
    if (!slot->AddinTabEdit || field.isEmpty())
        return false;
    // The field is looked up in the module's own definition, not in the editor's field list, so a
    // field the user added is never imposed on.
    const Tabedition::Field own = fieldNamed(*slot->AddinTabEdit, field);
    if (!own)
        return false;
    switch (code) {
    case 22:
        return FlagSet(cf_NotNull, own->Flags);
    case 23:
    case 24:
        return FlagSet(row->mask, own->Flags);
    case 28:
        return !own->ValidationRule.isEmpty();
    default:
        return false;
    }
}

void StructureProperties::MarkChanged(bool changed)
{
    if (changed) {
        // A true for an inactive module returns before the save hook, so the save command keeps
        // its present state.
        if (m_state.ModuleInactive)
            return;
        // The list exists only from the first change on. For example, two edits in module X append
        // X once, and X written in another letter case is not added again.
        if (!m_state.ChangedModules)
            m_state.ChangedModules.emplace();
        // Module names are the registry's keys, letter case aside.
        if (!m_state.ChangedModules->contains(m_state.CurrentModule, Qt::CaseInsensitive))
            m_state.ChangedModules->append(m_state.CurrentModule);
    } else {
        // Dropping the list makes HasChanges false, because a missing list and an empty list both
        // count as no change.
        m_state.ChangedModules.reset();
    }
    if (m_hooks.enableSave)
        m_hooks.enableSave(HasChanges());
}

bool StructureProperties::HasChanges() const
{
    return m_state.ChangedModules && !m_state.ChangedModules->isEmpty();
}

QString StructureProperties::TexteFromcType(qint32 code)
{
    const std::optional<TypeChamp> type = toTypeChamp(code);
    // A code that toTypeChamp does not map to a field type gives an empty text.
    if (!type)
        return QString();
    switch (*type) {
    case ct_label:
        return QStringLiteral("Label");
    case ct_longitude:
        return QStringLiteral("Longitude");
    case ct_latitude:
        return QStringLiteral("Latitude");
    case ct_texte:
        return QStringLiteral("Texte");
    case ct_boolean:
        return QStringLiteral("OuiNon");
    case ct_double:
        return QStringLiteral("Réel");
    case ct_long:
        return QStringLiteral("Entier");
    case ct_date:
        return QStringLiteral("Date");
    case ct_image:
        return QStringLiteral("Image");
    case ct_textRTF:
        return QStringLiteral("TexteMémo");
    case ct_lscheck:
        return QStringLiteral("ListeMultiple");
    case ct_lsitems:
        return QStringLiteral("ListeSimple");
    case ct_lsbotanistes:
        return QStringLiteral("Botaniste");
    case ct_lslocalites:
        return QStringLiteral("Localité");
    case ct_lstaxons:
        return QStringLiteral("Taxon");
    case ct_lsliens:
        return QStringLiteral("LienCourant");
    }
    // Reached only for a type value that none of the cases above names.
    return QString();
}

} // namespace structure
