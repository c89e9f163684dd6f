// The layout that the opening gives a base, kept as text in tests/session/layouts/: a new
// base must come out exactly as new_base.txt says, and a base as an earlier layout wrote
// it (a text fixture turned into a base) must be brought to that same layout. When the
// layout changes on purpose, new_base.txt changes with it, and the fixture of the layout
// that was replaced stays, to prove the upgrade.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "platform/db/database.h"
#include "registry/module_registry.h"
#include "session/base_context.h"
#include "support/base_layout.h"
#include "support/killed_writes.h"
#include "support/scoped_environment.h"
#include "support/empty_addins.h"
#include "support/temp_folder.h"

namespace {

const QStringList kProperties = {QStringLiteral("LayoutVersion"), QStringLiteral("OmbrelysVersion")};

QString layoutFile(const QString& name)
{
    QFile file(QStringLiteral(OMBREL_LAYOUTS_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

class BaseLayout : public ::testing::Test
{
protected:
    void TearDown() override
    {
        BaseContext::current().close();
        TabAddins.clear();
        ColAddin.Clear();
    }

    // Opens the base as the program does, closes it, and reads its layout.
    QString openedLayout(const QString& path)
    {
        EXPECT_TRUE(BaseContext::current().open(path));
        BaseContext::current().close();
        const db::DatabasePtr base = db::OpenDatabase(path);
        const QString layout = support::DumpLayout(*base, kProperties);
        base->Close();
        EXPECT_EQ(db::CheckIntegrity(path), QStringLiteral("ok"));
        return layout;
    }

    static QByteArray checksum(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                              : QByteArray();
    }

    support::TempFolder folder;
    support::ScopedEnvironment config{"OMBREL_CONFIG_DIR", folder.path()};
    support::EmptyAddinsFolder noPlugins;
};

TEST_F(BaseLayout, ANewBaseHasTheKeptLayout)
{
    const QString expected = layoutFile(QStringLiteral("new_base.txt"));
    ASSERT_FALSE(expected.isEmpty());
    const QString path = folder.file(QStringLiteral("new.obx"));
    db::CreateDatabase(path)->Close();
    const QString layout = openedLayout(path);
    EXPECT_EQ(layout, expected) << "the layout of a new base is now:\n" << layout.toStdString();
}

// Layouts written by earlier versions of the program, each kept as the text of a base.
TEST_F(BaseLayout, EarlierLayoutsAreBroughtToTheKeptLayout)
{
    const QString expected = layoutFile(QStringLiteral("new_base.txt"));
    const QStringList fixtures =
        QDir(QStringLiteral(OMBREL_LAYOUTS_DIR)).entryList({QStringLiteral("earlier_*.txt")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(fixtures.isEmpty());
    for (const QString& fixture : fixtures) {
        SCOPED_TRACE(fixture.toStdString());
        const QString path = folder.file(fixture + QStringLiteral(".obx"));
        {
            const db::DatabasePtr base = db::CreateDatabase(path);
            support::BuildLayout(*base, layoutFile(fixture));
            base->Close();
        }
        EXPECT_EQ(openedLayout(path), expected);
    }
}

// An opening killed at any moment of the upgrade of an earlier layout leaves the base in
// the earlier layout or in the kept one, never between.
TEST_F(BaseLayout, AKilledUpgradeLeavesTheEarlierLayoutOrTheKeptOne)
{
    QString opened;
    support::KillRepeatedly({.seed =
                                 [&] {
                                     const QString path = folder.file(QStringLiteral("earlier.obx"));
                                     const db::DatabasePtr base = db::CreateDatabase(path);
                                     support::BuildLayout(*base, layoutFile(QStringLiteral("earlier_unnumbered.txt")));
                                     base->Close();
                                     return path;
                                 },
                             .open = [&](const QString& path) { opened = path; },
                             .write = [&] { BaseContext::current().open(opened); },
                             .state =
                                 [](const QString& path) {
                                     const db::DatabasePtr base = db::OpenDatabase(path);
                                     const QString layout = support::DumpLayout(*base, {QStringLiteral("LayoutVersion")});
                                     base->Close();
                                     return layout;
                                 }},
                            6);
}

// A later program's base: nothing of it is rewritten, not even the version of the program
// that opened it last.
TEST_F(BaseLayout, ABaseOfANewerLayoutOpensUnchanged)
{
    const QString path = folder.file(QStringLiteral("later.obx"));
    db::CreateDatabase(path)->Close();
    ASSERT_TRUE(BaseContext::current().open(path));
    BaseContext::current().close();
    {
        const db::DatabasePtr base = db::OpenDatabase(path);
        base->setProperty(QStringLiteral("LayoutVersion"), QStringLiteral("99"));
        base->setProperty(QStringLiteral("OmbrelysVersion"), QStringLiteral("99.0.0"));
        db::TableDef& structure = base->TableDefs(QStringLiteral("RVTableDefs"));
        structure.setAttributes(structure.Attributes() & ~db::dbHiddenObject); // which this program would hide
        base->Close();
    }
    ASSERT_TRUE(db::IsClosedCleanly(path));
    const QByteArray before = checksum(path);

    ASSERT_TRUE(BaseContext::current().open(path));
    BaseContext::current().close();
    EXPECT_EQ(checksum(path), before);
}

} // namespace
