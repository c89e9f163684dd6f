// The opening of a base by the main window, on real bases in a temporary folder.
#include <sqlite3.h>
#include <unistd.h>

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>

#include "session/base_context.h"
#include "session/properties_table.h"
#include "fake_file_dialog.h"
#include "import/window/old_base_import.h"
#include "mainwindow_fixture.h"
#include "registry/builtin_module_support.h"
#include "registry/ini_file.h"
#include "registry/properties.h"
#include "support/chosen_file.h"
#include "support/file_digest.h"
#include "support/jet_writer.h"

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

// The files of the folder around one that was refused: nothing made beside it.
QStringList filesBeside(const QString& path)
{
    const QDir folder = QFileInfo(path).absoluteDir();
    return folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A SQLite file of another program: tables of its own, none of ours.
QString foreignSqliteFile(const support::TempFolder& folder)
{
    const QString path = folder.file(QStringLiteral("comptes.obx"));
    sqlite3* handle = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(handle,
                 "CREATE TABLE clients(id INTEGER PRIMARY KEY, nom TEXT); INSERT INTO clients(nom) VALUES ('Dupont');"
                 "CREATE TABLE factures(id INTEGER PRIMARY KEY, client INTEGER, montant REAL);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(handle);
    return path;
}

// A base of ours cut to half its length, as a copy that stopped half-way leaves it.
QString truncatedBase(const support::TempFolder& folder)
{
    const QString path = folder.file(QStringLiteral("tronquee.obx"));
    {
        const db::DatabasePtr base = db::CreateDatabase(path);
        const db::TableDefPtr table = base->CreateTableDef(QStringLiteral("RVTableDefs"));
        table->AppendField(table->CreateField(QStringLiteral("Texte"), db::dbMemo));
        base->AppendTableDef(table);
        for (int i = 0; i < 200; ++i)
            base->Execute(QStringLiteral("INSERT INTO RVTableDefs (Texte) VALUES (\"%1\")").arg(QString(500, QLatin1Char('x'))));
        base->Close();
    }
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
    EXPECT_TRUE(file.resize(file.size() / 2));
    return path;
}

// How a refused opening was asked: straight, or from the file menu's dialog.
enum class Asked { Directly, FromTheMenu };

class RefusedOpening : public MainWindowTest
{
protected:
    // Asks to open the path with a base open, and checks what every refusal shares: one
    // critical message under the program's title that names the file and gives the reason,
    // the open base still open and shown, the setting and the file as they were.
    void expectRefused(const QString& path, const QString& reason, Asked asked)
    {
        const QString good = folder.file(QStringLiteral("ouverte.obx"));
        if (!QFile::exists(good))
            db::CreateDatabase(good)->Close();
        ASSERT_TRUE(open(good));
        const QString caption = window->windowTitle();
        const QByteArray digest = support::fileDigest(path);
        const QDateTime modified = QFileInfo(path).lastModified();
        const QStringList beside = filesBeside(path);
        support::ScriptedMessages messages;
        messages.answer(desktop::vbOK);

        if (asked == Asked::Directly) {
            EXPECT_FALSE(open(path));
        } else {
            FakeFileDialog dialog;
            dialog.answer = path;
            window->mnubase(1)->trigger();
        }

        ASSERT_EQ(messages.messages().size(), 1);
        const desktop::MessageRequest& message = messages.messages().first();
        EXPECT_EQ(message.prompt, QStringLiteral("Impossible d'ouvrir la base de données :\r\n") + path
                                      + QStringLiteral("\r\n\r\n") + reason);
        EXPECT_EQ(message.style, vbCritical);
        EXPECT_EQ(message.title, QStringLiteral("Ombrelys"));
        ASSERT_TRUE(MainDB());
        EXPECT_EQ(MainDB()->Name(), good);
        EXPECT_TRUE(MainDB()->FindTableDef(QStringLiteral("Individus")));
        EXPECT_EQ(window->windowTitle(), caption);
        EXPECT_TRUE(window->Picture1()->isVisibleTo(window.get()));
        EXPECT_FALSE(window->Picture2()->isVisibleTo(window.get()));
        EXPECT_EQ(ReadINI(QStringLiteral("Général.DefaultBase")), good);
        EXPECT_EQ(support::fileDigest(path), digest);
        EXPECT_EQ(QFileInfo(path).lastModified(), modified);
        EXPECT_EQ(filesBeside(path), beside);
    }
};

const QString kNotABase = QStringLiteral("Ce fichier n'est pas une base de données.");

// Each file that cannot be opened, asked for directly and from the menu.
TEST_F(RefusedOpening, FilesThatCannotBeOpenedAreNamedAndTheOpenBaseStays)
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
        QString reason;
    } cases[] = {
        {"missing file", folder.file(QStringLiteral("missing.obx")), QStringLiteral("Le fichier n'existe pas.")},
        {"several words", folder.file(QStringLiteral("a.obx")) + QStringLiteral(" --switch"),
         QStringLiteral("Le fichier n'existe pas.")},
        {"directory", folder.file(QStringLiteral("folder.obx")),
         QStringLiteral("Ce chemin désigne un dossier, pas un fichier.")},
        {"random bytes", random.fileName(), kNotABase},
        {"text", text.fileName(), kNotABase},
        {"truncated base", truncatedBase(folder), QStringLiteral("Le fichier est endommagé ou incomplet (tronqué).")},
        {"another program's base", foreignSqliteFile(folder),
         QStringLiteral("Ce fichier est une base de données d'un autre programme : "
                        "Ombrelys ne l'ouvre pas, pour ne rien y changer.")},
    };
    for (const Asked asked : {Asked::Directly, Asked::FromTheMenu}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (asked == Asked::Directly ? " directly" : " from the menu"));
            expectRefused(c.path, c.reason, asked);
        }
    }
}

