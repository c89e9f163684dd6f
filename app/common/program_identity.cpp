/*
 * Names the application and stamps it with the build's OMBREL_PROGRAM_VERSION string.
 */
#include "common/program_identity.h"

#include <QCoreApplication>

void SetProgramIdentity(QCoreApplication& application)
{
    application.setApplicationName(QStringLiteral("Ombrelys"));
    application.setApplicationVersion(QStringLiteral(OMBREL_PROGRAM_VERSION));
}
