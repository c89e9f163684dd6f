// A library is loaded in the program only once it loaded well in the helper, or when it is
// unchanged since it last did: a library that kills or stops the helper, or hangs in it, is
// refused with how, the program goes on, and without its helper the program loads no
// library it has not seen load well.

#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "library_files.h"
#include "platform/plugins/plugin_loader.h"
#include "platform/plugins/trial_load.h"
#include "support/temp_folder.h"

namespace trialtest {

using plugins::LoadError;
using plugins::PluginLoader;
using plugins::TrialLoad;
using plugins::detail::IdentityOf;
using plugins::detail::LoadRecord;

namespace {

using pluginstest::buildAddins;
using pluginstest::readAll;
using pluginstest::testAddin;
using pluginstest::writeFile;

// An add-ins folder, a record of the libraries that loaded well beside it, and a helper
// that is not there.
struct Folders
{
    support::TempFolder root;
    QString addins = root.file(QStringLiteral("addins"));
    QString record = root.file(QStringLiteral("config/Ombrel.addins"));
    QString noHelper = root.file(QStringLiteral("ombrel-trialload"));
    Folders() { QDir().mkpath(addins); }
    QString inAddins(const QString& name) const { return QDir(addins).filePath(name); }

    TrialLoad trial(bool withHelper) const
    {
        TrialLoad t;
        t.recordFile = record;
        if (!withHelper)
            t.helper = noHelper;
        return t;
    }
};

// A new file at the path, as a copy put in place of the old one leaves it: the old file,
// which this process may have loaded, stays as it was.
void replaceFile(const QString& path, const QByteArray& bytes)
{
    const QString next = path + QStringLiteral(".nouveau");
    writeFile(next, bytes);
    ASSERT_EQ(::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData()), 0);
}

} // namespace

TEST(TrialLoad, APlugInThatCrashesOrHangsWhenCreatedIsRefusedWithHow)
{
    const plugins::LoadResult crashed = PluginLoader(buildAddins).load(QStringLiteral("crashing_addin.so"));
    EXPECT_FALSE(crashed);
    EXPECT_EQ(crashed.error, LoadError::FailedTrial);
    EXPECT_EQ(crashed.reason.toStdString(),
              "La bibliothèque « crashing_addin.so » arrête le programme qui la charge (signal 11, SIGSEGV).");

    TrialLoad brief;
    brief.timeLimit = std::chrono::milliseconds(300);
    const plugins::LoadResult hung = PluginLoader(buildAddins, brief).load(QStringLiteral("hanging_addin.so"));
    EXPECT_FALSE(hung);
    EXPECT_EQ(hung.error, LoadError::FailedTrial);
    EXPECT_EQ(hung.reason.toStdString(), "La bibliothèque « hanging_addin.so » n'a pas fini de se charger en 0.3 s.");
}

TEST(TrialLoad, WithoutItsHelperALibraryNotSeenToLoadWellIsRefused)
{
    Folders f;
    ASSERT_TRUE(QFile::copy(testAddin(), f.inAddins(QStringLiteral("essais.so"))));
    // A file that is there but cannot be run is no helper either.
    const QString notAProgram = f.root.file(QStringLiteral("texte"));
    writeFile(notAProgram, "#!/bin/sh\n");
    for (const QString& helper : {f.noHelper, notAProgram}) {
        SCOPED_TRACE(helper.toStdString());
        TrialLoad trial;
        trial.helper = helper;
        const plugins::LoadResult result = PluginLoader(f.addins, trial).load(QStringLiteral("essais.so"));
        EXPECT_FALSE(result);
        EXPECT_EQ(result.error, LoadError::NoTrial);
        EXPECT_EQ(result.reason, QStringLiteral("Le programme d'essai des compléments « %1 » est introuvable : "
                                                "la bibliothèque « essais.so » n'est pas chargée sans essai.")
                                     .arg(helper));
    }
}

// The record spares a start-up the helper for every library unchanged since it loaded well
// (here: loaded without the helper), and a library put in its place is tried again.
TEST(TrialLoad, AnUnchangedLibraryIsNotTriedAgainAReplacedOneIs)
{
    Folders f;
    const QString library = f.inAddins(QStringLiteral("essais.so"));
    ASSERT_TRUE(QFile::copy(testAddin(), library));
    EXPECT_FALSE(QFile::exists(f.record));

    const plugins::LoadResult first = PluginLoader(f.addins, f.trial(true)).load(QStringLiteral("essais.so"));
    ASSERT_TRUE(first) << first.reason.toStdString();
    const plugins::LoadResult unchanged = PluginLoader(f.addins, f.trial(false)).load(QStringLiteral("essais.so"));
    EXPECT_TRUE(unchanged) << unchanged.reason.toStdString();

    replaceFile(library, readAll(testAddin()));
    const plugins::LoadResult replaced = PluginLoader(f.addins, f.trial(false)).load(QStringLiteral("essais.so"));
    EXPECT_EQ(replaced.error, LoadError::NoTrial) << replaced.reason.toStdString();
    const plugins::LoadResult tried = PluginLoader(f.addins, f.trial(true)).load(QStringLiteral("essais.so"));
    EXPECT_TRUE(tried) << tried.reason.toStdString();
    EXPECT_TRUE(PluginLoader(f.addins, f.trial(false)).load(QStringLiteral("essais.so")));

    // A library that the helper refused is not recorded for the next run; this run gives its
    // refusal again without trying it.
    const QString refused = f.inAddins(QStringLiteral("autre.so"));
    ASSERT_TRUE(QFile::copy(QDir(buildAddins).filePath(QStringLiteral("noentry_addin.so")), refused));
    const plugins::LoadResult refusal = PluginLoader(f.addins, f.trial(true)).load(QStringLiteral("autre.so"));
    EXPECT_EQ(refusal.error, LoadError::NoEntryPoint);
    EXPECT_FALSE(LoadRecord(f.record).holds(QFileInfo(refused).canonicalFilePath(), *IdentityOf(refused)));
    const plugins::LoadResult again = PluginLoader(f.addins, f.trial(false)).load(QStringLiteral("autre.so"));
    EXPECT_EQ(again.error, LoadError::NoEntryPoint);
    EXPECT_EQ(again.reason, refusal.reason);
}

TEST(TrialLoad, TheHelpersAnswerIsReadAmongWhatTheLibraryPrints)
{
    using plugins::detail::ReadTrialAnswer;
    using plugins::detail::TrialAnswerLine;
    const QByteArray refused = TrialAnswerLine(LoadError::NoEntryPoint, QStringLiteral("pas de point\nd'entrée"));
    const struct {
        const char* label;
        QByteArray output;
        std::optional<LoadError> error;
        QString reason;
    } cases[] = {
        {"loaded", TrialAnswerLine(LoadError::None, QString()), LoadError::None, QString()},
        {"refused, its reason on one line", refused, LoadError::NoEntryPoint, QStringLiteral("pas de point d'entrée")},
        {"among the library's own lines", "bonjour\n" + refused + "au revoir\n", LoadError::NoEntryPoint,
         QStringLiteral("pas de point d'entrée")},
        {"nothing", QByteArray(), std::nullopt, QString()},
        {"not a number", "ombrel-trialload x raison\n", std::nullopt, QString()},
        {"a refusal only the program gives", "ombrel-trialload " + QByteArray::number(int(LoadError::FailedTrial)) + " x\n",
         std::nullopt, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const plugins::detail::TrialAnswer answer = ReadTrialAnswer(c.output);
        EXPECT_EQ(answer.error, c.error);
        EXPECT_EQ(answer.reason, c.reason);
    }
}

} // namespace trialtest
