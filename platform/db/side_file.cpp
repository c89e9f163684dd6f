/*
 * Decides where a table lives for an open base and how a thumbnail row is read. FindTableHome
 * checks the base's own definitions first; only when the table is absent there does it derive the
 * side path with SideFile, probe that file with ProbeDatabase and turn the probe into a refusal
 * text through sideRefusal. ThumbnailKeys gives the texts to try in turn, and ReadThumbnailRow
 * reads one of them through a recordset the caller has already opened on the thumbnail table.
 */
#include "platform/db/side_file.h"

#include <QFileInfo>

#include "platform/db/database.h"
#include "platform/db/recordset.h"

namespace db {

namespace {

// Why the side file is not used; empty when it is a base of ours holding the table, or
// when there is none.
QString sideRefusal(const FileProbe& probe, const QString& table)
{
    using Kind = FileProbe::Kind;
    // Missing gives no refusal as well, so a base without a side file ends with no reason given;
    // each other kind but Database always refuses.
    switch (probe.kind) {
    case Kind::Missing:
        return QString();
    case Kind::Database:
        // The name is matched ignoring letter case, so a table asked for as "Vignettes" is found
        // when the side file lists "vignettes".
        return probe.tables.contains(table, Qt::CaseInsensitive) ? QString()
                                                                 : QStringLiteral("it holds no table %1").arg(table);
    case Kind::NotAFile:
        return QStringLiteral("it is no file");
    case Kind::Unreadable:
        return QStringLiteral("it may not be read");
    case Kind::NotADatabase:
        return QStringLiteral("it is no base of ours");
    case Kind::Damaged:
        return QStringLiteral("it is damaged");
    case Kind::Locked:
        return QStringLiteral("another program holds it");
    }
    // Reached only for a kind value outside the enum's listed cases.
    return QString();
}

} // namespace

QString SideFile(const QString& basePath)
{
    const QString name = QFileInfo(basePath).fileName();
    // Only the file name is tested: a name of exactly ".obx" (size 4) has no stem and is rejected,
    // and the letter case of the extension does not matter here.
    if (name.size() <= 4 || name.right(4).compare(QLatin1String(".obx"), Qt::CaseInsensitive) != 0)
        return QString();
    QString side = basePath;
    const qsizetype last = side.size() - 1;
    // Only the final letter changes, and its case decides the new one: "Base.obX" gives
    // "Base.obT", "Base.oBx" gives "Base.oBt".
    side[last] = side.at(last) == QLatin1Char('X') ? QLatin1Char('T') : QLatin1Char('t');
    return side;
}

TableHome FindTableHome(const Database& base, const QString& table)
{
    TableHome home;
    // The base wins even when the side file holds the same table; the side file is then not probed
    // and sideFile stays empty.
    if (base.FindTableDef(table)) {
        home.place = TableHome::Place::Base;
        return home;
    }
    home.sideFile = SideFile(base.Name());
    if (home.sideFile.isEmpty())
        return home;
    const FileProbe probe = ProbeDatabase(home.sideFile);
    home.refusal = sideRefusal(probe, table);
    // An empty refusal also comes from a Missing probe, so the kind must be checked too before the
    // side file is chosen.
    if (probe.kind == FileProbe::Kind::Database && home.refusal.isEmpty())
        home.place = TableHome::Place::SideFile;
    return home;
}

QStringList ThumbnailKeys(const QString& file)
{
    if (file.isEmpty())
        return {};
    // The later of the two separators is the cut; -1 when there is none, and mid(0) is then the
    // whole text.
    const qsizetype cut = qMax(file.lastIndexOf(QLatin1Char('\\')), file.lastIndexOf(QLatin1Char('/')));
    const QString bare = file.mid(cut + 1);
    // For "C:\Photos\a.jpg" the keys are that text then "a.jpg"; "a.jpg" alone gives one key, and
    // "dir/" (nothing after the cut) gives only "dir/".
    if (cut < 0 || bare.isEmpty())
        return {file};
    return {file, bare};
}

QByteArray ReadThumbnailRow(Recordset& table, const QString& key)
{
    if (key.isEmpty())
        return QByteArray();
    table.Seek(QStringLiteral("="), {key});
    // The seek may land on a row whose key differs only in letter case ("A.JPG" for "a.jpg"); the
    // exact comparison turns that into no row.
    if (table.NoMatch() || table.Fields(QStringLiteral("Fichier")).Value().toString() != key)
        return QByteArray();
    return table.Fields(QStringLiteral("Diapositive")).Value().toByteArray();
}

} // namespace db
