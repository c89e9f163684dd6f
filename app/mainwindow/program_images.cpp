#include "mainwindow/program_images.h"

#include <QPainter>
#include <QStyle>

#include "registry/identifications_module.h"
#include "registry/individuals_module.h"
#include "widgets/drawn_pictures.h"

namespace {

struct StandardImage
{
    const char* key; // UTF-8
    QStyle::StandardPixmap pixmap;
};

// The pictures of the toolbars' buttons and of the tree's fixed nodes.
constexpr StandardImage kStandardImages[] = {
    {"new", QStyle::SP_FileIcon},
    {"open", QStyle::SP_DialogOpenButton},
    {"modif", QStyle::SP_FileDialogDetailedView},
    {"mode", QStyle::SP_BrowserReload},
    {"save", QStyle::SP_DialogSaveButton},
    {"prev", QStyle::SP_ArrowBack},
    {"suiv", QStyle::SP_ArrowForward},
    {"parent", QStyle::SP_FileDialogToParent},
    {"add", QStyle::SP_FileDialogNewFolder},
    {"edit", QStyle::SP_FileDialogInfoView},
    {"delete", QStyle::SP_TrashIcon},
    {"icon", QStyle::SP_DesktopIcon},
    {"up", QStyle::SP_ArrowUp},
    {"down", QStyle::SP_ArrowDown},
    {"sup", QStyle::SP_ToolBarHorizontalExtensionButton},
    {"selall", QStyle::SP_DialogYesButton},
    {"selinv", QStyle::SP_DialogResetButton},
    {"print", QStyle::SP_DriveFDIcon},
    {"module", QStyle::SP_DirIcon},
    {"Requête", QStyle::SP_FileDialogContentsView},
    {"Modèle", QStyle::SP_FileDialogListView},
    {"Database", QStyle::SP_DriveHDIcon},
    {"Sélection", QStyle::SP_DialogApplyButton},
    {"Lsbotanistes", QStyle::SP_DirHomeIcon},
    {"Lslocalités", QStyle::SP_DriveNetIcon},
    {"Lstaxons", QStyle::SP_DirLinkIcon},
    // The taxa by rank.
    {"Famille", QStyle::SP_DirClosedIcon},
    {"Genre", QStyle::SP_DirOpenIcon},
    {"Espèce", QStyle::SP_FileIcon},
    {"Taxon infraspécifique", QStyle::SP_FileLinkIcon},
    // The nodes of the localities' tree and of the botanists' browser.
    {"Carte", QStyle::SP_DriveNetIcon},
    {"Botanistes", QStyle::SP_DirHomeIcon},
    {"Organismes", QStyle::SP_DirClosedIcon},
    {"Organisme", QStyle::SP_DirIcon},
    // The record editor: its linked-record mark, a node being drawn, and its buttons.
    {"current", QStyle::SP_DialogApplyButton},
    {"help", QStyle::SP_MessageBoxQuestion},
    {"wizard", QStyle::SP_CommandLink},
    {"refresh", QStyle::SP_BrowserReload},
    {"modeverticaldisplay", QStyle::SP_TitleBarShadeButton},
    {"modesinglenode", QStyle::SP_TitleBarUnshadeButton},
    {"modecondensed", QStyle::SP_TitleBarNormalButton},
    {"ajouter", QStyle::SP_FileDialogNewFolder},
    {"placeh", QStyle::SP_TitleBarMenuButton},
    // The image window's icon.
    {"Image", QStyle::SP_FileDialogContentsView},
};

// A tick with a small padlock in its lower right quarter: a flag the user cannot change.
QIcon lockedTick()
{
    constexpr int side = 32;
    QPixmap pixmap = DrawPicture(DrawnPicture::Checked, side).pixmap(side, side);
    QPainter painter(&pixmap);
    painter.drawPixmap(side / 2, side / 2, DrawPicture(DrawnPicture::Locked, side).pixmap(side / 2, side / 2));
    painter.end();
    return QIcon(pixmap);
}

} // namespace

ProgramImages::ProgramImages(QStyle* style)
{
    for (const StandardImage& image : kStandardImages)
        m_images.insert(QString::fromUtf8(image.key), style->standardIcon(image.pixmap));
    // The style has no padlock on every platform.
    m_images.insert(QStringLiteral("lock"), DrawPicture(DrawnPicture::Locked));
    // The flag cells of the structure editor's field list.
    m_images.insert(QStringLiteral("check"), DrawPicture(DrawnPicture::Checked));
    m_images.insert(QStringLiteral("checklock"), lockedTick());
    m_images.insert(Cl_Individu::ImageKey(), Cl_Individu::DefaultImage());
    m_images.insert(CL_Identification::ImageKey(), CL_Identification::DefaultImage());
}

bool ProgramImages::HasImage(const QString& key)
{
    return m_images.contains(key);
}

QIcon ProgramImages::Image(const QString& key)
{
    return m_images.value(key);
}

bool ProgramImages::AddImage(const QString& key, const QIcon& icon)
{
    if (key.isEmpty() || m_images.contains(key))
        return false;
    m_images.insert(key, icon);
    return true;
}

bool ProgramImages::RenameImage(const QString& oldKey, const QString& newKey)
{
    if (!m_images.contains(oldKey) || newKey.isEmpty() || m_images.contains(newKey))
        return false;
    m_images.insert(newKey, m_images.take(oldKey));
    return true;
}
