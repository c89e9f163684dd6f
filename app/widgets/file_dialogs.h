#pragma once

// The file and folder dialogs as real, modal QFileDialogs, owned by the given window when
// a request names none. The main window installs one at start-up.

#include <QPointer>
#include <QWidget>

#include "common/file_dialog.h"

class QtFileDialogPresenter : public FileDialogPresenter
{
public:
    explicit QtFileDialogPresenter(QWidget* owner = nullptr);
    void setOwner(QWidget* owner) { m_owner = owner; }
    QString choose(const FileDialogRequest& request) override;
    // Where every dialog starts: the folder of the open base, or the user's home folder
    // when none is open; never the program's working folder.
    static QString StartingFolder();

private:
    QPointer<QWidget> m_owner;
};
