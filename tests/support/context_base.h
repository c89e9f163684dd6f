#pragma once

// A new base in a temporary folder, opened by the base context's real opening sequence
// without any window, for tests of the parts below the main window that need a base as
// the program runs on it: the registry, the shared models, the module tables and the
// properties are all there. The settings file lives in the same folder for as long as
// the fixture does; the base closes with it.

#include <optional>

#include <QString>

#include "support/empty_addins.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace support {

// Which plug-ins a fixture's base connects: none (an empty add-ins folder), or those the
// build put beside the program, as the program connects them.
enum class Plugins { None, Program };

// A new, empty base file in a temporary folder, with the settings file beside it.
class NewBaseFile
{
public:
    explicit NewBaseFile(const QString& fileName, Plugins plugins = Plugins::None);
    NewBaseFile(const NewBaseFile&) = delete;
    NewBaseFile& operator=(const NewBaseFile&) = delete;

    QString path() const { return m_path; }
    const TempFolder& folder() const { return m_folder; }

private:
    TempFolder m_folder;
    ScopedEnvironment m_config;
    std::optional<EmptyAddinsFolder> m_noPlugins;
    QString m_path;
};

class ContextBase : public NewBaseFile
{
public:
    // Creates the base `fileName` in a new temporary folder and opens it.
    explicit ContextBase(const QString& fileName = QStringLiteral("base.obx"), Plugins plugins = Plugins::None);
    ~ContextBase();

    // What the opening answered: true when the base opened with its modules.
    bool opened() const { return m_opened; }

private:
    bool m_opened = false;
};

} // namespace support
