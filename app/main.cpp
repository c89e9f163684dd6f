// The program: the main window, which opens the base given on the command line, or
// else the last base opened.
#include <QApplication>
#include <QLocale>

#include "common/dates.h"
#include "common/program_identity.h"
#include "mainwindow/main_window.h"
#include "mainwindow/program_wiring.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    SetProgramIdentity(app);
    QLocale::setDefault(ProgramLocale(QLocale::system()));
    ProgramWiring wiring;
    MDIForm1 window;
    wiring.setDialogOwner(&window);
    window.MDIForm_Load(QApplication::arguments().mid(1));
    return app.exec();
}
