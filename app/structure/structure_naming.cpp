#include "structure/structure_naming.h"

#include <algorithm>

#include "common/pass_over.h"
#include "common/text_helpers.h"
#include "contract/enumerations.h"
#include "editing/field.h"
#include "editing/fields.h"
#include "editing/value_text.h"
#include "platform/db/database.h"
#include "platform/db/jet_quote.h"
#include "platform/db/table_names.h"
#include "platform/desktop/message_service.h"
#include "registry/host_services.h"
#include "registry/module_names.h"
#include "registry/module_registry.h"
#include "registry/registry_accessors.h"
#include "registry/structure_purge.h"
#include "registry/structure_table.h"
#include "structure/expression_references.h"
#include "structure/structure_log.h"
#include "structure/structure_properties.h"
#include "structure/structure_state.h"

namespace structure {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kRootKey = QStringLiteral("Bases");

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Names that the main window's tree and the registry keep whether or not the open base
// has their table.
const QStringList& fixedNames()
{
    static const QStringList names = {
        kRootKey,
        registry::kIndividus,
        registry::kDeterminations,
        registry::kTaxons,
        registry::kLocalites,
        registry::kCollecteurs,
        registry::kBotanistes,
        registry::kStructureTable,
        QStringLiteral("Sélections"),
        QStringLiteral("Requête"),
        QStringLiteral("Modèle"),
    };
    return names;
}

bool bracketable(const QString& name)
{
    return passOver(lcStructure, "bracketing a module name", [&] { db::bracketJetName(name); });
}

// A table or a saved query of the open base bears the name.
bool baseHasName(const QString& name)
{
    const std::shared_ptr<db::Database> base = MainDB();
    if (!base)
        return false;
    return passOverValue(lcStructure, "listing the tables of the base", [&] {
               if (base->FindTableDef(name))
                   return true;
               return base->FindQueryDef(name).has_value();
           }).value_or(false);
}

// The column exists in the module's table under exactly that name.
bool columnHoldsData(const QString& table, const QString& column)
{
    const std::shared_ptr<db::Database> base = MainDB();
    if (!base)
        return false;
    return passOverValue(lcStructure, "looking for the column of a field", [&] {
               const db::TableDefPtr definition = base->FindTableDef(table);
               const db::Field* field = definition ? definition->FindField(column) : nullptr;
               return field && field->Name() == column;
           }).value_or(false);
}

// The values of the column as the save counts them; 0 when they cannot be counted.
qint64 valueCount(const QString& table, const QString& column)
{
    const std::shared_ptr<db::Database> base = MainDB();
    if (!base)
        return 0;
    return passOverValue(lcStructure, "counting the values of a field",
                         [&] { return registry::ColumnValueCount(*base, table, column); })
        .value_or(0);
}

bool tableHoldsData(const QString& table)
{
    const std::shared_ptr<db::Database> base = MainDB();
    if (!base)
        return false;
    return passOverValue(lcStructure, "looking for the table of a module", [&] {
               const db::TableDefPtr definition = base->FindTableDef(table);
               return definition && definition->Name() == table;
           }).value_or(false);
}

bool reservedColumn(const QString& name, const QString& module)
{
    const QString reserved[] = {
        QStringLiteral("ID ") + registry::kIndividus,
        QStringLiteral("ID ") + module,
        QStringLiteral("KeyParent"),
        QStringLiteral("DateCreate"),
        QStringLiteral("DateModify"),
        QStringLiteral("Locked"),
    };
    for (const QString& column : reserved)
        if (sameName(name, column))
            return true;
    return false;
}

// A name that no module may take whatever the editor's tree holds: empty, the program's
// reserved name, a name the layer cannot bracket, the name of a table or saved query of
// the open base other than the module's own (`own`, its present name; empty for a new
// module), the engine's and the layer's own tables, and the names the main tree and the
// registry keep. Letter case is ignored.
bool ReservedModuleName(const QString& name, const QString& own)
{
    if (name.trimmed().isEmpty() || sameName(name, QStringLiteral("OMBREL")) || !bracketable(name)
        || db::IsInternalTableName(name))
        return true;
    // A module keeps its own name in any letter case.
    if (!own.isEmpty() && sameName(name, own))
        return false;
    for (const QString& fixed : fixedNames())
        if (sameName(name, fixed))
            return true;
    return baseHasName(name);
}

const QString kLinkPrefix = QStringLiteral("ID ");

// The longest caption the structure table keeps for a field (its NomObjet).
int longestCaption()
{
    return registry::StructureTextSize(QStringLiteral("NomObjet"));
}

// The longest name the structure table keeps for a module: its rows carry it in Table
// and NomModule, and the link of "Individus" to it, when there is one, carries "ID "
// followed by it in Table.
int longestModuleName(bool linked)
{
    const int size = std::min(registry::StructureTextSize(QStringLiteral("Table")),
                              registry::StructureTextSize(QStringLiteral("NomModule")));
    return linked ? size - int(kLinkPrefix.size()) : size;
}

bool individualsLinkTo(const QString& module)
{
    const std::shared_ptr<Cl_Editions> fields = ModuleTabEdition(registry::kIndividus);
    return fields && fields->Index(kLinkPrefix + module) >= 0;
}

} // namespace

