/*
 * Declares the logging category that the main window's log lines are filed under.
 */
#include "mainwindow/mainwindow_log.h"

Q_LOGGING_CATEGORY(lcMainWindow, "ombrel.mainwindow")
