// The file menu on real bases in a temporary folder: a new base, another base, the
// optimisation with its repairs, its backup and its compaction, and their failures.
#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTreeWidget>

#include "registry/record_editors.h"
#include "common/file_dialog.h"
#include "fake_file_dialog.h"
#include "mainwindow/base_compaction.h"
#include "mainwindow/database_repairs.h"
#include "widgets/dialogs/frm_popup.h"
#include "mainwindow_fixture.h"
#include "registry/properties.h"
#include "registry/record_deletion.h"
#include "common/qstring_print.h"

namespace mainwindowtest {
namespace {

using desktop::vbCancel;
using desktop::vbNo;
using desktop::vbOK;
using desktop::vbYes;

// A record editor holding unsaved changes, which asks as the real one does.
class ChangedEditor : public QWidget, public registry::RecordEditorWindow
{
public:
    // Returns the object itself, so the editor's widget is this QWidget, parented to the widget
    // given to the constructor.
    QWidget* widget() override { return this; }
    explicit ChangedEditor(QWidget* parent) : QWidget(parent) {}
    void setEditorKey(const QString&) override {}
    // Always reports success, so opening this editor on any key never fails.
    bool EditItems(const QString&, const QString&, qint32) override { return true; }
    qint32 CurrentIndividu() override { return 0; }
    void Activate() override {}
    // Always claims unsaved changes, so every command that checks the open editors has to put its
    // question to this one.
    bool ToSave() override { return true; }
    // Puts the yes/no/cancel question through desktop::MsgBox, so the scripted answers decide the
    // outcome: only Cancel returns false and stops the calling command, while Yes and No both let
    // it go on.
    bool SavedItem(bool, const QString&) override
    {
        return desktop::MsgBox(QStringLiteral("Voulez-vous enregistrez les modifications apportées ?"),
                               desktop::vbYesNoCancel + desktop::vbQuestion,
                               QStringLiteral("Enregistrements des propriétés"))
               != vbCancel;
    }
};

// The main tree as text: each node's key and text, indented by depth.
QStringList treeOf(const QTreeWidget& tree)
{
    // One entry per node, in pre-order: a parent comes before its children.
    QStringList lines;
    // A std::function rather than a plain auto lambda, because the lambda calls itself and so
    // needs a named type captured by reference.
    const std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
        // Two spaces per level of depth, then the key held at Qt::UserRole + 1, a bar and the
        // column 0 text; a child at depth 1 with key "K" and text "T" gives "  K|T".
        lines << QString(depth * 2, QLatin1Char(' ')) + item->data(0, Qt::UserRole + 1).toString() + QLatin1Char('|')
                     + item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    // Top-level items start at depth 0, and their children are reached through the recursion.
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        walk(tree.topLevelItem(i), 0);
    return lines;
}

// Every table's rows, read by SQL: how many, and a digest of all of them.
struct Content
{
    // Rows summed over every table of the base.
    int rows = 0;
    // SHA-256 of every table's name followed by its rows.
    QByteArray digest;
    // Two contents are equal only when both the row count and the digest match.
    bool operator==(const Content& other) const { return rows == other.rows && digest == other.digest; }
};

// Each table's name goes into the hash before its rows, so a row moved from one table to another
// changes the digest, and a table with no rows still adds its name.
Content contentOf(db::Database& base)
{
    Content content;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const db::TableDefPtr& table : base.TableDefs()) {
        const QStringList rows = tableRows(base, table->Name());
        content.rows += int(rows.size());
        hash.addData(table->Name().toUtf8());
        for (const QString& row : rows)
            hash.addData(row.toUtf8());
    }
    // The digest is taken only once every table has been added.
    content.digest = hash.result();
    return content;
}

// Opens the file as its own database, reads it and closes it before returning, so the file is no
// longer held open by later steps.
Content contentOfFile(const QString& path)
{
    const db::DatabasePtr base = db::OpenDatabase(path);
    const Content content = contentOf(*base);
    base->Close();
    return content;
}

// A table of the open base; KeyParent is a text, every other column a whole number.
void addTable(const QString& name, const QStringList& columns)
{
    // Each column is a long integer of size 0, except KeyParent, which is text of size 50.
    const db::TableDefPtr table = MainDB()->CreateTableDef(name);
    for (const QString& column : columns)
        table->AppendField(table->CreateField(column, column == QLatin1String("KeyParent") ? db::dbText : db::dbLong,
                                              column == QLatin1String("KeyParent") ? 50 : 0));
    // The table is appended only once all its fields are added, so it is created with its full
    // column list.
    MainDB()->AppendTableDef(table);
}

// Fixture on the main window with a base in the temporary folder, scripted message answers, and
// helpers to fill and list the base.
class DatabaseMenu : public MainWindowTest
{
protected:
    // Individuals in number (a multiple of 10 up to 10,000), each with one identification.
    void addIndividus(int count)
    {
        // Each power of ten of individuals comes from a cross join of copies of a table of digits,
        // so no insert loop runs per row.
        auto& base = *MainDB();
        // A single taxon, so the identifications below have a taxon row; they all name ID Taxons
        // 1.
        base.Execute(QStringLiteral("INSERT INTO Taxons (Taxon, [Nom Complet], [ID Famille]) VALUES (\"Fagaceae\", \"Fagaceae\", 1)"),
                     db::dbFailOnError);
        // Chiffres holds the digits 0 to 9, so a cross join of k copies gives 10^k rows.
        addTable(QStringLiteral("Chiffres"), {QStringLiteral("d")});
        for (int d = 0; d < 10; ++d)
            base.Execute(QStringLiteral("INSERT INTO Chiffres (d) VALUES (%1)").arg(d), db::dbFailOnError);
        QString from = QStringLiteral("Chiffres AS a");
        QString number = QStringLiteral("a.d");
        // Each pass adds one more copy of Chiffres and its place value. For count 1000: power 10
        // adds alias b and "+ 10 * b.d", power 100 adds c and "+ 100 * c.d", and 1000 stops the
        // loop, so three copies give the rows 0 to 999. For count 10 the loop never runs: one
        // copy, ten rows.
        for (int power = 10, n = 1; power < count; power *= 10, ++n) {
            // Aliases follow 'a' in order: b, c, d.
            const QString alias = QString(QLatin1Char(char('a' + n)));
            from += QStringLiteral(", Chiffres AS ") + alias;
            number += QStringLiteral(" + %1 * %2.d").arg(power).arg(alias);
        }
        // Relief is "n", the row's number and 200 dashes, which makes each row large before the
        // update below shrinks it.
        base.Execute(QStringLiteral("INSERT INTO Individus ([Type Biologique], Dominance, Relief) SELECT \"Arbre\", "
                                    "\"Rare\", \"n\" & (%1) & \"%2\" FROM %3")
                         .arg(number, QString(200, QLatin1Char('-')), from),
                     db::dbFailOnError);
        // Space that a compaction gives back.
        base.Execute(QStringLiteral("UPDATE Individus SET Relief = \"n\" & [ID Individus]"), db::dbFailOnError);
        // One identification per individual: KeyParent "<id>-Individus", taxon 1, a fixed date and
        // determiner 0.
        base.Execute(QStringLiteral("INSERT INTO Déterminations ([ID Individus], KeyParent, [ID Taxons], "
                                    "[Date Détermination], [ID Déterminateur]) SELECT [ID Individus], "
                                    "[ID Individus] & \"-Individus\", 1, \"2024/05/17\", 0 FROM Individus"),
                     db::dbFailOnError);
    }

