#pragma once

// The query window's menus: its menu bar and the popups it opens, built by walking one
// table of rows, each entry kept in an array by name ("mnufic", "mnurun"...) and found by
// its index there, never by position on screen. The view entries that come with the
// fields of a query ("mnunav", "mnulsChampsPicture"...) are added later to their arrays;
// a handler given to an array runs for its later entries too.

#include <functional>

#include <QHash>
#include <QList>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace querywindow {

class QueryMenus
{
public:
    // Builds every menu of the window on bar; the handlers run in window's thread and go
    // with it.
    QueryMenus(QMenuBar* bar, QWidget* window);

    // A top menu or popup by name ("MenuFic", "MenuSort"...); null when none.
    QMenu* Menu(const QString& name) const;
    // Entry index of an array; null when none.
    QAction* Entry(const QString& array, int index) const;
    int EntryCount(const QString& array) const;

    // Adds an entry after the array's last one (at the end of the menu for an array
    // without entries there) and gives it the array's handler. Flags: h hidden, o off,
    // t ticked, c can be ticked.
    QAction* Append(const QString& array, const QString& menu, const QString& caption, const char* flags = "");

    // Deletes the entries of an array past the first count.
    void Trim(const QString& array, int count);

    // Each entry of the array, and each one added later, runs handler with its index.
    // keepTicks: a tickable entry's mark is put back before the handler runs, for the
    // handlers that set the marks themselves.
    void Connect(const QString& array, std::function<void(int)> handler, bool keepTicks);

    // The mark on entry index alone (no entry for -1).
    void TickOnly(const QString& array, int index);
    // The first ticked entry; -1 when none.
    int Ticked(const QString& array) const;
    // Shows or hides every entry of an array.
    void ShowEntries(const QString& array, bool visible);
    // Shows or hides a top menu on the bar.
    void ShowMenu(const QString& name, bool visible);

private:
    struct Handler
    {
        std::function<void(int)> run;
        bool keepTicks = false;
    };

    QAction* add(QMenu* menu, const QString& array, const QString& caption, const char* flags,
                 const QString& shortcut = QString());
    void connectEntry(QAction* entry, int index, const Handler& handler);

    QWidget* m_window;
    QHash<QString, QMenu*> m_menus;
    QHash<QString, QList<QAction*>> m_arrays;
    QHash<QString, Handler> m_handlers;
};

} // namespace querywindow
