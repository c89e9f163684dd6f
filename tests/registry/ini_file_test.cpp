/*
 * Tests ReadINI and WriteINI against a settings file that the fixture moves into a temporary
 * folder through OMBREL_CONFIG_DIR, restoring that variable after each test. Keys take the form
 * "Section.Entry". The tests check where the file lives, that values come back unchanged, that key
 * lookup ignores case, and that untouched lines and their line breaks and bytes survive a write.
 * They also check that a key or value which cannot fit on one line writes nothing.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "registry/ini_file.h"
#include "support/temp_folder.h"

namespace {

// Points the settings file at a temporary folder for the test's life.
class IniFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The value alone cannot tell an unset variable from an empty one, so TearDown relies on
        // hadPrevious to choose between restoring the value and unsetting the variable.
        previous = qgetenv("OMBREL_CONFIG_DIR");
        hadPrevious = qEnvironmentVariableIsSet("OMBREL_CONFIG_DIR");
        // Points the config folder at a subfolder that does not exist yet; test 53 expects reads
        // to give "" and no file to appear until a write happens.
        qputenv("OMBREL_CONFIG_DIR", folder.path().toUtf8() + "/config");
    }
    void TearDown() override
    {
        if (hadPrevious)
            qputenv("OMBREL_CONFIG_DIR", previous);
        else
            qunsetenv("OMBREL_CONFIG_DIR");
    }

    // Gives an empty string when the file cannot be opened, so comparing against "" cannot tell a
    // missing file from an empty one.
    QString fileText() const
    {
        QFile file(IniFilePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    void writeFile(const QString& text) const { writeBytes(text.toUtf8()); }
    QByteArray fileBytes() const
    {
        QFile file(IniFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeBytes(const QByteArray& bytes) const
    {
        // The seed write exists only so that the folder and file exist; opening with Truncate then
        // drops the seed, leaving exactly the given bytes.
        WriteINI(QStringLiteral("Seed.Seed"), QStringLiteral("x")); // makes the folder
        QFile file(IniFilePath());
        // ASSERT_TRUE inside a helper returns only from the helper, so the calling test keeps
        // running after a failed open.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    support::TempFolder folder;
    QByteArray previous;
    bool hadPrevious = false;
};

TEST_F(IniFile, TheFileLivesInTheConfiguredFolder)
{
    EXPECT_EQ(IniFilePath(), folder.path() + QStringLiteral("/config/Ombrel.ini"));
    EXPECT_EQ(ReadINI(QStringLiteral("Général.DefaultBase")), QStringLiteral("")) << "no file yet";
    EXPECT_FALSE(QFile::exists(IniFilePath()));
}

TEST_F(IniFile, ValuesComeBackExactlyAsGiven)
{
    QString longPath = QStringLiteral("/home/élodie/Données botaniques, été 2024/");
    // The loop appends until the path reaches at least 290 characters; it is cut to 290, and
    // "/base.obx" adds 9 to make 299, so the final "é" takes the value to 300 characters with a
    // non-ASCII character last.
    while (longPath.size() < 290)
        longPath += QStringLiteral("relevés, forêt/");
    longPath = longPath.left(290) + QStringLiteral("/base.obx");
    ASSERT_EQ(longPath.size(), 299);
    longPath += QStringLiteral("é");

    // Covers surrounding blanks, commas, quotes, the empty string, and '=' and ';' inside the
    // value, none of which may be trimmed or split.
    const QString values[] = {longPath, QStringLiteral("  /chemin avec blancs  "), QStringLiteral("a, b, a"), QStringLiteral("\"entre guillemets\""), QStringLiteral(""), QStringLiteral("x=y;z")};
    for (const QString& value : values) {
        WriteINI(QStringLiteral("Général.DefaultBase"), value);
        EXPECT_EQ(ReadINI(QStringLiteral("Général.DefaultBase")), value);
    }
}

TEST_F(IniFile, KeysNameASectionAndAnEntryWithoutRegardToCase)
{
    WriteINI(QStringLiteral("Général.DefaultBase"), QStringLiteral("/a.obx"));
    EXPECT_EQ(ReadINI(QStringLiteral("général.DEFAULTBASE")), QStringLiteral("/a.obx"));
    // Case folding must reach accented capitals such as É. The write replaces the existing entry,
    // keeping the file's first spelling of the section and entry, and adds no second line.
    WriteINI(QStringLiteral("GÉNÉRAL.defaultbase"), QStringLiteral("/b.obx"));
    // Anything after a second dot is ignored.
    EXPECT_EQ(ReadINI(QStringLiteral("Général.DefaultBase.ignored")), QStringLiteral("/b.obx"));
    EXPECT_EQ(fileText(), QStringLiteral("[Général]\nDefaultBase=/b.obx\n"));

    WriteINI(QStringLiteral("Sans point"), QStringLiteral("x"));
    EXPECT_EQ(ReadINI(QStringLiteral("Sans point")), QStringLiteral(""));
    WriteINI(QStringLiteral("Général.Multi"), QStringLiteral("ligne 1\nligne 2"));
    EXPECT_EQ(ReadINI(QStringLiteral("Général.Multi")), QStringLiteral(""));
    EXPECT_EQ(fileText(), QStringLiteral("[Général]\nDefaultBase=/b.obx\n"));
}

TEST_F(IniFile, OtherLinesKeepTheirPlace)
{
    writeFile(QStringLiteral("; réglages\r\n[Fenêtres]\r\nLargeur=800\r\n\r\n[Général]\r\nDefaultBase = /vieux.obx\r\nLangue=fr\r\n"));
    // Blanks around '=' are trimmed when reading.
    EXPECT_EQ(ReadINI(QStringLiteral("Général.DefaultBase")), QStringLiteral("/vieux.obx"));
    WriteINI(QStringLiteral("Général.DefaultBase"), QStringLiteral("/neuf.obx"));
    WriteINI(QStringLiteral("Fenêtres.Hauteur"), QStringLiteral("600"));
    // A new entry goes after its section's last entry and before the blank line; a new section is
    // added at the end after a blank line.
    WriteINI(QStringLiteral("Cartes.Zoom"), QStringLiteral("2"));
    // The file's line breaks are kept, and new lines take them.
    EXPECT_EQ(fileText(), QStringLiteral("; réglages\r\n[Fenêtres]\r\nLargeur=800\r\nHauteur=600\r\n\r\n[Général]\r\n"
                          "DefaultBase=/neuf.obx\r\nLangue=fr\r\n\r\n[Cartes]\r\nZoom=2\r\n"));
}

TEST_F(IniFile, LinesNotWrittenStayByteForByte)
{
    // As older installations left it: Windows-1252, "\r\n", no break after the last line.
    const QByteArray before = "[G\xe9n\xe9ral]\r\n"
                              "Source=C:\\Donn\xe9" "es\\relev\xe9s \x80 \x81\r\n"
                              "DefaultBase=/vieux.obx\r\n"
                              "\r\n"
                              "[Fen\xeatres]\r\n"
                              "  Largeur = 800 \r\n"
                              "Note=\xe9t\xe9";
    writeBytes(before);
    // Lines that are not UTF-8 are read as Windows-1252.
    EXPECT_EQ(ReadINI(QStringLiteral("Général.Source")), QString::fromUtf8("C:\\Données\\relevés € \u0081"));
    EXPECT_EQ(ReadINI(QStringLiteral("Fenêtres.Note")), QStringLiteral("été"));

    WriteINI(QStringLiteral("Général.DefaultBase"), QStringLiteral("/neuf.obx"));
    WriteINI(QStringLiteral("Général.Ville"), QStringLiteral("Liège"));
    WriteINI(QStringLiteral("Fenêtres.Hauteur"), QStringLiteral("600"));
    const QByteArray after = "[G\xe9n\xe9ral]\r\n"
                             "Source=C:\\Donn\xe9" "es\\relev\xe9s \x80 \x81\r\n"
                             "DefaultBase=/neuf.obx\r\n"
                             "Ville=Li\xc3\xa8" "ge\r\n"
                             "\r\n"
                             "[Fen\xeatres]\r\n"
                             "  Largeur = 800 \r\n"
                             "Note=\xe9t\xe9\r\n"
                             "Hauteur=600\r\n";
    // Only the rewritten line and the added lines change. New text is written as UTF-8, and the
    // last line, which had no break, gets "\r\n" before Hauteur is added.
    EXPECT_EQ(fileBytes(), after);
    EXPECT_EQ(ReadINI(QStringLiteral("Général.Source")), QString::fromUtf8("C:\\Données\\relevés € \u0081"));
    EXPECT_EQ(ReadINI(QStringLiteral("Général.Ville")), QStringLiteral("Liège"));
    EXPECT_EQ(ReadINI(QStringLiteral("Fenêtres.Largeur")), QStringLiteral("800"));

    // A mark of UTF-8 before the first line is not part of its text, and stays.
    writeBytes("\xef\xbb\xbf[G\xc3\xa9n\xc3\xa9ral]\nDefaultBase=/a.obx\n");
    EXPECT_EQ(ReadINI(QStringLiteral("Général.DefaultBase")), QStringLiteral("/a.obx"));
    WriteINI(QStringLiteral("Général.DefaultBase"), QStringLiteral("/b.obx"));
    EXPECT_EQ(fileBytes(), "\xef\xbb\xbf[G\xc3\xa9n\xc3\xa9ral]\nDefaultBase=/b.obx\n");
    // Anywhere else it is a character of the name.
    WriteINI(QStringLiteral("Général.\ufeffCache"), QStringLiteral("1"));
    EXPECT_EQ(ReadINI(QStringLiteral("Général.\ufeffCache")), QStringLiteral("1"));
    EXPECT_EQ(ReadINI(QStringLiteral("Général.Cache")), QStringLiteral(""));
}

TEST_F(IniFile, KeysThatALineCannotHoldWriteNothing)
{
    writeFile(QStringLiteral("[Général]\nDefaultBase=/a.obx\n"));
    const QByteArray before = fileBytes();
    // Each key holds a line break, an '=', a leading ';' or '#', or a bracketed name; the value
    // "]" is irrelevant because the key alone is refused.
    const char* keys[] = {
        "Général.Multi\nligne", "Général.Multi\r", "Gé\nnéral.Multi", "Général.DefaultBase\n", "Général.Base.x\ny",
        "Général.a=b", "Général.=b", "Général.;note", "Général.#note", "Général.[Autre]",
    };
    for (const char* key : keys) {
        WriteINI(QString::fromUtf8(key), QStringLiteral("]"));
        EXPECT_EQ(fileBytes(), before) << key;
    }
    EXPECT_EQ(ReadINI(QStringLiteral("Général.a")), QStringLiteral(""));
    EXPECT_EQ(ReadINI(QStringLiteral("Général.DefaultBase")), QStringLiteral("/a.obx"));
}

} // namespace