    // Opens a base made with a few records.
    QString openedBase(const QString& name = QStringLiteral("base.obx"), int individus = 10)
    {
        // Creates the file, opens it and fills it; a failed open is recorded as a failure without
        // stopping the caller.
        const QString path = newBase(name);
        EXPECT_TRUE(open(path));
        addIndividus(individus);
        return path;
    }

    // The files of the folder but the settings and the open base's journal.
    QStringList filesInFolder() const
    {
        // Names sorted, so two listings compare as lists.
        QStringList files = QDir(folder.path()).entryList(QDir::Files, QDir::Name);
        // The settings file and the -wal and -shm journal files are left out, so comparisons do
        // not depend on the settings or on the open base's journal.
        files.removeIf([](const QString& name) {
            return name == QLatin1String("Ombrel.ini") || name.endsWith(QLatin1String("-wal"))
                   || name.endsWith(QLatin1String("-shm"));
        });
        return files;
    }

    // Scripted answers for every message box of the fixture; each case queues its answers before
    // it triggers a command.
    support::ScriptedMessages messages;
};

TEST_F(DatabaseMenu, ANewBaseIsCreatedAndOpensLikeAnyNewBase)
{
    // The tree of a base of the same name made by the layer and opened.
    support::TempFolder elsewhere;
    // Same file name in a separate folder, so the title and the tree, which follow the name, match
    // those of the base the command makes.
    const QString reference = elsewhere.file(QStringLiteral("nouvelle.obx"));
    db::CreateDatabase(reference)->Close();
    ASSERT_TRUE(open(reference));
    // The expected tree is that of a base made directly by the database layer.
    const QStringList expectedTree = treeOf(*window->TreeView1());

    FakeFileDialog dialog;
    dialog.answer = folder.file(QStringLiteral("nouvelle.obx"));
    // mnubase(0) is the new-base command; its request asks for a file to save.
    window->mnubase(0)->trigger();

    ASSERT_EQ(dialog.requests.size(), 1);
    EXPECT_EQ(dialog.requests[0].mode, FileDialogRequest::Mode::Save);
    EXPECT_EQ(dialog.requests[0].filter, QStringLiteral("Fichiers Ombrelys (*.obx)|*.obx|"));
    EXPECT_EQ(dialog.requests[0].fileName, QString());
    EXPECT_EQ(dialog.requests[0].defaultSuffix, QStringLiteral("obx"));
    // Overwrite is not confirmed by the dialog; the command refuses an existing file itself, as a
    // later case shows.
    EXPECT_FALSE(dialog.requests[0].confirmOverwrite);
    ASSERT_TRUE(MainDB());
    EXPECT_EQ(MainDB()->Name(), dialog.answer);
    EXPECT_EQ(window->BaseFile, dialog.answer);
    // The title is "Ombrelys - " followed by the file name without its extension.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ombrelys - nouvelle"));
    EXPECT_EQ(treeOf(*window->TreeView1()), expectedTree);
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(DatabaseMenu, OpenTakesTheChosenBase)
{
    const QString first = openedBase(QStringLiteral("premiere.obx"));
    const QString second = newBase(QStringLiteral("seconde.obx"));
    FakeFileDialog dialog;
    dialog.answer = second;
    // mnubase(1) opens a base; its request asks for a file to open.
    window->mnubase(1)->trigger();
    ASSERT_EQ(dialog.requests.size(), 1);
    EXPECT_EQ(dialog.requests[0].mode, FileDialogRequest::Mode::Open);
    ASSERT_TRUE(MainDB());
    EXPECT_EQ(MainDB()->Name(), second);
    EXPECT_NE(first, second);
}

// The shared pop-up holds controls of the closing base's fields: it is unloaded first.
TEST_F(DatabaseMenu, OpeningAnotherBaseUnloadsTheSharedPopup)
{
    openedBase(QStringLiteral("premiere.obx"));
    const QString second = newBase(QStringLiteral("seconde.obx"));
    // The QPointer becomes null once the pop-up is deleted.
    QPointer<FrmPopup> popup = popups.popup();
    popup->show();
    FakeFileDialog dialog;
    dialog.answer = second;
    window->mnubase(1)->trigger();
    // Widgets deleted later only go when deferred-delete events are sent, so these are flushed
    // before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup.isNull());
    ASSERT_TRUE(MainDB());
    EXPECT_EQ(MainDB()->Name(), second);
}

// The name of a file that exists: the message says so, nothing is made or opened, and
// the open base and the file stay as they were.
TEST_F(DatabaseMenu, ANewBaseNeverTakesTheNameOfAnExistingFile)
{
    const QString existing = openedBase();
    // Another base is opened, so the refusal must keep this one rather than the first.
    const QString open = newBase(QStringLiteral("autre.obx"));
    ASSERT_TRUE(this->open(open));
    // A file that is no base, to show that any existing file is refused.
    const QString foreign = folder.file(QStringLiteral("notes.txt"));
    QFile text(foreign);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("quelques notes\n");
    text.close();

    for (const QString& path : {existing, foreign}) {
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Bytes read before the command and compared after it, to show that the file is left as it
        // was.
        const QByteArray bytes = file.readAll();
        file.close();
        const QStringList files = filesInFolder();
        // Count before the command, so each pass checks for exactly one new message.
        const qsizetype asked = messages.messages().size();
        FakeFileDialog dialog;
        dialog.answer = path;
        // One OK answers the refusal.
        messages.answer(vbOK);
        window->mnubase(0)->trigger();

        ASSERT_EQ(messages.messages().size(), asked + 1);
        const desktop::MessageRequest message = messages.messages().last();
        // The lines of the message are separated by \r\n.
        EXPECT_EQ(message.prompt, QStringLiteral("Le fichier existe déjà :\r\n") + path
                                      + QStringLiteral("\r\n\r\nChoisissez un autre nom pour la nouvelle base de données."));
        EXPECT_EQ(message.style, desktop::vbCritical);
        EXPECT_EQ(message.title, QStringLiteral("Ombrelys"));
        ASSERT_TRUE(MainDB());
        EXPECT_EQ(MainDB()->Name(), open);
        EXPECT_EQ(filesInFolder(), files);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);
    }
}

// A cancelled dialog keeps the open base; BaseFile is emptied, yet the optimisation
// still works on the open base.
TEST_F(DatabaseMenu, ACancelledDialogKeepsTheBaseAndTheOptimisationStillWorksOnIt)
{
    const QString path = openedBase();
    // The dialog's answer is left empty, which the commands take as a cancel.
    FakeFileDialog dialog;
    // Both new (0) and open (1) are cancelled.
    for (int index : {0, 1}) {
        window->mnubase(index)->trigger();
        ASSERT_TRUE(MainDB());
        EXPECT_EQ(MainDB()->Name(), path);
        EXPECT_EQ(window->BaseFile, QString());
    }
    // Yes to the optimisation question.
    messages.answer(vbYes);
    // mnubase(6) is the optimisation.
    window->mnubase(6)->trigger();
    ASSERT_TRUE(MainDB());
    EXPECT_EQ(MainDB()->Name(), path);
    // After the optimisation BaseFile holds the open base's path again.
    EXPECT_EQ(window->BaseFile, path);
    // The backup beside the base shows that the optimisation ran on it.
    EXPECT_TRUE(QFileInfo::exists(mainwindow::BackupFileName(path)));
}

// New, open and optimise ask the editors with unsaved changes before anything else; a
// cancel leaves the open base and the files as they were.
TEST_F(DatabaseMenu, EditorsWithUnsavedChangesAreAskedFirst)
{
    const QString path = openedBase();
    const QString other = newBase(QStringLiteral("autre.obx"));
    EditorsOf<ChangedEditor> editors;
    FakeFileDialog dialog;
    const struct
    {
        int index;
        QString chosen;
        QList<int> answers; // before the editor's question, then the question
    } cases[] = {
        {0, folder.file(QStringLiteral("nouvelle.obx")), {vbCancel}},
        {1, other, {vbCancel}},
        {6, QString(), {vbYes, vbCancel}},
    };
    // Each case opens its own editor and clears the editors at the end, so every case starts with
    // exactly one editor holding changes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        window->NewRecordEditor(QStringLiteral("1-Individus"));
        dialog.answer = c.chosen;
        // For the optimisation, Yes answers the optimisation question and Cancel the editor's; for
        // new and open, Cancel goes straight to the editor.
        for (int answer : c.answers)
            messages.answer(answer);
        const QStringList files = filesInFolder();
        window->mnubase(c.index)->trigger();
        // Every queued answer was used, so the question of each step was asked.
        EXPECT_EQ(messages.pendingAnswers(), 0);
        // The last message is the editor's question, so the command stopped on its Cancel.
        EXPECT_EQ(messages.messages().last().title, QStringLiteral("Enregistrements des propriétés"));
        ASSERT_TRUE(MainDB());
        EXPECT_EQ(MainDB()->Name(), path);
        // The editor stays open after the Cancel.
        EXPECT_EQ(registry::OpenRecordEditors().Count(), 1);
        // Nothing was created, backed up or compacted in the folder.
        EXPECT_EQ(filesInFolder(), files);
        registry::OpenRecordEditors().Clear();
    }

