// The saved-query and online-link pickers of the built-in module of individuals.

#include <functional>

#include "contract/enumerations.h"
#include "editing/field.h"
#include "editing/fields.h"
#include "editing/list_items.h"
#include "editing/value_text.h"
#include "models/model_services.h"
#include "platform/db/recordset.h"
#include "platform/desktop/message_service.h"
#include "registry/individuals_module.h"
#include "registry/module_names.h"
#include "registry/properties.h"
#include "registry/window_services.h"

namespace {

// Kind (Objet) of the online-link properties: every lookup, list and save below uses it.
const QString kLiens = QStringLiteral("Liens");
using registry::kIndividus;
// The link picker and the link editor both show this title.
const QString kLinkPageTitle = QStringLiteral("Lien vers une Base online");

// A list field of properties, whose add, edit and delete commands its listeners answer.
void makePropertyList(Cl_Edition& field, const QString& objets, const QString& module)
{
    // Drops any items the field holds, so that its list comes from the SQL set next.
    field.setListeItems(Variant());
    // The short columns give the name, the stamp and the identifier as "_ID".
    field.ChpEdition()->SQLlsItems = SQLProperties(objets, module, true);
    field.setMenuFlags(cf_NoDescripteur);
}

// Deletes the chosen row after asking; the list reloads when it is gone.
void deleteChosen(Cl_Edition& field, bool& cancel)
{
    // Zero or less means no row is chosen, and nothing is asked or deleted.
    const qint32 row = editing::ChosenItemID(field);
    if (row <= 0)
        return;
    // A negative identifier selects the deletion mode of PropertyByID, and confirm = true makes it
    // ask first.
    qint32 id = -row;
    QString objet;
    QString module;
    QString nom;
    QString value;
    const bool deleted = PropertyByID(id, objet, module, nom, value, true);
    // A refused or failed deletion sets cancel. On success the list is emptied so that it reloads
    // without the row.
    cancel = !deleted;
    if (deleted)
        field.setListeItems(Variant());
}

// Connects the field's list commands to three handlers of the module.
template <typename Handler>
void listen(Cl_Edition& field, Handler add, Handler edit, Handler remove)
{
    // With direct connections each handler runs inside the emit, so the cancel it sets is already
    // known to the field once the signal returns.
    QObject::connect(&field, &Cl_Edition::Add, &field, add, Qt::DirectConnection);
    QObject::connect(&field, &Cl_Edition::Edit, &field, edit, Qt::DirectConnection);
    QObject::connect(&field, &Cl_Edition::Delete, &field, remove, Qt::DirectConnection);
}

} // namespace

void Cl_Individu::WizardQueries()
{
    // Removes the handlers that an earlier call connected to the field still recorded here, so
    // that no command reaches it twice.
    if (m_clDomaine)
        QObject::disconnect(m_clDomaine, nullptr, m_clDomaine, nullptr);
    auto page = std::make_shared<Cl_Editions>();
    // The page is held here while the wizard runs, because its handlers reach the field through
    // m_clDomaine.
    m_queryPage = page;
    // Only ClDomaine_Add sets this, after closing the wizard.
    m_newQuery = false;
    page->Add(QString(), ct_lsitems, Variant::missing(), QStringLiteral("Sélectionnez la requête à charger"));
    const Cl_Editions::Field field = page->Item(0);
    if (!field)
        return;
    makePropertyList(*field, QStringLiteral("Requête"), QString());
    page->Caption = QStringLiteral("Charger la Requête");
    page->NomModule = kIndividus;
    m_clDomaine = field.get();
    using Handler = std::function<void(bool&)>;
    listen<Handler>(*field, [this](bool& cancel) { ClDomaine_Add(cancel); },
                    [this](bool& cancel) { ClDomaine_Edit(cancel); },
                    [this](bool& cancel) { ClDomaine_Delete(cancel); });

    const int exit = models::CreateWizard(*page, 0, nullptr);
    // -1 means nothing to load. An Add gives 0 with the module of individuals, so that an empty
    // query of that module opens. A finished wizard gives the chosen row's identifier with no
    // module. A cancelled wizard, or a finish with no row chosen, returns here.
    qint32 id = -1;
    QString module;
    if (m_newQuery) {
        id = 0;
        module = kIndividus;
    } else if (exit == models::kWizardFinished) {
        const qint32 row = editing::ChosenItemID(*field);
        if (row > 0)
            id = row;
    }
    if (id < 0)
        return;
    // When no query window can be made, nothing opens.
    if (windows::QueryWindow* query = windows::NewQueryWindow(nullptr)) {
        query->LoadRequete(id, module);
        query->setModeRun(true);
    }
    m_queryPage.reset();
}

void Cl_Individu::ClDomaine_Add(bool& cancel)
{
    // The flag must be set before the wizard closes, so that WizardQueries sees it once
    // CreateWizard returns. Setting cancel keeps the field from going on with the command.
    m_newQuery = true;
    models::CloseWizard();
    cancel = true;
}

void Cl_Individu::ClDomaine_Delete(bool& cancel)
{
    if (m_clDomaine)
        deleteChosen(*m_clDomaine, cancel);
}

