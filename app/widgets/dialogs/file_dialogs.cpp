#include "widgets/dialogs/file_dialogs.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/db/database.h"
#include "registry/host_services.h"

QtFileDialogPresenter::QtFileDialogPresenter(QWidget* owner) : m_owner(owner)
{
}

QString QtFileDialogPresenter::choose(const FileDialogRequest& request)
{
    QFileDialog dialog(request.owner ? request.owner : m_owner.data(), request.title);
    switch (request.mode) {
    case FileDialogRequest::Mode::Open:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case FileDialogRequest::Mode::Save:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
        dialog.setDefaultSuffix(request.defaultSuffix);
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
    dialog.setDirectory(StartingFolder());
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return QString();
    QString path = chosen.first();
    // A dialog of the desktop may hand the name back as typed.
    if (!request.defaultSuffix.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + request.defaultSuffix;
    return path;
}

QString QtFileDialogPresenter::StartingFolder()
{
    if (const std::shared_ptr<db::Database> base = MainDB()) {
        const QFileInfo file(base->Name());
        if (file.dir().exists())
            return file.absolutePath();
    }
    return QDir::homePath();
}

std::optional<QColor> QtColourDialogPresenter::chooseColour()
{
    const QColor chosen = QColorDialog::getColor(m_last, m_owner.data());
    if (!chosen.isValid())
        return std::nullopt;
    m_last = chosen;
    return chosen;
}