    // A file that cannot be opened, or the name of an existing one for a new base, is
    // refused before the editor is asked: it stays with its changes.
    for (const auto& [index, chosen] : {std::pair{1, folder.file(QStringLiteral("absente.obx"))}, std::pair{0, other}}) {
        // Open on an absent file, then new on the name of an existing base.
        SCOPED_TRACE(index);
        window->NewRecordEditor(QStringLiteral("1-Individus"));
        const qsizetype asked = messages.messages().size();
        // A single OK, for the critical refusal; an editor's question would find no answer left.
        messages.answer(vbOK);
        dialog.answer = chosen;
        window->mnubase(index)->trigger();
        // Exactly one message, the refusal, so the editor was never asked.
        ASSERT_EQ(messages.messages().size(), asked + 1);
        EXPECT_EQ(messages.messages().last().style, desktop::vbCritical);
        EXPECT_EQ(MainDB()->Name(), path);
        EXPECT_EQ(registry::OpenRecordEditors().Count(), 1);
        registry::OpenRecordEditors().Clear();
    }

    // Answered, the editor goes and the command runs.
    messages.answer(vbNo);
    // No to the editor's question discards its changes and lets the open go on.
    dialog.answer = other;
    window->mnubase(1)->trigger();
    ASSERT_TRUE(MainDB());
    EXPECT_EQ(MainDB()->Name(), other);
    // The editor is closed once it has been answered.
    EXPECT_EQ(registry::OpenRecordEditors().Count(), 0);
}

