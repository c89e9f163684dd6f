/*
 * Runs the file-dialog entry points against the real Qt presenter, installed as a service for the
 * scope of each test. ShowFileDialog, ShowNewFileDialog and BrowseFolder block while their dialog
 * is modal, so each test first arms a zero-delay timer. Once the dialog is up, the timer finds it
 * through activeModalWidget, reads what it was given, and then accepts or rejects it so the call
 * returns with a result to check. The tests change the working folder, the main database and the
 * installed translators, and each restores them before it ends.
 */
#include <functional>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <gtest/gtest.h>

#include "common/dates.h"
#include "common/qstring_print.h"
#include "platform/db/database.h"
#include "registry/host_services.h"
#include "support/temp_folder.h"
#include "widgets/dialogs/file_dialogs.h"

// The real dialog, on the offscreen platform.
TEST(FileDialogs, RealDialogOpensAnExistingBaseAndCancels)
{
    QtFileDialogPresenter real;
    services::Installed<FileDialogPresenter> installed(&real);
    support::TempFolder temp;
    const QString base = temp.file(QStringLiteral("flore.obx"));
    // An empty file is enough, since a dialog set to existing files only accepts names that exist.
    QFile file(base);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QStringList seenFilters;
    bool existingOnly = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seenFilters = dialog->nameFilters();
        existingOnly = dialog->fileMode() == QFileDialog::ExistingFile;
        dialog->selectFile(base);
        // The call goes through QDialog because QFileDialog declares its accept override
        // protected; virtual dispatch still reaches the file dialog's own accept.
        static_cast<QDialog*>(dialog)->accept(); // as the dialog's own button does
    });
    // The filter number passed in picks the obx filter checked next; the test pins its caption
    // exactly as the dialog shows it.
    EXPECT_EQ(ShowFileDialog(false, 8, QString()), base);
    EXPECT_EQ(seenFilters, QStringList{QStringLiteral("Fichiers Ombrelys (*.obx) (*.obx)")});
    EXPECT_TRUE(existingOnly);

    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->reject();
    });
    // A rejected dialog gives an empty string, even with a starting file name supplied.
    EXPECT_EQ(ShowFileDialog(true, 3, base), QString());

    QString title;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        dialog->setDirectory(temp.path());
        // Selecting the folder itself before accepting makes BrowseFolder return that folder's
        // path.
        dialog->selectFile(temp.path());
        static_cast<QDialog*>(dialog)->accept(); // as the dialog's own button does
    });
    EXPECT_EQ(BrowseFolder(nullptr, true), temp.path());
    EXPECT_EQ(title, QStringLiteral("Selectionnez le répertoire Images"));
}

// A new base's name: the extension comes with a name typed without one, and an existing
// name comes back without an offer to replace it (the caller refuses it).
TEST(FileDialogs, ANewFileGetsItsExtensionAndIsNeverOfferedToReplace)
{
    QtFileDialogPresenter real;
    services::Installed<FileDialogPresenter> installed(&real);
    support::TempFolder temp;
    const QString existing = temp.file(QStringLiteral("Flore.obx"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const struct
    {
        const char* name;
        QString typed;
        QString chosen;
    } cases[] = {
        {"no extension", QStringLiteral("Nouvelle"), temp.file(QStringLiteral("Nouvelle.obx"))},
        {"with the extension", QStringLiteral("Relevés.obx"), temp.file(QStringLiteral("Relevés.obx"))},
        {"existing name", QStringLiteral("Flore"), existing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList boxesOnTop;
        // Every 10 ms, the watch closes any modal box that is not the file dialog and records its
        // class, so an offer to replace a file would be caught instead of blocking the test.
        auto* watch = new QTimer;
        QObject::connect(watch, &QTimer::timeout, [&boxesOnTop] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && !qobject_cast<QFileDialog*>(modal)) {
                boxesOnTop << QString::fromLatin1(modal->metaObject()->className());
                modal->close();
            }
        });
        watch->start(10);
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
            dialog->setDirectory(temp.path());
            // The name is typed relative to the temporary folder: "Nouvelle" must come back with
            // .obx added, and "Flore" must come back as the existing Flore.obx.
            dialog->selectFile(c.typed);
            static_cast<QDialog*>(dialog)->accept(); // as the dialog's own button does
        });
        EXPECT_EQ(ShowNewFileDialog(8), c.chosen);
        // Deleted before boxesOnTop leaves scope, since the timer's slot holds a reference to it.
        delete watch;
        EXPECT_TRUE(boxesOnTop.isEmpty()) << boxesOnTop.join(QLatin1Char(' ')).toStdString();
    }
}

