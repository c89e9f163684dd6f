#pragma once

// The program's file and folder dialogs. They start in the folder of the open base, or
// in the user's home folder when none is open. Every request goes through the installed
// presenter: the program installs real dialogs (widgets/dialogs/file_dialogs.h) at
// start-up, a test installs its own and answers without a window. With none installed
// every request is cancelled (empty answer) and logged.

#include <optional>

#include <QColor>
#include <QString>
#include <QStringList>

#include "platform/services/service_registry.h"

class QWidget;

struct FileDialogRequest {
    enum class Mode { Open, Save, Folder };
    Mode mode = Mode::Open;
    QString filter;          // the filter text of the file kind: "description|pattern|..."
    QStringList nameFilters; // the same as QFileDialog name filters, "description (patterns)"
    QString fileName;        // the name offered first
    QString title;           // empty: the dialog's own title
    QString defaultSuffix;   // added to a chosen name that has no extension; empty: none
    bool confirmOverwrite = true; // a save dialog asks before it names an existing file
    bool canCreateFolders = true;
    QWidget* owner = nullptr; // null: the presenter's own window
};

class FileDialogPresenter
{
public:
    virtual ~FileDialogPresenter();
    // The chosen path, or an empty text when the user cancels.
    virtual QString choose(const FileDialogRequest& request) = 0;
};

OMBREL_DECLARE_SERVICE(FileDialogPresenter, )

// The colour dialog, installed beside the file dialogs and answered by tests the same way.
class ColourDialogPresenter
{
public:
    virtual ~ColourDialogPresenter();
    // The chosen colour; none when the user cancels.
    virtual std::optional<QColor> chooseColour() = 0;
};

OMBREL_DECLARE_SERVICE(ColourDialogPresenter, )

// Asks for a colour; none when the user cancels or no dialog is installed.
std::optional<QColor> ShowColourDialog();

// The filter text of a file kind (0 to 10); any other kind has none (all files).
QString FileDialogFilter(int kind);
// A filter text "description|pattern|description|pattern" as QFileDialog name filters.
QStringList NameFiltersOf(const QString& filter);

// Asks for a file to save (`save`, with a question before overwriting) or to open (an
// existing file only), offering `fileName` first. Returns the chosen path trimmed of
// blanks, or an empty text when the user cancels. The fourth argument plays no part.
QString ShowFileDialog(bool save, int kind, const QString& fileName = QString(), int unused = 0);

// Asks for the name of a new file of a kind (save mode): the dialog adds the kind's
// extension to a name that has none, and names an existing file without offering to
// replace it, for the caller refuses it. The chosen path trimmed, or an empty text.
QString ShowNewFileDialog(int kind, const QString& fileName = QString());

// Asks for a file to save, as ShowFileDialog does, the dialog adding the kind's extension
// to a name that has none before it asks about replacing an existing file.
QString ShowSaveFileDialog(int kind, const QString& fileName = QString());

// Asks for a folder, titled "Selectionnez le répertoire Images"; the new style lets the
// user create folders. Returns the folder's path, or an empty text when cancelled.
QString BrowseFolder(QWidget* owner, bool newStyle);
