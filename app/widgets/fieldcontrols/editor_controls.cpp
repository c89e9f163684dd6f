/*
 * Maps class identifiers to functions that create editor controls; the constructor files this
 * directory's controls. NewControl creates a control with the form as its parent and names it.
 * FindControl finds it again by that name among the form's direct children. SetActiveClasse
 * reaches a window's setActiveClasse method by name through its meta-object.
 */
#include "widgets/fieldcontrols/editor_controls.h"

#include <QWidget>

#include "editing/editor_control.h"
#include "editing/field.h"
#include "widgets/fieldcontrols/botanist_list.h"
#include "widgets/fieldcontrols/listes.h"
#include "widgets/fieldcontrols/locality_tree.h"
#include "widgets/fieldcontrols/links_control.h"
#include "widgets/fieldcontrols/search_combo.h"
#include "widgets/fieldcontrols/taxon_tree.h"
#include "widgets/fieldcontrols/user_text.h"

EditorControlFactory::EditorControlFactory()
{
    Register(QStringLiteral("Phyllar.UserText"), [](QWidget* parent) { return new UserText(parent); });
    Register(QStringLiteral("Phyllar.SearchCombo"), [](QWidget* parent) { return new SearchCombo(parent); });
    Register(QStringLiteral("Phyllar.Listes"), [](QWidget* parent) { return new Listes(parent); });
    Register(QStringLiteral("Phyllar.Liens"), [](QWidget* parent) { return new Liens(parent); });
    Register(QStringLiteral("Phyllar.Botaniste"), [](QWidget* parent) { return new Botaniste(parent); });
    Register(QStringLiteral("Phyllar.Localités"), [](QWidget* parent) { return new Localites(parent); });
    Register(QStringLiteral("Phyllar.Taxons"), [](QWidget* parent) { return new Taxons(parent); });
}

void EditorControlFactory::Register(const QString& classId, Maker maker)
{
    m_makers.insert(classId, std::move(maker));
}

QObject* EditorControlFactory::FindControl(QWidget* form, const QString& name)
{
    // Only direct children are searched, which matches NewControl: each maker is given the form as
    // the parent.
    return form ? form->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly) : nullptr;
}

QObject* EditorControlFactory::NewControl(const QString& classId, QWidget* form, const QString& name)
{
    const auto maker = m_makers.constFind(classId);
    // With an unknown class or no form, the result is null and the field stays without a control.
    if (!form || maker == m_makers.constEnd())
        return nullptr;
    QWidget* control = (*maker)(form);
    if (!control)
        return nullptr;
    control->setObjectName(name);
    return control;
}

void SetActiveClasse(QWidget* window, Cl_Edition* field)
{
    if (!window || !field)
        return;
    const QMetaObject* meta = window->metaObject();
    // A window without this invokable is skipped here rather than sent a call it cannot take.
    if (meta->indexOfMethod("setActiveClasse(Cl_Edition*)") < 0)
        return;
    // The direct connection runs the call at once, before the focus handler returns.
    QMetaObject::invokeMethod(window, "setActiveClasse", Qt::DirectConnection, Q_ARG(Cl_Edition*, field));
}
