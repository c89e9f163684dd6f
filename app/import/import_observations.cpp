/*
 * Describes two copies of the older Observations table for CopyTable. ImportObservations takes
 * every observation, with phenology, death type, death cause and habitat read as names through
 * left joins. ImportCollections takes only observations that have an ID Collection, joined to the
 * older Collections for the botanist and notes. Each collection is then tied to the Herbiers
 * specimen copied from the same observation. Every person key passes through ImportKeys::Person
 * before it is looked up.
 */
#include "import/import_observations.h"

#include "import/copy_remap.h"
#include "import/import_keys.h"

namespace import {

// One row per older observation. ID Individus takes ID Synonyme, so an observation of a synonym
// lands on the individual it is a synonym of. The date passes through OlderDateText.
void ImportObservations(OldBase& old, QStringList& report, const ImportKeys& keys)
{
    // The four lookups give their names; a key that names no row gives none.
    TableCopy copy{
        QStringLiteral("Observations"),
        true,
        {},
        QStringLiteral("SELECT Phénologies.Phénologie, Observations.*, CauseMort.[Cause Mort], TypesMort.[Type mortalité], Milieux.Milieu "
                       "FROM (((Observations LEFT JOIN CauseMort ON Observations.[ID CauseMort] = CauseMort.[ID Cause]) "
                       "LEFT JOIN TypesMort ON Observations.[ID TypeMort] = TypesMort.[ID TypeMort]) "
                       "LEFT JOIN Phénologies ON Observations.[ID phénol] = Phénologies.[ID phénol]) "
                       "LEFT JOIN Milieux ON Observations.[ID Milieu] = Milieux.[ID Milieu]"),
        QStringLiteral("ID Observation"),
        {{QStringLiteral("ID Observateur"), QStringLiteral("ID Collecteur"), [&keys](const QVariant& older) { return keys.Person(older); }},
         {QStringLiteral("ID Individus"), QStringLiteral("ID Synonyme")},
         {QStringLiteral("Date Observation"), QStringLiteral("Date observation"), OlderDateText},
         {QStringLiteral("Phénologie"), QStringLiteral("Phénologie")},
         {QStringLiteral("Type Mort"), QStringLiteral("Type mortalité")},
         {QStringLiteral("Cause Mort"), QStringLiteral("Cause Mort")},
         {QStringLiteral("DBH"), QStringLiteral("DBH")},
         {QStringLiteral("DBHMult"), QStringLiteral("DBHMult")},
         {QStringLiteral("Circonférence"), QStringLiteral("Circonférence")},
         {QStringLiteral("CircMult"), QStringLiteral("CircMult")},
         {QStringLiteral("Hauteur"), QStringLiteral("Hauteur")},
         {QStringLiteral("Milieu"), QStringLiteral("Milieu")},
         {QStringLiteral("Notes Ecologie"), QStringLiteral("Notes Ecologie")},
         {QStringLiteral("Notes diverses"), QStringLiteral("Notes diverses")}},
        QStringLiteral("OBSERVATIONS"),
        QStringLiteral("OBSERVATIONS"),
        {{QStringLiteral("ID Observateur"), QStringLiteral("Collecteurs")}},
        {}};
    copy.oldTables = {QStringLiteral("Observations"), QStringLiteral("CauseMort"), QStringLiteral("TypesMort"), QStringLiteral("Phénologies"), QStringLiteral("Milieux")};
    CopyTable(copy, old, report);
}

void ImportCollections(OldBase& old, QStringList& report, const ImportKeys& keys)
{
    // Each of the two people is looked up on its own: one without counterpart drops the row.
    QStringList remaps;
    // Added only when Herbiers exists. It joins Collections.IDHerbier, filled from the older ID
    // Observation, to Herbiers.IDKRX. KeyParent becomes the specimen's key followed by
    // "-Herbiers", so specimen 57 gives "57-Herbiers". A collection with no matching specimen
    // keeps its KeyParent.
    if (BaseHasTable(QStringLiteral("Herbiers")))
        remaps << QStringLiteral("UPDATE Collections INNER JOIN Herbiers ON Collections.IDHerbier = Herbiers.IDKRX "
                                 "SET Collections.KeyParent = [Herbiers].[ID Herbiers] & '-Herbiers' WHERE Collections.IDHerbier Is Not Null");
    // The WHERE keeps only observations with an ID Collection. The left join still keeps one whose
    // collection row is gone, with Null botanist and notes.
    TableCopy copy{
        QStringLiteral("Collections"),
        true,
        {QStringLiteral("IDHerbier")},
        QStringLiteral("SELECT Observations.[ID Observation], Observations.[ID Collecteur], Observations.[ID Synonyme], "
                       "Observations.[Date observation], Observations.[Notes Ecologie], Collections.[ID Botaniste], Collections.Notes, "
                       "Observations.[ID Collection] FROM Observations LEFT JOIN Collections ON Observations.[ID Collection] = Collections.[ID Collec] "
                       "Where Observations.[ID Collection] Is Not Null"),
        QStringLiteral("ID Observation"),
        {{QStringLiteral("ID Collecteur"), QStringLiteral("ID Collecteur"), [&keys](const QVariant& older) { return keys.Person(older); }},
         {QStringLiteral("ID Individus"), QStringLiteral("ID Synonyme")},
         {QStringLiteral("Date Collecte"), QStringLiteral("Date observation"), OlderDateText},
         {QStringLiteral("Titre"), QStringLiteral("Notes")},
         {QStringLiteral("Notes Ecologie"), QStringLiteral("Notes Ecologie")},
         {QStringLiteral("ID Botaniste"), QStringLiteral("ID Botaniste"), [&keys](const QVariant& older) { return keys.Person(older); }},
         {QStringLiteral("IDHerbier"), QStringLiteral("ID Observation")}},
        QStringLiteral("COLLECTIONS"),
        QStringLiteral("Collections"),
        {{QStringLiteral("ID Collecteur"), QStringLiteral("Collecteurs")}, {QStringLiteral("ID Botaniste"), QStringLiteral("Collecteurs")}},
        remaps};
    copy.oldTables = {QStringLiteral("Observations"), QStringLiteral("Collections")};
    CopyTable(copy, old, report);
}

} // namespace import
