#pragma once

// A base that the program opened once already, with the structure rows of four modules
// (Individus, Déterminations, the plug-in Essais and the user module Observations), an
// add-ins folder holding the plug-ins Essais and Relevés, and a settings file of its
// own; openBase runs the program's real opening through the base context.

#include "loading_fixture.h"

namespace registrytest {

class OpeningTest : public LoadingTest
{
public:
    void SetUp() override
    {
        LoadingTest::SetUp();
        hadConfig = qEnvironmentVariableIsSet("OMBREL_CONFIG_DIR");
        previousConfig = qgetenv("OMBREL_CONFIG_DIR");
        qputenv("OMBREL_CONFIG_DIR", folder.file(QStringLiteral("config")).toUtf8());
        path = base->Name();
        // The structure table of a base that the program opened once already.
        addModuleRow(QStringLiteral("Individus"), 0, QStringLiteral(""));
        addModuleRow(QStringLiteral("Déterminations"), 1, QStringLiteral(""));
        addModuleRow(QStringLiteral("Essais"), 2, QStringLiteral("test_addin"));
        addModuleRow(QStringLiteral("Observations"), 3, QStringLiteral("User"));
        addFieldRows({{QStringLiteral("Observations"), QStringLiteral("Remarque"), QStringLiteral("Remarque"), ct_texte}});
        for (const char* library :
             {"libconduvex.so", "test_addin.so", "releves_addin.so", "noentry_addin.so", "otherabi_addin.so"})
            install(QString::fromUtf8(library));
    }

    void TearDown() override
    {
        LoadingTest::TearDown();
        if (hadConfig)
            qputenv("OMBREL_CONFIG_DIR", previousConfig);
        else
            qunsetenv("OMBREL_CONFIG_DIR");
    }

    QString path;

private:
    bool hadConfig = false;
    QByteArray previousConfig;
};

} // namespace registrytest
