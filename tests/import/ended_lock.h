#pragma once

// The lock file of a work file or folder as a program that ended in the middle of its run
// leaves it: written by a child process that ends without letting go of it.

#include <gtest/gtest.h>

#include <QFile>

#include <cstdlib>

#include <sys/wait.h>
#include <unistd.h>

#include "import/leftovers.h"

namespace importtest {

inline void leaveEndedLock(const QString& lockPath)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const import::WorkLock lock(lockPath);
        std::_Exit(lock.held() ? 0 : 1); // ends without letting go of it
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_TRUE(QFile::exists(lockPath));
}

} // namespace importtest