StructureNaming::StructureNaming(EditorState& state, StructureProperties& properties, Hooks hooks)
    : m_state(state), m_properties(properties), m_hooks(std::move(hooks))
{
}

bool StructureNaming::hasNode(const QString& key) const
{
    if (m_hooks.hasNode)
        return m_hooks.hasNode(key);
    return sameName(key, kRootKey) || ColAddin.Contains(key);
}

bool StructureNaming::ValidNewCaption(QString& name, const QString& module, const QString& formerKey, bool withMessage)
{
    if (name.isEmpty())
        return false;
    CleanFieldName(name);
    if (name.size() > longestCaption()) {
        if (withMessage)
            desktop::MsgBox(QStringLiteral("Erreur: le nom de champ %1 compte %2 caractères").arg(name).arg(name.size())
                                + QChar(u'\r')
                                + QStringLiteral("Un nom de champ ne peut dépasser %1 caractères").arg(longestCaption()),
                            desktop::vbOKOnly + desktop::vbCritical);
        return false;
    }
    bool accepted = !name.isEmpty() && !reservedColumn(name, module);
    if (accepted) {
        const std::shared_ptr<Cl_Editions> fields = ModuleTabEdition(module);
        const int position = fields ? fields->Index(name) : -1;
        if (position >= 0)
            // The field whose caption changes may keep its own name.
            accepted = !formerKey.isEmpty() && sameName(formerKey, fields->Item(position)->key());
        else
            accepted = !TableHasColumn(module, name);
    }
    if (!accepted && withMessage)
        desktop::MsgBox(QStringLiteral("Erreur: le nom de champ ") + name
                            + QStringLiteral(" est invalide ou déja défini dans le tableau ") + QChar(u'\r')
                            + QStringLiteral("Modifier le nom afin qu'il soit unique"),
                        desktop::vbOKOnly + desktop::vbCritical);
    return accepted;
}

QString StructureNaming::UniqueModuleName(QString& base)
{
    if (base.isEmpty())
        base = QStringLiteral("Module");
    // No number mends a name that the layer cannot bracket or keeps for itself.
    if (!bracketable(base) || db::IsInternalTableName(base))
        return QString();
    for (int number = 0;; ++number) {
        const QString candidate = number == 0 ? base : base + QChar(u' ') + QString::number(number);
        if (!hasNode(candidate) && !ColAddin.Contains(candidate) && !ReservedModuleName(candidate, QString()))
            return candidate;
    }
}

void StructureNaming::RenameModule(QString& former, QString& newName)
{
    if (!hasNode(former))
        return;
    newName = editing::ProperCase(newName);
    CleanFieldName(newName);
    bool refused = newName.isEmpty() || sameName(newName, QStringLiteral("OMBREL"));
    if (!refused && hasNode(newName))
        refused = !sameName(newName, former);
    if (!refused) {
        const qint16 taken = ColAddin.Item(newName);
        refused = (taken >= 0 && taken != ColAddin.Item(former)) || ReservedModuleName(newName, former);
    }
    if (refused) {
        desktop::MsgBox(QStringLiteral("Impossible de renommer ce module: le Nom est invalide ou déjà existant dans la base")
                            + kCrLf,
                        desktop::vbOKOnly + desktop::vbCritical);
        return;
    }
    const qint16 slot = ColAddin.Item(former);
    if (slot < 2 || std::size_t(slot) >= TabAddins.size())
        return;
    // A name the structure table cannot keep would stop the whole save later.
    const bool linked = individualsLinkTo(former);
    const int longest = longestModuleName(linked);
    if (newName.size() > longest) {
        QString prompt = QStringLiteral("Impossible de renommer ce module: le Nom compte %1 caractères, la structure "
                                        "n'en garde que %2")
                             .arg(newName.size())
                             .arg(longest);
        if (linked)
            prompt += QStringLiteral(", car le lien des Individus vers ce module s'enregistre sous « ID » suivi de son Nom");
        desktop::MsgBox(prompt + kCrLf, desktop::vbOKOnly + desktop::vbCritical);
        return;
    }
    if (m_hooks.renameNode && !m_hooks.renameNode(former, newName))
        return;
    if (registry::ModuleImages* images = registry::moduleImages())
        images->RenameImage(former, newName);
    UpdateLinkField(former, newName);
    RenameReferences(former, former, newName);

    AddinInfo& info = TabAddins[std::size_t(slot)];
    // The module's own fields and its key column follow its name, so that the save
    // writes them under it.
    if (info.TabEdit) {
        if (sameName(info.TabEdit->NomModule, former))
            info.TabEdit->NomModule = newName;
        for (const auto& field : info.TabEdit->items())
            if (field->ctype() != ct_lsliens && sameName(field->NomModule(), former))
                field->setNomModule(newName);
    }
    info.IDField = IDFieldName(newName);
    info.NomModule = newName;
    RebuildColAddin();
    former = newName;
    m_properties.MarkChanged(true);
}

