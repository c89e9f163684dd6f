/*
 * Removes what user modules and user fields dropped from the registry leave in the base: structure
 * rows in RVTableDefs, tables, columns, indexes, property rows, and mentions in stored queries and
 * templates. A deleted module is a user "Addin" row that no slot names. A deleted field is a user
 * "TabEdit" row whose module has no slot, or whose non-lockable slot no longer holds its column.
 * UncountedDeletions compares the data still in those tables and columns with the counts noted
 * through NoteDeletionCount in one process-wide table. The steps that reach the base through
 * openBase throw db::Error when none is open.
 */
#include "registry/structure_purge.h"

#include <QHash>
#include <QSet>

#include "common/dates.h"
#include "common/pass_over.h"
#include "common/text_helpers.h"
#include "editing/fields.h"
#include "platform/db/database.h"
#include "platform/db/jet_quote.h"
#include "registry/host_services.h"
#include "registry/module_names.h"
#include "registry/module_registry.h"
#include "registry/record_deletion.h"
#include "registry/registry_log.h"
#include "registry/structure_rows.h"
#include "registry/structure_table.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QChar kTab = QLatin1Char('\t');
const QChar kDash = QChar(0x2013); // the character 150 of the stored texts
using registry::kIndividus;
const QString kMixUnique = QStringLiteral("MixUnique");

// Callers get the open base or a thrown db::Error with errObjectNotSet, so none of them checks for
// a missing base afterwards.
db::Database& openBase()
{
    const auto base = MainDB();
    if (!base)
        throw db::Error(db::errObjectNotSet, QStringLiteral("Aucune base ouverte"));
    return *base;
}

// The search returns the first slot whose name matches without regard to letter case, slot 0
// included.
const AddinInfo* slotNamed(const QString& module)
{
    for (const AddinInfo& slot : TabAddins) {
        if (slot.NomModule.compare(module, Qt::CaseInsensitive) == 0)
            return &slot;
    }
    return nullptr;
}

