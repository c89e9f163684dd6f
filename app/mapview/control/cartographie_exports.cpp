// The map control's exports: the file and the point list settled here, the files written
// by the map view's writers.

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <optional>

#include "common/file_dialog.h"
#include "localities/locality_model.h"
#include "mapview/control/cartographie.h"
#include "mapview/map_exports.h"
#include "session/base_context.h"

namespace {

// Kinds of the save dialog.
constexpr int kKindCSV = 3;
constexpr int kKindKML = 5;
constexpr int kKindGTM = 6;
constexpr int kKindSCR = 7;

// The file given, or the one the save dialog gives; empty when the user cancelled.
QString settleFile(const QString& given, int kind)
{
    return given.isEmpty() ? ShowFileDialog(true, kind) : given;
}

// A colour as the export files hold it: red in the low byte, then green, then blue.
qint32 colourValue(const QColor& colour)
{
    return qint32(colour.red()) | qint32(colour.green()) << 8 | qint32(colour.blue()) << 16;
}

} // namespace

QString Cartographie::AllPointIDs() const
{
    const mapview::PointTable& table = points();
    QStringList IDs;
    IDs.reserve(table.Rows());
    for (int row = 1; row <= table.Rows(); ++row)
        IDs << QString::number(table.ID(row));
    return IDs.join(u',');
}

bool Cartographie::SaveToCSV(const QString& CSVFilename)
{
    const QString file = settleFile(CSVFilename, kKindCSV);
    if (file.isEmpty())
        return false;
    const mapview::PointTable& table = points();
    QList<mapview::PointGridRow> rows;
    rows.reserve(table.Rows());
    for (int row = 1; row <= table.Rows(); ++row)
        rows.append({table.Nom(row), table.LongText(row), table.LatText(row), QString::number(table.PointCount(row))});
    return mapview::WritePointsCSV(file, rows);
}

namespace {

// The export's file and its localities, read from the open base's model as the writer
// takes them; nothing when the dialog was cancelled, the list holds no identifier or no
// base is open.
struct SettledExport
{
    QString file;
    mapview::PointSource points;
};

std::optional<SettledExport> settle(const QString& given, int kind, const QString& list, Cl_Localite* localities)
{
    SettledExport out;
    out.file = settleFile(given, kind);
    if (out.file.isEmpty())
        return std::nullopt;
    const QList<qint32> IDs = mapview::PointListIDs(list);
    if (IDs.isEmpty() || !localities)
        return std::nullopt;
    out.points = [localities, IDs](const mapview::PointVisitor& visit) {
        mapview::ForEachExportLocality(*localities, IDs, visit);
    };
    return out;
}

// The map shown: its edges and image file.
mapview::ExportMap exportMap(Cl_Localite& localities, qint32 IDCarte)
{
    mapview::ExportMap map;
    const Cl_Localite::Coordinates edges = localities.Coordonnees(IDCarte).value_or(
        Cl_Localite::Coordinates{map.west, map.north, map.east, map.south, 0});
    map.west = edges[0];
    map.north = edges[1];
    map.east = edges[2];
    map.south = edges[3];
    map.imagePath = localities.NomCarte(IDCarte);
    return map;
}

} // namespace

bool Cartographie::SaveToKML(const QString& KMLFileName, const QString& sIDItems)
{
    Cl_Localite* localities = localites();
    const auto settled = settle(KMLFileName, kKindKML, sIDItems.isEmpty() ? AllPointIDs() : sIDItems, localities);
    if (!settled)
        return false;
    mapview::KmlSettings settings;
    settings.title = QCoreApplication::applicationName();
    settings.basePath = BaseContext::current().path();
    settings.colour = colourValue(m_fillColour);
    settings.folderName = localities->NomLocalite(IDParentLocalite, 1);
    return mapview::WritePointsKML(settled->file, settled->points, settings);
}

bool Cartographie::SaveToGTM(const QString& GTMFileName, const QString& sIDItems)
{
    Cl_Localite* localities = localites();
    const auto settled = settle(GTMFileName, kKindGTM, sIDItems.isEmpty() ? AllPointIDs() : sIDItems, localities);
    if (!settled)
        return false;
    mapview::ExportMap map = exportMap(*localities, IDCarte());
    // The map's own picture travels in the file, not the view drawn over it.
    qint32 shown = IDCarte();
    map.picture = localities->PictureCarte(shown);
    return mapview::WritePointsGTM(settled->file, settled->points, map);
}

bool Cartographie::SaveToAcadScr(const QString& SCRFileName, const QString& sIDItems)
{
    Cl_Localite* localities = localites();
    const auto settled = settle(SCRFileName, kKindSCR, sIDItems.isEmpty() ? AllPointIDs() : sIDItems, localities);
    if (!settled)
        return false;
    return mapview::WritePointsAcadScr(settled->file, settled->points, exportMap(*localities, IDCarte()),
                                       m_state.points.TotalCount);
}

QString Cartographie::unwrittenMessage(const QString& file)
{
    Cl_Localite* localities = localites();
    if (localities && QFileInfo(file).suffix().compare(QLatin1String("scr"), Qt::CaseInsensitive) == 0) {
        const QString refusal = mapview::AcadScrImageRefusal(exportMap(*localities, IDCarte()));
        if (!refusal.isEmpty())
            return refusal;
    }
    return QStringLiteral("Le fichier n'a pas pu être écrit :\r\n") + file;
}
