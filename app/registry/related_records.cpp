/*
 * Finds the records that depend on given records and trims field tabs for new records and bulk
 * replacement. SQLChildIDs checks the identifier list through IdentifierNumbers, builds one SELECT
 * in childSql and reads its ID column. SQLRelatedIDs calls it for each slot from 1 on. Below any
 * module but Individus, relatedBelow recurses on the child records found, with one set of followed
 * records shared by the whole walk. Results travel as comma-joined text: identifiers between the
 * SQL calls, record keys ("4-Herbiers") in the list returned.
 */
#include "registry/related_records.h"

#include <optional>

#include <QSet>
#include <QStringList>

#include "common/list_helpers.h"
#include "common/pass_over.h"
#include "common/text_helpers.h"
#include "editing/fields.h"
#include "platform/db/database.h"
#include "platform/db/jet_quote.h"
#include "registry/host_services.h"
#include "registry/module_names.h"
#include "registry/module_registry.h"
#include "registry/registry_log.h"

namespace {

using registry::kIndividus;
const QString kComma = QStringLiteral(",");

QString keyColumn(const QString& module)
{
    return db::bracketJetName(QStringLiteral("ID ") + module);
}

// The SELECT of SQLChildIDs; the list holds numbers only, or is empty for every record.
QString childSql(const QString& parent, const QStringList& numbers, const QString& child, bool topLevelOnly)
{
    // Three cases follow. Neither side is Individus: KeyParent links the records, so each number
    // becomes a quoted record key; numbers 4 and 9 under Herbiers give KeyParent IN with the
    // quoted keys 4-Herbiers and 9-Herbiers.
    const QString parentTable = db::bracketJetName(parent);
    const QString childTable = db::bracketJetName(child);
    if (parent != kIndividus && child != kIndividus) {
        QString sql = QStringLiteral("SELECT ") + childTable + QLatin1Char('.') + keyColumn(child)
                      + QStringLiteral(" AS ID FROM ") + childTable;
        if (!numbers.isEmpty()) {
            QStringList keys;
            for (const QString& number : numbers)
                keys.append(db::quoteJetText(number + QLatin1Char('-') + parent));
            sql += QStringLiteral(" WHERE ") + childTable + QStringLiteral(".[KeyParent] IN (") + keys.join(kComma)
                   + QLatin1Char(')');
        }
        return sql;
    }
    // Only the child is Individus: the parent records name their owner in [ID Individus], and
    // DISTINCT lists an individual who owns several of them once. topLevelOnly plays no part in
    // this case.
    if (parent != kIndividus) {
        QString sql = QStringLiteral("SELECT DISTINCT ") + parentTable + QStringLiteral(".[ID Individus] AS ID FROM ")
                      + parentTable;
        if (!numbers.isEmpty())
            sql += QStringLiteral(" WHERE ") + parentTable + QLatin1Char('.') + keyColumn(parent) + QStringLiteral(" IN (")
                   + numbers.join(kComma) + QLatin1Char(')');
        return sql;
    }
    // The parent is Individus: the child records are those whose [ID Individus] is in the list.
    // With numbers, the KeyParent test joins the WHERE by AND; without them, it opens the WHERE
    // itself.
    QString sql = QStringLiteral("SELECT ") + childTable + QLatin1Char('.') + keyColumn(child)
                  + QStringLiteral(" AS ID FROM ") + childTable;
    QString joining = QStringLiteral(" WHERE (");
    if (!numbers.isEmpty()) {
        sql += QStringLiteral(" WHERE [ID Individus] IN (") + numbers.join(kComma) + QLatin1Char(')');
        joining = QStringLiteral(" AND (");
    }
    if (topLevelOnly)
        sql += joining + childTable + QStringLiteral(".[KeyParent] IS NULL)");
    return sql;
}

QStringList recordKeys(const QString& ids, const QString& module)
{
    // Record keys from an identifier list: "4,9" with "Herbiers" gives 4-Herbiers and 9-Herbiers.
    QStringList keys;
    for (const QString& id : ids.split(QLatin1Char(',')))
        keys.append(id + QLatin1Char('-') + module);
    return keys;
}

// A record followed once already, by module (any letter case) and identifier.
QString followedKey(const QString& module, const QString& id)
{
    return module.toCaseFolded() + QLatin1Char('\n') + id;
}

QStringList relatedBelow(const QString& module, const QString& ids, QSet<QString>& followed)
{
    // For each slot from 1 on, it lists the child records placed under the given ones and then
    // recurses on them before the next slot, so a record's own descendants come right after it.
    // Every record found is listed; the followed set only limits the recursion.
    QStringList related;
    for (std::size_t slot = 1; slot < TabAddins.size(); ++slot) {
        const QString child = TabAddins[slot].NomModule;
        const QString found = SQLChildIDs(module, ids, child, true);
        if (found.isEmpty())
            continue;
        related += recordKeys(found, child);
        // Records met before (a KeyParent chain that loops back) are not followed again.
        QStringList unfollowed;
        // A record already in followed is listed again but is not walked into twice, so a
        // KeyParent loop ends.
        for (const QString& id : found.split(QLatin1Char(','))) {
            const QString key = followedKey(child, id);
            if (!followed.contains(key)) {
                followed.insert(key);
                unfollowed.append(id);
            }
        }
        if (!unfollowed.isEmpty())
            related += relatedBelow(child, unfollowed.join(kComma), followed);
    }
    return related;
}

void removeField(Cl_Editions& tab, const Cl_Editions::Field& field)
{
    // A field that is not among the tab's items leaves the tab unchanged.
    const int position = int(tab.items().indexOf(field));
    if (position >= 0)
        tab.Remove(position);
}

} // namespace