// A slot without a field tab holds no column; field names are compared without regard to letter
// case.
bool slotHoldsColumn(const AddinInfo& slot, const QString& column)
{
    if (!slot.TabEdit)
        return false;
    for (const auto& field : slot.TabEdit->items()) {
        if (field && field->champ().compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Only rows whose Flags carry mf_User are kept, in ID Def order. Fields are read by their position
// in the SELECT, so [Table] becomes the row's column and [NomObjet] its caption.
QList<registry::PurgedRow> userRows(db::Database& base, const QString& type)
{
    QList<registry::PurgedRow> rows;
    const db::RecordsetPtr rs = base.OpenRecordset(
        QStringLiteral("SELECT [ID Def], [NomModule], [Table], [Flags], [NomObjet] FROM RVTableDefs WHERE [Type]=")
            + db::quoteJetText(type) + QStringLiteral(" ORDER BY [ID Def]"),
        db::dbOpenDynaset);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        if ((rs->Fields(3).Value().toInt() & mf_User) == 0)
            continue;
        rows.append({rs->Fields(0).Value().toInt(), rs->Fields(1).Value().toString(), rs->Fields(2).Value().toString(),
                     rs->Fields(4).Value().toString()});
    }
    rs->Close();
    return rows;
}

void deleteStructureRow(db::Database& base, qint32 id)
{
    base.Execute(QStringLiteral("DELETE * FROM RVTableDefs WHERE [ID Def]=") + QString::number(id), db::dbFailOnError);
}

// The module's open recordset lets its table change under it no more.
void closeRecordset(const QString& module)
{
    // Every slot that matches the name, in any letter case, is closed and emptied. The slot then
    // has no recordset, and ModuleRecordset opens a new one on the changed table.
    for (AddinInfo& slot : TabAddins) {
        if (slot.Recordset && slot.NomModule.compare(module, Qt::CaseInsensitive) == 0) {
            passOver(lcRegistry, QStringLiteral("closing the recordset of ") + module, [&] { slot.Recordset->Close(); });
            slot.Recordset.reset();
        }
    }
}

// Whether a field path is the module (or the module and field) or runs through it.
bool pathBelongs(const QString& path, const QString& prefix)
{
    // With the prefix "Herbiers", both "Herbiers" and "Herbiers.Date" belong, but "HerbiersX.Date"
    // does not; letter case counts.
    return path == prefix || path.startsWith(prefix + QLatin1Char('.'));
}

// Whether a record key ("12-Herbiers") names a record of the module.
bool keyBelongs(const QString& key, const QString& module)
{
    // The text after the first dash must equal the module exactly. "12-Herbiers" belongs to
    // Herbiers, "12-herbiers" does not, and a key without a dash belongs to no module.
    const qsizetype dash = key.indexOf(QLatin1Char('-'));
    return dash >= 0 && key.mid(dash + 1) == module;
}

QString trimmedRight(const QString& text)
{
    QString out = text;
    // Only whole CR LF pairs are taken off; spaces and lone line feeds stay.
    while (out.endsWith(kCrLf))
        out.chop(2);
    return out;
}

QString trimmedBoth(const QString& text)
{
    QString out = trimmedRight(text);
    while (out.startsWith(kCrLf))
        out.remove(0, 2);
    return out;
}

// The lines kept, joined again; `drops` judges the items of one line.
template <typename Drops>
QString keptLines(const QString& part, Drops drops)
{
    // Empty lines are dropped as well as those the judge drops.
    if (part.isEmpty())
        return part;
    QStringList kept;
    for (const QString& line : part.split(kCrLf)) {
        if (!line.isEmpty() && !drops(line.split(kTab)))
            kept.append(line);
    }
    return kept.join(kCrLf);
}

// The condition lines kept, joined again. A dropped condition takes the sub-conditions nested
// under it (the lines after it that lie deeper): left in, they would hang under the condition above
// and join it by their own link word, and the stored query would select more than it asked.
template <typename Drops>
QString keptConditionLines(const QString& part, Drops drops)
{
    if (part.isEmpty())
        return part;
    QStringList kept;
    // depth carries the previous line's depth into ConditionLineDepth. droppedDepth stays -1 while
    // no dropped condition is open.
    int depth = -1;
    int droppedDepth = -1;
    for (const QString& line : part.split(kCrLf)) {
        if (line.isEmpty())
            continue;
        const QStringList items = line.split(kTab);
        depth = ConditionLineDepth(items, depth);
        // With lines at depths 0, 0 (dropped), 1, 2 and 0, the lines at 1 and 2 go with the
        // dropped one. The last 0 closes the drop and is judged on its own.
        if (droppedDepth >= 0 && depth > droppedDepth)
            continue;
        droppedDepth = -1;
        if (drops(items))
            droppedDepth = depth;
        else
            kept.append(line);
    }
    return kept.join(kCrLf);
}

// Two parts of a stored text: the second stands after the separator even when the first
// is empty, so that conditions never turn into columns.
QString joinedParts(const QString& first, const QString& second, const QString& separator)
{
    return second.isEmpty() ? first : first + separator + second;
}

// Rewrites the properties of a kind through `rewrite`; a text that would become empty,
// or stays the same, is left as it is.
template <typename Rewrite>
void rewriteProperties(const QString& kind, const QString& mention, Rewrite rewrite)
{
    db::Database& base = openBase();
    struct Row
    {
        qint32 id;
        QString text;
    };
    QList<Row> rows;
    const db::RecordsetPtr rs = base.OpenRecordset(
        QStringLiteral("SELECT [ID Prop], [Value] FROM [Propriétés] WHERE [Objet]=") + db::quoteJetText(kind),
        db::dbOpenDynaset);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const QString text = rs->Fields(1).Value().toString();
        // The test is a plain substring search with letter case counting, so it only narrows the
        // rows: "Herb" also matches texts about Herbiers. The rewrite decides what actually goes.
        if (text.contains(mention))
            rows.append({rs->Fields(0).Value().toInt(), text});
    }
    // Every matching row is gathered and the reading closed before any UPDATE is sent.
    rs->Close();
    for (const Row& row : rows) {
        const QString text = rewrite(row.text);
        // A text that would lose everything is left as stored rather than emptied. Each changed
        // row also gets its DateModify set from NowStamp.
        if (text.isEmpty() || text == row.text)
            continue;
        base.Execute(QStringLiteral("UPDATE [Propriétés] SET [Value]=") + db::quoteJetText(text)
                         + QStringLiteral(", [DateModify]=") + db::quoteJetText(NowStamp())
                         + QStringLiteral(" WHERE [ID Prop]=") + QString::number(row.id),
                     db::dbFailOnError);
    }
}

// The table that goes with a deleted module: the one named exactly after it, unless
// another table bears its name; null when there is none to drop.
db::TableDefPtr moduleTable(db::Database& base, const QString& module)
{
    // TableMayBeDropped refuses the empty name, the shared and structure tables, and any name a
    // slot still holds.
    if (!registry::TableMayBeDropped(module)) {
        qCWarning(lcRegistry) << "the table" << module << "is kept: another table bears its name";
        return nullptr;
    }
    db::TableDefPtr table = base.FindTableDef(module);
    // The table found must bear the module's name with the same letter case, or nothing is
    // dropped.
    if (!table || table->Name() != module)
        return nullptr;
    return table;
}

void dropModuleTable(db::Database& base, const QString& module)
{
    if (!moduleTable(base, module))
        return;
    // Only a relation named exactly after the module is deleted, and it goes before the table.
    const db::RelationPtr relation = base.FindRelation(module);
    if (relation && relation->Name() == module)
        base.DeleteRelation(module);
    base.DeleteTableDef(module);
}

// The deletion counts noted by the questions, by module and column in small letters.
QHash<QString, qint64>& deletionCounts()
{
    // One table serves the whole process: NoteDeletionCount fills it and ForgetDeletionCounts
    // empties it.
    static QHash<QString, qint64> counts;
    return counts;
}

QString deletionKey(const QString& module, const QString& column)
{
    // Both parts are lowered, so a count noted for "Herbiers" and "Date" is found for "herbiers"
    // and "DATE". A module's own row uses an empty column.
    return module.toLower() + QLatin1Char('\n') + column.toLower();
}

qint64 countOf(db::Database& base, const QString& sql)
{
    const db::RecordsetPtr rs = base.OpenRecordset(sql, db::dbOpenForwardOnly);
    // An empty result counts as 0.
    const qint64 count = rs->IsEOF() ? 0 : rs->Fields(0).Value().toLongLong();
    rs->Close();
    return count;
}

} // namespace

