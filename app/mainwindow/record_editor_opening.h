#pragma once

// The opening of the record editor on records of a module, or the bringing forward of
// the editor that already shows their individual. The main window keeps the open
// editors (ColEditors) and makes new ones.

#include <QString>

// IDs: the module's record identifiers joined by ","; "0" a new record. templateID, when
// not 0, names an entry template from which the editor makes a new individual (IDs then
// empty). True when an editor shows the records. An editor that cannot load them says
// "Impossible d'ouvrir les propriétés de l'objet. Vérifier qu'il n'est pas supprimer" and
// closes; while the program has no record editor window, nothing opens and the answer is
// false.
bool ShowObjectProperties(const QString& module, const QString& IDs, qint32 templateID);

// The individual that owns a record (the record itself for "Individus"); 0 when the
// record is not found or names none.
qint32 RecordIndividu(const QString& module, qint32 ID);