// A base of the Windows version is asked about first; declined, it is left as it was and
// the open base stays, asked for directly and from the menu.
TEST_F(RefusedOpening, AWindowsBaseDeclinedAtTheQuestionChangesNothing)
{
    const QString good = folder.file(QStringLiteral("ouverte.obx"));
    db::CreateDatabase(good)->Close();
    const QString jet = folder.file(QStringLiteral("windows.obx"));
    ASSERT_TRUE(support::writeJet4File(
        jet, {{QStringLiteral("RVTableDefs"), {{QStringLiteral("ID Def"), support::JetColumn::Kind::Long}}, {}}}));
    for (const Asked asked : {Asked::Directly, Asked::FromTheMenu}) {
        SCOPED_TRACE(asked == Asked::Directly ? "directly" : "from the menu");
        ASSERT_TRUE(open(good));
        const QByteArray digest = support::fileDigest(jet);
        const QStringList beside = filesBeside(jet);
        support::ScriptedMessages messages;
        messages.answer(desktop::vbNo);
        if (asked == Asked::Directly) {
            EXPECT_FALSE(open(jet));
        } else {
            FakeFileDialog dialog;
            dialog.answer = jet;
            window->mnubase(1)->trigger();
        }
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages().first().style, desktop::vbYesNo + desktop::vbQuestion);
        EXPECT_EQ(messages.messages().first().title, QStringLiteral("Ombrelys"));
        ASSERT_TRUE(MainDB());
        EXPECT_EQ(MainDB()->Name(), good);
        EXPECT_EQ(support::fileDigest(jet), digest);
        EXPECT_EQ(filesBeside(jet), beside);
    }
}

// A base of the Windows version that cannot be converted (the Jet file of another program)
// is named with the reason; nothing is written and the open base stays.
TEST_F(RefusedOpening, AWindowsBaseThatCannotBeConvertedLeavesTheOpenBaseOpen)
{
    const QString good = folder.file(QStringLiteral("ouverte.obx"));
    db::CreateDatabase(good)->Close();
    const QString jet = folder.file(QStringLiteral("clients.obx"));
    ASSERT_TRUE(support::writeJet4File(
        jet, {{QStringLiteral("Clients"), {{QStringLiteral("Nom"), support::JetColumn::Kind::Text}}, {}}}));
    ASSERT_TRUE(open(good));
    const QString caption = window->windowTitle();
    const QByteArray digest = support::fileDigest(jet);
    const QStringList beside = filesBeside(jet);
    support::ScriptedMessages messages;
    messages.answer(desktop::vbYes).answer(desktop::vbOK);
    support::ChosenFile chosen;
    chosen.answer = folder.file(QStringLiteral("clients (converti).obx"));

    EXPECT_FALSE(open(jet));
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_TRUE(messages.messages()[1].prompt.startsWith(QStringLiteral("La conversion a échoué :")))
        << messages.messages()[1].prompt.toStdString();
    ASSERT_TRUE(MainDB());
    EXPECT_EQ(MainDB()->Name(), good);
    EXPECT_EQ(window->windowTitle(), caption);
    EXPECT_EQ(support::fileDigest(jet), digest);
    EXPECT_EQ(filesBeside(jet), beside);
}