namespace registry {

void NoteDeletionCount(const QString& module, const QString& column, qint64 count)
{
    // A second note for the same module and column replaces the first.
    deletionCounts().insert(deletionKey(module, column), count);
}

void ForgetDeletionCounts()
{
    deletionCounts().clear();
}

qint64 ColumnValueCount(db::Database& base, const QString& table, const QString& column)
{
    const db::TableDefPtr definition = base.FindTableDef(table);
    // A missing table or column counts 0, with no query sent.
    if (!definition || !definition->FindField(column))
        return 0;
    // Count on a column counts its non-Null values only. The SQL names the table as its definition
    // spells it.
    return countOf(base, QStringLiteral("SELECT Count(") + db::bracketJetName(column) + QStringLiteral(") FROM ")
                             + db::bracketJetName(definition->Name()));
}

QList<UncountedData> UncountedDeletions(db::Database& base)
{
    QList<UncountedData> uncounted;
    // A deletion is reported when the data now present exceeds the count noted for it, or 0 when
    // none was noted. Noted 5 and now 7 is reported with both numbers; an empty table or column
    // never is.
    const auto check = [&](const PurgedRow& row, qint64 now) {
        const qint64 counted = deletionCounts().value(deletionKey(row.module, row.column), 0);
        if (now > counted)
            uncounted.append({row.module, row.column, row.caption, counted, now});
    };
    for (const PurgedRow& row : DeletedModuleRows(base)) {
        const db::TableDefPtr table = moduleTable(base, row.module);
        // A deleted module counts every row of its table; a table that moduleTable would not drop
        // counts 0.
        check(row, table ? countOf(base, QStringLiteral("SELECT Count(*) FROM ") + db::bracketJetName(table->Name()))
                         : 0);
    }
    for (const PurgedRow& row : DeletedFieldRows(base)) {
        // A field of a deleted module goes with its table, which its module's question counted.
        if (const AddinInfo* slot = slotNamed(row.module))
            check(row, ColumnValueCount(base, slot->NomModule, row.column));
    }
    return uncounted;
}

QList<PurgedRow> DeletedModuleRows(db::Database& base)
{
    QList<PurgedRow> deleted;
    // A user "Addin" row is a deleted module when no slot bears its name in any letter case; its
    // column is left empty.
    for (const PurgedRow& row : userRows(base, QStringLiteral("Addin"))) {
        if (!slotNamed(row.module))
            deleted.append({row.id, row.module, QString(), row.caption});
    }
    return deleted;
}

QList<PurgedRow> DeletedFieldRows(db::Database& base)
{
    QList<PurgedRow> deleted;
    for (const PurgedRow& row : userRows(base, QStringLiteral("TabEdit"))) {
        const AddinInfo* slot = slotNamed(row.module);
        // A field stays while its slot is lockable or still holds the column. A row whose module
        // has no slot is always taken.
        if (slot && (slot->Lockable || slotHoldsColumn(*slot, row.column)))
            continue;
        deleted.append(row);
    }
    return deleted;
}

bool TableMayBeDropped(const QString& name)
{
    // These tables, RVTableDefs and Propriétés included, are never dropped, whatever their letter
    // case.
    static const QStringList kept{kIndividus,   registry::kDeterminations,  registry::kTaxons,
                                  registry::kLocalites,       registry::kCollecteurs,
                                  QStringLiteral("RVTableDefs"), QStringLiteral("Propriétés")};
    if (name.isEmpty() || kept.contains(name, Qt::CaseInsensitive))
        return false;
    // Any other name may be dropped only when no slot holds it.
    return slotNamed(name) == nullptr;
}

void DropColumn(db::Database& base, const QString& tableName, const QString& column)
{
    const db::TableDefPtr table = base.FindTableDef(tableName);
    // A missing table or column is left without a message.
    if (!table || !table->FindField(column))
        return;
    // The engine refuses to drop an indexed column: its indexes go first.
    QStringList indexed;
    // Index names are gathered first and deleted in a second loop, so the deletions cannot shift
    // positions that are still to be read.
    for (int i = 0; i < table->IndexCount(); ++i) {
        const db::Index& index = table->Indexes(i);
        for (int f = 0; f < index.FieldCount(); ++f) {
            if (index.Fields(f).Name().compare(column, Qt::CaseInsensitive) == 0)
                indexed.append(index.Name());
        }
    }
    for (const QString& name : indexed) {
        const db::Index& index = table->Indexes(name);
        QStringList others;
        for (int f = 0; f < index.FieldCount(); ++f) {
            if (index.Fields(f).Name().compare(column, Qt::CaseInsensitive) != 0)
                others.append(index.Fields(f).Name());
        }
        // Only MixUnique is rebuilt, on its other columns: dropping Lieu from ID Individus, Date
        // and Lieu rebuilds it on ID Individus and Date. Any other index on the column, and a
        // MixUnique left with no other column, is only deleted.
        const bool rebuild = name == kMixUnique && !others.isEmpty();
        // The flags are read while the index still exists, and the rebuilt index takes them.
        const bool unique = index.Unique();
        const bool ignoreNulls = index.IgnoreNulls();
        table->DeleteIndex(name);
        if (!rebuild)
            continue;
        const db::IndexPtr rebuilt = table->CreateIndex(name);
        rebuilt->setUnique(unique);
        rebuilt->setIgnoreNulls(ignoreNulls);
        for (const QString& other : others)
            rebuilt->AppendField(rebuilt->CreateField(other));
        table->AppendIndex(rebuilt);
    }
    // The column is dropped only once no index holds it.
    table->DeleteField(column);
}

QString QueryTextWithout(const QString& text, const QString& module, const QString& field)
{
    // A whole module gives the prefix "Herbiers", a field gives "Herbiers.Date". A text that does
    // not contain the prefix is returned as found.
    const QString prefix = field.isEmpty() ? module : module + QLatin1Char('.') + field;
    if (!text.contains(prefix))
        return text;
    // Columns stand before the separator (dash, CR LF) and conditions after it. Without the
    // separator, the whole text is columns.
    const QString separator = QString(kDash) + kCrLf;
    const qsizetype at = text.indexOf(separator);
    const QString columns = trimmedRight(at < 0 ? text : text.left(at));
    const QString conditions = at < 0 ? QString() : trimmedRight(text.mid(at + separator.size()));
    // A line too short to hold a path names no field and stays.
    const QString keptColumns = keptLines(columns, [&](const QStringList& items) {
        // A column line holds its path in its third item.
        return items.size() >= 3 && pathBelongs(items[2], prefix);
    });
    const QString keptConditions = keptConditionLines(conditions, [&](const QStringList& items) {
        // A condition line holds its path third from its end.
        return items.size() >= 3 && pathBelongs(items[items.size() - 3], prefix);
    });
    // When every condition goes, the separator goes too, and only the columns remain.
    return joinedParts(keptColumns, keptConditions, separator);
}

QString TemplateTextWithout(const QString& text, const QString& module, const QString& field)
{
    if (!text.contains(module))
        return text;
    // Record keys stand before the CR LF, dash, CR LF separator and value lines after it; both
    // parts are trimmed of CR LF pairs at each end.
    const QString separator = kCrLf + kDash + kCrLf;
    const qsizetype at = text.indexOf(separator);
    QString keys = trimmedBoth(at < 0 ? text : text.left(at));
    const QString values = at < 0 ? QString() : trimmedBoth(text.mid(at + separator.size()));
    // Only a whole module takes its keys out of the ";" list: for Herbiers, "12-Herbiers;4-Lieux"
    // becomes "4-Lieux", and empty keys go too. A single field leaves the keys alone.
    if (field.isEmpty() && !keys.isEmpty()) {
        QStringList kept;
        for (const QString& key : keys.split(QLatin1Char(';'))) {
            if (!key.isEmpty() && !keyBelongs(key, module))
                kept.append(key);
        }
        keys = kept.join(QLatin1Char(';'));
    }
    // A value line goes when its first item is a key of the module and, for a field, its second
    // item names that field in any letter case. items.value(1) gives empty text for a line with
    // one item.
    const QString keptValues = keptLines(values, [&](const QStringList& items) {
        if (!keyBelongs(items[0], module))
            return false;
        return field.isEmpty() || items.value(1).compare(field, Qt::CaseInsensitive) == 0;
    });
    return joinedParts(keys, keptValues, separator);
}

} // namespace registry

