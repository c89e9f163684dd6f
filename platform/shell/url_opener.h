#pragma once

// The one way the program hands an address or a file to the desktop, which opens it
// with the application the user chose for it (a web browser, an HTML viewer...). The
// program installs DesktopUrlOpener at start-up; tests install a recorder instead, so
// that nothing is launched. With none installed nothing opens and the miss is logged.

#include <QUrl>

#include "platform/services/service_registry.h"
#include "platform/shell/shell_export.h"

namespace shell {

class OMBREL_SHELL_EXPORT UrlOpener
{
public:
    virtual ~UrlOpener();
    // False when the desktop could not open it.
    virtual bool open(const QUrl& url) = 0;
};

// QDesktopServices::openUrl: returns without waiting for the application.
class OMBREL_SHELL_EXPORT DesktopUrlOpener : public UrlOpener
{
public:
    bool open(const QUrl& url) override;
};

// Through the installed opener; false when none is installed or it failed.
OMBREL_SHELL_EXPORT bool openUrl(const QUrl& url);

} // namespace shell

OMBREL_DECLARE_SERVICE(shell::UrlOpener, OMBREL_SHELL_EXPORT)
