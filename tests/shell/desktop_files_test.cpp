/*
 * Tests for the shell helpers that write desktop files: the escaping of entry values, and the
 * quoting and splitting of Exec arguments. Desktop entries are written to disk and read back. A
 * file association is two files, a desktop entry under applications/ and a MIME package under
 * mime/packages/, and it reads as present only when both exist. A shortcut link is saved as a
 * .desktop file of type Link that points at its target as a file URL. Each test that writes works
 * inside its own TempFolder.
 */
#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

#include "platform/shell/desktop_entry.h"
#include "platform/shell/file_association.h"
#include "platform/shell/link_file.h"
#include "support/temp_folder.h"

using namespace shell;

namespace {

// A failed open is reported with the path but does not stop the test; the text is then empty, so
// the later contains checks fail too.
QString readAll(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

// The first value is the name used to find the association again. The command is the program
// followed by the %f field code, so callers can pass a program path with spaces.
FileTypeAssociation sampleAssociation(const QString& program)
{
    return {QStringLiteral("Ombrelys"), QStringLiteral("Base Ombrelys"), QStringLiteral(".obx"),
            QStringLiteral("application/x-ombrelys"), {program, QStringLiteral("%f")}};
}

} // namespace

TEST(DesktopEntry, ValuesSurviveEscapingBothWays)
{
    // Covers surrounding spaces that a reader must not trim, a backslash, newline, tab and
    // carriage return, non-ASCII text and a null QString.
    const QString values[] = {
        QStringLiteral("plain"), QStringLiteral(" leading and trailing "), QStringLiteral("a\\b"),
        QStringLiteral("two\nlines\tand\rtab"), QStringLiteral("accentué é"), QString(),
    };
    for (const QString& value : values)
        EXPECT_EQ(unescapeValue(escapeValue(value)), value) << value.toStdString();
}

TEST(DesktopEntry, ExecArgumentsAreQuotedSoAPathCannotChangeTheCommand)
{
    struct Case { QString argument; QString quoted; };
    const Case cases[] = {
        {QStringLiteral("/opt/ombrel/ombrel"), QStringLiteral("/opt/ombrel/ombrel")},
        {QStringLiteral("/home/a b/ombrel"), QStringLiteral("\"/home/a b/ombrel\"")},
        {QStringLiteral("/x/$(rm -rf ~)"), QStringLiteral("\"/x/\\$(rm -rf ~)\"")},
        {QStringLiteral("/x/a\"b`c\\d"), QStringLiteral("\"/x/a\\\"b\\`c\\\\d\"")},
        {QStringLiteral("/x/100%"), QStringLiteral("/x/100%%")},
        {QStringLiteral("/x/a;b"), QStringLiteral("\"/x/a;b\"")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quoteExecArgument(c.argument), c.quoted) << c.argument.toStdString();
        // Appending " %f" and splitting must give back exactly two items, the original argument
        // and %f, so the quoting survives parsing.
        const auto split = splitExec(quoteExecArgument(c.argument) + QStringLiteral(" %f"));
        ASSERT_TRUE(split.has_value());
        EXPECT_EQ(*split, (QStringList{c.argument, QStringLiteral("%f")}));
    }
    // An unbalanced quote yields no value at all, not a partial list.
    EXPECT_FALSE(splitExec(QStringLiteral("\"unbalanced %f")).has_value());
}

TEST(DesktopEntry, WrittenEntryReadsBackWithItsKeysInOrder)
{
    support::TempFolder temp;
    DesktopEntry entry;
    entry.set(QStringLiteral("Type"), QStringLiteral("Link"));
    entry.set(QStringLiteral("Name"), QStringLiteral(" Photo été "));
    entry.set(QStringLiteral("URL"), QStringLiteral("file:///tmp/a.jpg"));
    // The subfolders do not exist yet, so the write must create them.
    const QString path = temp.file(QStringLiteral("sub/folder/x.desktop"));
    ASSERT_TRUE(writeDesktopEntry(path, entry));
    const auto back = readDesktopEntry(path);
    ASSERT_TRUE(back.has_value());
    // Keys come back in the order they were set.
    EXPECT_EQ(back->keys(), entry.keys());
    // A missing file reads as no entry.
    EXPECT_FALSE(readDesktopEntry(temp.file(QStringLiteral("missing.desktop"))).has_value());
}

TEST(FileAssociation, WrittenUnderTheDataFolderAndReadBack)
{
    support::TempFolder temp;
    // The space in the path forces a quoted Exec line.
    const QString program = QStringLiteral("/home/user/Mes programmes/ombrel");
    ASSERT_TRUE(writeFileAssociation(sampleAssociation(program), temp.path()));

    // Both files are named after the association name in lower case: "Ombrelys" becomes
    // ombrelys.desktop and ombrelys.xml.
    const QString desktop = readAll(temp.path() + QStringLiteral("/applications/ombrelys.desktop"));
    EXPECT_TRUE(desktop.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(desktop.contains(QStringLiteral("Exec=\"/home/user/Mes programmes/ombrel\" %f\n")));
    EXPECT_TRUE(desktop.contains(QStringLiteral("MimeType=application/x-ombrelys;\n")));
    const QString mime = readAll(temp.path() + QStringLiteral("/mime/packages/ombrelys.xml"));
    // The extension ".obx" becomes the glob "*.obx".
    EXPECT_TRUE(mime.contains(QStringLiteral("<glob pattern=\"*.obx\"/>")));
    EXPECT_TRUE(mime.contains(QStringLiteral("<comment>Base Ombrelys</comment>")));

    const auto back = readFileAssociation(QStringLiteral("Ombrelys"), temp.path());
    ASSERT_TRUE(back.has_value());
    // The quoted Exec line splits back into the program path and %f.
    EXPECT_EQ(back->command, (QStringList{program, QStringLiteral("%f")}));
    EXPECT_EQ(back->extension, QStringLiteral(".obx"));
    EXPECT_EQ(back->mimeType, QStringLiteral("application/x-ombrelys"));
    EXPECT_EQ(back->description, QStringLiteral("Base Ombrelys"));
}

TEST(FileAssociation, WritingTwiceLeavesTheSameFiles)
{
    support::TempFolder temp;
    ASSERT_TRUE(writeFileAssociation(sampleAssociation(QStringLiteral("/opt/a")), temp.path()));
    const QString first = readAll(desktopEntryPath(QStringLiteral("Ombrelys"), temp.path()));
    ASSERT_TRUE(writeFileAssociation(sampleAssociation(QStringLiteral("/opt/a")), temp.path()));
    // A second write must give byte-identical content, with no keys appended twice.
    EXPECT_EQ(readAll(desktopEntryPath(QStringLiteral("Ombrelys"), temp.path())), first);
}

TEST(FileAssociation, HalfAnAssociationReadsAsNone)
{
    support::TempFolder temp;
    EXPECT_FALSE(readFileAssociation(QStringLiteral("Ombrelys"), temp.path()).has_value());
    ASSERT_TRUE(writeFileAssociation(sampleAssociation(QStringLiteral("/opt/a")), temp.path()));
    // Removing only the MIME package leaves half an association, which must read as none.
    ASSERT_TRUE(QFile::remove(mimePackagePath(QStringLiteral("Ombrelys"), temp.path())));
    EXPECT_FALSE(readFileAssociation(QStringLiteral("Ombrelys"), temp.path()).has_value());
}

TEST(LinkFile, ShortcutNameTakesDesktopInPlaceOfLnk)
{
    struct Case { QString given; QString written; };
    // The .lnk suffix is replaced whatever its case. An existing .desktop suffix is kept, and a
    // name with no suffix gets .desktop appended.
    const Case cases[] = {
        {QStringLiteral("/t/p1.jpg.lnk"), QStringLiteral("/t/p1.jpg.desktop")},
        {QStringLiteral("/t/p1.jpg.LNK"), QStringLiteral("/t/p1.jpg.desktop")},
        {QStringLiteral("/t/p1.desktop"), QStringLiteral("/t/p1.desktop")},
        {QStringLiteral("/t/p1"), QStringLiteral("/t/p1.desktop")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(linkFilePath(c.given), c.written) << c.given.toStdString();
}

TEST(LinkFile, PointsAtTheTargetAsAnAddress)
{
    support::TempFolder temp;
    const QString written = writeLinkFile(temp.file(QStringLiteral("photo été.jpg.lnk")),
                                          {QStringLiteral("/data/images/photo été.jpg"), QString(),
                                           QStringLiteral("Raccourci généré par Ombrelys"), QString()});
    // The returned path is the file actually written, not the one given.
    ASSERT_EQ(written, temp.file(QStringLiteral("photo été.jpg.desktop")));
    const auto entry = readDesktopEntry(written);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->value(QStringLiteral("Type")), QStringLiteral("Link"));
    // Name is the shortcut's file name without the .lnk suffix.
    EXPECT_EQ(entry->value(QStringLiteral("Name")), QStringLiteral("photo été.jpg"));
    EXPECT_EQ(entry->value(QStringLiteral("Comment")), QStringLiteral("Raccourci généré par Ombrelys"));
    // The path is percent-encoded as UTF-8: the space becomes %20 and each é becomes %C3%A9.
    EXPECT_EQ(entry->value(QStringLiteral("URL")), QStringLiteral("file:///data/images/photo%20%C3%A9t%C3%A9.jpg"));
    EXPECT_FALSE(entry->contains(QStringLiteral("Icon")));
    // A default target writes nothing and returns an empty path.
    EXPECT_TRUE(writeLinkFile(temp.file(QStringLiteral("x.lnk")), {}).isEmpty()); // no target, no file
}
