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
    QString report; // when done: the rows of each table, one table a line
};

// Converts the Jet file at source into a new base at target, which must not exist. The rows
// are copied by the Jet reader; the new base is written to a temporary file in the target's
// folder, checked, then renamed into place. A failure leaves no file behind. The new base
// has no layout number: its first opening completes it as it does an older base.
WindowsBaseConversion ConvertWindowsBase(const QString& source, const QString& target);

// Asks whether to convert the Jet file, then for the new base's name, then converts it and
// shows the report, or the reason of a failure. The path of the new base to open, or an
// empty text when the user declined or the conversion failed: nothing is then written.
QString OfferWindowsBaseConversion(const QString& source);
