#pragma once

// What the loading of modules needs around it before the main window exists: a host
// that plug-ins receive, the main window's services as fakes, the built-in module
// objects, and an add-ins folder filled with copies of real plug-in libraries.

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>

#include "contract/host_interface.h"
#include "registry/host_services.h"
#include "registry/identifications_module.h"
#include "registry/individuals_module.h"
#include "registry/module_loading.h"
#include "module_fixture.h"
#include "session/base_context.h"

namespace registrytest {

// The libraries the tests copy into their add-ins folder, by the name they get there.
inline QString builtLibrary(const QString& name)
{
    if (name == QStringLiteral("releves_addin.so"))
        return QStringLiteral(OMBREL_RELEVES_ADDIN);
    if (name == QStringLiteral("sonde_addin.so"))
        return QStringLiteral(OMBREL_SONDE_ADDIN);
    if (name == QStringLiteral("libconduvex.so"))
        return QStringLiteral(OMBREL_CONTRACT_LIBRARY);
    return QDir(QStringLiteral(OMBREL_TEST_ADDINS_DIR)).filePath(name);
}

class FakeHost : public Base
{
public:
    std::shared_ptr<db::Database> mdbase() override { return MainDB(); }
};

class FakeMainWindow : public registry::MainWindowHost
{
public:
    FakeHost host;
    Base* hostBase = &host; // what HostBase answers

    Base* HostBase() override { return hostBase; }
    registry::RecordEditorWindow* NewRecordEditor(const QString&) override { return nullptr; }
    void DiscardRecordEditor(registry::RecordEditorWindow*) override {}
    QString FileTypeField(const QString&) override { return QString(); }
    bool CloseChildWindows() override { return true; }
    void LoadAddinGDI() override {}
    void ShowStatus(const QString&) override {}
};

class FakeResolver : public registry::FieldPathResolver
{
public:
    QStringList loads;

    void LoadStructure(const QString& module, bool fromRegistry) override
    {
        loads.append(module + (fromRegistry ? QStringLiteral(" registry") : QStringLiteral(" base")));
    }
    std::shared_ptr<Cl_Edition> ClasseFromPath(const QString&) override { return nullptr; }
    QString PermanentFieldName(const QString&) override { return QString(); }
    QString PathFromKey(const QString&) override { return QString(); }
    void setNomModule(const QString&) override {}
    QString TablesJoin(const QString&, qint16) override { return QString(); }
    QString ChampsFromPath(const QString&, qint16) override { return QString(); }
    QString LsChampsType(TypeChamp, const QString&) override { return QString(); }
};

inline QIcon filled(Qt::GlobalColor colour)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    return QIcon(QPixmap::fromImage(image));
}

class LoadingTest : public ModuleTest
{
public:
    void SetUp() override
    {
        ModuleTest::SetUp();
        addins = folder.file(QStringLiteral("addins"));
        QDir().mkpath(addins);
        SetAddinsFolder(addins);
        individus = std::make_shared<Cl_Individu>();
        identifications = std::make_shared<CL_Identification>();
        SetBuiltinModules(individus, identifications);
        previousHost = services::install<registry::MainWindowHost>(&mainWindow);
        previousResolver = services::install<registry::FieldPathResolver>(&resolver);
        images.images.insert(QStringLiteral("module"), filled(Qt::gray));
    }

    void TearDown() override
    {
        services::install<registry::FieldPathResolver>(previousResolver);
        services::install<registry::MainWindowHost>(previousHost);
        ModuleTest::TearDown();
        SetBuiltinModules(nullptr, nullptr);
        SetAddinsFolder(QString());
    }

    // Copies a built library into the add-ins folder under the name given. The contract
    // library is the very file the program runs with (a hard link where the file system
    // allows it), as a second copy of it in the process would duplicate its classes.
    void install(const QString& name, const QString& builtName = QString())
    {
        const QString target = QDir(addins).filePath(name);
        const QString source = builtLibrary(builtName.isEmpty() ? name : builtName);
        QFile::remove(target);
        if (name == QStringLiteral("libconduvex.so") && ::link(QFile::encodeName(source).constData(),
                                                               QFile::encodeName(target).constData()) == 0)
            return;
        ASSERT_TRUE(QFile::copy(source, target)) << name.toStdString();
    }

    // The program's opening of a base, through the base context.
    bool openBase(const QString& file)
    {
        CloseBase();
        individus.reset();
        identifications.reset();
        BaseContext& context = BaseContext::current();
        const bool opened = context.open(file);
        base = context.database();
        individus = context.individu();
        identifications = context.identification();
        return opened;
    }

    // The module names of the slots in order.
    static QStringList slotNames()
    {
        QStringList names;
        for (const AddinInfo& slot : TabAddins)
            names.append(slot.NomModule);
        return names;
    }

    static const AddinInfo& slotNamed(const QString& name)
    {
        static const AddinInfo none;
        const qint16 slot = ColAddin.Item(name);
        return slot < 0 ? none : TabAddins[std::size_t(slot)];
    }

    QString addins;
    std::shared_ptr<Cl_Individu> individus;
    std::shared_ptr<CL_Identification> identifications;
    FakeMainWindow mainWindow;
    FakeResolver resolver;

private:
    registry::MainWindowHost* previousHost = nullptr;
    registry::FieldPathResolver* previousResolver = nullptr;
};

} // namespace registrytest
