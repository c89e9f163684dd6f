/*
 * Copies the older individuals whose ID Individu equals their own ID Synonyme. The inner join with
 * TypesBiol supplies the biological type name and also drops any individual whose ID TypBio
 * matches no type. Every copied row gets kUnknownDominance as its dominance.
 */
#include "import/import_individuals.h"

#include "import/copy_remap.h"

namespace import {

void ImportIndividus(OldBase& old, QStringList& report)
{
    TableCopy copy{
        QStringLiteral("Individus"),
        false,
        {},
        QStringLiteral("SELECT Individus.[ID Individu], TypesBiol.[Type biologique] FROM TypesBiol INNER JOIN Individus "
                       "ON TypesBiol.[ID TypBio] = Individus.[ID TypBio] WHERE (((Individus.[ID Individu])=[ID Synonyme]))"),
        QStringLiteral("ID Individu"),
        {{QStringLiteral("Type Biologique"), QStringLiteral("Type Biologique")},
         {QStringLiteral("Dominance"), {}, {}, [](const OlderRow&) { return QVariant(QString::fromUtf16(kUnknownDominance)); }}},
        QStringLiteral("INDIVIDUS"),
        {}, // nothing to remap: no transformation text
        {},
        {}};
    copy.oldTables = {QStringLiteral("TypesBiol"), QStringLiteral("Individus")};
    CopyTable(copy, old, report);
}

} // namespace import
