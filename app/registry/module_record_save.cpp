/*
 * Routes a record tab to its module's saver and writes module records. SaveEdition builds a
 * registry::Module whose save sends the shared models' tabs to their own tables and other tabs to
 * SaveModuleRecord. SaveModuleRecord checks fields and locks, then WriteTabToRecord lets the
 * module object refuse at step 3 and begins and fills a row on the module's shared recordset.
 * SaveRecord then commits the row and the module object hears of it at step 4. A failed step puts
 * back the tab's identifiers, and PendingRowGuard keeps a failed write from leaving a row pending.
 * DescriptorLists reads the given columns in one pass to build the lists that ConvertDescripteurs
 * stores.
 */
#include "registry/module_record_save.h"

#include <algorithm>
#include <optional>

#include <QSet>

#include "common/list_helpers.h"
#include "common/pass_over.h"
#include "contract/field_tab.h"
#include "contract/module_interface.h"
#include "editing/fields.h"
#include "platform/db/database.h"
#include "platform/db/jet_quote.h"
#include "platform/db/recordset.h"
#include "registry/field_definitions.h"
#include "registry/host_services.h"
#include "registry/module.h"
#include "registry/module_names.h"
#include "registry/module_registry.h"
#include "registry/properties.h"
#include "registry/record_lookups.h"
#include "registry/record_save.h"
#include "registry/registry_accessors.h"
#include "registry/registry_log.h"
#include "registry/related_records.h"

namespace {

using registry::kIndividus;
const QString kIndividuColumn = QStringLiteral("ID Individus");

using registry::SaveResult;

// Logs the refusal and builds the failure the record editor shows: kSaveFailureNumber, the
// position as text ("-1" when no field is at fault) and the description.
SaveResult fail(qint16 source, const QString& description)
{
    qCInfo(lcRegistry).noquote() << "record not saved:" << description << "(source" << source << ")";
    return SaveResult{false, {kSaveFailureNumber, QString::number(source), description}};
}

// The first field that is not valid stops a save: its reason becomes its error text and the
// failure's description. With refusedOnly, only a refused entry stops it (the shared models
// keep the stored value of a field left empty).
std::optional<SaveResult> invalidField(const Cl_Editions& tab, bool refusedOnly)
{
    const QList<Cl_Editions::Field> fields = tab.items();
    for (qint16 position = 0; position < fields.size(); ++position) {
        const Cl_Editions::Field& field = fields.at(position);
        const QString refusal = field->Refusal();
        // A field is passed over when it refused nothing and either only refusals count or it is
        // valid, so with refusedOnly an invalid field with no refusal text does not stop the save.
        if (refusal.isEmpty() && (refusedOnly || field->valid()))
            continue;
        // An invalid field that refused nothing gets the null-value message as its reason.
        const QString text = refusal.isEmpty() ? QStringLiteral("Valeur Nulle non autorisée pour ce champ") : refusal;
        field->setTextError(text);
        // The source is the field's index in the tab: the third field failing gives source 2.
        return fail(position, text);
    }
    return std::nullopt;
}

// The contract tab of a field tab; an empty tab still names its record and individual.
std::shared_ptr<Tabedition> contractTab(const Cl_Editions& tab)
{
    std::shared_ptr<Tabedition> te = tab.Tabedition();
    // Without a contract tab the module object still gets the record, individual and caption; the
    // tab holds no fields, so WriteTabToRecord writes no column values from it.
    if (!te) {
        te = std::make_shared<Tabedition>();
        te->IDItem = tab.IDItem;
        te->IDIndividu = tab.IDIndividu;
        te->caption = tab.Caption;
    }
    return te;
}

qint32 longOf(const QVariant& value)
{
    // A Null reads as 0, which the callers treat as no identifier, since only IDItem above 0 names
    // a stored record.
    return value.isNull() ? 0 : value.toInt();
}

// A new record starts with the values that its module object offers in its own tab
// (a herbarium specimen's one part in a good state); a Yes/No field offered nothing starts
// at its column's default, No, as its column holds no Null; every other field stays Null.
void takeOfferedDefaults(const registry::Module& module, Cl_Editions& tab)
{
    const AddinInfo* slot = module.slot();
    // With no slot or no module object tab nothing is offered, and only the Yes/No rule applies.
    const QList<Tabedition::Field> offered =
        slot && slot->AddinTabEdit ? slot->AddinTabEdit->NewEnum() : QList<Tabedition::Field>();
    for (const Cl_Editions::Field& field : tab.items()) {
        const QString column = field->champ();
        const auto found = std::find_if(offered.begin(), offered.end(), [&](const Tabedition::Field& candidate) {
            return candidate && candidate->Champ() == column;
        });
        // An offered field counts only when its column name matches exactly and it holds a value.
        if (found != offered.end() && (*found)->value().hasValue())
            field->ChpEdition()->setValue((*found)->value());
        else if (field->ctype() == ct_boolean)
            field->ChpEdition()->setValue(Variant(QStringLiteral("False")));
    }
}

} // namespace

