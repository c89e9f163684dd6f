/*
 * Answers questions about single records of a module reached by identifier, through
 * registry::Module handles whose seek moves the module's recordset: existence, time stamps, the
 * individual's link, parent key, path up the KeyParent chain, label, locking and stored property
 * text. Writes go through writeAndSave, which edits under a PendingRowGuard and hands the row to
 * SaveRecord only when the edit step succeeded. ShowObjectProperties brings forward an open editor
 * on the same individual before asking the main window host for a new one.
 */
#include "registry/record_lookups.h"

#include <QSet>

#include "common/list_helpers.h"
#include "common/pass_over.h"
#include "common/text_helpers.h"
#include "common/messages.h"
#include "platform/db/recordset.h"
#include "platform/desktop/message_service.h"
#include "registry/field_expressions.h"
#include "registry/host_services.h"
#include "registry/module.h"
#include "registry/module_names.h"
#include "registry/properties.h"
#include "registry/record_editors.h"
#include "registry/record_save.h"
#include "registry/registry_accessors.h"
#include "registry/registry_log.h"

namespace {

using registry::kIndividus;

// ID 12 and module Individus give 12-Individus, the form that RecordPath later splits back into
// identifier and module.
QString recordKey(qint32 ID, const QString& module)
{
    return QString::number(ID) + QLatin1Char('-') + module;
}

// A column of the current row as text; Null and a missing column read as empty.
QString textOf(const registry::Module& module, const QString& column)
{
    const Variant value = module.value(column);
    return value.hasValue() ? value.toString() : QString();
}

// Writes one column of the record a seek found and saves it with its stamps.
void writeAndSave(const registry::Module& module, const QString& what, const std::function<void(db::Recordset&)>& write)
{
    const auto recordset = module.recordset();
    if (!recordset)
        return;
    // The guard is never released. After a successful save nothing is pending and its cancel does
    // nothing, while a failed Edit or write leaves a pending edit that it cancels on leaving.
    PendingRowGuard pending(*recordset);
    const bool written = passOver(lcRegistry, what, [&] {
        recordset->Edit();
        write(*recordset);
    });
    if (written)
        SaveRecord(*recordset, false);
}

registry::RecordEditorWindow* editorOfIndividu(qint32 individu)
{
    registry::RecordEditorCollection& editors = registry::OpenRecordEditors();
    // Count and Item see only editors whose lifetime still exists; the first whose current
    // individual matches wins.
    for (int i = 0; i < editors.Count(); ++i) {
        registry::RecordEditorWindow* editor = editors.Item(i);
        if (editor && editor->CurrentIndividu() == individu)
            return editor;
    }
    return nullptr;
}

} // namespace

bool RecordHasValue(const QString& module, qint32 ID)
{
    return RecordHasValue(registry::Module(module), ID);
}

bool RecordHasValue(const registry::Module& module, qint32 ID)
{
    // The seek must succeed and the handle's value, read with no column, must not be Null.
    return module.seek(ID) && !module.value().isNull();
}

QString RecordDateModify(const QString& module, qint32 ID)
{
    const registry::Module handle(module);
    return handle.seek(ID) ? textOf(handle, QStringLiteral("DateModify")) : QString();
}

QString RecordDateCreate(const QString& module, qint32 ID)
{
    const registry::Module handle(module);
    return handle.seek(ID) ? textOf(handle, QStringLiteral("DateCreate")) : QString();
}

qint32 IndividuFieldValue(qint32 IDIndividu, const QString& module)
{
    const QString link = registry::KeyColumn(module);
    const registry::Module individus(kIndividus);
    // The link column is the module's key column, looked for in the individuals table. A failed
    // seek or a missing column both answer -1.
    if (!individus.seek(IDIndividu) || !TableHasColumn(kIndividus, link))
        return -1;
    const Variant value = individus.value(link);
    return value.hasValue() ? value.toLong() : -1;
}

void IndividuFieldsList(qint32 IDIndividu, const QString& module, qint32 value)
{
    const QString link = registry::KeyColumn(module);
    const registry::Module individus(kIndividus);
    if (!individus.seek(IDIndividu) || !TableHasColumn(kIndividus, link))
        return;
    writeAndSave(individus, QStringLiteral("linking an individual to ") + module, [&](db::Recordset& recordset) {
        // Values of 0 and below clear the link to Null, so 0 and -1 both unlink.
        recordset.Fields(link).setValue(value < 1 ? QVariant() : QVariant(value));
    });
}

QString ParentIndividu(const QString& module, qint32 ID)
{
    const registry::Module handle(module);
    // Individuals have no parent, so they and records not found give an empty key.
    if (module == kIndividus || !handle.seek(ID))
        return QString();
    const QString parent = textOf(handle, QStringLiteral("KeyParent")).trimmed();
    if (!parent.isEmpty())
        return parent;
    // With an empty KeyParent the record hangs under its individual: an individual key column
    // holding 12 gives 12-Individus.
    return textOf(handle, registry::KeyColumn(kIndividus)) + QStringLiteral("-Individus");
}

