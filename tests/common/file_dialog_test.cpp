/*
 * Tests the file-dialog helpers: the filter text for each numbered kind, the Qt name filters
 * derived from it, and how ShowFileDialog and BrowseFolder turn a call into a FileDialogRequest
 * for whatever FileDialogPresenter is installed. ScriptedFileDialogs stands in as that presenter
 * for as long as it lives. It records every request and hands back a preset answer, so a test can
 * check both what was asked and what the caller received. The last test installs no presenter at
 * all and expects each helper to return an empty string.
 */
#include <gtest/gtest.h>

#include "qstring_print.h"

#include "common/file_dialog.h"
#include "support/temp_folder.h"

namespace {

// Answers file dialogs from a script and keeps the requests.
class ScriptedFileDialogs : public FileDialogPresenter
{
public:
    // Keeps what install returns, and the destructor installs it again, so the presenter in place
    // before the test comes back when this object goes out of scope.
    ScriptedFileDialogs() : m_previous(services::install<FileDialogPresenter>(this)) {}
    ~ScriptedFileDialogs() override { services::install<FileDialogPresenter>(m_previous); }
    // Returned to every request; an empty string plays the part of a cancelled dialog.
    QString answer;
    QList<FileDialogRequest> requests;
    // Records the request before answering, so tests can inspect mode, title, filters and file
    // name afterwards.
    QString choose(const FileDialogRequest& request) override
    {
        requests.append(request);
        return answer;
    }

private:
    FileDialogPresenter* m_previous;
};

} // namespace

TEST(FileDialog, FilterOfEachKind)
{
    // kind is the argument to FileDialogFilter, filter its pipe-separated description|patterns
    // text, and nameFilters what NameFiltersOf makes of it: each description followed by its
    // patterns in parentheses, with semicolons turned into spaces and a trailing pipe ignored. For
    // example, kind 9 "Fichier Icone|*.ico;*.bmp|" gives "Fichier Icone (*.ico *.bmp)". Kinds 12
    // and -1 have no filter and no name filters.
    struct Case { int kind; const char* filter; QStringList nameFilters; };
    const Case cases[] = {
        {0, "Fichier de Données (Dat) (séparateur: point-virgule) (*.dat)|*.dat",
         {QStringLiteral("Fichier de Données (Dat) (séparateur: point-virgule) (*.dat) (*.dat)")}},
        {1, "Fichier Texte (*.txt) (séparateur: virgule) (*.txt)|*.txt",
         {QStringLiteral("Fichier Texte (*.txt) (séparateur: virgule) (*.txt) (*.txt)")}},
        {2, "Fichier Image (*.jpg)|*.jpg;*.jpeg|", {QStringLiteral("Fichier Image (*.jpg) (*.jpg *.jpeg)")}},
        {3, "Texte CSV (point-virgule, *.csv)|*.csv", {QStringLiteral("Texte CSV (point-virgule, *.csv) (*.csv)")}},
        {4, "Fichier Bitmap (*.bmp)|*.bmp", {QStringLiteral("Fichier Bitmap (*.bmp) (*.bmp)")}},
        {5, "Fichier Google Earth (*.kml)|*.kml", {QStringLiteral("Fichier Google Earth (*.kml) (*.kml)")}},
        {6, "Fichier GPS Trackmaker (*.gtm)|*.gtm", {QStringLiteral("Fichier GPS Trackmaker (*.gtm) (*.gtm)")}},
        {7, "Script AutoCad (*.scr)|*.scr", {QStringLiteral("Script AutoCad (*.scr) (*.scr)")}},
        {8, "Fichiers Ombrelys (*.obx)|*.obx|", {QStringLiteral("Fichiers Ombrelys (*.obx) (*.obx)")}},
        {9, "Fichier Icone|*.ico;*.bmp|", {QStringLiteral("Fichier Icone (*.ico *.bmp)")}},
        {10,
         "Fichier Google Earth (*.kml)|*.kml|Fichier GPS Trackmaker (*.gtm)|*.gtm|Script AutoCad (*.scr)|*.scr"
         "|Fichier Bitmap (*.bmp)|*.bmp|Texte CSV (point-virgule, *.csv)|*.csv",
         {QStringLiteral("Fichier Google Earth (*.kml) (*.kml)"), QStringLiteral("Fichier GPS Trackmaker (*.gtm) (*.gtm)"),
          QStringLiteral("Script AutoCad (*.scr) (*.scr)"), QStringLiteral("Fichier Bitmap (*.bmp) (*.bmp)"),
          QStringLiteral("Texte CSV (point-virgule, *.csv) (*.csv)")}},
        {11, "Fichiers KRXBase (*.mdb)|*.mdb|", {QStringLiteral("Fichiers KRXBase (*.mdb) (*.mdb)")}},
        {12, "", {}},
        {-1, "", {}},
    };
    // Streaming c.kind labels any failure with the kind that broke.
    for (const Case& c : cases) {
        EXPECT_EQ(FileDialogFilter(c.kind), QString::fromUtf8(c.filter)) << c.kind;
        EXPECT_EQ(NameFiltersOf(FileDialogFilter(c.kind)), c.nameFilters) << c.kind;
    }
}

