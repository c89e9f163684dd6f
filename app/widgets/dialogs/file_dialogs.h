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

// The colour dialog as a real, modal QColorDialog. Like the common dialog it stands for,
// it offers the colour last chosen.
class QtColourDialogPresenter : public ColourDialogPresenter
{
public:
    explicit QtColourDialogPresenter(QWidget* owner = nullptr) : m_owner(owner) {}
    void setOwner(QWidget* owner) { m_owner = owner; }
    std::optional<QColor> chooseColour() override;

private:
    QPointer<QWidget> m_owner;
    QColor m_last = Qt::white;
};
