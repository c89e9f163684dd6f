#pragma once

// The images subsystem as the rest of the program reaches it: shooting dates, the search
// of files in the image folders and the thumbnail store. The program's start-up installs
// one, and its store as the registry's thumbnail store, which the closing of a base
// closes. The viewer and the image window, which need widgets, are left to
// images::WithViewer (images/controls), which completes it.

#include "editing/field_services.h"
#include "images/thumbnail_store.h"

namespace images {

class ImageFiles : public editing::ImageProvider
{
public:
    QString ImageDate(const QString& path) override;
    QImage GetThumbnail(const QString& file, const QString& copyPath, bool& refresh) override;
    QString ResolveImageFile(const QString& file) override;

    ThumbnailStore& thumbnails() { return m_thumbnails; }

private:
    ThumbnailStore m_thumbnails;
};

} // namespace images