TEST_F(DatabaseMenu, AnOptimisationAnsweredNoChangesNothing)
{
    const QString path = openedBase();
    const Content before = contentOf(*MainDB());
    // Kept to check that the same database object stays open.
    const auto base = MainDB();
    messages.answer(vbNo);
    window->OptimiseBase();

    ASSERT_EQ(messages.messages().size(), 1);
    const desktop::MessageRequest& question = messages.messages()[0];
    EXPECT_EQ(question.title, QStringLiteral("Ombrelys - Optimisation"));
    // The style adds the yes/no buttons and the exclamation icon.
    EXPECT_EQ(question.style, desktop::vbYesNo + desktop::vbExclamation);
    EXPECT_EQ(question.prompt,
              QStringLiteral("L'optimisation permet de vérifier la cohérence des liens et de réduire considérablement "
                             "la taille de la base de données\r\n"
                             "Le temps nécessaire pour optimiser la base dépend de la fréquence et du nombre "
                             "d'enregistrement\r\n"
                             "Une copie de la base actuelle sera conservée, comportant l'extension .bak.\r\n"
                             "Si l'optimisation échoue vous pouvez récupérer l'état initial de vos données avant "
                             "l'opération\r\n\r\n"
                             "Voulez-vous optimiser la base de données actuelle ?"));
    EXPECT_EQ(MainDB(), base);
    // Picture2 is not shown when the optimisation is declined.
    EXPECT_FALSE(window->Picture2()->isVisible());
    // Declined: no backup and no copy are written beside the base.
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("base.obx")});
    EXPECT_EQ(contentOf(*MainDB()), before);
}

