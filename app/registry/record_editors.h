#pragma once

// The open record editors of the program, in the order they were filed, each under its
// editor key (a number of the program-wide sequence, "-" and the module it was opened
// on). An editor leaves the collection when the object that carries its life (its
// window) is destroyed, so that the collection never holds an editor that is gone.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace registry {

class RecordEditorWindow;

class RecordEditorCollection : public QObject
{
public:
    // Files the editor under key; lifetime is the object whose destruction ends the
    // editor. Nothing for a null editor or lifetime, or an editor filed already.
    void Add(const QString& key, RecordEditorWindow* editor, QObject* lifetime);
    void Remove(RecordEditorWindow* editor);
    int Count() const;
    // By 0-based position; null when out of range.
    RecordEditorWindow* Item(int index) const;
    // By key; null when no editor is filed under it.
    RecordEditorWindow* Item(const QString& key) const;
    void Clear() { m_editors.clear(); }

private:
    struct Entry
    {
        QString key;
        RecordEditorWindow* editor;
        QPointer<QObject> lifetime;
    };
    QList<Entry> live() const;

    QList<Entry> m_editors;
};

// The program-wide collection, for the whole run.
RecordEditorCollection& OpenRecordEditors();

} // namespace registry
