// Makes the sample base: make_sample_base <path of a new .obx file>. The base is created
// and opened by the program's own opening sequence, without a window, then given a few
// records.
#include <cstdio>

#include <QGuiApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include "common/program_identity.h"
#include "sample_base.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    SetProgramIdentity(app);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample_base <new base.obx>\n");
        return 2;
    }
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    // The opening records its base in the settings file: not in the user's own.
    QTemporaryDir settings;
    qputenv("OMBREL_CONFIG_DIR", settings.path().toUtf8());
    if (!MakeSampleBase(path)) {
        std::fprintf(stderr, "the sample base could not be made\n");
        return 1;
    }
    std::printf("%s\n", qPrintable(path));
    return 0;
}
