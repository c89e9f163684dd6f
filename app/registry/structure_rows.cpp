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

// One column of a row and the value the registry gives it; `what` names the text in a
// refusal (the column's name when empty).
struct Cell
{
    QString column;
    QVariant value;
    QString what;
};
using Cells = QList<Cell>;

// Sets the cell's column, or gives an earlier cell of that column the new value.
void setCell(Cells& cells, const QString& column, const QVariant& value, const QString& what = QString())
{
    for (Cell& cell : cells) {
        if (cell.column == column) {
            cell.value = value;
            return;
        }
    }
    cells.append({column, value, what});
}

// What the column keeps of a value: an empty text where the column refuses one is Null.
QVariant storedForm(const db::Field& field, const QVariant& value)
{
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty() && !field.AllowZeroLength())
        return QVariant();
    return value;
}

// Whether the current row already holds every cell's value.
bool rowHolds(db::Recordset& rows, const Cells& cells)
{
    for (const Cell& cell : cells) {
        const db::Field& field = rows.Fields(cell.column);
        const QVariant wanted = storedForm(field, cell.value);
        const QVariant stored = field.Value();
        if (wanted.isNull() || stored.isNull()) {
            if (wanted.isNull() != stored.isNull())
                return false;
        } else if (wanted.typeId() == QMetaType::QString) {
            if (stored.toString() != wanted.toString())
                return false;
        } else if (stored.toLongLong() != wanted.toLongLong()) {
            return false;
        }
    }
    return true;
}

// Sets one column of the pending row. A text longer than the column holds raises
// db::Error naming it (`what`, else the column), so that no save reports success having
// dropped a name; an empty text where the column refuses one stores Null. Any other
// refusal of the engine costs that value only and not the whole row.
void assign(db::Recordset& rows, const Cell& cell)
{
    db::Field& field = rows.Fields(cell.column);
    if (cell.value.typeId() == QMetaType::QString) {
        const QString text = cell.value.toString();
        if (field.Type() == db::dbText && field.Size() > 0 && text.size() > field.Size())
            raiseTooLong(cell.what.isEmpty() ? QStringLiteral("la colonne %1").arg(cell.column) : cell.what, text,
                         int(field.Size()));
    }
    try {
        field.setValue(storedForm(field, cell.value));
    } catch (const db::Error& e) {
        qCDebug(lcRegistry) << "structure column" << cell.column << "refused its value:" << e.description();
    }
}

// A pass over the rows of the slots: what it writes, and whether it found a row to write.
struct RowPass
{
    RowWriting writing = RowWriting::All;
    bool check = false;    // reads only
    bool outdated = false; // a row is missing or holds other values than the registry's
};

// Finds the row (type, table, module), adding it when it is missing; false when it is
// neither found nor added. A check only notes that it is missing.
bool reachRow(db::Database& base, db::Recordset& rows, RowPass& pass, const QString& type, const QString& table,
              const QString& module)
{
    if (seekRow(rows, type, module, table))
        return true;
    pass.outdated = true;
    if (pass.check)
        return false;
    insertRow(base, type, table, module);
    return seekRow(rows, type, module, table);
}

