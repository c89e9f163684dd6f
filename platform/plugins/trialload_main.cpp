// ombrel-trialload FOLDER FILE: loads the plug-in library FILE of the add-ins folder FOLDER
// as the program loads it (the same checks, the same flags of the system's loader, its entry
// point called and its Plugin created and deleted), then ends as the program ends, running
// the library's finalisation. It answers one line (trial_load.h) and exits with status 0
// when the library loaded, 1 when it was refused, 2 for a wrong call. A library that kills
// it, or that the system's loader stops it on, would have done the same to the program,
// which runs it before loading any library that changed since it last loaded well.

#include <cstdio>

#include <sys/resource.h>

#include <QCoreApplication>
#include <QStringList>

#include "platform/plugins/plugin_loader.h"
#include "platform/plugins/trial_load.h"

namespace {

int answer(int status, plugins::LoadError error, const QString& reason)
{
    std::fputs(plugins::detail::TrialAnswerLine(error, reason).constData(), stdout);
    std::fflush(stdout);
    return status;
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)
// A library that crashes here must end the helper by its signal, as in the program built
// without the sanitizer, so that the program says which signal.
extern "C" const char* __asan_default_options()
{
    return "handle_segv=0:handle_sigbus=0:handle_abort=0:handle_sigfpe=0:handle_sigill=0";
}
#endif

int main(int argc, char** argv)
{
    // A damaged library is expected to crash here: no core file for it.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3)
        return answer(2, plugins::LoadError::MissingFile, QStringLiteral("usage : ombrel-trialload DOSSIER FICHIER"));
    plugins::LoadResult result = plugins::PluginLoader(arguments.at(1)).loadWithoutTrial(arguments.at(2));
    result.plugin.reset();
    return result.error == plugins::LoadError::None ? answer(0, result.error, QString())
                                                    : answer(1, result.error, result.reason);
}