void PurgeDeletedModules()
{
    db::Database& base = openBase();
    // The structure row goes last, so if a step throws, the module keeps its row and
    // DeletedModuleRows lists it again on the next purge.
    for (const registry::PurgedRow& row : registry::DeletedModuleRows(base)) {
        const QString& module = row.module;
        qCInfo(lcRegistry) << "purging the deleted module" << module;
        // The recordset is closed before its table is altered or dropped.
        closeRecordset(module);
        DeleteModuleRows(module);
        // Records placed under the module's records get a Null KeyParent, which leaves them
        // directly under their individual.
        ClearKeyParent(module);
        // Descriptive property rows are deleted, while stored queries and templates are rewritten
        // without the module.
        DeleteModuleProperties(module, QString());
        PurgeRequeteFields(module, QString());
        PurgeModeleFields(module, QString());
        dropModuleTable(base, module);
        deleteStructureRow(base, row.id);
    }
}

void PurgeDeletedFields()
{
    db::Database& base = openBase();
    // Only fields whose module still has a slot touch data; for the others, only the structure row
    // is deleted.
    for (const registry::PurgedRow& row : registry::DeletedFieldRows(base)) {
        const AddinInfo* slot = slotNamed(row.module);
        qCInfo(lcRegistry) << "purging the deleted field" << row.module << row.column;
        if (slot) {
            closeRecordset(row.module);
            DeleteModuleProperties(row.module, row.column);
            PurgeRequeteFields(row.module, row.column);
            PurgeModeleFields(row.module, row.column);
            // The table is named as the slot spells the module.
            registry::DropColumn(base, slot->NomModule, row.column);
        }
        // A field of a deleted module went with its table, or stays with a table that
        // is not the module's.
        deleteStructureRow(base, row.id);
    }
}

