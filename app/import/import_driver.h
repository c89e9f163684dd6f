#pragma once

// The replacement of a base's content by an older base, never leaving it half-imported:
// the closed base file is copied to a work file beside it, the import writes the copy
// through the base context, and only a copy that closes sound replaces the base file by
// a rename. On any failure the copy goes and the base file stays as it was. The work file is
// the run's own, opened as no user's base (never the settings' last base) and held by its
// lock while the import runs; a copy that an interrupted import left goes at the next one.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class OldBase;

namespace import {

// One importer: reads the older base, writes the open base (MainDB()); a refused
// statement raises its db::Error, which ends the import.
using Importer = std::function<void(OldBase& old, QStringList& report)>;

struct ImportOutcome
{
    bool replaced = false;
    QString reason;     // when not replaced: why, for the user
    QStringList report; // the importers' lines
};

// The work file of an import of the base at basePath.
QString ImportWorkFile(const QString& basePath);

// Runs the import into a copy of the base at basePath, which no one holds open, then
// replaces the base file by the copy. The run's base context is left closed.
ImportOutcome ImportIntoCopy(const QString& basePath, OldBase& old, const std::vector<Importer>& importers);

} // namespace import
