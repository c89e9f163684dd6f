#pragma once

// The libraries that the loader's tests load, and the files they read and write.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace pluginstest {

// The test plug-ins the build makes, and the program's plug-ins.
inline const QString buildAddins = QStringLiteral(OMBREL_TEST_ADDINS_DIR);
inline const QString realAddins = QStringLiteral(OMBREL_REAL_ADDINS_DIR);

inline QString testAddin()
{
    return QDir(buildAddins).filePath(QStringLiteral("test_addin.so"));
}

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

} // namespace pluginstest
