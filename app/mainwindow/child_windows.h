#pragma once

// The open query windows that the main window keeps track of, by key (ColQueries). An
// entry leaves the collection when its window is destroyed, so that it never holds a
// window that is gone. The open record editors are the registry's (record_editors.h).

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QueryCollection
{
public:
    // False when the key is taken by a window that is still open.
    bool Add(const QString& key, QWidget* window);
    void Remove(const QString& key);
    QWidget* Item(const QString& key) const;
    bool Contains(QWidget* window) const;
    int Count() const;
    void Clear() { m_windows.clear(); }

private:
    QMap<QString, QPointer<QWidget>> m_windows;
};
