/*
 * Puts up the wait cursor for the object's lifetime, but only under a graphical application.
 */
#include "common/busy_cursor.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

BusyCursor::BusyCursor()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_shown = true;
    }
}

BusyCursor::~BusyCursor()
{
    // The cursor is restored only if the constructor pushed one.
    if (m_shown)
        QGuiApplication::restoreOverrideCursor();
}
