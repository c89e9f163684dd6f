#pragma once

// The images subsystem's own provider (dates, image folders, thumbnail store) without the
// viewer and the image window, which need the widgets of a higher floor.

#include "images/image_provider.h"

namespace support {

class CoreImages : public images::ImageFiles
{
public:
    std::unique_ptr<editing::ImageViewer> NewViewer(QWidget*) override { return nullptr; }
    void ShowImageWindow(const QString&, QWidget*) override {}
};

} // namespace support
