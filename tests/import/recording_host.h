#pragma once

// A main window that keeps the statuses the import shows, for as long as it is installed.

#include <QStringList>

#include "registry/host_services.h"

namespace importtest {

class RecordingHost : public registry::MainWindowHost
{
public:
    Base* HostBase() override { return nullptr; }
    registry::RecordEditorWindow* NewRecordEditor(const QString&) override { return nullptr; }
    void DiscardRecordEditor(registry::RecordEditorWindow*) override {}
    QString FileTypeField(const QString&) override { return QString(); }
    bool CloseChildWindows() override { return true; }
    void LoadAddinGDI() override {}
    void ShowStatus(const QString& text) override { statuses << text; }
    QStringList statuses;
};

} // namespace importtest
