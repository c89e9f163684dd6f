#include "registry/structure_rows.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>

#include "registry/module_names.h"
#include "registry/record_save.h"

#include "common/pass_over.h"
#include "editing/fields.h"
#include "platform/db/database.h"
#include "platform/db/jet_quote.h"
#include "registry/host_services.h"
#include "registry/module_registry.h"
#include "registry/properties.h"
#include "registry/registry_log.h"
#include "registry/structure_table.h"

namespace {

const QString kAddin = QStringLiteral("Addin");
const QString kTabEdit = QStringLiteral("TabEdit");
const QString kUser = QStringLiteral("User");
using registry::kIndividus;
const QString kDescripteur = QStringLiteral("Descripteur");
const QString kLinkPrefix = QStringLiteral("ID ");
const QSize kDefaultIconSize(32, 32);

// Adds the row (type, table, module) unless the index "Unique" already holds it.
void insertRow(db::Database& base, const QString& type, const QString& table, const QString& module)
{
    const QString sql = QStringLiteral("INSERT INTO RVTableDefs ([Type], [Table], [NomModule]) VALUES (")
                        + db::quoteJetText(type) + QLatin1Char(',') + db::quoteJetText(table) + QLatin1Char(',')
                        + db::quoteJetText(module) + QLatin1Char(')');
    try {
        base.Execute(sql);
    } catch (const db::Error& e) {
        // The usual case after the first opening: the row is there already.
        if (e.number() != db::errDuplicateValue)
            qCDebug(lcRegistry) << "structure row" << type << module << table << "not added:" << e.description();
    }
}

bool seekRow(db::Recordset& rows, const QString& type, const QString& module, const QString& table)
{
    rows.setIndex(registry::kStructureIndex);
    rows.Seek(QStringLiteral("="), {type, module, table});
    return !rows.NoMatch();
}

// The refusal of a text that its column cannot hold, naming what the text is.
[[noreturn]] void raiseTooLong(const QString& what, const QString& text, int size)
{
    throw db::Error(db::errFieldTooSmall, QStringLiteral("%1 « %2 » a %3 caractères ; la structure n'en garde que %4")
                                              .arg(what, text)
                                              .arg(text.size())
                                              .arg(size));
}

// A key text of a row (module name, column) is checked before the row is looked for:
// the engine would refuse the row it names, and the save would not say why.
void requireFits(const QString& column, const QString& text, const QString& what)
{
    const int size = registry::StructureTextSize(column);
    if (size > 0 && text.size() > size)
        raiseTooLong(what, text, size);
}

// Sets one column of the pending row. A text longer than the column holds raises
// db::Error naming it (`what`, else the column), so that no save reports success having
// dropped a name; an empty text where the column refuses one stores Null. Any other
// refusal of the engine costs that value only and not the whole row.
void assign(db::Recordset& rows, const QString& column, const QVariant& value, const QString& what = QString())
{
    db::Field& field = rows.Fields(column);
    QVariant stored = value;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (field.Type() == db::dbText && field.Size() > 0 && text.size() > field.Size())
            raiseTooLong(what.isEmpty() ? QStringLiteral("la colonne %1").arg(column) : what, text, int(field.Size()));
        if (text.isEmpty() && !field.AllowZeroLength())
            stored = QVariant();
    }
    try {
        field.setValue(stored);
    } catch (const db::Error& e) {
        qCDebug(lcRegistry) << "structure column" << column << "refused its value:" << e.description();
    }
}

qint32 moduleFlags(const AddinInfo& slot)
{
    qint32 flags = 0;
    if (slot.DynamicEdit)
        flags |= mf_DynamicEdit;
    if (slot.ModuleConnexion == kUser)
        flags |= mf_User;
    if (slot.IndividuMixteUnique)
        flags |= mf_IndividuMixteUnique;
    if (slot.IndividuUnique && slot.NomModule != kIndividus)
        flags |= mf_IndividuUnique;
    return flags;
}

