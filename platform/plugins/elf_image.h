#pragma once

// What can be checked of a shared library before the system's loader maps it. The loader
// trusts the file's headers: a segment reaching past the end of a file that an interrupted
// copy cut short is mapped anyway, and reading it kills the process (SIGBUS), so does a
// dynamic section pointing outside the segments. These checks read the file alone.

#include <QString>

namespace plugins {

// Why the file is no library of this machine that can be mapped whole, for the user
// ("le fichier est tronqué : …"); empty when its ELF header, segments and dynamic section
// hold together within the file.
QString ElfDefect(const QString& path);

// Whether the exported symbol at `address` is a function (not a variable or anything else).
bool IsFunctionSymbol(const void* address);

} // namespace plugins
