#pragma once

// Answers every file dialog with `answer` (an empty text cancels) while it lives, and
// keeps what was asked.

#include <QList>
#include <QString>

#include "common/file_dialog.h"

namespace support {

class ChosenFile : public FileDialogPresenter
{
public:
    QString choose(const FileDialogRequest& request) override
    {
        requests << request;
        return answer;
    }

    QString answer;
    QList<FileDialogRequest> requests;

private:
    services::Installed<FileDialogPresenter> m_installed{this};
};

} // namespace support