// The module row; false when it cannot be found or saved, which ends the writing.
bool writeModuleRow(db::Database& base, db::Recordset& rows, const AddinInfo& slot)
{
    const QString& module = slot.NomModule;
    requireFits(QStringLiteral("NomModule"), module, QStringLiteral("le nom du module"));
    insertRow(base, kAddin, module, module);
    if (!seekRow(rows, kAddin, module, module))
        return false;
    rows.Edit();
    PendingRowGuard guard(rows);
    assign(rows, QStringLiteral("Flags"), moduleFlags(slot));
    assign(rows, QStringLiteral("Index"), int(slot.Index));
    assign(rows, QStringLiteral("NomObjet"), slot.NomObjet, QStringLiteral("l'appellation élémentaire"));
    assign(rows, QStringLiteral("Validation"), QStringLiteral(""));
    assign(rows, QStringLiteral("Version"), slot.Version);
    assign(rows, QStringLiteral("ModuleConnexion"), slot.ModuleConnexion);
    assign(rows, QStringLiteral("TextHelp"), slot.ChampsLabel, QStringLiteral("l'appellation abrégée"));
    passOver(lcRegistry, QStringLiteral("icon of module ") + slot.NomModule,
             [&] { SaveIconBlob(rows.Fields(QStringLiteral("Icon")), slot.Icon); });
    return SaveRecord(rows, false);
}

// A link field's column names the linked module; a row that names the owning module
// instead is mended, in the row and in the field list alike.
void mendLinkColumn(db::Recordset& rows, Cl_Edition& field, const QString& module)
{
    QString connexion = field.NomModule();
    if (connexion == module) {
        connexion = field.champ().remove(kLinkPrefix);
        assign(rows, QStringLiteral("ModuleConnexion"), connexion);
        field.setChamp(kLinkPrefix + connexion);
        assign(rows, QStringLiteral("Table"), field.champ());
    }
    // A link of a module to itself cannot be followed: the field list shows it as a label.
    if (connexion == module)
        field.setCtype(ct_label);
}

// One field row; true when it was saved.
bool writeFieldRow(db::Database& base, db::Recordset& rows, Cl_Edition& field, qint16 position, const QString& module)
{
    const ChampEdition& definition = *field.ChpEdition();
    requireFits(QStringLiteral("Table"), field.champ(), QStringLiteral("la colonne du champ"));
    insertRow(base, kTabEdit, field.champ(), module);
    if (!seekRow(rows, kTabEdit, module, field.champ()))
        return false;
    rows.Edit();
    PendingRowGuard guard(rows);
    assign(rows, QStringLiteral("Index"), int(position));
    assign(rows, QStringLiteral("NomObjet"), field.Caption(), QStringLiteral("le nom du champ"));
    assign(rows, QStringLiteral("Validation"),
           ValidationColumn(definition.ValidationRule, definition.ValidationTexte).toQVariant(),
           QStringLiteral("la règle de validation avec son message"));
    assign(rows, QStringLiteral("Version"), QString::number(qint32(field.ctype())));
    assign(rows, QStringLiteral("TextHelp"), field.TextHelp(), QStringLiteral("la description"));
    if (field.NomModule().isEmpty())
        field.setNomModule(module);
    assign(rows, QStringLiteral("ModuleConnexion"), field.NomModule());
    if (field.ctype() == ct_lsliens)
        mendLinkColumn(rows, field, module);
    qint32 flags = field.MenuFlags();
    if (!field.AllowNull())
        flags |= cf_NotNull;
    flags &= ~qint32(cf_Marked);
    assign(rows, QStringLiteral("Flags"), flags);
    return SaveRecord(rows, false);
}

// A list field hands its default items over once; a list the user keeps is never replaced.
void storeDefaultItems(const Cl_Edition& field, const QString& module)
{
    if (field.ctype() != ct_lscheck && field.ctype() != ct_lsitems)
        return;
    const QString items = field.ChpEdition()->SQLlsItems;
    if (items.isEmpty() || !GetProperty(module, field.champ(), kDescripteur).isEmpty())
        return;
    SetProperty(module, field.champ(), kDescripteur, items);
}

