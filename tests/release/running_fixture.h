#pragma once

// The program on the sample base as main() starts it, with a user who answers: for the
// tests that run it whole rather than walk it.

#include <QTest>

#include "examples/sample_base.h"
#include "registry/module_loading.h"
#include "registry/record_editors.h"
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

    // The program's start-up on the sample; given an add-ins folder, the main window shown
    // with that folder for the plug-ins, opening the base.
    void start(const QString& addins = QString())
    {
        wiring = std::make_unique<ProgramWiring>();
        user = std::make_unique<User>();
        window = std::make_unique<MDIForm1>();
        wiring->setDialogOwner(window.get());
        if (addins.isEmpty()) {
            window->MDIForm_Load({base});
        } else {
            window->show();
            SetAddinsFolder(addins);
            window->BaseFile = base;
            window->LoadDataBase();
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        settle();
    }

    void TearDown() override
    {
        if (FrmPopup* popup = FrmPopup::SharedIfLoaded())
            popup->Tag = QStringLiteral("UNLOAD");
        window.reset();
        user.reset();
        wiring.reset();
        TabAddins.clear();
        ColAddin.Clear();
        registry::OpenRecordEditors().Clear();
        SetAddinsFolder(QString());
    }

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
