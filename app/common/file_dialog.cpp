/*
 * Turns a file kind number into a filter text and its QFileDialog name filters, fills in a request
 * for an open, save, new-file or folder dialog and hands it to the presenter installed in the
 * service registry. ShowColourDialog does the same for colours through its own presenter. With no
 * presenter installed, a request is logged and answered as cancelled, with an empty path or no
 * colour. File paths come back trimmed of blanks; folder paths come back as the presenter gives
 * them.
 */
#include "common/file_dialog.h"

#include "common/common_log.h"

OMBREL_DEFINE_SERVICE(FileDialogPresenter, "common.FileDialogPresenter")
OMBREL_DEFINE_SERVICE(ColourDialogPresenter, "common.ColourDialogPresenter")

ColourDialogPresenter::~ColourDialogPresenter() = default;

std::optional<QColor> ShowColourDialog()
{
    if (ColourDialogPresenter* presenter = services::get<ColourDialogPresenter>())
        return presenter->chooseColour();
    qCInfo(lcCommon) << "colour dialog cancelled: no dialogs installed";
    return std::nullopt;
}

namespace {

// The installed presenter's answer; without one (a program with no windows) the request
// is logged and cancelled.
QString choose(const FileDialogRequest& request)
{
    if (FileDialogPresenter* presenter = services::get<FileDialogPresenter>())
        return presenter->choose(request);
    qCInfo(lcCommon) << "file dialog cancelled: no dialogs installed";
    return QString();
}

// The filters of the file kinds, as "description|pattern" pairs.
const char* const kFilters[] = {
    "Fichier de Données (Dat) (séparateur: point-virgule) (*.dat)|*.dat",
    "Fichier Texte (*.txt) (séparateur: virgule) (*.txt)|*.txt",
    "Fichier Image (*.jpg)|*.jpg;*.jpeg|",
    "Texte CSV (point-virgule, *.csv)|*.csv",
    "Fichier Bitmap (*.bmp)|*.bmp",
    "Fichier Google Earth (*.kml)|*.kml",
    "Fichier GPS Trackmaker (*.gtm)|*.gtm",
    "Script AutoCad (*.scr)|*.scr",
    "Fichiers Ombrelys (*.obx)|*.obx|",
    "Fichier Icone|*.ico;*.bmp|",
    // The map exports, in this order.
    "Fichier Google Earth (*.kml)|*.kml"
    "|Fichier GPS Trackmaker (*.gtm)|*.gtm"
    "|Script AutoCad (*.scr)|*.scr"
    "|Fichier Bitmap (*.bmp)|*.bmp"
    "|Texte CSV (point-virgule, *.csv)|*.csv",
    // Older bases to import.
    "Fichiers KRXBase (*.mdb)|*.mdb|",
};

const QString kFolderTitle = QStringLiteral("Selectionnez le répertoire Images");

// A save dialog of a kind that adds the extension of the kind's first pattern ("*.obx"
// gives "obx") to a name without one.
FileDialogRequest suffixedSaveRequest(int kind, const QString& fileName)
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Save;
    request.fileName = fileName;
    request.filter = FileDialogFilter(kind);
    request.nameFilters = NameFiltersOf(request.filter);
    // The first pattern of the first pair: for kind 2, "*.jpg;*.jpeg" gives "*.jpg" and so the
    // suffix "jpg". A kind outside the table has an empty filter and gets no suffix.
    const QString pattern = request.filter.section(QLatin1Char('|'), 1, 1).section(QLatin1Char(';'), 0, 0);
    if (pattern.startsWith(QLatin1String("*.")))
        request.defaultSuffix = pattern.mid(2);
    return request;
}

} // namespace

FileDialogPresenter::~FileDialogPresenter() = default;

QString FileDialogFilter(int kind)
{
    // An out-of-range kind gets an empty filter, which yields no name filters.
    if (kind < 0 || kind >= int(std::size(kFilters)))
        return QString();
    return QString::fromUtf8(kFilters[kind]);
}

QStringList NameFiltersOf(const QString& filter)
{
    QStringList filters;
    const QStringList pieces = filter.split(QLatin1Char('|'));
    // Pieces go in pairs, a description then its patterns, and a lone last piece has no partner
    // and is skipped. For "Fichier Icone|*.ico;*.bmp|" the pieces are the description,
    // "*.ico;*.bmp" and an empty piece, which gives "Fichier Icone (*.ico *.bmp)".
    for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
        QStringList patterns = pieces.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            pattern = pattern.trimmed();
        if (patterns.isEmpty()) // a closing "|" leaves an empty pair
            continue;
        filters.append(pieces.at(i) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return filters;
}

QString ShowFileDialog(bool save, int kind, const QString& fileName, int /*unused*/)
{
    FileDialogRequest request;
    // This plain form sets no default suffix and keeps the overwrite question of a save request.
    request.mode = save ? FileDialogRequest::Mode::Save : FileDialogRequest::Mode::Open;
    request.filter = FileDialogFilter(kind);
    request.nameFilters = NameFiltersOf(request.filter);
    request.fileName = fileName;
    return choose(request).trimmed();
}

QString ShowNewFileDialog(int kind, const QString& fileName)
{
    FileDialogRequest request = suffixedSaveRequest(kind, fileName);
    // The dialog asks no overwrite question here, but the default suffix is still added.
    request.confirmOverwrite = false;
    return choose(request).trimmed();
}

QString ShowSaveFileDialog(int kind, const QString& fileName)
{
    return choose(suffixedSaveRequest(kind, fileName)).trimmed();
}

QString BrowseFolder(QWidget* owner, bool newStyle)
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Folder;
    request.title = kFolderTitle;
    request.canCreateFolders = newStyle;
    request.owner = owner;
    // Unlike the file dialogs, the folder answer is returned untrimmed.
    return choose(request);
}
