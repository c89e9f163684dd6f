#pragma once

// A new base in a temporary folder, opened by a main window through the program's real
// opening sequence, for tests that need the program as it runs on a base: the
// registry, the shared models, the module tables and the properties are all there. The
// settings file lives in the same folder for as long as the fixture does.

#include <memory>

#include <QString>

#include "support/context_base.h"

class MDIForm1;

namespace support {

class OpenBase : public NewBaseFile
{
public:
    // Creates the base `fileName` in a new temporary folder and opens it.
    explicit OpenBase(const QString& fileName = QStringLiteral("base.obx"), Plugins plugins = Plugins::None);
    ~OpenBase();

    MDIForm1& window() const { return *m_window; }
    // What the opening answered: true when the base opened with its modules.
    bool opened() const { return m_opened; }

private:
    std::unique_ptr<MDIForm1> m_window;
    bool m_opened = false;
};

} // namespace support