void DeleteModuleProperties(const QString& module, const QString& field)
{
    // For a whole module, the rows whose Objet is Base or Descripteur go; for a field, only the
    // Descripteur row named after it goes.
    const QString where = QStringLiteral(" WHERE [Propriétés].[Module]=") + db::quoteJetText(module);
    openBase().Execute(
        field.isEmpty() ? QStringLiteral("DELETE * FROM [Propriétés]") + where
                              + QStringLiteral(" AND ([Propriétés].[Objet]=\"Base\" OR [Propriétés].[Objet]=\"Descripteur\")")
                        : QStringLiteral("DELETE * FROM [Propriétés]") + where + QStringLiteral(" AND [Propriétés].[Nom]=")
                              + db::quoteJetText(field) + QStringLiteral(" AND [Propriétés].[Objet]=\"Descripteur\""),
        db::dbFailOnError);
}

void PurgeRequeteFields(const QString& module, const QString& field)
{
    // Every Requête property that mentions the module is rewritten, whichever module the property
    // belongs to.
    rewriteProperties(QStringLiteral("Requête"), module,
                      [&](const QString& text) { return registry::QueryTextWithout(text, module, field); });
}

void PurgeModeleFields(const QString& module, const QString& field)
{
    rewriteProperties(QStringLiteral("Modèle"), module,
                      [&](const QString& text) { return registry::TemplateTextWithout(text, module, field); });
}

