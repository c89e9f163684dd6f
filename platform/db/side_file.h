#pragma once

// A base may keep a table of the program's own (the thumbnails) in a side file beside it
// rather than in itself. The program, which writes that table, and the plug-ins, which
// only read it, find it, and a thumbnail in it, by the one set of rules below.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/db/db_export.h"

namespace db {

class Database;
class Recordset;

// The side file of the base at basePath: the base's path with its final extension ".obx"
// replaced by ".obt" in the same letter case (Base.obx: Base.obt; BASE.OBX: BASE.OBT).
// Empty for a base whose file name does not end in ".obx"; the folders are not looked at.
OMBRELDB_EXPORT QString SideFile(const QString& basePath);

// Where a table lives for an open base: in the base when the base holds it; else in the
// side file, when that file exists, is a base of ours and holds the table; else nowhere
// (a writer then makes it in the base). The side file is only probed, never written.
struct TableHome
{
    enum class Place { Base, SideFile, Nowhere };
    Place place = Place::Nowhere;
    QString sideFile; // the side file's path, when there is one
    QString refusal;  // why an existing side file is not used; empty otherwise
};
// Raises the engine's error when the base cannot be read (a closed base: 3420).
OMBRELDB_EXPORT TableHome FindTableHome(const Database& base, const QString& table);

// The keys under which a file's thumbnail is looked for, in order: the file text, then,
// when it names a folder, its bare name (the part after the last "\" or "/"), under which
// older versions and converted bases keep thumbnails. Empty for an empty text.
OMBRELDB_EXPORT QStringList ThumbnailKeys(const QString& file);

// The thumbnail bytes of the row keyed by exactly that text (the table's index ignores
// letter case; the key does not), through a table-type recordset on the thumbnail table
// whose index is "Unique"; empty when there is no such row or it holds no bytes. Raises
// the engine's error.
OMBRELDB_EXPORT QByteArray ReadThumbnailRow(Recordset& table, const QString& key);

} // namespace db
