/*
 * Copies the older base's Botanistes rows into Collecteurs, building each Collecteur and Initiales
 * value from the older name columns. CopyTable does the copy. Its afterCopy step then reads back
 * what Collecteurs holds and matches each refused older person, by the sort key of its name, to a
 * kept one. Those matches go into keys.persons, so later importers send the refused person's rows
 * to the kept key.
 */
#include "import/import_botanists.h"

#include <QHash>
#include <QSet>

#include "common/list_helpers.h"
#include "import/copy_remap.h"
#include "import/import_keys.h"
#include "import/old_base.h"
#include "platform/db/collation.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"

namespace import {

namespace {

const QString kSurname = QStringLiteral("nom");
const QString kFirstNames = QStringLiteral("Prénoms");
const QString kPersons = QStringLiteral("Botanistes");

// The older persons that the table refused because another imported person already has
// their Collecteur: each counts as that person from now on.
void recordDuplicates(db::Database& base, OldBase& old, ImportKeys& keys, QStringList& report)
{
    // An older base without Botanistes leaves keys and report unchanged.
    if (!old.database().FindTableDef(kPersons))
        return;
    // kept maps the db::textSortKey of each stored Collecteur to its IDKRX; when two rows share a
    // sort key, the one read last wins. imported holds every copied key, so an older key found
    // there was not refused.
    QHash<QByteArray, qint32> kept; // Collecteur, as the table compares it -> older key
    QHash<qint32, QString> names;
    QSet<qint32> imported;
    db::RecordsetPtr rows = base.OpenRecordset(QStringLiteral("SELECT Collecteur, IDKRX FROM Collecteurs"), db::dbOpenDynaset);
    for (; !rows->IsEOF(); rows->MoveNext()) {
        const QString name = rows->Fields(0).Value().toString();
        const qint32 key = rows->Fields(1).Value().toInt();
        kept.insert(db::textSortKey(name), key);
        names.insert(key, name);
        imported.insert(key);
    }
    rows->Close();
    db::RecordsetPtr older = old.database().OpenRecordset(kPersons, db::dbOpenDynaset);
    for (; !older->IsEOF(); older->MoveNext()) {
        const QVariant key = older->Fields(QStringLiteral("ID Botaniste")).Value();
        if (key.isNull() || imported.contains(key.toInt()))
            continue;
        // Built as the Collecteur column is built, so it compares with what the copy stored. A
        // Null name matches nothing and is skipped.
        const QVariant name = CollectorName(older->Fields(kSurname).Value(), older->Fields(kFirstNames).Value());
        const auto same = name.isNull() ? kept.constEnd() : kept.constFind(db::textSortKey(name.toString()));
        if (same == kept.constEnd())
            continue;
        keys.persons.insert(key.toInt(), *same);
        report << QStringLiteral("Collecteurs : Botanistes n° %1 est un doublon de n° %2 (%3) ; ses références vont à ce dernier")
                      .arg(key.toString(), QString::number(*same), names.value(*same));
    }
    older->Close();
}

} // namespace

// Example: surname S with first names F gives "S, F". S with empty first names gives "S". Empty
// first names and surname give Null. First names F with an empty surname give ", F".
QVariant CollectorName(const QVariant& surname, const QVariant& firstNames)
{
    const QString first = firstNames.toString();
    if (first.isEmpty())
        return surname.toString().isEmpty() ? QVariant() : QVariant(surname.toString());
    return surname.toString() + QStringLiteral(", ") + first;
}

QVariant CollectorInitials(const QVariant& abbreviation, const QVariant& firstNames, const QVariant& surname)
{
    if (!abbreviation.toString().isEmpty())
        return abbreviation.toString();
    // Example: no abbreviation, first names F and surname S give "F.S". With no first names, ".S"
    // loses its point to the trim. With both empty, the lone "." trims to nothing, hence Null.
    const QString initials = TrimChar(firstNames.toString().left(1) + u'.' + surname.toString(), QStringLiteral("."));
    return initials.isEmpty() ? QVariant() : QVariant(initials);
}

void ImportBotanistes(OldBase& old, QStringList& report, ImportKeys& keys)
{
    TableCopy copy;
    copy.table = QStringLiteral("Collecteurs");
    copy.oldRows = kPersons;
    copy.oldKey = QStringLiteral("ID Botaniste");
    copy.columns = {
        {QStringLiteral("Collecteur"), {}, {}, [](const OlderRow& row) { return CollectorName(row(kSurname), row(kFirstNames)); }},
        {QStringLiteral("Initiales"), {}, {}, [](const OlderRow& row) { return CollectorInitials(row(QStringLiteral("Abrev")), row(kFirstNames), row(kSurname)); }},
        {QStringLiteral("Organisme"), QStringLiteral("Organisme")},
        {QStringLiteral("Bot"), QStringLiteral("Bot")},
    };
    copy.importName = QStringLiteral("BOTANISTES");
    // No remapping follows: the status keeps the copy's text until the next importer.
    copy.afterCopy = [&old, &keys](db::Database& base, QStringList& lines) { recordDuplicates(base, old, keys, lines); };
    CopyTable(copy, old, report);
}

} // namespace import
