#pragma once

// Another program on the same base, as a user who runs two copies of the program on one
// file: a write of the test, run in a process of its own while the test's program keeps
// the base open. The process is the test program started again with the write's name and
// the base's path; its main runs the write registered under that name and ends there,
// without running any test.

#include <QString>

namespace support {

// A write that another program makes on the base at the path; it raises or fails an
// expectation to say that it could not.
using ProgramWrite = void (*)(const QString& base);

// Registers a write under a name for the other process (a static object of the test's
// source, so that both processes know it).
struct AnotherProgramWrite
{
    AnotherProgramWrite(const char* name, ProgramWrite write);
};

// Runs the write registered under the name in another process on the base, and waits
// for it: true when it ended well. Its output and its answer go to the test's failures.
bool RunInAnotherProgram(const char* name, const QString& base);

// For the test programs' main: in a process started for a write, runs it and answers the
// process's exit code (0 when it ended well); -1 in any other process.
int RunRequestedWrite();

} // namespace support
