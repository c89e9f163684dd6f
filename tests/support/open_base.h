#pragma once

// A new base in a temporary folder, opened by a main window through the program's real
// opening sequence, for tests that need the program as it runs on a base: the
// registry, the shared models, the module tables and the properties are all there. The
// settings file lives in the same folder for as long as the fixture does.

#include <memory>

#include <QByteArray>
#include <QString>

#include "support/scoped_environment.h"
#include "support/temp_folder.h"

class MDIForm1;

namespace support {

class OpenBase
{
public:
    // Creates the base `fileName` in a new temporary folder and opens it.
    explicit OpenBase(const QString& fileName = QStringLiteral("base.obx"));
    ~OpenBase();
    OpenBase(const OpenBase&) = delete;
    OpenBase& operator=(const OpenBase&) = delete;

    MDIForm1& window() const { return *m_window; }
    QString path() const { return m_path; }
    const TempFolder& folder() const { return m_folder; }
    // What the opening answered: true when the base opened with its modules.
    bool opened() const { return m_opened; }

private:
    TempFolder m_folder;
    ScopedEnvironment m_config;
    QString m_path;
    std::unique_ptr<MDIForm1> m_window;
    bool m_opened = false;
};

} // namespace support
