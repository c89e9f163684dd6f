/*
 * Makes one uniquely named folder under the system temp path for each object and builds paths
 * inside it.
 */
#include "support/temp_folder.h"

#include <QDir>
#include <gtest/gtest.h>

namespace support {

TempFolder::TempFolder()
    : m_dir(QDir::tempPath() + QStringLiteral("/ombrel-test-XXXXXX"))
{
    // EXPECT rather than ASSERT: the failure is reported, but construction still finishes.
    EXPECT_TRUE(m_dir.isValid()) << "cannot create a temporary folder";
}

QString TempFolder::file(const QString& name) const
{
    return m_dir.filePath(name);
}

} // namespace support
