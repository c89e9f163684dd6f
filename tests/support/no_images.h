#pragma once

// An images provider that has nothing: no date, no thumbnail, no file, no viewer, no
// window. Fakes derive from it and answer the members their test looks at.

#include <QImage>
#include <QString>

#include "editing/field_services.h"

namespace support {

class NoImages : public editing::ImageProvider
{
public:
    QString ImageDate(const QString&) override { return QString(); }
    QImage GetThumbnail(const QString&, const QString&, bool&) override { return QImage(); }
    QString ResolveImageFile(const QString&) override { return QString(); }
    std::unique_ptr<editing::ImageViewer> NewViewer(QWidget*) override { return nullptr; }
    void ShowImageWindow(const QString&, QWidget*) override {}
};

} // namespace support