void Cl_Individu::ClDomaine_Edit(bool& cancel)
{
    Cl_Edition* field = m_clDomaine;
    if (!field)
        return;
    const QString current = field->TextValue();
    const QString answer =
        desktop::InputBox(QStringLiteral("Renommer le domaine : "), QStringLiteral("Renommer"), current).trimmed();
    qint32 id = editing::ChosenItemID(*field);
    // A blank or unchanged answer, or no chosen row, changes nothing.
    if (answer.isEmpty() || answer == current || id <= 0)
        return;
    QString objet;
    QString module;
    QString nom = answer;
    QString value;
    // A positive ID with only nom given renames the row and leaves its kind, module and value as
    // they were.
    const bool renamed = PropertyByID(id, objet, module, nom, value, true);
    cancel = !renamed;
    if (renamed) {
        field->setListeItems(Variant());
        // The field's value is the row's name, so the new name is chosen again after the list
        // reloads.
        field->setValue(Variant(answer));
    }
}

QString Cl_Individu::WizardLinks(const QString& module, const QString& keywords)
{
    Cl_Editions page;
    page.Add(QStringLiteral("Lien htpp"), ct_lsitems, Variant::missing(), QStringLiteral("Lien vers une base Online"));
    const Cl_Editions::Field field = page.Item(0);
    if (!field)
        return QString();
    // Only the links of the given module are listed.
    makePropertyList(*field, kLiens, module);
    m_clLinks = field.get();
    using Handler = std::function<void(bool&)>;
    listen<Handler>(*field, [this](bool& cancel) { clLinks_Add(cancel); },
                    [this](bool& cancel) { clLinks_Edit(cancel); },
                    [this](bool& cancel) { clLinks_Delete(cancel); });
    // EditLink later reads the module to look up the chosen link and shows the keywords in its
    // prompt.
    field->setNomModule(module);
    field->setTextMask(keywords);
    page.Caption = kLinkPageTitle;

    QString result;
    if (models::CreateWizard(page, 0, nullptr) == models::kWizardFinished && !field->value().isNull())
        result = GetProperty(module, editing::ValueText(field->value()), kLiens);
    // The page is local and its field dies on return, so the handlers must stop reaching it.
    m_clLinks = nullptr;
    return result;
}

void Cl_Individu::clLinks_Add(bool& cancel)
{
    Q_UNUSED(cancel);
    if (Cl_Edition* field = m_clLinks) {
        // With the value cleared, EditLink opens blank entries with id 0, and its save adds a new
        // row.
        field->setValue(Variant::null());
        EditLink(*field);
    }
}

void Cl_Individu::clLinks_Edit(bool& cancel)
{
    Q_UNUSED(cancel);
    if (Cl_Edition* field = m_clLinks)
        EditLink(*field);
}

void Cl_Individu::clLinks_Delete(bool& cancel)
{
    Cl_Edition* field = m_clLinks;
    if (field && !field->value().isNull())
        deleteChosen(*field, cancel);
}

void Cl_Individu::EditLink(Cl_Edition& field)
{
    const Variant chosen = field.value();
    const QString name = chosen.isNull() ? QString() : editing::ValueText(chosen);
    QString nom;
    QString value;
    qint32 id = 0;
    if (!name.isEmpty()) {
        // A chosen name with no stored row opens no editor.
        if (GetProperty(field.NomModule(), name, kLiens).isEmpty())
            return;
        // The lookup leaves the properties recordset on the row it found.
        const std::shared_ptr<db::Recordset> row = PropertiesRecordset();
        if (!row)
            return;
        nom = row->Fields(QStringLiteral("Nom")).Value().toString();
        value = row->Fields(QStringLiteral("Value")).Value().toString();
        // A positive id makes the save below update this row instead of adding one.
        id = row->Fields(QStringLiteral("ID Prop")).Value().toInt();
    }
    Cl_Editions page;
    page.Add(QStringLiteral("Nom"), ct_texte, name.isEmpty() ? Variant::missing() : Variant(nom),
             QStringLiteral("Indiquez le nom contextuel"), QStringLiteral("LinkName"), false);
    page.Add(QStringLiteral("Lien Http"), ct_textRTF, name.isEmpty() ? Variant::missing() : Variant(value),
             QStringLiteral("Lien Htpp, Utiliser les mots-clefs suivants comme masque de recherche :\r\n   ")
                 + field.TextMask(),
             QStringLiteral("LinkValue"), false);
    const Cl_Editions::Field linkName = page.Item(QStringLiteral("LinkName"));
    const Cl_Editions::Field linkValue = page.Item(QStringLiteral("LinkValue"));
    if (!linkName || !linkValue)
        return;
    linkValue->setMenuFlags(linkValue->MenuFlags() | cf_Interface);
    page.IDItem = id;
    page.Caption = kLinkPageTitle;
    if (models::CreateWizard(page, 0, nullptr) != models::kWizardFinished)
        return;
    QString objet = kLiens;
    QString module = field.NomModule();
    QString enteredName = linkName->TextValue();
    QString enteredValue = linkValue->TextValue();
    // With id 0, PropertyByID adds a row and asks for a name when it is blank or already used.
    // With id > 0 it updates the name and value. The link list reloads only while the picker still
    // holds its field.
    if (PropertyByID(id, objet, module, enteredName, enteredValue, true) && m_clLinks)
        m_clLinks->setListeItems(Variant());
}