// Every dialog starts in the folder of the open base, or in the home folder without one;
// never in the program's working folder.
TEST(FileDialogs, DialogsStartInTheFolderOfTheOpenBase)
{
    QtFileDialogPresenter real;
    services::Installed<FileDialogPresenter> installed(&real);
    support::TempFolder temp;
    support::TempFolder working;
    const QString previous = QDir::currentPath();
    // The working folder is moved to a fresh folder that is neither home nor the base's, so a
    // dialog starting in it would fail both checks.
    QDir::setCurrent(working.path());
    const QString base = temp.file(QStringLiteral("flore.obx"));
    db::CreateDatabase(base)->Close();

    // Records the folder the dialog opened in and rejects it, so each call returns without
    // choosing anything.
    const auto startFolder = [](const std::function<QString()>& ask) {
        QString folder;
        QTimer::singleShot(0, [&folder] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            folder = dialog->directory().absolutePath();
            dialog->reject();
        });
        ask();
        return folder;
    };
    const std::function<QString()> asks[] = {
        [] { return ShowFileDialog(false, 8); },
        [] { return ShowNewFileDialog(8); },
        [] { return ShowFileDialog(true, 3, QStringLiteral("export.csv")); },
        [] { return BrowseFolder(nullptr, true); },
    };
    for (std::size_t i = 0; i < std::size(asks); ++i)
        EXPECT_EQ(startFolder(asks[i]), QDir(QDir::homePath()).absolutePath()) << i;
    const db::DatabasePtr open = db::OpenDatabase(base);
    // Once a base is set as the main database, every dialog must start in that base's folder
    // instead of home.
    SetMainDB(open);
    for (std::size_t i = 0; i < std::size(asks); ++i)
        EXPECT_EQ(startFolder(asks[i]), QDir(temp.path()).absolutePath()) << i;
    SetMainDB(nullptr);
    open->Close();
    QDir::setCurrent(previous);
}

// The dialog speaks French within a program that does: with Qt's French texts, its detailed
// list shows dates and sizes in French, each column wide enough for its title and its
// texts, and the dialog wide enough to show the last column.
TEST(FileDialogs, TheDetailedListShowsFrenchDatesUnderWholeTitles)
{
    QTranslator french;
    // The translator is loaded for the program's language and removed after the dialog, so it does
    // not affect later tests.
    ASSERT_TRUE(french.load(ProgramLanguage(), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&french);
    QtFileDialogPresenter real;
    services::Installed<FileDialogPresenter> installed(&real);
    support::TempFolder temp;
    QFile file(temp.file(QStringLiteral("relevé.csv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 1536 bytes are 1.5 KiB, which the French list shows with a comma as "1,50 Kio".
    ASSERT_EQ(file.write(QByteArray(1536, 'x')), 1536);
    ASSERT_TRUE(file.flush()); // written before its time is set
    const QDateTime changed(QDate(2026, 12, 15), QTime(17, 19));
    ASSERT_TRUE(file.setFileTime(changed, QFileDevice::FileModificationTime));
    file.close();

    QString title;
    QString date;
    QString size;
    int width = 0;
    int titleWidth = 0;
    int dateWidth = 0;
    int end = 0;
    int shown = 0;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(temp.path());
        dialog->setViewMode(QFileDialog::Detail);
        auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(list, nullptr);
        const QAbstractItemModel& rows = *list->model();
        // The folder is listed asynchronously, so the test waits until the single file shows up in
        // column 3 (the date) and column 1 (the size).
        ASSERT_TRUE(QTest::qWaitFor([&] { return rows.rowCount(list->rootIndex()) == 1; }));
        QTest::qWait(50); // the dialog's own fitting, queued behind the listing
        date = rows.index(0, 3, list->rootIndex()).data().toString();
        size = rows.index(0, 1, list->rootIndex()).data().toString();
        QHeaderView& header = *list->header();
        title = rows.headerData(3, Qt::Horizontal).toString();
        width = header.sectionSize(3);
        titleWidth = header.sectionSizeHint(3);
        dateWidth = list->fontMetrics().horizontalAdvance(date);
        end = header.sectionViewportPosition(3) + width;
        shown = list->viewport()->width();
        dialog->reject();
    });
    ShowFileDialog(false, 3);
    QCoreApplication::removeTranslator(&french);

    EXPECT_EQ(date, QStringLiteral("15/12/2026 17:19"));
    EXPECT_EQ(title, QStringLiteral("Dernière modification"));
    // The date column must be at least as wide as its title's size hint, wider than the date text,
    // and must end inside the visible viewport.
    EXPECT_GE(width, titleWidth);
    EXPECT_GT(width, dateWidth);
    EXPECT_LE(end, shown);
    EXPECT_EQ(size, QStringLiteral("1,50 Kio"));
}
