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

// Sets one column of the pending row. A text that the column cannot hold (zero length
// where refused, longer than its size) leaves the column's previous value, so that one
// bad value costs that value only and not the whole row.
void assign(db::Recordset& rows, const QString& column, const QVariant& value)
{
    try {
        db::Field& field = rows.Fields(column);
        if (value.typeId() == QMetaType::QString) {
            const QString text = value.toString();
            if (text.isEmpty() && !field.AllowZeroLength())
                return;
            if (field.Type() == db::dbText && field.Size() > 0 && text.size() > field.Size())
                return;
        }
        field.setValue(value);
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
    insertRow(base, kAddin, module, module);
    if (!seekRow(rows, kAddin, module, module))
        return false;
    rows.Edit();
    PendingRowGuard guard(rows);
    assign(rows, QStringLiteral("Flags"), moduleFlags(slot));
    assign(rows, QStringLiteral("Index"), int(slot.Index));
    assign(rows, QStringLiteral("NomObjet"), slot.NomObjet);
    assign(rows, QStringLiteral("Validation"), QStringLiteral(""));
    assign(rows, QStringLiteral("Version"), slot.Version);
    assign(rows, QStringLiteral("ModuleConnexion"), slot.ModuleConnexion);
    assign(rows, QStringLiteral("TextHelp"), slot.ChampsLabel);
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
    insertRow(base, kTabEdit, field.champ(), module);
    if (!seekRow(rows, kTabEdit, module, field.champ()))
        return false;
    rows.Edit();
    PendingRowGuard guard(rows);
    assign(rows, QStringLiteral("Index"), int(position));
    assign(rows, QStringLiteral("NomObjet"), field.Caption());
    assign(rows, QStringLiteral("Validation"),
           ValidationColumn(definition.ValidationRule, definition.ValidationTexte).toQVariant());
    assign(rows, QStringLiteral("Version"), QString::number(qint32(field.ctype())));
    assign(rows, QStringLiteral("TextHelp"), field.TextHelp());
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

// True when the module row and every field row were saved.
bool writeRows(db::Database& base, db::Recordset& rows, AddinInfo& slot)
{
    if (!writeModuleRow(base, rows, slot))
        return false;
    if (!slot.TabEdit)
        return true;
    bool all = true;
    const auto fields = slot.TabEdit->items();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        Cl_Edition& field = *fields[i];
        bool saved = false;
        try {
            saved = writeFieldRow(base, rows, field, qint16(i), slot.NomModule);
        } catch (const db::Error& e) {
            qCWarning(lcRegistry) << "field row" << slot.NomModule << field.champ() << "not written:" << e.description();
        }
        if (saved)
            storeDefaultItems(field, slot.NomModule);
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

bool UpgradeModuleDef(qint16 slotNumber)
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
    try {
        rows = base->OpenRecordset(registry::kStructureTable, db::dbOpenTable);
        written = writeRows(*base, *rows, slot);
    } catch (const db::Error& e) {
        qCWarning(lcRegistry) << "rows of module" << slot.NomModule << "not written:" << e.description();
    }
    if (rows)
        passOver(lcRegistry, "closing the structure table", [&] { rows->Close(); });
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
