#pragma once

// Bases made by the program's Windows version: a Jet file of the current layout. The
// program never opens it: the Jet reader copies it into a staging base, which becomes a new
// base beside it. The original file is only read.

#include <QString>

// True when the file begins as a Jet 3 or Jet 4 database does.
bool IsJetFile(const QString& path);

// The name proposed for the converted base: "<name> (converti).obx" in the file's folder.
QString ConvertedBaseName(const QString& path);

struct WindowsBaseConversion
{
    bool done = false;
    QString reason; // when not done: the file, the step and why
    QString report; // when done: the rows of each table, one table a line, then each row refused
};

// Converts the Jet file at source into a new base at target, which must not exist. The rows
// are copied by the Jet reader into a temporary file in the target's folder; then the open
// base closes, and the temporary file is opened as a base is, so that the opening's upgrade
// completes it with the rules the program declares, those of the shared tables as those of
// the modules. A row those rules refuse (a Null in a required column, the zero-length text
// where it is refused, a value again under a unique index) is left out and named in the report with its table and key, unless other
// rows depend on it or point at it. The thumbnails of the side file join the new base; a
// side file that cannot be read is left out, the report saying why. The file is then
// checked and renamed into place. A failure leaves no file behind, and no base open once
// the open one has closed.
WindowsBaseConversion ConvertWindowsBase(const QString& source, const QString& target);

// Asks whether to convert the Jet file, then for the new base's name. The path of the new
// base, or an empty text when the user declined or the name is taken: nothing is written.
QString ChooseConvertedBase(const QString& source);

// Converts the Jet file into the new base and shows the report, or the reason of a failure;
// true when the new base is there to open.
bool ConvertAndReport(const QString& source, const QString& target);