std::optional<QStringList> IdentifierNumbers(const QString& ids)
{
    // Each item is trimmed, read as a 64-bit whole number and written back: "4, 09" gives 4 and 9,
    // and -3 stays -3. An empty item ("4,,9", a trailing comma) or "4a" refuses the whole list.
    QStringList numbers;
    for (const QString& item : ids.split(QLatin1Char(','))) {
        bool ok = false;
        const qint64 number = item.trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        numbers.append(QString::number(number));
    }
    return numbers;
}

QString SQLChildIDs(const QString& parentModule, const QString& ids, const QString& childModule, bool topLevelOnly)
{
    const auto base = MainDB();
    // Without an open base nothing can be asked, and the answer is the same empty text as for no
    // dependent record.
    if (!base)
        return QString();
    QStringList numbers;
    // A blank list leaves numbers empty, which childSql reads as every record of the parent.
    if (!ids.trimmed().isEmpty()) {
        const std::optional<QStringList> parsed = IdentifierNumbers(ids);
        if (!parsed) {
            qCWarning(lcRegistry) << "identifier list refused:" << ids;
            return QString();
        }
        numbers = *parsed;
    }
    QStringList found;
    const QString what = QStringLiteral("child records of ") + parentModule + QStringLiteral(" in ") + childModule;
    // The query runs inside passOver under the description in what. Null identifiers are skipped,
    // so a parent record that names no individual adds nothing.
    passOver(lcRegistry, what, [&] {
        const QString sql = childSql(StripBrackets(parentModule), numbers, StripBrackets(childModule), topLevelOnly);
        const db::RecordsetPtr rows = base->OpenRecordset(sql, db::dbOpenDynaset);
        for (; !rows->IsEOF(); rows->MoveNext()) {
            const QVariant id = rows->Fields(QStringLiteral("ID")).Value();
            if (!id.isNull())
                found.append(id.toString());
        }
        rows->Close();
    });
    return TrimChar(found.join(kComma), kComma);
}

QString SQLRelatedIDs(const QString& module, const QString& ids)
{
    const QString name = StripBrackets(module);
    QStringList related;
    if (name != kIndividus) {
        QSet<QString> followed;
        if (!ids.trimmed().isEmpty()) {
            // The starting records count as followed, so a chain that loops back to them stops
            // there. An unreadable list seeds nothing here; SQLChildIDs then refuses it for every
            // slot, and the result is empty.
            for (const QString& id : IdentifierNumbers(ids).value_or(QStringList()))
                followed.insert(followedKey(name, id));
        }
        related = relatedBelow(name, ids, followed);
    } else {
        // Every record names its individual: one pass finds them all.
        for (std::size_t slot = 1; slot < TabAddins.size(); ++slot) {
            const QString child = TabAddins[slot].NomModule;
            // topLevelOnly is false, so records at any depth under the individuals are found, not
            // only those placed directly under them.
            const QString found = SQLChildIDs(kIndividus, ids, child, false);
            if (!found.isEmpty())
                related += recordKeys(found, child);
        }
    }
    return TrimChar(related.join(kComma), kComma);
}

void BlankFields(Cl_Editions* tab)
{
    // Link fields (ct_lsliens) are taken out of the tab, and each field's edit value is set to
    // Null.
    if (!tab || tab->Count() == 0)
        return;
    for (const Cl_Editions::Field& field : tab->items()) {
        if (field->ctype() == ct_lsliens)
            removeField(*tab, field);
        field->ChpEdition()->setValue(Variant::null());
    }
}

void HideFieldMenus(Cl_Editions* tab)
{
    if (!tab || tab->Count() == 0)
        return;
    for (const Cl_Editions::Field& field : tab->items())
        field->setMenuVisible(false);
}

void KeepReplaceableFields(Cl_Editions* tab)
{
    // A tab without fields passes through the loop unchanged. Fields carrying the cf_ChampUnique
    // menu flag, and link fields, are removed after their menus are shown.
    if (!tab)
        return;
    for (const Cl_Editions::Field& field : tab->items()) {
        field->setMenuVisible(true);
        if (FlagSet(cf_ChampUnique, field->MenuFlags()) || field->ctype() == ct_lsliens)
            removeField(*tab, field);
    }
}
