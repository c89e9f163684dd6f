/*
 * Shows each FileDialogRequest in a modal QFileDialog and returns the first chosen path, or an
 * empty string when the dialog is cancelled or nothing is chosen. The request's own owner takes
 * precedence over the presenter's. m_owner is a QPointer, so an owner destroyed in the meantime
 * leaves the dialog without a parent.
 */
#include "widgets/file_dialogs.h"

#include <QFileDialog>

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
        dialog.setAcceptMode(QFileDialog::AcceptSave); // asks before overwriting
        dialog.setFileMode(QFileDialog::AnyFile);
        break;
    case FileDialogRequest::Mode::Folder:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        // Folder dialogs let the user create folders only when the request allows it.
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
    // Anything but acceptance, including closing the window, counts as a cancel.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}
