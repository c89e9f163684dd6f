#pragma once

#include <QString>
#include <QTemporaryDir>

namespace support {

// A fresh folder for one test's files; removed with the object.
class TempFolder
{
public:
    TempFolder();
    QString path() const { return m_dir.path(); }
    // Full path of a file name inside the folder.
    QString file(const QString& name) const;

private:
    QTemporaryDir m_dir;
};

} // namespace support
