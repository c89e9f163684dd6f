// Writes sample files of the map view's exports into a folder, with the texts that went
// into them as JSON, for readers of other programs to read back (check_exports.py).

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>

#include <cstdio>

#include "common/dates.h"
#include "mapview/map_exports.h"

namespace {

using mapview::ExportLocality;

// Seven points, each carrying a text that a reader can mishandle: an apostrophe, a "]]>" sequence,
// double quotes with a semicolon, a CR LF inside a name, non-Latin letters with an emoji, a
// 300-character name and an embedded NUL. There is also a longitude with more digits than a double
// keeps, coordinates near the world's edges, and two points without a date.
QList<ExportLocality> samplePoints()
{
    // The NUL is appended as a QChar, so it sits inside the string's length between "avec" and
    // "nul".
    const QString nul = QStringLiteral("avec") + QChar(0) + QStringLiteral("nul");
    return {
        {1, QStringLiteral("Pic de l'Aigle"), QStringLiteral("PA-01"), -53.25, 4.5, 812.5, QStringLiteral("1990/01/01 00:00:00")},
        {2, QStringLiteral("a]]>b"), QString(), -52.123456789012345, 3.8125, 0, QStringLiteral("2024/03/31 02:30:00")},
        {3, QStringLiteral("dit \"le grand\"; ici"), QString(), 0.000001, -0.5, -12.25, QStringLiteral("2001/02/03 04:05:06")},
        {4, QStringLiteral("ligne\r\nsuivante"), QStringLiteral("L2"), 179.5, -89.75, 4807, QString()},
        {5, QString::fromUtf8("Łódź 🌳 Forêt"), QString(), 19.45, 51.76, 200, QStringLiteral("2024/12/31 23:59:59")},
        {6, QString(300, u'x'), QString(), -1, 1, 1, QStringLiteral("1995/06/15 12:00:00")},
        {7, nul, QString(), 2, 2, 2, QString()},
    };
}

// Records the texts exactly as they went in, plus the count that mapview::GtmSeconds gives for the
// date, so a reader can compare the GTM file without working out the calendar itself.
QJsonObject point(const ExportLocality& p)
{
    return {{QStringLiteral("name"), p.name},
            {QStringLiteral("ref"), p.gpsRef},
            {QStringLiteral("longitude"), p.longitude},
            {QStringLiteral("latitude"), p.latitude},
            {QStringLiteral("altitude"), p.altitude},
            {QStringLiteral("date"), p.dateModify},
            {QStringLiteral("seconds"), mapview::GtmSeconds(p.dateModify)}};
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    // Exactly one argument, the output folder, is required. A wrong call exits with 2, and 1 is
    // kept for a failed write.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    // The trailing slash lets every file name below be joined by plain concatenation.
    const QString folder = QString::fromLocal8Bit(argv[1]) + u'/';
    // This is the fixture's fixed moment, so files that embed the export time come out the same on
    // every run.
    SetDateClock([] { return QDateTime(QDate(2024, 5, 17), QTime(9, 5, 3)); });
    const QList<ExportLocality> points = samplePoints();

    // The CSV writer takes grid rows of ready-made texts, not points. Each coordinate goes through
    // PlainDecimal at 15 significant digits, and the count column carries the point's id. The
    // first JSON row mirrors the title row that WritePointsCSV writes even for an empty grid.
    QList<mapview::PointGridRow> rows;
    QJsonArray cells;
    cells.append(QJsonArray{QStringLiteral("Nom"), QStringLiteral("Longitude"), QStringLiteral("Latitude"), QStringLiteral("N")});
    for (const ExportLocality& p : points) {
        rows << mapview::PointGridRow{p.name, mapview::PlainDecimal(p.longitude, 15),
                                      mapview::PlainDecimal(p.latitude, 15), QString::number(p.id)};
        // Each value is read back from the row just appended, so the JSON holds the very texts
        // that were given to the writer.
        cells.append(QJsonArray{rows.last().name, rows.last().longitude, rows.last().latitude, rows.last().count});
    }

    mapview::ExportMap map;
    map.picture = QImage(36, 18, QImage::Format_RGB32);
    map.picture.fill(Qt::darkBlue);
    const mapview::KmlSettings kml{QStringLiteral("Ombrelys"), QStringLiteral("/données/Flore.obx"), 0x0000FF,
                                   QStringLiteral("Monde")};

    QJsonArray expected;
    for (const ExportLocality& p : points)
        expected.append(point(p));
    QFile json(folder + QStringLiteral("expected.json"));
    // The && chain stops at the first writer that fails, leaving later files unwritten and the
    // JSON absent. The JSON is written last and is only counted as written when more than zero
    // bytes went out.
    const bool written = mapview::WritePointsCSV(folder + QStringLiteral("points.csv"), rows)
        && mapview::WritePointsKML(folder + QStringLiteral("points.kml"), points, kml)
        && mapview::WritePointsGTM(folder + QStringLiteral("points.gtm"), points, map)
        && json.open(QIODevice::WriteOnly)
        && json.write(QJsonDocument(QJsonObject{{QStringLiteral("csv"), cells}, {QStringLiteral("points"), expected}})
                          .toJson())
            > 0;
    return written ? 0 : 1;
}
