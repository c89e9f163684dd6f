/*
 * Tests how image files are found again in the chosen image folders, how the editor's folder-list
 * field is changed by add, delete and edit commands, and how the image provider reads a photo's
 * shooting date. chooseFolders stores a semicolon-separated folder list as a property, and
 * ResolveImageFile, GetImageFolders and the provider read that list. The resolver tests also check
 * that the file argument is rewritten in place. The edit tests use a stub folder browser whose
 * answer and recorded requests stand in for the dialog.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "contract/field.h"
#include "editing/field_services.h"
#include "editing/list_items.h"
#include "images/image_folders.h"
#include "images/image_provider.h"
#include "registry/properties.h"
#include "support/chosen_file.h"
#include "support/context_base.h"
#include "support/core_images.h"
#include "support/image_fixtures.h"

namespace {

void chooseFolders(const QString& value)
{
    // Stores the list ResolveImageFile and GetImageFolders read; each case calls it again, so no
    // case depends on the one before.
    ASSERT_TRUE(SetProperty(QStringLiteral("Images"), QStringLiteral("ImagePathsValue"), QStringLiteral("Paths"), value));
}

void touch(const QString& path)
{
    // Creates missing parent folders first, then an empty file; only the file's existence matters
    // to the resolver.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

struct ResolveCase
{
    const char* what;
    const char* folders; // "@" stands for the test's folder
    const char* file;
    const char* expected; // "@" as above
    // What the file argument holds after ResolveImageFile, which passes it by reference and leaves
    // it as the bare name whenever the file is not found where given.
    const char* fileAfter;
};

QString at(const char* text, const QString& root)
{
    // Replaces every '@', so a list such as "@/Photos;@/Archives" names two folders under the same
    // root.
    return QString::fromUtf8(text).replace(QLatin1Char('@'), root);
}

} // namespace

TEST(ImageFolders, ResolvesAFileByItsNameInTheChosenFolders)
{
    support::ContextBase base;
    ASSERT_TRUE(base.opened());
    const QString root = base.folder().path() + QStringLiteral("/img");
    touch(root + QStringLiteral("/Photos/a.jpg"));
    touch(root + QStringLiteral("/Archives/a.jpg"));
    touch(root + QStringLiteral("/Archives/b.jpg"));
    QDir().mkpath(root + QStringLiteral("/Photos/sub"));

    // The name is taken after the last '/' or '\\' and looked for in each folder in order; blanks
    // around items are trimmed, empty items skipped and letter case kept.
    const ResolveCase cases[] = {
        {"a file where given comes back unchanged", "@/Archives", "@/Photos/a.jpg", "@/Photos/a.jpg", "@/Photos/a.jpg"},
        {"Windows path, first folder holding it", "@/Photos;@/Archives", "C:\\Old\\a.jpg", "@/Photos/a.jpg", "a.jpg"},
        {"the second folder when the first lacks it", "@/Photos;@/Archives", "C:\\Old\\b.jpg", "@/Archives/b.jpg", "b.jpg"},
        {"a Linux path that moved", "@/Photos;@/Archives", "/gone/away/b.jpg", "@/Archives/b.jpg", "b.jpg"},
        {"a name holding a backslash on Linux", "@/Archives", "Old\\b.jpg", "@/Archives/b.jpg", "b.jpg"},
        {"final separators dropped", "@/Archives/;@/Photos\\", "x/b.jpg", "@/Archives/b.jpg", "b.jpg"},
        {"blanks and empty items", " @/Nowhere ; ;  @/Archives ", "b.jpg", "@/Archives/b.jpg", "b.jpg"},
        {"found nowhere", "@/Photos;@/Archives", "D:\\c.jpg", "", "c.jpg"},
        {"no folder chosen", "", "D:\\a.jpg", "", "a.jpg"},
        {"a folder that no longer exists", "@/Gone", "a.jpg", "", "a.jpg"},
        {"letter case counts", "@/photos", "a.jpg", "", "a.jpg"},
        {"no name", "@/Photos", "C:\\Old\\", "", ""},
        {"a parent is no image", "@/Photos/sub", "..", "", ".."},
        {"a folder found by name", "@/Photos", "sub", "@/Photos/sub", "sub"},
    };
    for (const ResolveCase& c : cases) {
        chooseFolders(at(c.folders, root));
        QString file = at(c.file, root);
        EXPECT_EQ(images::ResolveImageFile(file), at(c.expected, root)) << c.what;
        EXPECT_EQ(file, at(c.fileAfter, root)) << c.what;
    }
}

namespace {

struct EditCase
{
    const char* what;
    // 1 adds through the folder browser, -1 deletes the current item, 0 copies the items; only 1
    // may open the browser.
    qint16 action;
    qint32 idItem;
    const char* browsed; // the folder browser's answer; empty cancels
    const char* items;   // after the command
    const char* checked;
    // Whether LsArray ends up emptied, which happens each time the field is written and never when
    // the command changes nothing.
    bool rewritten;
};

std::shared_ptr<ChampEdition> folderField()
{
    auto field = std::make_shared<ChampEdition>();
    // The empty first cell and the blank " " are not folders; the rows show them dropped, and " /a
    // " trimmed, in every rewritten list.
    editing::ItemTable table{{QString(), QStringLiteral(" /a "), QStringLiteral("/b"), QStringLiteral(" "), QStringLiteral("/A")}};
    field->LsArray = editing::ToLsArray(table);
    // "before" marks an untouched item list, so the rows where nothing happens expect it back.
    field->SQLlsItems = QStringLiteral("before");
    field->setValue(Variant(QStringLiteral("/b;/a;/A")));
    return field;
}

} // namespace

TEST(ImageFolders, EditsTheFolderListsFromTheEditorsField)
{
    // Each row starts from a fresh field; e.g. deleting item 9 past the end removes the last
    // folder "/A" from both lists.
    const EditCase cases[] = {
        {"add a new folder: first in both", 1, 0, " /new ", "/new;/a;/b;/A", "/new;/b;/a;/A", true},
        {"add a declared folder: moves to the front", 1, 0, "/b", "/b;/a;/A", "/b;/a;/A", true},
        {"letter case counts on add", 1, 0, "/B", "/B;/a;/b;/A", "/B;/b;/a;/A", true},
        {"add cancelled", 1, 0, "", "before", "/b;/a;/A", false},
        {"delete the first", -1, 1, "", "/b;/A", "/b;/A", true},
        {"delete past the end: the last", -1, 9, "", "/a;/b", "/b;/a", true},
        {"delete with no current item", -1, 0, "", "before", "/b;/a;/A", false},
        {"edit copies the items and keeps the value", 0, 2, "", "/a;/b;/A", "/b;/a;/A", true},
    };
    for (const EditCase& c : cases) {
        support::ChosenFile browser;
        browser.answer = QString::fromUtf8(c.browsed);
        auto field = folderField();
        field->IDItem = c.idItem;
        images::EditImagePaths(c.action, *field);
        EXPECT_EQ(field->SQLlsItems, QString::fromUtf8(c.items)) << c.what;
        EXPECT_EQ(field->value().toString(), QString::fromUtf8(c.checked)) << c.what;
        EXPECT_EQ(field->LsArray.isEmpty(), c.rewritten) << c.what;
        if (c.action == 1) {
            ASSERT_EQ(browser.requests.size(), 1) << c.what;
            // Adding asks for a folder, with this title, and does not offer to create one.
            EXPECT_EQ(browser.requests.first().mode, FileDialogRequest::Mode::Folder);
            EXPECT_EQ(browser.requests.first().title, QStringLiteral("Selectionnez le répertoire Images"));
            EXPECT_FALSE(browser.requests.first().canCreateFolders);
        } else {
            EXPECT_TRUE(browser.requests.isEmpty()) << c.what;
        }
    }
    ChampEdition field = *folderField();
    // With an empty separator the trimmed, non-blank items are joined by commas; a field with no
    // items gives an empty string.
    EXPECT_EQ(images::LsArrayToString(field, QString()), QStringLiteral("/a,/b,/A"));
    EXPECT_EQ(images::LsArrayToString(ChampEdition(), QStringLiteral(";")), QString());
}

TEST(ImageFolders, ImageDateReadsTheShootingDateAndKeepsItsText)
{
    support::ContextBase base;
    support::CoreImages provider;
    // Installs the stub provider as the editing::ImageProvider while the test runs.
    services::Installed<editing::ImageProvider> installed(&provider);
    const QString folder = base.folder().path();
    const QString photo = support::WriteFieldPhoto(folder);
    const QString plain = folder + QStringLiteral("/plain.jpg");
    support::WritePicture(plain, QSize(8, 8), Qt::white);
    const QString zero = folder + QStringLiteral("/zero.jpg");
    support::WritePicture(zero, QSize(8, 8), Qt::white);
    ASSERT_TRUE(support::ExivModify(zero, "set Exif.Photo.DateTimeOriginal Ascii 0000:00:00 00:00:00\n"));

    EXPECT_EQ(provider.lastImageDate(), QString());
    // ImageDate returns the date with slashes, while lastImageDate keeps the EXIF colon text it
    // was read from.
    EXPECT_EQ(provider.ImageDate(photo), QStringLiteral("2008/05/17 14:32:10"));
    EXPECT_EQ(provider.lastImageDate(), QStringLiteral("2008:05:17 14:32:10"));
    // A picture with no date, an all-zero date, a missing file or an empty path each give an empty
    // string and leave the last date unchanged.
    for (const QString& none : {plain, zero, folder + QStringLiteral("/missing.jpg"), QString()}) {
        EXPECT_EQ(provider.ImageDate(none), QString()) << none.toStdString();
        EXPECT_EQ(provider.lastImageDate(), QStringLiteral("2008:05:17 14:32:10")) << "kept after " << none.toStdString();
    }

    chooseFolders(folder + QStringLiteral(" ; /nowhere"));
    // The Windows path is resolved by name in the first folder, which holds the fixture photo; the
    // blanks around items are dropped in the stored list, as the next check shows.
    EXPECT_EQ(provider.ResolveImageFile(QStringLiteral("E:\\Terrain\\photo.jpg")), photo);
    EXPECT_EQ(images::GetImageFolders(), folder + QStringLiteral(";/nowhere"));
}