// A base another program holds locked while it writes.
TEST_F(RefusedOpening, ALockedBaseIsNamedAndTheOpenBaseStays)
{
    const QString path = plainSqliteFile(folder);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE; CREATE TABLE RVTableDefs(x);", nullptr, nullptr, nullptr), SQLITE_OK);
    expectRefused(path, QStringLiteral("Le fichier est verrouillé par un autre programme."), Asked::FromTheMenu);
    sqlite3_exec(holder, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
}

// Permissions: a file that may not be read or written, and a base in a folder that may
// not be written (its journal goes beside it).
TEST_F(RefusedOpening, FilesAndFoldersTheUserMayNotWriteAreNamed)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    const QString writeOnly = newBase(QStringLiteral("ecriture.obx"));
    QFile::setPermissions(writeOnly, QFileDevice::WriteOwner);
    expectRefused(writeOnly, QStringLiteral("Le fichier ne peut pas être lu : l'accès en lecture est refusé."),
                  Asked::Directly);
    const QString readOnly = newBase(QStringLiteral("lecture.obx"));
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
    expectRefused(readOnly, QStringLiteral("Le fichier est protégé en écriture."), Asked::FromTheMenu);

    support::TempFolder other;
    const QString inFolder = other.file(QStringLiteral("base.obx"));
    db::CreateDatabase(inFolder)->Close();
    QFile::setPermissions(other.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    expectRefused(inFolder,
                  QStringLiteral("Le dossier du fichier est protégé en écriture : la base ne peut pas y être modifiée."),
                  Asked::Directly);
    QFile::setPermissions(other.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (const QString& path : {writeOnly, readOnly})
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A new, empty file made by another tool holds no table: it opens as a new base.
TEST_F(RefusedOpening, AnEmptyFileOfAnotherToolOpensAsANewBase)
{
    const QString path = folder.file(QStringLiteral("vide.obx"));
    QFile empty(path);
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    support::ScriptedMessages messages;
    EXPECT_TRUE(open(path));
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_TRUE(MainDB()->FindTableDef(QStringLiteral("RVTableDefs")));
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

// An import's steps show in the progress area while it runs, from the reading of the older
// file on, whether the user goes on or not; the area goes once the import has ended.
TEST_F(Opening, AnImportShowsItsStepsWhileItRuns)
{
    const QString older = folder.file(QStringLiteral("ancienne.mdb"));
    using Kind = support::JetColumn::Kind;
    ASSERT_TRUE(support::writeJet4File(
        older, {{QStringLiteral("TypesMort"), {{QStringLiteral("ID TypeMort"), Kind::Long}, {QStringLiteral("Type mortalité"), Kind::Text}}, {{1, QStringLiteral("Chablis")}}},
                {QStringLiteral("TypesBiol"), {{QStringLiteral("ID TypBio"), Kind::Long}, {QStringLiteral("Type biologique"), Kind::Text}}, {{1, QStringLiteral("Phanérophyte")}}}}));
    OldBaseImportService importing;
    const services::Installed<windows::OldBaseImport> installed{&importing};
    window->show();
    ASSERT_TRUE(open(newBase()));
    const QString reading = QStringLiteral("Lecture de ancienne.mdb...");
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        support::ChosenFile chosen;
        chosen.answer = older;
        support::ScriptedMessages messages;
        messages.answer(yes ? desktop::vbYes : desktop::vbNo).answer(desktop::vbOK);
        QStringList shown;
        {
            ProgressRecorder progress(*window);
            window->mnubase(2)->trigger();
            for (const auto& step : progress.steps)
                shown << step.second;
        }
        EXPECT_TRUE(shown.contains(reading)) << shown.join(u'|').toStdString();
        if (yes) {
            const qsizetype start = shown.indexOf(QStringLiteral("Initialisation..."));
            EXPECT_GT(start, shown.indexOf(reading));
            EXPECT_GT(shown.indexOf(QStringLiteral("Début de l'importation...")), start);
        } else {
            EXPECT_FALSE(shown.contains(QStringLiteral("Initialisation...")));
        }
        EXPECT_FALSE(window->Picture2()->isVisible());
        ASSERT_TRUE(MainDB());
    }
}

// The shared fixture opens a base as the program does, in a main window.
TEST(OpenBaseFixture, OpensANewBaseThroughTheRealSequence)
{
    support::OpenBase opened;
    EXPECT_TRUE(opened.opened());
    ASSERT_TRUE(MainDB());
    EXPECT_EQ(MainDB()->Name(), opened.path());
    EXPECT_EQ(opened.window().windowTitle(), QStringLiteral("Ombrelys - base"));
    EXPECT_TRUE(ColAddin.Contains(QStringLiteral("Individus")));
}

} // namespace
} // namespace mainwindowtest