// Every row stays; the file as it was stays beside it; the base opens again, compacted.
TEST_F(DatabaseMenu, OptimisingTenThousandIndividualsKeepsEveryRow)
{
    // 10,000 individuals: the cross join uses four copies of the digits.
    const QString path = openedBase(QStringLiteral("base.obx"), 10000);
    const auto individus = MainDB()->OpenRecordset(QStringLiteral("SELECT Count(*) AS n FROM Individus"));
    ASSERT_EQ(individus->Fields(0).Value().toInt(), 10000);
    const Content before = contentOf(*MainDB());

    bool closedDuringCompaction = false;
    bool hourglass = false;
    bool backupFirst = false;
    // The compaction step is replaced by a probe that records the state at that moment and then
    // runs the real compaction.
    window->setCompaction([&](const QString& source, const QString& destination) {
        // The base must be closed while it is compacted.
        closedDuringCompaction = MainDB() == nullptr;
        // The wait cursor must be shown during the compaction.
        hourglass = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        // The backup must already exist when the compaction starts.
        backupFirst = QFileInfo::exists(mainwindow::BackupFileName(path));
        db::CompactDatabase(source, destination);
    });
    window->show();
    ProgressRecorder progress(*window);
    messages.answer(vbYes);
    window->mnubase(6)->trigger();

    EXPECT_TRUE(closedDuringCompaction);
    EXPECT_TRUE(hourglass);
    EXPECT_TRUE(backupFirst);
    // The override cursor is gone once the optimisation ends.
    EXPECT_FALSE(QApplication::overrideCursor());
    ASSERT_TRUE(MainDB());
    EXPECT_EQ(MainDB()->Name(), path);
    EXPECT_EQ(contentOf(*MainDB()), before);
    // The backup holds as many rows as the base had before.
    EXPECT_EQ(before.rows, contentOfFile(mainwindow::BackupFileName(path)).rows);
    // The compacted file is under three quarters of the backup's size: the space freed by the
    // Relief update was given back.
    EXPECT_LT(QFileInfo(path).size(), QFileInfo(mainwindow::BackupFileName(path)).size() * 3 / 4);
    EXPECT_EQ(filesInFolder(), (QStringList{QStringLiteral("base.obx"), QStringLiteral("base.obx.bak")}));
    EXPECT_EQ(messages.messages().size(), 1);

    // Each step's percentage and text, in order; the compaction and its end both stand at 75.
    QList<QPair<int, QString>> expected = {
        {0, QString()},
        {5, QStringLiteral("Vérification des Liens courant...")},
        {15, QStringLiteral("Vérification des Liens indirects...")},
        {35, QStringLiteral("Vérification des Taxons...")},
        {55, QStringLiteral("Vérification des Localités...")},
        {65, QStringLiteral("Fermeture de la Base de données...")},
        {70, QStringLiteral("Sauvegarde le base actuelle...")},
        {75, QStringLiteral("Compactage le base actuelle...")},
        {75, QStringLiteral("Compactage terminé......")},
    };
    // The steps of reopening the base follow those of the optimisation.
    expected.append(successfulOpening());
    EXPECT_EQ(progress.steps, expected);
}

// The backup is the base's own name followed by ".bak", whatever the extension's case;
// an older backup of that name is replaced.
TEST_F(DatabaseMenu, TheBackupKeepsTheBasesNameWhateverItsCase)
{
    // Lower-case and upper-case extensions, an accented name, and a name with no extension.
    for (const char* name : {"base.obx", "BASE.OBX", "Relevés.Obx", "sans extension"}) {
        SCOPED_TRACE(name);
        support::TempFolder own;
        const QString path = own.file(QString::fromUtf8(name));
        db::CreateDatabase(path)->Close();
        // An older backup holding plain text, to be replaced.
        QFile older(path + QStringLiteral(".bak"));
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("ancienne copie");
        older.close();
        ASSERT_TRUE(open(path));
        MainDB()->Execute(QStringLiteral("INSERT INTO Individus ([Type Biologique], Dominance) VALUES (\"Arbre\", \"Rare\")"),
                          db::dbFailOnError);
        const Content before = contentOf(*MainDB());

        messages.answer(vbYes);
        window->OptimiseBase();
        ASSERT_TRUE(MainDB());
        EXPECT_EQ(MainDB()->Name(), path);
        EXPECT_EQ(contentOf(*MainDB()), before);
        // The backup now holds the base's content, so the old text was overwritten.
        EXPECT_EQ(contentOfFile(path + QStringLiteral(".bak")), before);
        // Names ending in "bak" or in a letter other than 'l' or 'm' are kept, which leaves out
        // the -wal and -shm journals; only the base and its backup remain.
        EXPECT_EQ(QDir(own.path()).entryList(QDir::Files).filter(QRegularExpression(QStringLiteral("(bak|[^lm])$"))).size(), 2);
    }
}

