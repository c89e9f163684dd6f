#pragma once

// How a field reaches the editor controls, which are widgets of a higher floor: the
// widgets library implements this and the program installs it at start-up. With none
// installed a field finds and makes no control.

#include <QString>

#include "platform/services/service_registry.h"

class QObject;
class QWidget;

namespace editing {

class ControlFactory
{
public:
    virtual ~ControlFactory();
    // The direct child of form whose object name is name; null when there is none.
    virtual QObject* FindControl(QWidget* form, const QString& name) = 0;
    // A new control of the class, a child of form under name; null for an unknown class.
    virtual QObject* NewControl(const QString& classId, QWidget* form, const QString& name) = 0;
};

ControlFactory* controlFactory();

} // namespace editing

OMBREL_DECLARE_SERVICE(editing::ControlFactory, )