void StructureNaming::UpdateLinkField(const QString& former, const QString& newName)
{
    const std::shared_ptr<Cl_Editions> fields = ModuleTabEdition(registry::kIndividus);
    const int position = fields ? fields->Index(QStringLiteral("ID ") + former) : -1;
    if (position < 0)
        return;
    const std::shared_ptr<Cl_Edition> link = fields->Item(position);
    if (newName.isEmpty()) {
        const QString key = link->key();
        fields->Remove(position);
        if (m_hooks.removeNode)
            m_hooks.removeNode(key);
        return;
    }
    link->setChamp(QStringLiteral("ID ") + newName);
    link->setNomModule(newName);
}

void StructureNaming::DeleteField()
{
    if (m_state.CurrentField.isEmpty())
        return;
    const QString module = m_state.CurrentModule;
    const std::shared_ptr<Cl_Editions> fields = ModuleTabEdition(module);
    const int position = fields ? fields->Index(m_state.CurrentField) : -1;
    if (position < 0)
        return;
    const std::shared_ptr<Cl_Edition> field = fields->Item(position);
    if (!FlagSet(cf_User, field->MenuFlags()))
        return;
    const QString caption = field->Caption();
    QString prompt = QStringLiteral("Vous allez supprimer le champ < ") + module + QChar(u'.') + caption
                     + QStringLiteral(" >") + kCrLf;
    int style = desktop::vbYesNo;
    const bool holdsData = columnHoldsData(module, m_state.CurrentField);
    // The save counts the column's values again: what another program writes there once
    // this question has counted them is asked about again.
    const qint64 values = holdsData ? valueCount(module, m_state.CurrentField) : 0;
    if (holdsData) {
        prompt += kCrLf + QStringLiteral("Ce champ est actuellement fonctionnel, il peut contenir des données...") + kCrLf
                  + QStringLiteral("La suppression de ce champ entraînera la perte irrémédiable des données associées");
        style += desktop::vbCritical;
    } else {
        prompt += kCrLf + QStringLiteral("Ce champ ne contient aucune donnée, sa suppression est sans risque...");
        style += desktop::vbExclamation;
    }
    prompt += kCrLf + kCrLf + QStringLiteral("Supprimer définitivement ce champ ?");
    if (desktop::MsgBox(prompt, style, desktop::defaultTitle() + QStringLiteral(": Suppression d'un champ"))
        != desktop::vbYes)
        return;
    registry::NoteDeletionCount(module, m_state.CurrentField, values);

    RenameReferences(module, caption, QString());
    const QString key = field->key();
    fields->Remove(position);
    if (m_hooks.removeNode)
        m_hooks.removeNode(key);
    if (m_hooks.showSelectedNode)
        m_hooks.showSelectedNode();
    m_properties.MarkChanged(true);
}

void StructureNaming::DeleteModule()
{
    const QString module = m_state.CurrentModule;
    if (sameName(module, registry::kIndividus) || sameName(module, registry::kDeterminations))
        return;
    if (!IsUserModule(module))
        return;
    QString prompt = QStringLiteral("Vous allez supprimer le module < ") + module + QStringLiteral(" >") + kCrLf;
    int style = desktop::vbYesNo;
    const bool holdsData = tableHoldsData(module);
    const qint32 records = holdsData ? ModuleRecordCount(module) : 0;
    if (holdsData) {
        prompt += kCrLf + QStringLiteral("Ce module est actuellement fonctionnel, il contient ")
                  + QString::number(records) + QStringLiteral(" enregistrement(s)...") + kCrLf
                  + QStringLiteral("La suppression de ce module entraînera la perte irrémédiable des données et des liens associés");
        style += desktop::vbCritical;
    } else {
        prompt += kCrLf + QStringLiteral("Ce module n'est actuellement pas fonctionnel et ne contient aucune donnée...");
        style += desktop::vbExclamation;
    }
    prompt += kCrLf + kCrLf + QStringLiteral("Etes-vous certain de vouloir supprimer ce module ?");
    if (desktop::MsgBox(prompt, style, desktop::defaultTitle() + QStringLiteral(": Suppression d'un module"))
        != desktop::vbYes)
        return;
    // The save counts the records again against the count this question showed.
    registry::NoteDeletionCount(module, QString(), records);

    const qint16 slot = ColAddin.Item(module);
    if (slot < 2 || std::size_t(slot) >= TabAddins.size())
        return;
    TabAddins.erase(TabAddins.begin() + slot);
    for (std::size_t i = std::size_t(slot); i < TabAddins.size(); ++i)
        TabAddins[i].Index = qint16(i);
    RebuildColAddin();
    UpdateLinkField(module, QString());
    if (m_hooks.removeNode)
        m_hooks.removeNode(module);
    if (m_hooks.showSelectedNode)
        m_hooks.showSelectedNode();
    m_properties.MarkChanged(true);
}

} // namespace structure
