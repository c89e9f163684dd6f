#pragma once

// The images subsystem as the rest of the program reaches it: shooting dates and the
// search of files in the image folders. The program's start-up installs one. Thumbnails,
// the viewer and the image window keep the idle answers of editing::ImageProvider.

#include "editing/field_services.h"

namespace images {

class ImageFiles : public editing::ImageProvider
{
public:
    QString ImageDate(const QString& path) override;
    QString ResolveImageFile(const QString& file) override;
};

} // namespace images
