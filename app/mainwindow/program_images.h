#pragma once

// The program's image list (ImageList3): pictures by short key. Toolbar buttons and
// tree nodes take the picture filed under their own key; modules file theirs under
// their names. It starts with the pictures of every toolbar button and of the built-in
// modules.

#include <QHash>
#include <QIcon>
#include <QString>

#include "registry/host_services.h"

class QStyle;

class ProgramImages : public registry::ModuleImages
{
public:
    explicit ProgramImages(QStyle* style);

    bool HasImage(const QString& key) override;
    QIcon Image(const QString& key) override;
    bool AddImage(const QString& key, const QIcon& icon) override;
    bool RenameImage(const QString& oldKey, const QString& newKey) override;

private:
    QHash<QString, QIcon> m_images;
};