// A compaction that fails or writes an incomplete copy: the failure is told, the base
// stays where it was with every row and opens again; nothing is left beside it but
// the backup.
TEST_F(DatabaseMenu, AFailedCompactionLeavesTheBaseInPlace)
{
    const struct
    {
        const char* name;
        mainwindow::CompactFunction compact;
    } cases[] = {
        {"target not writable",
         [](const QString& source, const QString& destination) {
             // The destination is sent into a subfolder that does not exist, so the copy cannot be
             // written.
             db::CompactDatabase(source, QFileInfo(destination).path() + QStringLiteral("/absent/")
                                             + QFileInfo(destination).fileName());
         }},
        {"engine error", [](const QString&, const QString&) { throw db::Error(3050, QStringLiteral("Disque plein")); }},
        {"copy without rows", [](const QString&, const QString& destination) { db::CreateDatabase(destination)->Close(); }},
        {"no copy written", [](const QString&, const QString&) {}},
    };
    // The same base goes through every case, each one starting from its content at that point.
    const QString path = openedBase();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Content before = contentOf(*MainDB());
        window->setCompaction(c.compact);
        // Each case has its own answers: Yes to the question, OK to the failure report.
        support::ScriptedMessages asked;
        asked.answer(vbYes).answer(vbOK);
        window->OptimiseBase();

        // Exactly two messages: the question and the report.
        ASSERT_EQ(asked.messages().size(), 2);
        const desktop::MessageRequest& report = asked.messages()[1];
        EXPECT_EQ(report.title, QStringLiteral("Ombrelys - Optimisation"));
        EXPECT_EQ(report.style, desktop::vbOKOnly + desktop::vbCritical);
        EXPECT_TRUE(report.prompt.startsWith(QStringLiteral("L'optimisation de la base de données a échoué :")));
        // The file on disk, read on its own, still holds every row.
        EXPECT_EQ(contentOfFile(path), before);
        ASSERT_TRUE(MainDB());
        EXPECT_EQ(MainDB()->Name(), path);
        EXPECT_EQ(contentOf(*MainDB()), before);
        // Only the base and its backup remain: no partial copy is left.
        EXPECT_EQ(filesInFolder(), (QStringList{QStringLiteral("base.obx"), QStringLiteral("base.obx.bak")}));
    }
}