QString RecordPath(const QString& module, qint32 ID)
{
    QString path = recordKey(ID, module);
    // Keys already joined to the path, starting with the record's own, so a chain looping back
    // ends the walk.
    QSet<QString> onPath{path};
    QString current = module;
    qint32 id = ID;
    // Each round makes a handle for the module named by the last parent key and seeks its
    // identifier. A failed seek ends the walk with the path built so far.
    for (registry::Module handle(current); handle.seek(id); handle = registry::Module(current)) {
        // A table without a KeyParent column counts as having an empty one, so its records hang
        // under the individual.
        const QString parent = TableHasColumn(current, QStringLiteral("KeyParent"))
                                   ? textOf(handle, QStringLiteral("KeyParent")).trimmed()
                                   : QString();
        if (parent.isEmpty()) {
            if (current != kIndividus)
                path = textOf(handle, registry::KeyColumn(kIndividus)) + QStringLiteral("-Individus\\") + path;
            break;
        }
        // A chain that comes back to a key already walked would never end.
        if (onPath.contains(parent))
            break;
        onPath.insert(parent);
        path = parent + QLatin1Char('\\') + path;
        // The parent key is split into its leading identifier and the module item after the '-',
        // and these drive the next round's seek.
        id = LeadingID(parent);
        current = ListItem(parent, 2, QStringLiteral("-"));
    }
    return TrimRightChar(path.trimmed(), QStringLiteral("\\"));
}

QString PropertiesText(qint32 IDProp)
{
    qint32 id = IDProp;
    QString objet;
    QString module;
    QString nom;
    QString value;
    // Identifiers of 0 and below are not looked up. A failed PropertyByID also gives empty text.
    if (id <= 0 || !PropertyByID(id, objet, module, nom, value, true))
        return QString();
    const qsizetype separator = value.indexOf(QStringLiteral("\u2013\r\n"));
    return separator < 0 ? value : value.left(separator);
}

bool IsRecordLocked(const QString& module, qint32 ID)
{
    return registry::Module(module).recordLocked(ID);
}

void SetRecordLocked(const QString& module, qint32 ID, bool locked)
{
    SetRecordLocked(registry::Module(module), ID, locked);
}

void SetRecordLocked(const registry::Module& module, qint32 ID, bool locked)
{
    // Locked is written only when the seek found the record, so a missing record is left
    // untouched.
    if (!module.seek(ID))
        return;
    writeAndSave(module, QStringLiteral("locking a record of ") + module.name(),
                 [&](db::Recordset& recordset) { recordset.Fields(QStringLiteral("Locked")).setValue(locked); });
}

bool ShowObjectProperties(const QString& module, const QString& IDs, qint32 templateID)
{
    registry::RecordEditorWindow* editor = nullptr;
    // Reuse is only tried without a template, so a template call always gets a new editor.
    if (templateID == 0) {
        if (IDs.isEmpty())
            return false;
        // Only the first identifier of the list picks the individual whose open editor is brought
        // forward.
        const qint32 individu = RecordIndividu(module, LeadingID(IDs.trimmed()));
        if (individu > 0)
            editor = editorOfIndividu(individu);
    }
    if (!editor) {
        registry::MainWindowHost* host = registry::mainWindowHost();
        if (!host)
            return false;
        // The key's number comes from NextSequence and is also set on the editor once the host has
        // made it.
        const QString key = recordKey(NextSequence(), module);
        editor = host->NewRecordEditor(key);
        if (!editor)
            return false;
        editor->setEditorKey(key);
        if (!editor->EditItems(module, IDs, templateID)) {
            // An editor that could not load the records is handed back to the host before the user
            // is told, so no empty editor stays open.
            host->DiscardRecordEditor(editor);
            desktop::MsgBox(QStringLiteral("Impossible d'ouvrir les propriétés de l'objet. Vérifier qu'il n'est pas "
                                           "supprimer"),
                            desktop::vbOKOnly + desktop::vbCritical);
            return false;
        }
    }
    editor->Activate();
    return true;
}

QString RecordLabel(const QString& module, qint32 ID)
{
    // A link field's value is the linked record's label: two modules whose labels show
    // each other would label each other for ever. A record met again on the way is
    // named by its identifier.
    static QSet<QString> labelling;
    const QString key = recordKey(ID, module);
    QString label;
    if (MainFieldTree() && !labelling.contains(key)) {
        // The key is inserted before resolving and removed after it. Only records on the current
        // resolution chain are blocked, and the same record labelled later resolves again.
        labelling.insert(key);
        label = ResolveFieldExpression(module, ID, RecordLabelExpression(module));
        labelling.remove(key);
    }
    // Without the tree no reference resolves, and the bare expression is no label.
    return label.isEmpty() ? QStringLiteral("ID") + QString::number(ID) : label;
}
