// ombrel-jetread FILE STAGING: copies the user tables of the Jet file FILE into a new staging
// base STAGING. The database password comes on standard input, never on the command line.
// Exit status 0 when the copy is whole; otherwise 1 and one line on standard output saying
// why (2 for a wrong call). The program that runs it limits its time; the helper limits its
// own memory, so that a damaged file ends here and nowhere else.

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTextStream>

#include <cstdio>

#include <sys/resource.h>

#include "platform/jetfile/jet_reader.h"

namespace {

// g++ says so by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
#define OMBREL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OMBREL_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(OMBREL_ADDRESS_SANITIZER)
constexpr bool kLimitAddressSpace = false; // the sanitizer reserves terabytes of address space
#else
constexpr bool kLimitAddressSpace = true;
#endif

void limitResources()
{
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    if (kLimitAddressSpace) {
        const rlim_t bytes = rlim_t(2) << 30;
        const rlimit memory{bytes, bytes};
        setrlimit(RLIMIT_AS, &memory);
    }
}

int answer(int status, const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    return status;
}

} // namespace

#if defined(OMBREL_ADDRESS_SANITIZER)
// libmdb keeps some of what it reads of a damaged file's properties; the helper ends right after.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmdb.so\n";
}
#endif

int main(int argc, char** argv)
{
    limitResources();
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3)
        return answer(2, QStringLiteral("usage : ombrel-jetread FICHIER BASE_DE_TRANSFERT (mot de passe sur l'entrée standard)"));
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return answer(2, QStringLiteral("entrée standard illisible"));
    const QString password = QString::fromUtf8(input.readLine(1024)).remove(u'\n').remove(u'\r');
    const jetfile::CopyResult result = jetfile::copyJetFile(arguments.at(1), arguments.at(2), password);
    if (!result.copied)
        return answer(1, result.reason);
    return answer(0, QStringLiteral("%1 lignes copiées").arg(result.rows));
}
