#pragma once

// Stands for the desktop's opener while it lives: keeps every address and file that the
// program hands to the desktop, opens nothing, and answers `answer`.

#include <QList>
#include <QUrl>

#include "platform/shell/url_opener.h"

namespace support {

class RecordingOpener : public shell::UrlOpener
{
public:
    bool open(const QUrl& url) override
    {
        opened.append(url);
        return answer;
    }

    QList<QUrl> opened;
    bool answer = true;

private:
    services::Installed<shell::UrlOpener> m_installed{this};
};

} // namespace support
