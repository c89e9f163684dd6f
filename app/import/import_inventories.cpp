/*
 * Copies every older Individus row into Inventaires, attaching it to its ID Synonyme. Valid is
 * true where the row is that synonym itself. The remap list is the one CurrentRecordStatements
 * gives for Inventaires keyed by ID Inventaires. Every row gets observer 0 and a single date taken
 * before the copy.
 */
#include "import/import_inventories.h"

#include "common/dates.h"
#include "import/copy_remap.h"

namespace import {

void ImportInventaires(OldBase& old, QStringList& report)
{
    // The older layout has no inventory date: every inventory is dated the day of the import.
    const QString today = NowStamp().left(10);
    const QStringList remaps = CurrentRecordStatements(QStringLiteral("Inventaires"), QStringLiteral("ID Inventaires"));
    TableCopy copy{
        QStringLiteral("Inventaires"),
        true,
        {},
        QStringLiteral("Individus"),
        QStringLiteral("ID Individu"),
        {{QStringLiteral("ID Parcelle"), QStringLiteral("ID Georef")},
         {QStringLiteral("Identifiant"), QStringLiteral("Code Inv")},
         {QStringLiteral("X"), QStringLiteral("X")},
         {QStringLiteral("Y"), QStringLiteral("Y")},
         {QStringLiteral("ID Observateur"), {}, {}, [](const OlderRow&) { return QVariant(0); }},
         {QStringLiteral("Date Inventaire"), {}, {}, [today](const OlderRow&) { return QVariant(today); }},
         {QStringLiteral("ID Individus"), QStringLiteral("ID Synonyme")},
         {QStringLiteral("Valid"), {}, {}, [](const OlderRow& row) {
              const QVariant individual = row(QStringLiteral("ID Individu"));
              const QVariant synonym = row(QStringLiteral("ID Synonyme"));
              // A missing key on either side leaves Valid Null rather than false.
              if (individual.isNull() || synonym.isNull())
                  return QVariant();
              // Compared as integers: an individual that is its own synonym gives true, and one
              // recorded as another's synonym gives false.
              return QVariant(individual.toLongLong() == synonym.toLongLong());
          }}},
        QStringLiteral("INVENTAIRES"),
        QStringLiteral("Inventaires"),
        {{QStringLiteral("ID Parcelle"), QStringLiteral("Localités")}},
        remaps};
    // Valid is added as a boolean column to hold the flag computed above.
    copy.addedColumns = {{QStringLiteral("Valid"), db::dbBoolean}};
    CopyTable(copy, old, report);
}

} // namespace import
