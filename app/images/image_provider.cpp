/*
 * Forwards the provider's calls to the image-folder functions and to the thumbnail store it owns.
 */
#include "images/image_provider.h"

#include "images/image_folders.h"

namespace images {

QString ImageFiles::ImageDate(const QString& path)
{
    return images::ImageDate(path);
}

QImage ImageFiles::GetThumbnail(const QString& file, const QString& copyPath, bool& refresh)
{
    return m_thumbnails.GetThumbnail(file, copyPath, refresh);
}

QString ImageFiles::ResolveImageFile(const QString& file)
{
    // A copy is used because the lookup cuts its argument to the bare name.
    QString name = file;
    return images::ResolveImageFile(name);
}

} // namespace images
