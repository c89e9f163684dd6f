/*
 * Writes the browser's localities to a file whose lower-cased ending picks the writer: one of the
 * map view's three writers with the grid's selection, a bitmap of the map picture, or the grid's
 * CSV writer. ExportLocalities asks for the file with the map's drawing frozen, then hands over to
 * ExportLocalitiesTo. That function checks the ending and that a map view exists before writing
 * under a busy cursor.
 */
#include "localities/locality_export.h"

#include <QFileInfo>
#include <QSaveFile>

#include "common/busy_cursor.h"
#include "common/file_dialog.h"
#include "platform/desktop/message_service.h"

namespace {

constexpr int kExportKinds = 10;

void tell(const QString& text)
{
    desktop::MsgBox(text, desktop::vbExclamation, QStringLiteral("Exporter..."));
}

// QSaveFile replaces the target only on commit, so a failed save leaves any earlier file in place;
// a null picture writes nothing.
bool saveBitmap(const QImage& picture, const QString& file)
{
    QSaveFile out(file);
    return !picture.isNull() && out.open(QIODevice::WriteOnly) && picture.save(&out, "BMP") && out.commit();
}

} // namespace

MapExports::~MapExports() = default;

bool ExportLocalities(const LocalityExport& source)
{
    // Drawing is frozen only for the dialog and resumed before writing.
    if (source.map)
        source.map->FreezeRefresh(true);
    const QString file = ShowFileDialog(true, kExportKinds);
    if (source.map)
        source.map->FreezeRefresh(false);
    return !file.isEmpty() && ExportLocalitiesTo(file, source);
}

bool ExportLocalitiesTo(const QString& file, const LocalityExport& source)
{
    const QString ending = QFileInfo(file).suffix().toLower();
    using Writer = bool (MapExports::*)(const QString&, const QString&);
    Writer writer = nullptr;
    if (ending == QLatin1String("gtm"))
        writer = &MapExports::SaveToGTM;
    else if (ending == QLatin1String("kml"))
        writer = &MapExports::SaveToKML;
    else if (ending == QLatin1String("scr"))
        writer = &MapExports::SaveToAcadScr;
    // The bitmap needs the map view too, though it has no member writer.
    const bool mapKind = writer || ending == QLatin1String("bmp");
    const bool known = mapKind || ending == QLatin1String("csv");
    if (!known) {
        tell(QStringLiteral("Le type de fichier n'est pas reconnu : choisissez un nom se terminant par .kml, .gtm, "
                            ".scr, .bmp ou .csv.\r\n")
             + file);
        return false;
    }
    if (mapKind && !source.map) {
        tell(QStringLiteral("Aucune carte n'est ouverte : ce type de fichier ne peut pas être écrit.\r\n") + file);
        return false;
    }
    bool written = true;
    {
        BusyCursor busy;
        if (writer)
            written = (source.map->*writer)(file, source.selection ? source.selection() : QString());
        else if (ending == QLatin1String("bmp"))
            written = saveBitmap(source.map->PictureCarte(), file);
        else if (source.exportCSV)
            source.exportCSV(file);
    }
    // Only the map's kinds can make written false, so source.map is set here.
    if (!written)
        tell(source.map->unwrittenMessage(file));
    return written;
}
