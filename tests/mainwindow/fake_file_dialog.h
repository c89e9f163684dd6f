#pragma once

#include <QList>
#include <QString>

#include "common/file_dialog.h"

namespace mainwindowtest {

// Answers every file dialog with a set path and keeps what it was asked.
class FakeFileDialog : public FileDialogPresenter
{
public:
    FakeFileDialog() { m_previous = services::install<FileDialogPresenter>(this); }
    ~FakeFileDialog() override { services::install<FileDialogPresenter>(m_previous); }

    QString answer;
    QList<FileDialogRequest> requests;

    QString choose(const FileDialogRequest& request) override
    {
        requests << request;
        return answer;
    }

private:
    FileDialogPresenter* m_previous = nullptr;
};

} // namespace mainwindowtest
