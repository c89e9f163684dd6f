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
        previous = qgetenv("OMBREL_CONFIG_DIR");
        hadPrevious = qEnvironmentVariableIsSet("OMBREL_CONFIG_DIR");
        qputenv("OMBREL_CONFIG_DIR", folder.path().toUtf8() + "/config");
    }
    void TearDown() override
    {
        if (hadPrevious)
            qputenv("OMBREL_CONFIG_DIR", previous);
        else
            qunsetenv("OMBREL_CONFIG_DIR");
    }

    QString fileText() const
    {
        QFile file(IniFilePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    void writeFile(const QString& text) const
    {
        WriteINI("Seed.Seed", "x"); // makes the folder
        QFile file(IniFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }

    support::TempFolder folder;
    QByteArray previous;
    bool hadPrevious = false;
};

TEST_F(IniFile, TheFileLivesInTheConfiguredFolder)
{
    EXPECT_EQ(IniFilePath(), folder.path() + "/config/Ombrel.ini");
    EXPECT_EQ(ReadINI("Général.DefaultBase"), "") << "no file yet";
    EXPECT_FALSE(QFile::exists(IniFilePath()));
}

TEST_F(IniFile, ValuesComeBackExactlyAsGiven)
{
    QString longPath = "/home/élodie/Données botaniques, été 2024/";
    while (longPath.size() < 290)
        longPath += "relevés, forêt/";
    longPath = longPath.left(290) + "/base.obx";
    ASSERT_EQ(longPath.size(), 299);
    longPath += "é";

    const QString values[] = {longPath, "  /chemin avec blancs  ", "a, b, a", "\"entre guillemets\"", "", "x=y;z"};
    for (const QString& value : values) {
        WriteINI("Général.DefaultBase", value);
        EXPECT_EQ(ReadINI("Général.DefaultBase"), value);
    }
}

TEST_F(IniFile, KeysNameASectionAndAnEntryWithoutRegardToCase)
{
    WriteINI("Général.DefaultBase", "/a.obx");
    EXPECT_EQ(ReadINI("général.DEFAULTBASE"), "/a.obx");
    WriteINI("GÉNÉRAL.defaultbase", "/b.obx");
    EXPECT_EQ(ReadINI("Général.DefaultBase.ignored"), "/b.obx");
    EXPECT_EQ(fileText(), "[Général]\nDefaultBase=/b.obx\n");

    WriteINI("Sans point", "x");
    EXPECT_EQ(ReadINI("Sans point"), "");
    WriteINI("Général.Multi", "ligne 1\nligne 2");
    EXPECT_EQ(ReadINI("Général.Multi"), "");
    EXPECT_EQ(fileText(), "[Général]\nDefaultBase=/b.obx\n");
}

TEST_F(IniFile, OtherLinesKeepTheirPlace)
{
    writeFile("; réglages\r\n[Fenêtres]\r\nLargeur=800\r\n\r\n[Général]\r\nDefaultBase = /vieux.obx\r\nLangue=fr\r\n");
    EXPECT_EQ(ReadINI("Général.DefaultBase"), "/vieux.obx");
    WriteINI("Général.DefaultBase", "/neuf.obx");
    WriteINI("Fenêtres.Hauteur", "600");
    WriteINI("Cartes.Zoom", "2");
    EXPECT_EQ(fileText(), "; réglages\n[Fenêtres]\nLargeur=800\nHauteur=600\n\n[Général]\nDefaultBase=/neuf.obx\n"
                          "Langue=fr\n\n[Cartes]\nZoom=2\n");
}

} // namespace
