#include "common/file_dialog.h"

#include <QFileDialog>
#include <QPointer>

namespace {

QtFileDialogPresenter g_dialogs;
FileDialogPresenter* g_presenter = nullptr;
QPointer<QWidget> g_owner;

FileDialogPresenter& presenter()
{
    return g_presenter ? *g_presenter : g_dialogs;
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
};

const QString kFolderTitle = QStringLiteral("Selectionnez le répertoire Images");

} // namespace

FileDialogPresenter::~FileDialogPresenter() = default;

QString QtFileDialogPresenter::choose(const FileDialogRequest& request)
{
    QFileDialog dialog(request.owner, request.title);
    switch (request.mode) {
    case FileDialogRequest::Mode::Open:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case FileDialogRequest::Mode::Save:
        dialog.setAcceptMode(QFileDialog::AcceptSave); // asks before overwriting
        dialog.setFileMode(QFileDialog::AnyFile);
        break;
    case FileDialogRequest::Mode::Folder:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        dialog.setOption(QFileDialog::ReadOnly, !request.canCreateFolders);
        break;
    }
    if (!request.nameFilters.isEmpty()) {
        // The descriptions already name their patterns; the patterns are not shown twice.
        dialog.setOption(QFileDialog::HideNameFilterDetails, true);
        dialog.setNameFilters(request.nameFilters);
    }
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

FileDialogPresenter* SetFileDialogPresenter(FileDialogPresenter* newPresenter)
{
    FileDialogPresenter* old = g_presenter;
    g_presenter = newPresenter;
    return old;
}

void SetFileDialogOwner(QWidget* owner)
{
    g_owner = owner;
}

QString FileDialogFilter(int kind)
{
    if (kind < 0 || kind >= int(std::size(kFilters)))
        return QString();
    return QString::fromUtf8(kFilters[kind]);
}

QStringList NameFiltersOf(const QString& filter)
{
    QStringList filters;
    const QStringList pieces = filter.split(QLatin1Char('|'));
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
    request.mode = save ? FileDialogRequest::Mode::Save : FileDialogRequest::Mode::Open;
    request.filter = FileDialogFilter(kind);
    request.nameFilters = NameFiltersOf(request.filter);
    request.fileName = fileName;
    request.owner = g_owner;
    return presenter().choose(request).trimmed();
}

QString BrowseFolder(QWidget* owner, bool newStyle)
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Folder;
    request.title = kFolderTitle;
    request.canCreateFolders = newStyle;
    request.owner = owner;
    return presenter().choose(request);
}
