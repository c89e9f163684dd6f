#include "images/image_provider.h"

#include "images/image_folders.h"

namespace images {

QString ImageFiles::ImageDate(const QString& path)
{
    return images::ImageDate(path);
}

QString ImageFiles::ResolveImageFile(const QString& file)
{
    QString name = file;
    return images::ResolveImageFile(name);
}

} // namespace images
