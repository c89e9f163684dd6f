// The opening of a base by the main window, on real bases in a temporary folder.
#include <sqlite3.h>
#include <unistd.h>

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>

#include "session/base_context.h"
#include "session/properties_table.h"
#include "mainwindow_fixture.h"
#include "registry/builtin_module_support.h"
#include "registry/ini_file.h"
#include "registry/properties.h"

namespace mainwindowtest {
namespace {

using desktop::vbCancel;
using desktop::vbCritical;
using desktop::vbNo;

// An empty base made by plain SQLite, without anything of the program's layer.
QString plainSqliteFile(const support::TempFolder& folder)
{
    const QString path = folder.file(QStringLiteral("plain.obx"));
    sqlite3* handle = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(handle, "CREATE TABLE t(x); DROP TABLE t;", nullptr, nullptr, nullptr);
    sqlite3_close(handle);
    return path;
}

QByteArray digestOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QStringList linkRows(db::Database& base)
{
    QStringList rows;
    auto rs = base.OpenRecordset(QStringLiteral(
        "SELECT [Module],[Nom],[Value],[DateCreate],[DateModify] FROM [Propriétés] WHERE [Objet]=\"Liens\" ORDER BY [ID Prop]"));
    while (!rs->IsEOF()) {
        rows << QStringList{rs->Fields(0).Value().toString(), rs->Fields(1).Value().toString(),
                            rs->Fields(2).Value().toString()}
                    .join(QLatin1Char('|'));
        EXPECT_FALSE(rs->Fields(3).Value().toString().isEmpty());
        EXPECT_FALSE(rs->Fields(4).Value().toString().isEmpty());
        rs->MoveNext();
    }
    return rows;
}

QStringList defaultLinkRows()
{
    QStringList rows;
    for (const session::OnlineLink& link : session::DefaultOnlineLinks())
        rows << QStringList{QString::fromUtf8(link.module), QString::fromUtf8(link.nom), QString::fromUtf8(link.address)}
                    .join(QLatin1Char('|'));
    return rows;
}

using Opening = MainWindowTest;

// Both kinds of new, empty file end with every table, link, property, module and setting.
TEST_F(Opening, NewEmptyBasesOpenWithEverythingInPlace)
{
    const QString layerBase = newBase();
    const QString plainBase = plainSqliteFile(folder);
    for (const QString& path : {layerBase, plainBase}) {
        SCOPED_TRACE(path.toStdString());
        window->show();
        ProgressRecorder progress(*window);
        ASSERT_TRUE(open(path));
        EXPECT_EQ(progress.steps, successfulOpening());

        const auto base = MainDB();
        ASSERT_TRUE(base);
        for (const char* table : {"RVTableDefs", "Propriétés", "Individus", "Déterminations", "Taxons", "Localités",
                                  "Collecteurs"})
            EXPECT_TRUE(base->FindTableDef(QString::fromUtf8(table))) << table;
        EXPECT_EQ(base->TableDefs(QStringLiteral("RVTableDefs")).Attributes() & db::dbHiddenObject, db::dbHiddenObject);
        EXPECT_EQ(linkRows(*base), defaultLinkRows());
        EXPECT_EQ(base->Properties(QStringLiteral("OmbrelysVersion")), ProgramVersionText());
        EXPECT_TRUE(ColAddin.Contains(QStringLiteral("Individus")));
        EXPECT_TRUE(ColAddin.Contains(QStringLiteral("Déterminations")));
        EXPECT_EQ(ReadINI(QStringLiteral("Général.DefaultBase")), path);
        EXPECT_FALSE(window->Picture2()->isVisible());
        EXPECT_TRUE(window->tbform1Button(QStringLiteral("modif"))->isVisible());
        EXPECT_TRUE(window->SharedObjects());
        EXPECT_TRUE(window->SharedIndividu());
        EXPECT_TRUE(window->SharedIdentification());
    }
}

TEST_F(Opening, ASecondOpeningChangesNoRow)
{
    const QString path = newBase();
    ASSERT_TRUE(open(path));
    const auto tables = [] {
        QStringList names;
        for (const db::TableDefPtr& table : MainDB()->TableDefs())
            names << table->Name();
        return names;
    };
    const QStringList names = tables();
    QMap<QString, QStringList> before;
    for (const QString& name : names)
        before.insert(name, tableRows(*MainDB(), name));

    ASSERT_TRUE(open(path));
    EXPECT_EQ(tables(), names);
    for (const QString& name : names)
        EXPECT_EQ(tableRows(*MainDB(), name), before.value(name)) << name.toStdString();
}

// A base that holds records opens again, in this run and in the sample maker's layout.
TEST_F(Opening, ABaseWithRecordsOpensAgain)
{
    const QString path = newBase();
    ASSERT_TRUE(open(path));
    MainDB()->Execute(QStringLiteral("INSERT INTO [Individus] ([Type Biologique],[Dominance]) VALUES (\"Arbre\",\"Rare\")"));
    MainDB()->Execute(QStringLiteral("INSERT INTO [Déterminations] ([ID Individus],[KeyParent],[ID Taxons],"
                                     "[Date Détermination]) VALUES (1,\"1-Individus\",1,\"2024/05/17\")"));
    TabAddins.clear();
    ColAddin.Clear();
    support::ScriptedMessages messages;
    EXPECT_TRUE(open(path));
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(ColAddin.Count(), 2);
}

// A base last opened by an older version: the version is rewritten, the links are not
// written again, so a user's own address stays.
TEST_F(Opening, ABaseOfAnOlderVersionKeepsItsLinks)
{
    const QString path = newBase();
    ASSERT_TRUE(open(path));
    ASSERT_TRUE(SetProperty(QStringLiteral("Taxons"), QStringLiteral("IPNI"), QStringLiteral("Liens"),
                            QStringLiteral("https://ipni.example/@TAXA@")));
    MainDB()->setProperty(QStringLiteral("OmbrelysVersion"), QStringLiteral("0.0.1"));

    ASSERT_TRUE(open(path));
    EXPECT_EQ(MainDB()->Properties(QStringLiteral("OmbrelysVersion")), ProgramVersionText());
    EXPECT_EQ(GetProperty(QStringLiteral("Taxons"), QStringLiteral("IPNI"), QStringLiteral("Liens")),
              QStringLiteral("https://ipni.example/@TAXA@"));
    EXPECT_EQ(linkRows(*MainDB()).size(), 5);
}

// Without the version the defaults come back: the user's IPNI address is replaced, a
// link of another name stays.
TEST_F(Opening, ABaseWithoutVersionGetsTheDefaultLinksAgain)
{
    const QString path = newBase();
    ASSERT_TRUE(open(path));
    SetProperty(QStringLiteral("Taxons"), QStringLiteral("IPNI"), QStringLiteral("Liens"), QStringLiteral("x"));
    SetProperty(QStringLiteral("Taxons"), QStringLiteral("Autre"), QStringLiteral("Liens"), QStringLiteral("y"));
    MainDB()->setProperty(QStringLiteral("OmbrelysVersion"), QString());

    ASSERT_TRUE(open(path));
    QStringList expected = defaultLinkRows();
    expected.insert(expected.size(), QStringLiteral("Taxons|Autre|y"));
    QStringList rows = linkRows(*MainDB());
    rows.sort();
    expected.sort();
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(MainDB()->Properties(QStringLiteral("OmbrelysVersion")), ProgramVersionText());
}

// Files that are no base end the opening silently, with nothing changed.
TEST_F(Opening, FilesThatAreNoBaseStopSilently)
{
    QFile random(folder.file(QStringLiteral("random.obx")));
    ASSERT_TRUE(random.open(QIODevice::WriteOnly));
    QByteArray bytes;
    for (int i = 0; i < 4096; ++i)
        bytes.append(char((i * 7919 + 13) % 251));
    random.write(bytes);
    random.close();
    QFile text(folder.file(QStringLiteral("notes.obx")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Ceci n'est pas une base.\n");
    text.close();
    QDir(folder.path()).mkdir(QStringLiteral("folder.obx"));

    const struct
    {
        const char* name;
        QString path;
    } cases[] = {
        {"empty path", QString()},
        {"missing file", folder.file(QStringLiteral("missing.obx"))},
        {"directory", folder.file(QStringLiteral("folder.obx"))},
        {"random bytes", random.fileName()},
        {"text", text.fileName()},
        {"several words", folder.file(QStringLiteral("a.obx")) + QStringLiteral(" --switch")},
    };
    const QString good = newBase();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(open(good));
        const QByteArray digest = digestOf(c.path);
        const QFileInfo before(c.path);
        support::ScriptedMessages messages;
        EXPECT_FALSE(open(c.path));
        EXPECT_TRUE(messages.messages().isEmpty());
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Ombrelys"));
        EXPECT_FALSE(MainDB());
        EXPECT_FALSE(window->Picture1()->isVisibleTo(window.get()));
        EXPECT_FALSE(window->Picture2()->isVisibleTo(window.get()));
        EXPECT_EQ(digestOf(c.path), digest);
        EXPECT_EQ(QFileInfo(c.path).lastModified(), before.lastModified());
        EXPECT_FALSE(QFile::exists(c.path + QStringLiteral("-wal")));
    }
}

TEST_F(Opening, AFileWithoutReadOrWritePermissionStopsSilently)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    for (const auto permissions : {QFileDevice::ReadOwner, QFileDevice::WriteOwner}) {
        const QString path = newBase(QStringLiteral("locked%1.obx").arg(int(permissions)));
        QFile::setPermissions(path, permissions);
        const QByteArray digest = digestOf(path);
        support::ScriptedMessages messages;
        EXPECT_FALSE(open(path));
        EXPECT_TRUE(messages.messages().isEmpty());
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(digestOf(path), digest);
    }
}

// Another program holding the base does not keep it from opening.
TEST_F(Opening, ABaseOpenElsewhereOpensAsWell)
{
    const QString path = newBase();
    const db::DatabasePtr other = db::OpenDatabase(path);
    EXPECT_TRUE(open(path));
    EXPECT_TRUE(other->FindTableDef(QStringLiteral("Propriétés")));
}

// With no module in the registry the opening reports error 34000 and fails; the base
// stays open with the progress area at 70 %.
TEST_F(Opening, NoModuleReportsError34000)
{
    const QString path = newBase();
    RegistrySteps none;
    none.LoadAddinDefs = [] { TabAddins.clear(); };
    BaseContext::current().setRegistrySteps(none);
    const struct Restore
    {
        ~Restore() { BaseContext::current().setRegistrySteps(DefaultRegistrySteps()); }
    } restore;
    window->show();
    ProgressRecorder progress(*window);
    support::ScriptedMessages messages;
    messages.answer(desktop::vbOK);

    EXPECT_FALSE(open(path));
    ASSERT_EQ(messages.messages().size(), 1);
    const desktop::MessageRequest& message = messages.messages().first();
    EXPECT_EQ(message.prompt,
              QStringLiteral("Erreur dans le chargement du programme Ombrelys !le fichier est peut être corrompu\r"
                             "Notez le numéro et la description de l'erreur ci-dessous \r"
                             "Error 34000 inLoadDataBase: \r\nAucun Module attaché à la collection ColAddin"));
    EXPECT_EQ(message.style, vbCritical);
    EXPECT_EQ(message.title, QStringLiteral("Ombrelys"));
    EXPECT_TRUE(MainDB());
    EXPECT_TRUE(window->Picture2()->isVisible());
    EXPECT_EQ(progress.steps.size(), 9);
    EXPECT_EQ(progress.steps.last().first, 70);
    EXPECT_FALSE(window->tbform1Button(QStringLiteral("modif"))->isVisible());
    EXPECT_TRUE(ReadINI(QStringLiteral("Général.DefaultBase")).isEmpty());
}

TEST_F(Opening, AnEmptyPathClosesTheOpenBase)
{
    ASSERT_TRUE(open(newBase()));
    EXPECT_FALSE(open(QString()));
    EXPECT_FALSE(MainDB());
    EXPECT_FALSE(window->SharedObjects());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ombrelys"));
}

// The progress bar: drawn from the left over the whole height, never erased by a
// smaller value, cleared by a new start.
TEST_F(Opening, ProgressBarGeometry)
{
    window->show();
    window->ProgressBarInit(true);
    const int width = window->Picture2()->width();
    const QImage* drawing = &window->Picture2()->Drawing();
    const QColor highlight = window->Picture2()->palette().color(QPalette::Highlight);
    const auto barEnd = [&] {
        drawing = &window->Picture2()->Drawing();
        int x = 0;
        while (x < drawing->width() && QColor(drawing->pixel(x, drawing->height() - 1)) == highlight)
            ++x;
        return x;
    };
    window->ProgressBar(10, QStringLiteral("Étape"));
    EXPECT_EQ(window->Label1()->text(), QStringLiteral("Étape..."));
    window->ProgressBar(50, QString());
    EXPECT_EQ(barEnd(), qRound(width / 2.0));
    EXPECT_EQ(QColor(drawing->pixel(0, 0)), highlight);
    EXPECT_EQ(window->Label1()->text(), QStringLiteral("Étape..."));
    window->ProgressBar(20, QStringLiteral("Moins"));
    EXPECT_EQ(barEnd(), qRound(width / 2.0));
    window->ProgressBar(100, QStringLiteral("Fin"));
    EXPECT_EQ(barEnd(), width);
    EXPECT_EQ(window->Label1()->text(), QStringLiteral("Fin..."));
    EXPECT_EQ(window->Label1()->width(), width - window->Label1()->x());
    window->ProgressBarInit(true);
    EXPECT_EQ(barEnd(), 0);
    window->ProgressBarInit(false);
    EXPECT_FALSE(window->Picture2()->isVisible());
}

} // namespace
} // namespace mainwindowtest