registry::SaveResult SaveEdition(Cl_Editions& tab)
{
    if (tab.NomModule.trimmed().isEmpty())
        return SaveResult{};
    const SaveResult result = registry::Module(tab.NomModule).save(tab);
    // Fields are marked unchanged only on success, so a failed save keeps the editor's changes
    // flagged.
    if (result.saved) {
        for (const Cl_Editions::Field& field : tab.items())
            field->ChpEdition()->Changed = false;
    }
    return result;
}

registry::SaveResult registry::Module::save(Cl_Editions& tab) const
{
    // A module without a shared saver goes through the registry's own writer.
    if (!m_shared || !m_shared->save)
        return SaveModuleRecord(*this, tab);
    // The shared models pass over a field that is not valid: an entry the field refused
    // must stop the save rather than vanish.
    if (std::optional<SaveResult> refused = invalidField(tab, true))
        return *refused;
    SharedTables* tables = sharedTables();
    // No shared tables means not saved; a refusal by the shared saver carries no failure text.
    return SaveResult{tables && (tables->*m_shared->save)(tab, false), {}};
}

TabWrite WriteTabToRecord(Cl_Editions& tab)
{
    return WriteTabToRecord(registry::Module(tab.NomModule), tab);
}

TabWrite WriteTabToRecord(const registry::Module& module, Cl_Editions& tab)
{
    const QString& name = module.name();
    const std::shared_ptr<Tabedition> te = contractTab(tab);
    if (const std::shared_ptr<cxAddin> addin = module.addin()) {
        qint16 position = -1;
        // CancelEdition at step 3 may refuse and name the field at fault in position; a call that
        // gives no answer counts as no refusal.
        const bool refused = passOverValue(lcRegistry, QStringLiteral("asking ") + name + QStringLiteral(" to write"),
                                           [&] { return addin->CancelEdition(te, position, 3); })
                                 .value_or(false);
        if (refused)
            return TabWrite{false, position};
    }
    const std::shared_ptr<db::Recordset> recordset = module.recordset();
    if (!recordset)
        return TabWrite{false, -1};
    // Until released, the guard keeps a failed write from leaving its Edit or AddNew pending on
    // the shared recordset.
    PendingRowGuard pending(*recordset);
    const bool begun = passOver(lcRegistry, QStringLiteral("beginning a row of ") + name, [&] {
        // The lock check has usually just sought the record; the module object may have
        // moved the shared recordset since.
        if (te->IDItem > 0 && (module.standsOn(te->IDItem) || module.seek(te->IDItem)))
            recordset->Edit();
        else
            recordset->AddNew();
    });
    if (!begun)
        return TabWrite{false, -1};
    // An empty contract tab writes no column and goes straight to the key and individual.
    const QList<Tabedition::Field> fields = te->NewEnum();
    for (qint16 position = 0; position < fields.size(); ++position) {
        const Tabedition::Field& field = fields.at(position);
        // A column that cannot be written stops the write at its position: the fifth field reports
        // 4.
        const bool written = passOver(lcRegistry, QStringLiteral("writing ") + name + u'.' + field->Champ(), [&] {
            recordset->Fields(field->Champ()).setValue(field->value().toQVariant());
        });
        if (!written)
            return TabWrite{false, position};
    }
    qint32 id = 0;
    qint32 individu = 0;
    const bool completed = passOver(lcRegistry, QStringLiteral("linking a row of ") + name, [&] {
        // For a new row this is the counter read while pending; SaveModuleRecord reads the key
        // again after the save.
        id = longOf(recordset->Fields(module.keyColumn()).Value());
        // An individual is its own individual; any other row is linked to the tab's individual and
        // reads it back, so a Null there gives 0.
        if (name == kIndividus) {
            individu = id;
        } else {
            recordset->Fields(kIndividuColumn).setValue(te->IDIndividu);
            individu = longOf(recordset->Fields(kIndividuColumn).Value());
        }
    });
    if (!completed)
        return TabWrite{false, qint16(fields.size())};
    // The row stays pending for SaveRecord, and the tab takes the identifiers only once every step
    // succeeded.
    pending.release();
    tab.IDItem = id;
    tab.IDIndividu = individu;
    return TabWrite{true, -1};
}

