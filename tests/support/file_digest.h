#pragma once

// The digest of a file's bytes, for tests that show a file left byte for byte as it was.

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>

namespace support {

// Empty when the file cannot be read.
inline QByteArray fileDigest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace support
