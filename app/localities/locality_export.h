#pragma once

// "Exporter..." of the locality browser: the localities it shows written to a file whose
// ending chooses the kind: GPS TrackMaker (".gtm"), KML (".kml") and AutoCAD script
// (".scr") through the map view, a bitmap of the whole map (".bmp"), or the browser's grid
// as CSV (".csv"). The ending is read without regard to letter case. Needs no window: the
// browser hands in its map view and its grid's CSV writer.

#include <functional>

#include <QImage>
#include <QString>

// What the export asks of the browser's map view.
class MapExports
{
public:
    virtual ~MapExports();
    // Suspends (true) or resumes the drawing of the map.
    virtual void FreezeRefresh(bool freeze) = 0;
    // Write the points of the listed localities (identifiers joined by ","; every point of
    // the map when empty) to the file; false when it was not written.
    virtual bool SaveToGTM(const QString& file, const QString& IDs) = 0;
    virtual bool SaveToKML(const QString& file, const QString& IDs) = 0;
    virtual bool SaveToAcadScr(const QString& file, const QString& IDs) = 0;
    // The whole current map with its points, rendered for saving.
    virtual QImage PictureCarte() = 0;
    // What the user is told when the map's export to file was not written.
    virtual QString unwrittenMessage(const QString& file) = 0;
};

struct LocalityExport
{
    // The map view; null while the browser has none, which refuses the map's kinds.
    MapExports* map = nullptr;
    // The localities chosen in the grid (joined by ","), empty when no row is current:
    // then the map's kinds write every point.
    std::function<QString()> selection;
    // Writes the grid as CSV to the file, telling the user itself when it cannot.
    std::function<void(const QString&)> exportCSV;
};

// Asks for the file (save dialog of the export kinds, the map frozen meanwhile) and
// writes it under the hourglass. A cancelled dialog does nothing. An unknown ending, a
// map kind without map view, and a map file that was not written are each told in one
// message. True when the file was handed to its writer and, for the map's kinds, written.
bool ExportLocalities(const LocalityExport& source);

// Writes the chosen file; the same messages as above.
bool ExportLocalitiesTo(const QString& file, const LocalityExport& source);
