// The program's start-up: where the base comes from, and the window as it opens one.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QTreeWidget>

#include "common/file_association.h"
#include "editing/field_services.h"
#include "mainwindow_fixture.h"
#include "registry/ini_file.h"
#include "registry/module_loading.h"

namespace mainwindowtest {
namespace {

using desktop::vbExclamation;
using desktop::vbNo;
using desktop::vbYesNo;

// The user's own data folder, where the file association lives, is the test's too.
class StartUp : public MainWindowTest
{
protected:
    support::TempFolder dataHome;
    support::ScopedEnvironment xdg{"XDG_DATA_HOME", dataHome.path()};
};

const QString kQuestion = QStringLiteral("Les fichiers OBX ne sont pas correctement associés à Ombrelys\r\n"
                                         "Souhaitez-vous corriger l'association dans la base de registre ?");

// The real start-up on a base: caption, every step shown in order, the tree pane at the end.
TEST_F(StartUp, TheProgramStartsOnTheBaseOfItsCommandLine)
{
    const QString path = newBase(QStringLiteral("Flore 2010.obx"));
    ProgressRecorder progress(*window);
    support::ScriptedMessages messages;

    window->MDIForm_Load({QLatin1Char('"') + path + QLatin1Char('"')});

    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(window->BaseFile, path);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ombrelys - Flore 2010"));
    EXPECT_EQ(progress.steps, successfulOpening());
    EXPECT_TRUE(window->Picture1()->isVisible());
    EXPECT_TRUE(window->VSlider()->isVisible());
    EXPECT_TRUE(window->TreeView1()->isVisible());
    EXPECT_FALSE(window->Picture2()->isVisible());
    EXPECT_EQ(AddinsFolder(), QCoreApplication::applicationDirPath() + QStringLiteral("/addins"));
    EXPECT_EQ(editing::StdRowHeight(), 240);
    EXPECT_FALSE(window->tbform1Button(QStringLiteral("open"))->icon().isNull());
}

// Several words are one path, which opens nothing and says nothing.
TEST_F(StartUp, SeveralWordsMakeOnePath)
{
    const QString path = newBase();
    support::ScriptedMessages messages;
    window->MDIForm_Load({path, QStringLiteral("--verbose")});
    EXPECT_EQ(window->BaseFile, path + QStringLiteral(" --verbose"));
    EXPECT_FALSE(MainDB());
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ombrelys"));
}

// Without a command line: the association is checked (the question when it is wrong),
// then the last base of the settings file opens.
TEST_F(StartUp, WithoutCommandLineTheLastBaseOpensAfterTheAssociationCheck)
{
    const QString path = newBase();
    WriteINI(QStringLiteral("Général.DefaultBase"), path);
    support::ScriptedMessages messages;
    messages.answer(vbNo);

    window->MDIForm_Load({});

    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().first().prompt, kQuestion);
    EXPECT_EQ(messages.messages().first().style, vbYesNo + vbExclamation);
    EXPECT_EQ(messages.messages().first().title, QStringLiteral("Ombrelys: Registration"));
    EXPECT_EQ(window->BaseFile, path);
    EXPECT_TRUE(MainDB());
}

TEST_F(StartUp, ARightAssociationAsksNothing)
{
    RegisterBaseFileType();
    support::ScriptedMessages messages;
    window->MDIForm_Load({});
    EXPECT_TRUE(messages.messages().isEmpty());
    // No base anywhere: the window shows without one.
    EXPECT_TRUE(window->BaseFile.isEmpty());
    EXPECT_FALSE(MainDB());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ombrelys"));
}

} // namespace
} // namespace mainwindowtest
