/*
 * Neither shows anything; the import always gives an empty path.
 */
#include "mainwindow/file_menu_windows.h"

void ShowStructureEditor(QWidget*)
{
}

QString ImportOldBase()
{
    return QString();
}
