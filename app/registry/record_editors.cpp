/*
 * Keeps the program's open record editors as entries of key, editor and a guarded lifetime object,
 * in filing order. Add prunes dead entries and hooks the lifetime's destruction to drop its
 * entries. Count and both Item lookups read a pruned copy through live(), so positions count only
 * editors whose lifetime object still exists.
 */
#include "registry/record_editors.h"

namespace registry {

void RecordEditorCollection::Add(const QString& key, RecordEditorWindow* editor, QObject* lifetime)
{
    if (!editor || !lifetime)
        return;
    // Pruning here stops dead entries from piling up, since the readers only filter a copy.
    m_editors.removeIf([](const Entry& entry) { return entry.lifetime.isNull(); });
    for (const Entry& entry : std::as_const(m_editors)) {
        if (entry.editor == editor)
            return;
    }
    m_editors.append(Entry{key, editor, lifetime});
    QObject::connect(lifetime, &QObject::destroyed, this, [this, lifetime] {
        // Matching either a null guard or the dying object covers both states the guard may be in
        // while the signal runs; one lifetime shared by several editors drops them all.
        m_editors.removeIf([lifetime](const Entry& entry) { return entry.lifetime.isNull() || entry.lifetime == lifetime; });
    });
}

void RecordEditorCollection::Remove(RecordEditorWindow* editor)
{
    m_editors.removeIf([editor](const Entry& entry) { return entry.editor == editor; });
}

QList<RecordEditorCollection::Entry> RecordEditorCollection::live() const
{
    QList<Entry> entries = m_editors;
    entries.removeIf([](const Entry& entry) { return entry.lifetime.isNull(); });
    return entries;
}

int RecordEditorCollection::Count() const
{
    return int(live().size());
}

RecordEditorWindow* RecordEditorCollection::Item(int index) const
{
    const QList<Entry> entries = live();
    if (index < 0 || index >= entries.size())
        return nullptr;
    return entries.at(index).editor;
}

RecordEditorWindow* RecordEditorCollection::Item(const QString& key) const
{
    for (const Entry& entry : live()) {
        if (entry.key == key)
            return entry.editor;
    }
    return nullptr;
}

RecordEditorCollection& OpenRecordEditors()
{
    static RecordEditorCollection editors;
    return editors;
}

} // namespace registry