// An optimisation that was stopped half-way left its copies beside the base: the next
// one removes them before it starts, and writes its own under the plain names. Files of
// another base, or of another name, stay.
TEST_F(DatabaseMenu, LeftoversOfAnInterruptedOptimisationAreRemoved)
{
    const QString path = openedBase();
    // 256 KiB of filler, so any rewrite of the other base's file shows in its size.
    const QByteArray junk(256 * 1024, 'x');
    // Leftovers named after the open base: its compact copy, a numbered one, its journal, and
    // partial backups.
    const QStringList leftovers = {QStringLiteral("base.obx.compact"), QStringLiteral("base.obx.compact1"),
                                   QStringLiteral("base.obx.compact-journal"), QStringLiteral("base.obx.bak.part"),
                                   QStringLiteral("base.obx.bak.part2")};
    // Names that do not follow the open base's pattern: another base's copy, and "compacte".
    const QStringList others = {QStringLiteral("autre.obx.compact"), QStringLiteral("base.obx.compacte")};
    for (const QString& name : leftovers + others) {
        QFile file(folder.file(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(junk);
    }
    const Content before = contentOf(*MainDB());
    QStringList destinations;
    // Records the name of each destination the compaction is given.
    window->setCompaction([&](const QString& source, const QString& destination) {
        destinations << QFileInfo(destination).fileName();
        db::CompactDatabase(source, destination);
    });
    messages.answer(vbYes);
    window->OptimiseBase();

    // One compaction, written under the plain name base.obx.compact.
    EXPECT_EQ(destinations, QStringList{QStringLiteral("base.obx.compact")});
    ASSERT_TRUE(MainDB());
    EXPECT_EQ(contentOf(*MainDB()), before);
    QStringList expected = others + QStringList{QStringLiteral("base.obx"), QStringLiteral("base.obx.bak")};
    expected.sort();
    EXPECT_EQ(filesInFolder(), expected);
    // The other base's leftover keeps its full size.
    EXPECT_EQ(QFileInfo(folder.file(QStringLiteral("autre.obx.compact"))).size(), junk.size());
}

// Taxa: names trimmed, full names rebuilt rank by rank, valid-name links to missing
// taxa cleared. Localities: names trimmed, full names from the parent's name.
TEST_F(DatabaseMenu, TheRepairsRebuildNamesOfTaxaAndLocalities)
{
    ASSERT_TRUE(open(newBase()));
    // Row 1 names a genus 7 that does not exist; row 3 names an infra 9 and a valid name 99 that
    // do not exist; row 4 names existing taxa.
    const char* const rows[] = {
        "INSERT INTO Taxons ([ID Taxons], Taxon, [Nom Complet], [ID Famille], [ID Genre]) VALUES (1, \" Fagaceae \", \"x\", 1, 7)",
        "INSERT INTO Taxons ([ID Taxons], Taxon, [Nom Complet], [ID Famille], [ID Genre]) VALUES (2, \"QUERCUS\", \"x\", 1, 2)",
        "INSERT INTO Taxons ([ID Taxons], Taxon, [Nom Complet], [ID Famille], [ID Genre], [ID Espèce], [ID Infra], [ID Valid]) "
        "VALUES (3, \"Robur\", \"x\", 1, 2, 3, 9, 99)",
        "INSERT INTO Taxons ([ID Taxons], Taxon, [Nom Complet], [ID Famille], [ID Genre], [ID Espèce], [ID Infra], [ID Valid]) "
        "VALUES (4, \"Pedunculata\", \"x\", 1, 2, 3, 4, 3)",
        "INSERT INTO Localités ([ID Localités], Localité, LongDD, LatDD, CodeRegion, [ID Type], [Nom Entier]) "
        "VALUES (1, \" France \", 0, 0, \"1\", 0, \"x\")",
        "INSERT INTO Localités ([ID Localités], Localité, LongDD, LatDD, CodeRegion, [ID Type], [Nom Entier]) "
        "VALUES (2, \"Bretagne\", 0, 0, \"1/2\", 1, \"x\")",
        "INSERT INTO Localités ([ID Localités], Localité, LongDD, LatDD, CodeRegion, [ID Type], [Nom Entier]) "
        "VALUES (3, \"Placette 3\", 0, 0, \"1/2/3\", 2, \"x\")",
    };
    for (const char* row : rows)
        MainDB()->Execute(QString::fromUtf8(row), db::dbFailOnError);
    // Both repairs are called directly, without the optimisation around them.
    window->VerifTaxons();
    window->VerifLocalites();

    EXPECT_EQ(tableRows(*MainDB(), QStringLiteral("Taxons")).size(), 4);
    const auto taxa = MainDB()->OpenRecordset(QStringLiteral(
        "SELECT [ID Taxons], Taxon, [Nom Complet], [ID Genre], [ID Infra], [ID Valid] FROM Taxons ORDER BY [ID Taxons]"));
    QStringList names;
    for (; !taxa->IsEOF(); taxa->MoveNext()) {
        QStringList values;
        for (int i = 0; i < 6; ++i)
            values << taxa->Fields(i).Value().toString();
        names << values.join(QLatin1Char('|'));
    }
    // Row 1 is trimmed and loses genus 7; the genus keeps its full name as written; the species
    // gets "Quercus robur", the genus with only its first letter capital; row 3 loses infra 9 and
    // valid 99; row 4 keeps infra 4 and valid 3.
    EXPECT_EQ(names, (QStringList{
                         QStringLiteral("1|Fagaceae|Fagaceae|||"),
                         QStringLiteral("2|QUERCUS|QUERCUS|2||"),
                         QStringLiteral("3|Robur|Quercus robur|2||"),
                         QStringLiteral("4|Pedunculata|Quercus robur pedunculata|2|4|3"),
                     }));
    const auto places = MainDB()->OpenRecordset(
        QStringLiteral("SELECT Localité, [Nom Entier] FROM Localités ORDER BY [ID Localités]"));
    QStringList full;
    for (; !places->IsEOF(); places->MoveNext())
        full << places->Fields(0).Value().toString() + QLatin1Char('|') + places->Fields(1).Value().toString();
    // France, with no parent, keeps "x"; each other place gets only its direct parent's name, " -
    // ", and its own, so Placette 3 gets "Bretagne - Placette 3" rather than the whole chain.
    EXPECT_EQ(full, (QStringList{QStringLiteral("France|x"), QStringLiteral("Bretagne|France - Bretagne"),
                                 QStringLiteral("Placette 3|Bretagne - Placette 3")}));
}

// KeyParent of a module T naming record 5 of P: kept when the record exists and belongs
// to the same individual, cleared when it is missing or belongs to another individual;
// the statements for another parent module leave it alone. The individuals' own
// links to missing records are cleared too.
TEST_F(DatabaseMenu, TheRepairsClearLinksToMissingOrForeignRecords)
{
    ASSERT_TRUE(open(newBase()));
    auto& base = *MainDB();
    // Each module gets a table with its own ID, ID Individus and KeyParent, and an entry in
    // TabAddins naming it.
    for (const char* table : {"Inventaires", "Images", "Herbiers"}) {
        const QString name = QString::fromUtf8(table);
        addTable(name, {QStringLiteral("ID ") + name, QStringLiteral("ID Individus"), QStringLiteral("KeyParent")});
        TabAddins.emplace_back();
        TabAddins.back().NomModule = name;
    }
    const char* const rows[] = {
        "INSERT INTO Inventaires VALUES (5, 1, Null)",
        "INSERT INTO Herbiers VALUES (5, 2, Null)",
        "INSERT INTO Images VALUES (1, 1, \"5-Inventaires\")", // same individual: kept
        "INSERT INTO Images VALUES (2, 2, \"5-Inventaires\")", // another individual: cleared
        "INSERT INTO Images VALUES (3, 1, \"6-Inventaires\")", // missing record: cleared
        "INSERT INTO Images VALUES (4, 2, \"5-Herbiers\")",    // same individual: kept
        "INSERT INTO Images VALUES (5, 1, \"7-Individus\")",   // the individuals are no parent here
    };
    for (const char* row : rows)
        base.Execute(QString::fromUtf8(row), db::dbFailOnError);
    // Only the indirect-link repair is called.
    window->VerifLiensIndirects();

    const auto images = base.OpenRecordset(QStringLiteral("SELECT [ID Images], KeyParent FROM Images ORDER BY [ID Images]"));
    QStringList keys;
    for (; !images->IsEOF(); images->MoveNext()) {
        const QVariant key = images->Fields(1).Value();
        // A null key is shown as the text "Null", to tell it from an empty string.
        keys << images->Fields(0).Value().toString() + QLatin1Char('|') + (key.isNull() ? QStringLiteral("Null") : key.toString());
    }
    EXPECT_EQ(keys, (QStringList{QStringLiteral("1|5-Inventaires"), QStringLiteral("2|Null"), QStringLiteral("3|Null"),
                                 QStringLiteral("4|5-Herbiers"), QStringLiteral("5|7-Individus")}));
}

TEST_F(DatabaseMenu, TheRepairsClearIndividualsLinksToMissingRecords)
{
    ASSERT_TRUE(open(newBase()));
    addIndividus(10);
    auto& base = *MainDB();
    // Each individual names the identification with its own ID and gets DateModify "avant".
    base.Execute(QStringLiteral("UPDATE Individus SET [ID Déterminations] = [ID Individus], DateModify = \"avant\""),
                 db::dbFailOnError);
    // On the fresh base the identifications are numbered 1 to 10, so this removes those of
    // individuals 9 and 10, as the counts below show.
    base.Execute(QStringLiteral("DELETE * FROM Déterminations WHERE [ID Déterminations] > 8"), db::dbFailOnError);
    ClearLostIndividuLinks();

    const auto rows = base.OpenRecordset(QStringLiteral(
        "SELECT [ID Individus], [ID Déterminations], DateModify FROM Individus ORDER BY [ID Individus]"));
    int kept = 0;
    int cleared = 0;
    for (; !rows->IsEOF(); rows->MoveNext()) {
        // Individuals above 8 named identifications that are gone.
        const bool lost = rows->Fields(0).Value().toInt() > 8;
        SCOPED_TRACE(rows->Fields(0).Value().toInt());
        EXPECT_EQ(rows->Fields(1).Value().isNull(), lost);
        // DateModify changes only on the rows whose link was cleared.
        EXPECT_EQ(rows->Fields(2).Value().toString() == QLatin1String("avant"), !lost);
        (lost ? cleared : kept)++;
    }
    EXPECT_EQ(kept, 8);
    EXPECT_EQ(cleared, 2);
}

// Module names reach the statements only through the quoting helpers.
TEST_F(DatabaseMenu, ModuleNamesAreQuotedInTheRepairStatements)
{
    // Both module names stand in brackets, with the Like pattern "*-Inventaires" in double quotes.
    EXPECT_EQ(mainwindow::LostParentStatement(QStringLiteral("Images"), QStringLiteral("Inventaires")),
              QStringLiteral("UPDATE [Images] LEFT JOIN [Inventaires] AS OMBREL ON val([Images].[KeyParent]) = "
                             "[OMBREL].[ID Inventaires] SET [Images].[KeyParent]=Null WHERE [Images].KeyParent Like "
                             "\"*-Inventaires\" AND [OMBREL].[ID Inventaires] IS NULL "));
    // A bracketed name keeps its double quotes as they are, while inside the quoted Like pattern
    // each double quote is doubled.
    EXPECT_EQ(mainwindow::ForeignParentStatement(QStringLiteral("Images"), QStringLiteral("Relevés \"A\"")),
              QStringLiteral("UPDATE [Images] LEFT JOIN [Relevés \"A\"] AS OMBREL ON val([Images].[KeyParent]) = "
                             "[OMBREL].[ID Relevés \"A\"] SET [Images].[KeyParent]=Null WHERE "
                             "[Images].[ID individus]<>[OMBREL].[ID Individus] AND ISNULL([Images].[KeyParent])=false "
                             "AND [Images].KeyParent Like \"*-Relevés \"\"A\"\"\""));
    // A closing bracket in a module name cannot be quoted and throws db::Error.
    EXPECT_THROW(mainwindow::LostParentStatement(QStringLiteral("Images]"), QStringLiteral("P")), db::Error);
}

TEST_F(DatabaseMenu, QuitClosesTheProgramAfterAskingTheEditors)
{
    openedBase();
    EditorsOf<ChangedEditor> editors;
    window->show();
    window->NewRecordEditor(QStringLiteral("1-Individus"));
    // Cancel to the editor's question keeps the program open.
    messages.answer(vbCancel);
    // mnufichier() is the quit command.
    window->mnufichier()->trigger();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(MainDB());

    // No discards the editor's changes, and the window closes along with the base.
    messages.answer(vbNo);
    window->mnufichier()->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(MainDB());
}

} // namespace
} // namespace mainwindowtest