registry::SaveResult SaveModuleRecord(Cl_Editions& tab)
{
    return SaveModuleRecord(registry::Module(tab.NomModule), tab);
}

registry::SaveResult SaveModuleRecord(const registry::Module& module, Cl_Editions& tab)
{
    // Here an empty required field stops the save too, unlike with the shared models.
    if (std::optional<SaveResult> refused = invalidField(tab, false))
        return *refused;
    if (!module.exists())
        return fail(-1, QStringLiteral("Erreur Système: ce n'est pas un module sauvegardable"));
    // Lock checks apply only to a stored record; a new tab with IDItem 0 or less is never refused
    // here, while a lockable module refuses every stored record.
    if (tab.IDItem > 0) {
        if (module.lockable())
            return fail(-1, QStringLiteral("Erreur d'accès: le Module est actuellement verrouillé"));
        if (module.recordLocked(tab.IDItem))
            return fail(-1, QStringLiteral("Erreur d'accès: l'enregistrement est actuellement verrouillé"));
    }

    // WriteTabToRecord gives the tab new identifiers before the commit, so each later failure must
    // put back the caller's.
    const qint32 storedID = tab.IDItem;
    const qint32 storedIndividu = tab.IDIndividu;
    const auto failWrite = [&](qint16 source, const QString& description) {
        tab.IDItem = storedID;
        tab.IDIndividu = storedIndividu;
        return fail(source, description);
    };
    const TabWrite write = WriteTabToRecord(module, tab);
    if (!write.written)
        return failWrite(write.position, QStringLiteral("Erreur d'écriture: L'enregistrement n'est pas valide. Impossible "
                                                        "d'écrire les données dans la base "));
    const std::shared_ptr<db::Recordset> recordset = module.recordset();
    {
        // A second guard covers the commit, so a refused SaveRecord leaves no row pending.
        PendingRowGuard pending(*recordset);
        if (!SaveRecord(*recordset, false))
            return failWrite(-1, QStringLiteral("Erreur d'écriture: La sauvegarde a échoué ! Le serveur a bloqué la "
                                                "transaction"));
    }
    // The identifier of the row actually written: a new row's counter may differ from
    // the one read while it was pending when another program took that number.
    passOver(lcRegistry, QStringLiteral("reading the saved row of ") + module.name(), [&] {
        // A failure here is only logged, and IDItem keeps the value read while the row was
        // pending.
        recordset->setBookmark(recordset->LastModified());
        tab.IDItem = longOf(recordset->Fields(module.keyColumn()).Value());
    });
    // Step 4 tells the module object the saved identifiers; its answer does not change the result.
    if (const std::shared_ptr<cxAddin> addin = module.addin()) {
        qint16 position = -1;
        const std::shared_ptr<Tabedition> te = contractTab(tab);
        te->IDItem = tab.IDItem;
        te->IDIndividu = tab.IDIndividu;
        passOver(lcRegistry, QStringLiteral("telling ") + module.name() + QStringLiteral(" of the saved record"),
                 [&] { addin->CancelEdition(te, position, 4); });
    }
    return SaveResult{true, {}};
}

