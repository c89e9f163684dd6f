#pragma once

// The import of an older base as the base menu runs it: the file question, a refused
// file's reason, the confirmation before anything changes, the main window's child
// windows closed, the import into a work copy, and its report at the end.

#include <QString>
#include <QStringList>

#include "registry/window_services.h"

class OldBaseImportService : public windows::OldBaseImport
{
public:
    // The open base's path when the base was closed for the import (whether or not the
    // copy replaced it, so that the main window opens it again); empty when nothing
    // changed: no open base, a cancel, a refused file, a "no".
    QString ImportOldBase() override;

    // The report of the last import that ran.
    const QStringList& lastReport() const { return m_report; }

private:
    QStringList m_report;
};
