#include "mainwindow/child_windows.h"

#include "registry/host_services.h"

QWidget* EditorCollection::WindowOf(registry::RecordEditorWindow* editor)
{
    return editor ? editor->widget() : nullptr;
}

void EditorCollection::Add(registry::RecordEditorWindow* editor)
{
    prune();
    QWidget* window = WindowOf(editor);
    if (!window)
        return;
    for (const Entry& entry : m_editors) {
        if (entry.editor == editor)
            return;
    }
    m_editors.append(Entry{editor, window});
    QObject::connect(window, &QObject::destroyed, this, [this, window] {
        m_editors.removeIf([window](const Entry& entry) { return entry.window.isNull() || entry.window == window; });
    });
}

void EditorCollection::Remove(registry::RecordEditorWindow* editor)
{
    m_editors.removeIf([editor](const Entry& entry) { return entry.editor == editor; });
}

registry::RecordEditorWindow* EditorCollection::Item(int index) const
{
    if (index < 0 || index >= m_editors.size() || m_editors.at(index).window.isNull())
        return nullptr;
    return m_editors.at(index).editor;
}

void EditorCollection::prune()
{
    m_editors.removeIf([](const Entry& entry) { return entry.window.isNull(); });
}

bool QueryCollection::Add(const QString& key, QWidget* window)
{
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
