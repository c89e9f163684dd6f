#pragma once

// An image list held in a map, for tests of what reads or files the program's icons.

#include <QIcon>
#include <QMap>
#include <QString>

#include "registry/host_services.h"

namespace support {

class FakeModuleImages : public registry::ModuleImages
{
public:
    QMap<QString, QIcon> images;

    bool HasImage(const QString& key) override { return images.contains(key); }
    QIcon Image(const QString& key) override { return images.value(key); }
    bool AddImage(const QString& key, const QIcon& icon) override
    {
        if (images.contains(key))
            return false;
        images.insert(key, icon);
        return true;
    }
    bool RenameImage(const QString& oldKey, const QString& newKey) override
    {
        if (!images.contains(oldKey) || images.contains(newKey))
            return false;
        images.insert(newKey, images.take(oldKey));
        return true;
    }
};

} // namespace support
