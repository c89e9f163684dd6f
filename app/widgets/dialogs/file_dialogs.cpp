#include "widgets/dialogs/file_dialogs.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QScreen>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

#include "common/dates.h"
#include "platform/db/database.h"
#include "registry/host_services.h"

namespace {

// The columns of the detailed list that Qt fills in the system's language.
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

// The dialog's files with their sizes, folder type and dates in the program's language:
// the file system model writes them in the system's, English or the C locale's on many
// desktops.
class ProgramLanguageFiles : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex file = mapToSource(index);
        switch (index.column()) {
        case kSizeColumn:
            return files->isDir(file) ? QString() : ProgramLanguage().formattedDataSize(files->size(file));
        case kTypeColumn:
            return files->isDir(file) ? QStringLiteral("Dossier") : QIdentityProxyModel::data(index, role);
        case kDateColumn:
            return ProgramLanguage().toString(files->lastModified(file), QLocale::ShortFormat);
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }
};

// Qt's dialog sizes its columns for English titles and texts: each column but the name is
// widened to show its French title and what it lists, and the dialog, once shown, to show
// every column within the screen.
void fitColumns(QFileDialog& dialog, QTreeView& list)
{
    QHeaderView& header = *list.header();
    const QAbstractItemView& rows = list;
    for (int column = 1; column < header.count(); ++column)
        header.resizeSection(column, std::max({header.sectionSize(column), header.sectionSizeHint(column),
                                               rows.sizeHintForColumn(column)}));
    if (!dialog.isVisible())
        return;
    const int missing = header.length() - list.viewport()->width();
    const int room = dialog.screen() ? dialog.screen()->availableGeometry().width() : dialog.width();
    if (missing > 0)
        dialog.resize(std::min(dialog.width() + missing, std::max(room, dialog.width())), dialog.height());
}

} // namespace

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
    // A dialog of the desktop's own, when there is one, leaves the model aside.
    dialog.setProxyModel(new ProgramLanguageFiles(&dialog));
    if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        const auto fit = [&dialog, list] { fitColumns(dialog, *list); };
        fit();
        if (auto* files = dialog.findChild<QFileSystemModel*>())
            QObject::connect(files, &QFileSystemModel::directoryLoaded, &dialog, fit, Qt::QueuedConnection);
        QTimer::singleShot(0, &dialog, fit);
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