void DeleteModuleRows(const QString& module)
{
    db::Database& base = openBase();
    QList<qint32> rows;
    // The Individus fields that link to the module are the TabEdit rows of Individus whose
    // ModuleConnexion is its name; the loop checks that name again with letter case counting.
    const db::RecordsetPtr rs = base.OpenRecordset(
        QStringLiteral("SELECT [ID Def], [ModuleConnexion] FROM RVTableDefs WHERE [Type]=\"TabEdit\" AND [NomModule]=")
            + db::quoteJetText(kIndividus) + QStringLiteral(" AND [ModuleConnexion]=") + db::quoteJetText(module),
        db::dbOpenDynaset);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        if (rs->Fields(1).Value().toString() == module)
            rows.append(rs->Fields(0).Value().toInt());
    }
    rs->Close();
    // Without such a row, the individuals' table is not touched.
    if (rows.isEmpty())
        return;
    // The link column "ID " + module leaves the individuals' table, with its indexes, before the
    // rows that described it are deleted.
    registry::DropColumn(base, kIndividus, QStringLiteral("ID ") + module);
    for (qint32 id : rows)
        deleteStructureRow(base, id);
}

void ClearKeyParent(const QString& module)
{
    db::Database& base = openBase();
    // From slot 1 on, each table with a KeyParent column has the references that
    // KeyParentNamesModule finds for the module set to Null. A deleted module has no slot, so its
    // own table is not updated here.
    for (std::size_t slot = 1; slot < TabAddins.size(); ++slot) {
        const QString table = TabAddins[slot].NomModule;
        const db::TableDefPtr def = base.FindTableDef(table);
        if (table.isEmpty() || !def || !def->FindField(QStringLiteral("KeyParent")))
            continue;
        base.Execute(QStringLiteral("UPDATE ") + db::bracketJetName(table) + QStringLiteral(" SET ")
                         + db::bracketJetName(table) + QStringLiteral(".[KeyParent]=Null WHERE ")
                         + registry::KeyParentNamesModule(table, module),
                     db::dbFailOnError);
    }
}
