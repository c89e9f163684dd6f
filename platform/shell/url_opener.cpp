/*
 * Registers UrlOpener under its service name. openUrl asks the registry for the installed opener
 * and returns false when there is none.
 */
#include "platform/shell/url_opener.h"

#include <QDesktopServices>

OMBREL_DEFINE_SERVICE(shell::UrlOpener, "shell.UrlOpener")

namespace shell {

UrlOpener::~UrlOpener() = default;

bool DesktopUrlOpener::open(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool openUrl(const QUrl& url)
{
    UrlOpener* opener = services::get<UrlOpener>();
    return opener && opener->open(url);
}

} // namespace shell
