#pragma once

// The program on the sample base as main() starts it, with a user who answers: for the
// tests that run it whole rather than walk it.

#include "examples/sample_base.h"
#include "walk_fixture.h"

namespace releasetest {

class Running : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base = folder.file(QStringLiteral("Demo.obx"));
        ASSERT_TRUE(MakeSampleBase(base));
    }

    // The program's start-up on the sample (see startProgram).
    void start(const QString& addins = QString()) { startProgram(wiring, user, window, base, addins); }

    void TearDown() override { endProgram(wiring, user, window); }

    // Opens a node's window from the main tree, as a double click does.
    QWidget* open(const QString& key)
    {
        if (!support::pickNode(*window->TreeView1(), key, true))
            return nullptr;
        return support::activeChild(*window->MdiArea());
    }

    support::TempFolder folder;
    support::ScopedEnvironment config{"OMBREL_CONFIG_DIR", folder.path()};
    QString base;
    std::unique_ptr<ProgramWiring> wiring;
    std::unique_ptr<User> user;
    std::unique_ptr<MDIForm1> window;
};

} // namespace releasetest