TEST(FileDialog, RequestsAndAnswers)
{
    ScriptedFileDialogs dialogs;
    // The surrounding blanks check that ShowFileDialog trims the chosen path.
    dialogs.answer = QStringLiteral("  /data/export.kml  ");
    // true asks for a Save dialog, and kind 10 carries five description|patterns pairs, hence the
    // five name filters checked below.
    EXPECT_EQ(ShowFileDialog(true, 10, QString(), 0), QStringLiteral("/data/export.kml")); // trimmed
    dialogs.answer = QString();
    // false asks for an Open dialog; the given path reaches the request as its fileName.
    EXPECT_EQ(ShowFileDialog(false, 8, QStringLiteral("/data/base.obx")), QString()); // cancelled

    ASSERT_EQ(dialogs.requests.size(), 2);
    EXPECT_EQ(dialogs.requests[0].mode, FileDialogRequest::Mode::Save);
    EXPECT_EQ(dialogs.requests[0].nameFilters.size(), 5);
    EXPECT_TRUE(dialogs.requests[0].title.isEmpty()); // the dialog's own title
    EXPECT_EQ(dialogs.requests[1].mode, FileDialogRequest::Mode::Open);
    EXPECT_EQ(dialogs.requests[1].fileName, QStringLiteral("/data/base.obx"));
    EXPECT_EQ(dialogs.requests[1].filter, QStringLiteral("Fichiers Ombrelys (*.obx)|*.obx|"));
}

TEST(FileDialog, BrowseFolderAsksWithItsTitle)
{
    ScriptedFileDialogs dialogs;
    dialogs.answer = QStringLiteral("/data/Images");
    // The second argument becomes the request's canCreateFolders; both calls share the same fixed
    // title.
    EXPECT_EQ(BrowseFolder(nullptr, false), QStringLiteral("/data/Images"));
    dialogs.answer = QString();
    EXPECT_EQ(BrowseFolder(nullptr, true), QString());
    ASSERT_EQ(dialogs.requests.size(), 2);
    for (const FileDialogRequest& request : dialogs.requests) {
        EXPECT_EQ(request.mode, FileDialogRequest::Mode::Folder);
        EXPECT_EQ(request.title, QStringLiteral("Selectionnez le répertoire Images"));
    }
    EXPECT_FALSE(dialogs.requests[0].canCreateFolders);
    EXPECT_TRUE(dialogs.requests[1].canCreateFolders);
}

TEST(FileDialog, WithoutDialogsEveryRequestIsCancelled)
{
    // Installs a null presenter for this scope, so neither helper has anything to ask and each
    // must return an empty string.
    services::Installed<FileDialogPresenter> none(nullptr);
    EXPECT_EQ(ShowFileDialog(false, 8, QStringLiteral("flore.obx")), QString());
    EXPECT_EQ(BrowseFolder(nullptr, true), QString());
}
