#pragma once

// The map view's points written to files that other programs read: a CSV text of the
// point grid, a KML 2.2 document for Google Earth, a GPS TrackMaker file (waypoints and
// the map as a calibrated background) and an AutoCAD command script. The writers need no
// window: the map control hands in its rows and its settings.
//
// Every writer goes through QSaveFile: a file is replaced only once it is written whole,
// so a failure leaves no partial file and any earlier file of that name as it was. Each
// answers true when the file was written; nothing else is written anywhere.
//
// Numbers in the files use "." whatever the regional settings, in plain decimal notation
// (no exponent, no thousands separator, trailing zeros dropped).

#include <QImage>
#include <QList>
#include <QString>

#include <functional>

class Cl_Localite;

namespace mapview {

// One row of the point grid as the CSV export writes it: the texts the grid shows.
struct PointGridRow
{
    QString name;      // "Nom"
    QString longitude; // "Longitude", degrees, minutes and seconds
    QString latitude;  // "Latitude"
    QString count;     // "N"
};

// One locality of a point list, as the KML, GPS TrackMaker and script exports write it.
struct ExportLocality
{
    qint32 id = 0;
    QString name;          // its own name
    QString gpsRef;        // its GPS reference, blanks trimmed; empty when it has none
    double longitude = 0;  // decimal degrees, west negative
    double latitude = 0;   // south negative
    double altitude = 0;   // metres, 0 when it has none
    QString dateModify;    // "yyyy/mm/dd hh:mm:ss", empty when the record never had one
};

// The map shown, as the GPS TrackMaker and script exports place it.
struct ExportMap
{
    double west = -180;
    double north = 90;
    double east = 180;
    double south = -90;
    QString imagePath; // its image file, named in the script
    QImage picture;    // its own picture (not the rendered view), carried in the GTM file
};

// Settings of the KML document.
struct KmlSettings
{
    QString title;      // the program's title; the document is named after it and the moment
    QString basePath;   // the open base, the document's description
    qint32 colour = 0;  // the points' fill colour, red in the low byte
    QString folderName; // the folder of placemarks: the locality the map was opened under
};

// Hands each point of an export to the visitor, in list order, one at a time: a writer
// holds one point, not the list.
using PointVisitor = std::function<void(const ExportLocality&)>;
using PointSource = std::function<void(const PointVisitor&)>;

// A point list: identifiers joined by ",", in the order of writing. Each item is read as a
// whole 32-bit number, blanks around it allowed; an item that is not one ("abc", "",
// "1.5", "99999999999") is skipped.
QList<qint32> PointListIDs(const QString& sIDItems);

// What the localities model holds for each identifier, in order: its name, GPS reference,
// coordinates (those of a locality the model does not have read as 0) and DateModify,
// each locality sought once and handed on before the next is read.
void ForEachExportLocality(Cl_Localite& localities, const QList<qint32>& IDs, const PointVisitor& visit);
// The same, as a list.
QList<ExportLocality> ReadExportLocalities(Cl_Localite& localities, const QList<qint32>& IDs);

// The number with at most `digits` significant digits in plain decimal notation, "."
// as separator: 2.5, -0.000001, 12345678901234500000. Infinity and NaN give "", and so
// does a number that its rounding carries past the largest double (1.7976931348623157e308
// at 15 digits): every text given reads back as the double its digits name.
QString PlainDecimal(double value, int digits);

// Seconds from 1989-12-31 00:00:00 to a DateModify text ("yyyy/mm/dd hh:mm:ss", or the date
// alone), counted on the calendar without time zone, as a positive number; 0 when the text
// is empty, is no date, or lies too far off for 32 bits.
qint32 GtmSeconds(const QString& dateModify);

// The grid as ";"-separated lines ending in CR LF, UTF-8 without byte order mark: the
// title line "Nom", "Longitude", "Latitude", "N", then one line per row, every field
// between double quotes (inner quotes doubled). A file that cannot be written is told in
// the critical message "Exportation CSV" with the system's reason, and gives false.
bool WritePointsCSV(const QString& file, const QList<PointGridRow>& rows);

// A KML 2.2 document in UTF-8, one placemark per locality in list order, named by the
// title and NowStamp. Texts go into CDATA sections ("]]>" split across two), characters
// that XML cannot hold are left out, and the description's HTML texts are escaped. A
// locality whose coordinates cannot be written (not finite, or past the largest double once
// rounded) is left out. False, and no file, when the list is empty or the file cannot be
// written. The document is written as the points come.
bool WritePointsKML(const QString& file, const PointSource& points, const KmlSettings& settings);
bool WritePointsKML(const QString& file, const QList<ExportLocality>& points, const KmlSettings& settings);

// A GPS TrackMaker file (version 211): header, image record of the map, one waypoint per
// locality, four waypoint styles, then the map's picture as a Windows bitmap. Texts are
// Windows-1252. A locality whose coordinates are not finite is left out. False, and no
// file, when the list is empty or the file cannot be written.
bool WritePointsGTM(const QString& file, const PointSource& points, const ExportMap& map);
bool WritePointsGTM(const QString& file, const QList<ExportLocality>& points, const ExportMap& map);

// An AutoCAD script in Windows-1252: the point style, the map image attached at its
// south-west corner scaled to its width in degrees, one point per locality, and an empty
// last line. Nothing is written, and false given, when totalCount (the points' counts
// summed) is 0 or the list is empty, or when the file cannot be written. A locality whose
// coordinates do not fit single precision is left out.
// The script reader takes a line break as the end of a command and a double quote as the
// end of the path: an image path holding either (or any other control character), or map
// edges that cannot be written, would attach something else and run the rest as commands,
// so nothing is written and false is given.
bool WritePointsAcadScr(const QString& file, const PointSource& points, const ExportMap& map, qint64 totalCount);
bool WritePointsAcadScr(const QString& file, const QList<ExportLocality>& points, const ExportMap& map,
                        qint64 totalCount);
// Why the script cannot attach the map's image, in the user's words, naming the image:
// its path holds a double quote or a control character. Empty when it can.
QString AcadScrImageRefusal(const ExportMap& map);

} // namespace mapview
