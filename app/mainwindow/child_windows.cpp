/*
 * Holds query windows by key as guarded pointers, which turn null when their window is destroyed,
 * so lookups, membership and counts treat such a window as absent.
 */
#include "mainwindow/child_windows.h"

bool QueryCollection::Add(const QString& key, QWidget* window)
{
    // A key held by a destroyed window is free again.
    if (!window || Item(key))
        return false;
    m_windows.insert(key, window);
    return true;
}

void QueryCollection::Remove(const QString& key)
{
    m_windows.remove(key);
}

QWidget* QueryCollection::Item(const QString& key) const
{
    return m_windows.value(key).data();
}

bool QueryCollection::Contains(QWidget* window) const
{
    for (const QPointer<QWidget>& open : m_windows) {
        if (window && open == window)
            return true;
    }
    return false;
}

int QueryCollection::Count() const
{
    int count = 0;
    for (const QPointer<QWidget>& open : m_windows)
        count += open.isNull() ? 0 : 1;
    return count;
}
