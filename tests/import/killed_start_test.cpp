// An import or a conversion killed (SIGKILL) at any moment, then the program started again
// without a command line, as the user starts it: it opens the user's base, never the killed
// run's work file, and nothing of that run is left beside the base or in the temporary
// folder.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include <QDir>
#include <QFileInfo>

#include "common/file_association.h"
#include "import/import_driver.h"
#include "import/importers.h"
#include "import/old_base.h"
#include "import/windows_base.h"
#include "mainwindow/main_window.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "registry/ini_file.h"
#include "registry/module_registry.h"
#include "session/base_context.h"
#include "support/jet_writer.h"
#include "support/killed_writes.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace killedstart {

using support::JetColumn;
using support::JetTable;
using Kind = JetColumn::Kind;

constexpr int kKills = 5;

// The user's settings, desktop data and temporary folder, and the folder of the base. The
// test makes them; the killed runs, its child processes, inherit them.
struct User
{
    support::TempFolder config;
    support::TempFolder data;
    support::TempFolder temp;
    support::TempFolder home;
    support::ScopedEnvironment configDir{"OMBREL_CONFIG_DIR", config.path()};
    support::ScopedEnvironment dataHome{"XDG_DATA_HOME", data.path()};
    support::ScopedEnvironment tempDir{"TMPDIR", temp.path()};

    // The user's base, opened once as the user opens it, with the file association right, so
    // that a start asks nothing.
    QString makeBase()
    {
        const QString base = home.file(QStringLiteral("base.obx"));
        db::CreateDatabase(base)->Close();
        RegisterBaseFileType();
        EXPECT_TRUE(BaseContext::current().open(base));
        BaseContext::current().close();
        return base;
    }
};

// A file of the test beside a copy of the user's base, named apart from it.
QString besideBase(const QString& base, const QString& prefix)
{
    const QFileInfo info(base);
    return info.absoluteDir().filePath(prefix + info.fileName());
}

// The older base that the import reads: the older layout's two tables, taxa and localities.
std::vector<JetTable> olderBase()
{
    return {
        {QStringLiteral("TypesMort"), {{QStringLiteral("ID TypeMort"), Kind::Long}, {QStringLiteral("Type mortalité"), Kind::Text}}, {}},
        {QStringLiteral("TypesBiol"),
         {{QStringLiteral("ID TypBio"), Kind::Long}, {QStringLiteral("Type biologique"), Kind::Text}},
         {{1, QStringLiteral("Phanérophyte")}}},
        {QStringLiteral("Taxa"),
         {{QStringLiteral("ID Taxon"), Kind::Long}, {QStringLiteral("nom abrégé"), Kind::Text}, {QStringLiteral("Nom Complet"), Kind::Text},
          {QStringLiteral("ID TaxVal"), Kind::Long}, {QStringLiteral("RangTax"), Kind::Long}, {QStringLiteral("ID TaxSup"), Kind::Long}},
         {{1, QStringLiteral("Fabaceae"), QStringLiteral("Fabaceae Lindl."), 1, 9, QVariant()},
          {2, QStringLiteral("Inga"), QStringLiteral("Inga Mill."), 2, 13, 1},
          {3, QStringLiteral("Inga alba"), QStringLiteral("Inga alba Willd."), 3, 20, 2}}},
        {QStringLiteral("Georef"),
         {{QStringLiteral("ID Georef"), Kind::Long}, {QStringLiteral("nom"), Kind::Text}, {QStringLiteral("ID TypeGeoref"), Kind::Long},
          {QStringLiteral("ID GeorefSup"), Kind::Long}},
         {{1, QStringLiteral("Guyane Française"), 1, QVariant()}, {2, QStringLiteral("Saül"), 2, 1}}},
    };
}

// The tables of the base as the Windows version keeps them.
std::vector<JetTable> windowsTablesOf(const QString& base)
{
    const db::DatabasePtr made = db::OpenDatabase(base);
    std::vector<JetTable> tables = support::jetTablesOf(*made);
    made->Close();
    return tables;
}

QString rowsOf(const QString& path, const QString& sql)
{
    const db::DatabasePtr base = db::OpenDatabase(path);
    QStringList values;
    const db::RecordsetPtr rows = base->OpenRecordset(sql);
    for (; !rows->IsEOF(); rows->MoveNext())
        values << rows->Fields(0).Value().toString();
    rows->Close();
    base->Close();
    return values.join(QStringLiteral(", "));
}