QString moduleCause(const AddinInfo& slot, const QString& why)
{
    return QStringLiteral("Module « %1 » : %2.").arg(slot.NomModule, why);
}

QString fieldCause(const AddinInfo& slot, const Cl_Edition& field, const QString& why)
{
    return QStringLiteral("Champ « %1.%2 » : %3.").arg(slot.NomModule, field.Caption(), why);
}

const QString kRowNotWritten = QStringLiteral("sa ligne de structure n'a pas pu être écrite");

// True when the module row and every field row were saved; else `cause` says what the
// first row refused was and why.
bool writeRows(db::Database& base, db::Recordset& rows, AddinInfo& slot, QString& cause)
{
    try {
        if (!writeModuleRow(base, rows, slot)) {
            cause = moduleCause(slot, kRowNotWritten);
            return false;
        }
    } catch (const db::Error& e) {
        cause = moduleCause(slot, e.description());
        return false;
    }
    if (!slot.TabEdit)
        return true;
    bool all = true;
    const auto fields = slot.TabEdit->items();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        Cl_Edition& field = *fields[i];
        bool saved = false;
        QString why = kRowNotWritten;
        try {
            saved = writeFieldRow(base, rows, field, qint16(i), slot.NomModule);
        } catch (const db::Error& e) {
            qCWarning(lcRegistry) << "field row" << slot.NomModule << field.champ() << "not written:" << e.description();
            why = e.description();
        }
        if (saved)
            storeDefaultItems(field, slot.NomModule);
        else if (all)
            cause = fieldCause(slot, field, why);
        all = all && saved;
    }
    return all;
}

} // namespace

Variant ValidationColumn(const QString& rule, const QString& message)
{
    if (rule.isEmpty())
        return Variant::null();
    if (message.isEmpty())
        return rule;
    return rule + QLatin1Char('|') + message;
}

bool UpgradeModuleDef(qint16 slotNumber, QString* cause)
{
    if (slotNumber < 0 || std::size_t(slotNumber) >= TabAddins.size())
        return true;
    AddinInfo& slot = TabAddins[std::size_t(slotNumber)];
    // A module whose library is missing keeps its rows exactly as they are.
    if (slot.NomModule.isEmpty() || slot.Lockable)
        return true;
    const auto base = MainDB();
    if (!base)
        return false;
    db::RecordsetPtr rows;
    bool written = false;
    QString why;
    try {
        rows = base->OpenRecordset(registry::kStructureTable, db::dbOpenTable);
        written = writeRows(*base, *rows, slot, why);
    } catch (const db::Error& e) {
        qCWarning(lcRegistry) << "rows of module" << slot.NomModule << "not written:" << e.description();
        why = moduleCause(slot, e.description());
    }
    if (rows)
        passOver(lcRegistry, "closing the structure table", [&] { rows->Close(); });
    if (!written && cause)
        *cause = why;
    return written;
}

void SaveIconBlob(db::Field& field, const QIcon& picture)
{
    if (picture.isNull())
        return;
    QSize size;
    for (const QSize& available : picture.availableSizes()) {
        if (available.width() * available.height() > size.width() * size.height())
            size = available;
    }
    if (!size.isValid())
        size = kDefaultIconSize;
    const QImage image = picture.pixmap(size, 1.0).toImage();
    if (image.isNull())
        return;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return;
    try {
        field.AppendChunk(bytes);
    } catch (const db::Error& e) {
        qCDebug(lcRegistry) << "icon not stored:" << e.description();
    }
}

QIcon LoadIconBlob(const db::Field& field)
{
    QByteArray bytes;
    try {
        bytes = field.GetChunk(0, field.FieldSize());
    } catch (const db::Error&) {
        return QIcon();
    }
    QImage image;
    if (bytes.isEmpty() || !image.loadFromData(bytes))
        return QIcon();
    return QIcon(QPixmap::fromImage(image));
}
