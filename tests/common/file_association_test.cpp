/*
 * Checks the file association code with XDG_DATA_HOME pointed at a temporary folder, so every
 * write lands under it. Registration writes a desktop entry and a MIME package, and GetRegString
 * answers registry-style key queries from what was written. The startup check is driven by
 * scripted message answers: No writes nothing, Yes writes the association, and an association that
 * is already right asks nothing. An association that points at another program's command is asked
 * about and replaced on Yes.
 */
#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

#include "qstring_print.h"

#include "common/file_association.h"
#include "platform/shell/file_association.h"
#include "support/scripted_messages.h"
#include "support/temp_folder.h"

using namespace desktop;

namespace {

// Keys are backslash paths as GetRegString takes them; a case below reads the same key in
// capitals, so key matching ignores case.
const QString kCommandKey = QStringLiteral("Ombrelys\\shell\\open\\command");

// The user's data folder points into a temporary folder for the test's length.
class FileAssociation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Whether the variable was set is kept apart from its value, so TearDown can unset it
        // rather than leave it set to empty text.
        m_hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        m_dataHome = qgetenv("XDG_DATA_HOME");
        // This is set before any test body runs, so registration and every read use the temporary
        // folder.
        qputenv("XDG_DATA_HOME", m_temp.path().toUtf8());
    }
    void TearDown() override
    {
        if (m_hadDataHome)
            qputenv("XDG_DATA_HOME", m_dataHome);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    QString dataHome() const { return m_temp.path(); }
    static QString program() { return QCoreApplication::applicationFilePath(); }

private:
    support::TempFolder m_temp;
    bool m_hadDataHome = false;
    QByteArray m_dataHome;
};

} // namespace

TEST_F(FileAssociation, RegisteredCommandReadsBack)
{
    // Before registration the command key reads as empty text.
    EXPECT_EQ(GetRegString(HKEY_CLASSES_ROOT, kCommandKey, QString()), QString());
    RegisterBaseFileType();
    EXPECT_TRUE(QFile::exists(dataHome() + QStringLiteral("/applications/ombrelys.desktop")));
    EXPECT_TRUE(QFile::exists(dataHome() + QStringLiteral("/mime/packages/ombrelys.xml")));

    struct Case { qint32 root; QString key; QString name; QString value; };
    const Case cases[] = {
        {HKEY_CLASSES_ROOT, kCommandKey, {}, QLatin1Char('"') + program() + QStringLiteral("\" \"%1\"")},
        {HKEY_CLASSES_ROOT, QStringLiteral("OMBRELYS\\Shell\\Open\\Command"), {}, QLatin1Char('"') + program() + QStringLiteral("\" \"%1\"")},
        {HKEY_CLASSES_ROOT, QStringLiteral("Ombrelys"), {}, QStringLiteral("Base Ombrelys")},
        {HKEY_CLASSES_ROOT, QStringLiteral(".obx"), {}, QStringLiteral("Ombrelys")},
        {HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Ombrelys"), {}, program()},
        {HKEY_CLASSES_ROOT, kCommandKey, QStringLiteral("other"), {}}, // a missing value
        {HKEY_CLASSES_ROOT, QStringLiteral("Ombrelys\\missing"), {}, {}},  // a missing key
        {HKEY_LOCAL_MACHINE, kCommandKey, {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetRegString(c.root, c.key, c.name), c.value) << c.key.toStdString();

    // Reads the written files directly, independent of GetRegString: the command is expected to be
    // the program followed by %f.
    const auto written = shell::readFileAssociation(QStringLiteral("Ombrelys"), dataHome());
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->mimeType, BaseFileMimeType());
    EXPECT_EQ(written->command, (QStringList{program(), QStringLiteral("%f")}));
}

TEST_F(FileAssociation, StartupCheckAsksAndMendsOnYes)
{
    support::ScriptedMessages script;
    // The scripted answer No is taken by the first question, and exactly one message must have
    // been shown.
    script.answer(vbNo);
    EXPECT_FALSE(VerifyBaseFileType());
    ASSERT_EQ(script.messages().size(), 1);
    const MessageRequest& asked = script.messages().first();
    EXPECT_EQ(asked.prompt, QStringLiteral("Les fichiers OBX ne sont pas correctement associés à Ombrelys\r\n"
                                           "Souhaitez-vous corriger l'association dans les types de fichiers du bureau ?"));
    EXPECT_EQ(asked.title, QStringLiteral("Ombrelys: Registration"));
    EXPECT_EQ(asked.buttons(), vbYesNo);
    EXPECT_EQ(asked.icon(), vbExclamation);
    EXPECT_FALSE(QFile::exists(dataHome() + QStringLiteral("/applications/ombrelys.desktop"))); // No writes nothing

    script.answer(vbYes);
    EXPECT_TRUE(VerifyBaseFileType());
    EXPECT_EQ(GetRegString(HKEY_CLASSES_ROOT, kCommandKey, QString()),
              QLatin1Char('"') + program() + QStringLiteral("\" \"%1\""));

    // The third call finds the association right and shows nothing, so the message count stays at
    // 2.
    EXPECT_FALSE(VerifyBaseFileType()); // now right: no question
    EXPECT_EQ(script.messages().size(), 2);
}

TEST_F(FileAssociation, AnotherProgramsAssociationIsAskedAbout)
{
    // Writes an association whose command points at another program path; on Yes it must be
    // replaced so that the machine key reads this program.
    ASSERT_TRUE(shell::writeFileAssociation({QStringLiteral("Ombrelys"), QStringLiteral("Base Ombrelys"),
                                             QStringLiteral(".obx"), BaseFileMimeType(),
                                             {QStringLiteral("/opt/old/ombrel"), QStringLiteral("%f")}},
                                            dataHome()));
    support::ScriptedMessages script;
    script.answer(vbYes);
    EXPECT_TRUE(VerifyBaseFileType());
    EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Ombrelys"), QString()), program());
}
