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
                                         "Souhaitez-vous corriger l'association dans les types de fichiers du bureau ?");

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
// A command line that names no base the program can open: the window shows without a
// base, says which file and why, and the settings keep the base they named.
TEST_F(StartUp, ACommandLineNamingNoBaseSaysWhy)
{
    const QString last = newBase(QStringLiteral("derniere.obx"));
    WriteINI(QStringLiteral("Général.DefaultBase"), last);
    const QString foreign = folder.file(QStringLiteral("autre.obx"));
    {
        const db::DatabasePtr other = db::CreateDatabase(foreign);
        const db::TableDefPtr table = other->CreateTableDef(QStringLiteral("Clients"));
        table->AppendField(table->CreateField(QStringLiteral("Nom"), db::dbText, 50));
        other->AppendTableDef(table);
        other->Close();
    }
    const QString path = newBase();
    const struct
    {
        const char* name;
        QStringList arguments;
        QString file;
        QString reason;
    } cases[] = {
        // The whole line is one path.
        {"several words", {path, QStringLiteral("--verbose")}, path + QStringLiteral(" --verbose"),
         QStringLiteral("Le fichier n'existe pas.")},
        {"another program's base", {foreign}, foreign,
         QStringLiteral("Ce fichier est une base de données d'un autre programme : "
                        "Ombrelys ne l'ouvre pas, pour ne rien y changer.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        window = std::make_unique<MDIForm1>();
        support::ScriptedMessages messages;
        messages.answer(desktop::vbOK);
        window->MDIForm_Load(c.arguments);
        EXPECT_EQ(window->BaseFile, c.file);
        EXPECT_FALSE(MainDB());
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages().first().prompt,
                  QStringLiteral("Impossible d'ouvrir la base de données :\r\n") + c.file + QStringLiteral("\r\n\r\n")
                      + c.reason);
        EXPECT_EQ(messages.messages().first().style, desktop::vbCritical);
        EXPECT_EQ(messages.messages().first().title, QStringLiteral("Ombrelys"));
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Ombrelys"));
        EXPECT_EQ(ReadINI(QStringLiteral("Général.DefaultBase")), last);
    }
    const db::DatabasePtr other = db::OpenDatabase(foreign);
    QStringList tables;
    for (const db::TableDefPtr& table : other->TableDefs())
        tables << table->Name();
    EXPECT_EQ(tables, QStringList{QStringLiteral("Clients")});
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
