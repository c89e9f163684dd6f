#pragma once

// The editor controls that fields make on windows, by class identifier
// ("Phyllar.UserText" and the others of Cl_Edition::ControlClass). The program installs
// one factory at start-up; subsystems with controls of their own file them there. A class
// not filed makes no control, and the field stays without one.

#include <functional>

#include <QHash>
#include <QString>

#include "editing/control_factory.h"

class Cl_Edition;
class QWidget;

class EditorControlFactory : public editing::ControlFactory
{
public:
    using Maker = std::function<QWidget*(QWidget* parent)>;

    // Files the text control, the search combo, the list control, the links control, the
    // collectors' list and the trees of taxa and localities; the other classes are filed
    // by their owners.
    EditorControlFactory();

    // Files a class; a second filing under the same identifier replaces the first.
    void Register(const QString& classId, Maker maker);

    QObject* FindControl(QWidget* form, const QString& name) override;
    QObject* NewControl(const QString& classId, QWidget* form, const QString& name) override;

private:
    QHash<QString, Maker> m_makers;
};

// Tells the window that holds an editor control which field took the focus, through
// its invokable setActiveClasse(Cl_Edition*); a window without it is left alone.
void SetActiveClasse(QWidget* window, Cl_Edition* field);