// The program started without a command line: the base it opens, then, once it has ended,
// what lies beside the base (files named after it, the program's own) and in the temporary
// folder, and what the base holds. Free of paths, so that every copy of the base reads alike.
QString afterStart(const QString& base, const std::function<QString()>& content)
{
    QString opened;
    {
        MDIForm1 window;
        window.MDIForm_Load({});
        opened = window.BaseFile == base && BaseContext::current().path() == base ? QStringLiteral("la base de l'utilisateur")
                                                                                   : QStringLiteral("autre : ") + window.BaseFile;
    }
    BaseContext::current().close();
    TabAddins.clear();
    ColAddin.Clear();
    const QFileInfo info(base);
    QStringList left;
    for (const QString& name : info.absoluteDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        if ((name.startsWith(info.fileName()) && name != info.fileName()) || name.startsWith(QStringLiteral("ombrelys-"), Qt::CaseInsensitive))
            left << name;
    // Qt keeps a runtime folder of its own in the temporary folder of a session without one.
    left << QDir::temp().entryList({QStringLiteral("ombrelys-*")}, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    return QStringLiteral("ouvre : %1\nlaissé : %2\n%3").arg(opened, left.join(QStringLiteral(", ")), content());
}

// Kills the run at moments spread over it, each time on a copy of the user's base that `open`
// sets the program on, and starts the program after each: `content` reads what the run made.
void killThenStart(const std::function<void(const QString& base)>& open, const std::function<void()>& write,
                   const std::function<QString(const QString& base)>& content)
{
    std::optional<User> user;
    support::KillRepeatedly({.seed =
                                 [&] {
                                     user.emplace();
                                     return user->makeBase();
                                 },
                             .open = open,
                             .write = write,
                             .state = [&](const QString& base) { return afterStart(base, [&] { return content(base); }); }},
                            kKills);
}

TEST(KilledRun, TheNextStartOpensTheUserBaseAndNothingOfAKilledImportIsLeft)
{
    QString path;
    killThenStart(
        [&](const QString& base) {
            // As the user does: the base opened, then closed by the import.
            path = base;
            ASSERT_TRUE(BaseContext::current().open(base));
            BaseContext::current().close();
            ASSERT_TRUE(support::writeJet4File(besideBase(base, QStringLiteral("ancienne-")), olderBase(),
                                               ReadSetting(QStringLiteral("Jet.MotDePasse"))));
        },
        [&] {
            OldBaseOpening opening = OpenOldBase(besideBase(path, QStringLiteral("ancienne-")));
            ASSERT_TRUE(opening.base) << opening.reason.toStdString();
            const import::ImportOutcome outcome = import::ImportIntoCopy(path, *opening.base, import::OldBaseImporters());
            EXPECT_TRUE(outcome.replaced) << outcome.reason.toStdString();
            opening.base.reset();
        },
        [](const QString& base) { return QStringLiteral("taxons : ") + rowsOf(base, QStringLiteral("SELECT Taxon FROM Taxons ORDER BY Taxon")); });
}

TEST(KilledRun, TheNextStartOpensTheUserBaseAndNothingOfAKilledConversionIsLeft)
{
    QString path;
    killThenStart(
        [&](const QString& base) {
            // A base of the Windows version, converted while the user's base is open.
            path = base;
            ASSERT_TRUE(support::writeJet4File(besideBase(base, QStringLiteral("windows-")), windowsTablesOf(base),
                                               ReadSetting(QStringLiteral("Jet.MotDePasse"))));
            ASSERT_TRUE(BaseContext::current().open(base));
        },
        [&] {
            const WindowsBaseConversion conversion =
                ConvertWindowsBase(besideBase(path, QStringLiteral("windows-")), besideBase(path, QStringLiteral("converti-")));
            EXPECT_TRUE(conversion.done) << conversion.reason.toStdString();
        },
        [](const QString& base) {
            const QString converted = besideBase(base, QStringLiteral("converti-"));
            return QStringLiteral("base convertie : ") + (QFileInfo::exists(converted) ? db::CheckIntegrity(converted) : QStringLiteral("aucune"));
        });
}

// A folder of the test's own for a copy of the user's base, apart from the base's folder.
QString folderApart(const QString& base)
{
    const QFileInfo info(base);
    return info.absoluteDir().filePath(QStringLiteral("windows-") + info.completeBaseName());
}

// A base of the Windows version in a folder of its own, converted beside it, as the program
// proposes: what a killed conversion left there goes at the next start too, though the
// user's base is elsewhere.
TEST(KilledRun, NothingOfAKilledConversionIsLeftBesideAWindowsBaseInAnotherFolder)
{
    QString path;
    const auto windowsBase = [](const QString& base) { return QDir(folderApart(base)).filePath(QStringLiteral("terrain.obx")); };
    killThenStart(
        [&](const QString& base) {
            path = base;
            ASSERT_TRUE(QDir().mkpath(folderApart(base)));
            ASSERT_TRUE(support::writeJet4File(windowsBase(base), windowsTablesOf(base), ReadSetting(QStringLiteral("Jet.MotDePasse"))));
            ASSERT_TRUE(BaseContext::current().open(base));
        },
        [&] {
            const WindowsBaseConversion conversion = ConvertWindowsBase(windowsBase(path), ConvertedBaseName(windowsBase(path)));
            EXPECT_TRUE(conversion.done) << conversion.reason.toStdString();
        },
        [&](const QString& base) {
            const QString converted = ConvertedBaseName(windowsBase(base));
            const QStringList left = QDir(folderApart(base)).entryList({QStringLiteral("ombrelys-*")}, QDir::AllEntries | QDir::Hidden);
            return QStringLiteral("laissé à part : %1\nbase convertie : %2")
                .arg(left.join(QStringLiteral(", ")), QFileInfo::exists(converted) ? db::CheckIntegrity(converted) : QStringLiteral("aucune"));
        });
}

} // namespace killedstart
