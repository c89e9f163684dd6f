#pragma once

// The child windows that the main window keeps track of: the open record editors, in
// the order they opened (ColEditors), and the open query windows by key (ColQueries).
// An entry leaves its collection when its window is destroyed, so that no collection
// ever holds a window that is gone.

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace registry {
class RecordEditorWindow;
}

class EditorCollection : public QObject
{
public:
    // Files the editor under its window (RecordEditorWindow::widget()). Nothing for an
    // editor that has no window or is filed already.
    void Add(registry::RecordEditorWindow* editor);
    void Remove(registry::RecordEditorWindow* editor);
    int Count() const { return int(m_editors.size()); }
    registry::RecordEditorWindow* Item(int index) const;
    void Clear() { m_editors.clear(); }

    static QWidget* WindowOf(registry::RecordEditorWindow* editor);

private:
    struct Entry
    {
        registry::RecordEditorWindow* editor;
        QPointer<QWidget> window;
    };
    void prune();

    QList<Entry> m_editors;
};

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
