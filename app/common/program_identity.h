#pragma once

// The program's name and version as every part of it reports them ("Ombrelys", the
// project's version): set once on the application before the main window is made.

class QCoreApplication;

void SetProgramIdentity(QCoreApplication& application);
