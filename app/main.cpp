// The program: the main window, which opens the base given on the command line, or
// else the last base opened.
#include <QApplication>

#include "mainwindow/main_window.h"
#include "mainwindow/program_identity.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    SetProgramIdentity(app);
    MDIForm1 window;
    window.MDIForm_Load(QApplication::arguments().mid(1));
    return app.exec();
}
