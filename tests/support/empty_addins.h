#pragma once

// An empty add-ins folder of its own for the registry, for as long as it lives: a base
// opened meanwhile has only the modules that its test makes, whatever plug-ins the build
// put beside the program. The program's own folder comes back afterwards. For the
// programs that link the core.

#include <QDir>

#include "registry/module_loading.h"
#include "support/temp_folder.h"

namespace support {

class EmptyAddinsFolder
{
public:
    EmptyAddinsFolder()
    {
        const QString addins = m_folder.file(QStringLiteral("addins"));
        QDir().mkpath(addins);
        SetAddinsFolder(addins);
    }
    ~EmptyAddinsFolder() { SetAddinsFolder(QString()); }
    EmptyAddinsFolder(const EmptyAddinsFolder&) = delete;
    EmptyAddinsFolder& operator=(const EmptyAddinsFolder&) = delete;

private:
    TempFolder m_folder;
};

} // namespace support