std::shared_ptr<Cl_Editions> RefreshTabEditions(const QString& module, qint16 mode)
{
    const registry::Module handle(module);
    if (!handle.exists())
        return nullptr;
    auto tab = std::make_shared<Cl_Editions>();
    // Mode 2 takes the contract tab of the registry's tabs; the other modes load the tab from the
    // structure table.
    if (mode == 2) {
        if (const std::shared_ptr<Cl_Editions> fields = handle.tabs())
            tab->setTabedition(fields->Tabedition());
    } else {
        tab->setTabedition(LoadTabEdition(module, true));
    }
    tab->ModeEdit = mode;
    tab->NomModule = module;
    // Every mode starts with fields unchanged and menus shown; mode 2 then hides the menus.
    for (const Cl_Editions::Field& field : tab->items()) {
        field->ChpEdition()->Changed = false;
        field->setMenuVisible(true);
    }
    switch (mode) {
    case 1:
        BlankFields(tab.get());
        // Defaults come after blanking, so the blanking does not wipe them.
        takeOfferedDefaults(handle, *tab);
        break;
    case 2:
        HideFieldMenus(tab.get());
        break;
    case 4:
        KeepReplaceableFields(tab.get());
        break;
    default:
        break;
    }
    return tab;
}

QStringList DescriptorLists(const QString& module, const QStringList& columns)
{
    QStringList lists;
    const std::shared_ptr<db::Database> base = MainDB();
    if (!base)
        return QStringList(columns.size(), QString());
    // One pass over the table for all the columns, reading only those: a module's rows are
    // many, its list columns few.
    struct Column
    {
        int position = -1; // in the statement, when the column can be read
        QStringList kept;
        QSet<QString> seen;
        QSet<QString> texts; // whole values already split: most rows repeat a few
    };
    // A column of all different values keeps no more than this many of them.
    constexpr qsizetype kTextsKept = 4096;
    // One entry per requested column in its order, so an unreadable column still yields an empty
    // text.
    std::vector<Column> read(size_t(columns.size()));
    const QString what = QStringLiteral("reading the values of ") + module + u'.';
    const db::TableDef* table = nullptr;
    if (passOver(lcRegistry, what + columns.join(QStringLiteral(", ")), [&] { table = &base->TableDefs(module); })) {
        // A column that cannot be read gives no list; the others are still read.
        QStringList selected;
        std::vector<Column*> reading;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (passOver(lcRegistry, what + columns[i], [&] { selected << db::bracketJetName(table->Fields(columns[i]).Name()); })) {
                // The position is the index in the SELECT, not in columns: if the second of three
                // columns fails, the third is read at position 1.
                read[size_t(i)].position = int(reading.size());
                reading.push_back(&read[size_t(i)]);
            }
        }
        if (!reading.empty()) {
            passOver(lcRegistry, what + columns.join(QStringLiteral(", ")), [&] {
                db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("SELECT %1 FROM %2").arg(selected.join(QStringLiteral(", ")), db::bracketJetName(module)),
                                                            db::dbOpenForwardOnly);
                for (; !rows->IsEOF(); rows->MoveNext()) {
                    for (Column* column : reading) {
                        const QVariant value = rows->Fields(column->position).Value();
                        const QString text = value.isNull() ? QString() : value.toString();
                        // A whole value already split can add no new item, so it is skipped.
                        if (column->texts.contains(text))
                            continue;
                        // The cache is emptied, not trimmed, at kTextsKept; a value met again is
                        // split again, and seen still drops its duplicates.
                        if (column->texts.size() >= kTextsKept)
                            column->texts.clear();
                        column->texts.insert(text);
                        // "Rouge; rouge;Bleu" gives Rouge and Bleu: pieces are trimmed, empty ones
                        // such as a Null's are dropped, and case-folded duplicates keep the first
                        // spelling.
                        for (const QString& piece : text.split(QLatin1Char(';'))) {
                            const QString item = piece.trimmed();
                            if (item.isEmpty())
                                continue;
                            const QString folded = item.toCaseFolded();
                            if (!column->seen.contains(folded)) {
                                column->seen.insert(folded);
                                column->kept.append(item);
                            }
                        }
                    }
                }
                // A failure partway through leaves each column with the items read so far.
                rows->Close();
            });
        }
    }
    for (const Column& column : read)
        lists << column.kept.join(QLatin1Char(';'));
    return lists;
}

void ConvertDescripteurs(const QString& module, const QString& column)
{
    // A single column is asked for, so the result holds exactly one text.
    const QString list = DescriptorLists(module, {column}).constFirst();
    if (!list.isEmpty())
        SetProperty(module, column, QStringLiteral("Descripteur"), list);
}
