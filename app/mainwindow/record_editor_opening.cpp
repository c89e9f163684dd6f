// The opening of the record editor on records of a module, or the bringing forward of
// the editor that already shows their individual.
#include "mainwindow/main_window.h"

#include <QMdiSubWindow>
#include <QRegularExpression>

#include "common/messages.h"
#include "platform/desktop/message_service.h"
#include "registry/registry_accessors.h"

namespace {

// The number at the head of a list of identifiers ("12,15" gives 12); 0 when none.
qint32 leadingNumber(const QString& IDs)
{
    static const QRegularExpression head(QStringLiteral("^\\s*(\\d+)"));
    const QRegularExpressionMatch match = head.match(IDs);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

registry::RecordEditorWindow* editorOfIndividu(const EditorCollection& editors, qint32 individu)
{
    for (int i = 0; i < editors.Count(); ++i) {
        registry::RecordEditorWindow* editor = editors.Item(i);
        if (editor && editor->CurrentIndividu() == individu)
            return editor;
    }
    return nullptr;
}

// An editor that could not load its records leaves the program's windows.
void discard(EditorCollection& editors, registry::RecordEditorWindow* editor)
{
    editors.Remove(editor);
    QWidget* window = EditorCollection::WindowOf(editor);
    if (!window)
        return;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        delete frame;
    else
        delete window;
}

} // namespace

bool MDIForm1::ShowObjectProperties(const QString& module, const QString& IDs, qint32 templateID)
{
    registry::RecordEditorWindow* editor = nullptr;
    if (templateID == 0) {
        if (IDs.isEmpty())
            return false;
        const qint32 individu = RecordIndividu(module, leadingNumber(IDs));
        if (individu > 0)
            editor = editorOfIndividu(ColEditors, individu);
    }
    if (!editor) {
        const QString key = QString::number(NextSequence()) + QLatin1Char('-') + module;
        editor = NewRecordEditor();
        if (!editor)
            return false;
        editor->setEditorKey(key);
        if (!editor->EditItems(module, IDs, templateID)) {
            discard(ColEditors, editor);
            desktop::MsgBox(QStringLiteral("Impossible d'ouvrir les propriétés de l'objet. Vérifier qu'il n'est pas "
                                           "supprimer"),
                            desktop::vbOKOnly + desktop::vbCritical);
            return false;
        }
    }
    editor->Activate();
    return true;
}