// Writes the cells into the found row unless the pass leaves a current row alone: true
// when the row holds them afterwards. `extra` writes what cells do not hold (an icon).
template <typename Extra>
bool writeCells(db::Recordset& rows, RowPass& pass, const Cells& cells, bool current, Extra&& extra)
{
    if (current && pass.writing == RowWriting::Outdated)
        return true;
    if (!current)
        pass.outdated = true;
    if (pass.check)
        return true;
    rows.Edit();
    PendingRowGuard guard(rows);
    for (const Cell& cell : cells)
        assign(rows, cell);
    extra();
    return SaveRecord(rows, false);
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
bool writeModuleRow(db::Database& base, db::Recordset& rows, const AddinInfo& slot, RowPass& pass)
{
    const QString& module = slot.NomModule;
    requireFits(QStringLiteral("NomModule"), module, QStringLiteral("le nom du module"));
    if (!reachRow(base, rows, pass, kAddin, module, module))
        return pass.check;
    const Cells cells = {
        {QStringLiteral("Flags"), moduleFlags(slot), {}},
        {QStringLiteral("Index"), int(slot.Index), {}},
        {QStringLiteral("NomObjet"), slot.NomObjet, QStringLiteral("l'appellation élémentaire")},
        {QStringLiteral("Validation"), QStringLiteral(""), {}},
        {QStringLiteral("Version"), slot.Version, {}},
        {QStringLiteral("ModuleConnexion"), slot.ModuleConnexion, {}},
        {QStringLiteral("TextHelp"), slot.ChampsLabel, QStringLiteral("l'appellation abrégée")},
    };
    // Each program encodes an icon on its own: only a missing one makes the row outdated.
    const QString icon = QStringLiteral("Icon");
    const bool iconMissing = !slot.Icon.isNull() && rows.Fields(icon).FieldSize() == 0;
    return writeCells(rows, pass, cells, !iconMissing && rowHolds(rows, cells), [&] {
        passOver(lcRegistry, QStringLiteral("icon of module ") + slot.NomModule,
                 [&] { SaveIconBlob(rows.Fields(icon), slot.Icon); });
    });
}

// A field row as the registry gives it: its cells, and the field's column, module and
// type once the row is written.
struct FieldRow
{
    Cells cells;
    QString champ;
    QString nomModule;
    TypeChamp ctype = ct_texte;
};

// A link field's column names the linked module; a row that names the owning module
// instead is mended, in the row and in the field list alike.
void mendLinkColumn(FieldRow& row, const QString& module)
{
    QString connexion = row.nomModule;
    if (connexion == module) {
        connexion = QString(row.champ).remove(kLinkPrefix);
        setCell(row.cells, QStringLiteral("ModuleConnexion"), connexion);
        row.champ = kLinkPrefix + connexion;
        setCell(row.cells, QStringLiteral("Table"), row.champ);
    }
    // A link of a module to itself cannot be followed: the field list shows it as a label.
    if (connexion == module)
        row.ctype = ct_label;
}

FieldRow fieldRow(const Cl_Edition& field, qint16 position, const QString& module)
{
    const ChampEdition& definition = *field.ChpEdition();
    FieldRow row;
    row.champ = field.champ();
    row.nomModule = field.NomModule().isEmpty() ? module : field.NomModule();
    row.ctype = field.ctype();
    qint32 flags = field.MenuFlags();
    if (!field.AllowNull())
        flags |= cf_NotNull;
    flags &= ~qint32(cf_Marked);
    row.cells = {
        {QStringLiteral("Index"), int(position), {}},
        {QStringLiteral("NomObjet"), field.Caption(), QStringLiteral("le nom du champ")},
        {QStringLiteral("Validation"),
         ValidationColumn(definition.ValidationRule, definition.ValidationTexte).toQVariant(),
         QStringLiteral("la règle de validation avec son message")},
        {QStringLiteral("Version"), QString::number(qint32(field.ctype())), {}},
        {QStringLiteral("TextHelp"), field.TextHelp(), QStringLiteral("la description")},
        {QStringLiteral("ModuleConnexion"), row.nomModule, {}},
        {QStringLiteral("Flags"), flags, {}},
    };
    if (field.ctype() == ct_lsliens)
        mendLinkColumn(row, module);
    return row;
}

// One field row; true when it was saved (or, in a check, found).
bool writeFieldRow(db::Database& base, db::Recordset& rows, Cl_Edition& field, qint16 position, const QString& module,
                   RowPass& pass)
{
    requireFits(QStringLiteral("Table"), field.champ(), QStringLiteral("la colonne du champ"));
    if (!reachRow(base, rows, pass, kTabEdit, field.champ(), module))
        return pass.check;
    const FieldRow row = fieldRow(field, position, module);
    // A check leaves the field list as it is; a write gives it what its row holds.
    if (!pass.check) {
        field.setNomModule(row.nomModule);
        if (row.champ != field.champ())
            field.setChamp(row.champ);
        field.setCtype(row.ctype);
    }
    return writeCells(rows, pass, row.cells, rowHolds(rows, row.cells), [] {});
}

// A list field hands its default items over once; a list the user keeps is never replaced.
bool defaultItemsMissing(const Cl_Edition& field, const QString& module)
{
    if (field.ctype() != ct_lscheck && field.ctype() != ct_lsitems)
        return false;
    return !field.ChpEdition()->SQLlsItems.isEmpty() && GetProperty(module, field.champ(), kDescripteur).isEmpty();
}

void storeDefaultItems(const Cl_Edition& field, const QString& module)
{
    if (defaultItemsMissing(field, module))
        SetProperty(module, field.champ(), kDescripteur, field.ChpEdition()->SQLlsItems);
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
bool writeRows(db::Database& base, db::Recordset& rows, AddinInfo& slot, RowPass& pass, QString& cause)
{
    try {
        if (!writeModuleRow(base, rows, slot, pass)) {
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
            saved = writeFieldRow(base, rows, field, qint16(i), slot.NomModule, pass);
        } catch (const db::Error& e) {
            qCWarning(lcRegistry) << "field row" << slot.NomModule << field.champ() << "not written:" << e.description();
            why = e.description();
        }
        if (saved && pass.check)
            pass.outdated = pass.outdated || defaultItemsMissing(field, slot.NomModule);
        else if (saved)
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

namespace {

// Runs the pass over the rows of the slot; true when every row was written (or found,
// in a check). Nothing to do for an unnamed slot or one whose library is missing: such
// a module keeps its rows exactly as they are.
bool passOverRows(qint16 slotNumber, RowPass& pass, QString* cause)
{
    if (slotNumber < 0 || std::size_t(slotNumber) >= TabAddins.size())
        return true;
    AddinInfo& slot = TabAddins[std::size_t(slotNumber)];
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
        written = writeRows(*base, *rows, slot, pass, why);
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

} // namespace

bool UpgradeModuleDef(qint16 slot, QString* cause, RowWriting writing)
{
    RowPass pass;
    pass.writing = writing;
    return passOverRows(slot, pass, cause);
}

bool ModuleDefCurrent(qint16 slot)
{
    RowPass pass;
    pass.writing = RowWriting::Outdated;
    pass.check = true;
    // A table that cannot be read says nothing is current: the opening then tries to write.
    return passOverRows(slot, pass, nullptr) && !pass.outdated;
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
