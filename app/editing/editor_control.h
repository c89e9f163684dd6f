#pragma once

// The side of an editor control that a field calls. Every editor control (plain values,
// lists, links, collectors, localities, taxa) implements it beside its QObject base and
// declares it with Q_INTERFACES(EditorControl), so that a field can hold the control by
// a guarded QObject pointer and still reach these members.

#include <QObject>
#include <QString>

class Cl_Edition;

class EditorControl
{
public:
    virtual ~EditorControl();

    // Binds the control to a field and makes it show the field's caption, value and state.
    virtual void setClParent(Cl_Edition* field) = 0;
    // Drops the bound field: the control shows what it showed and answers for no field.
    virtual void releaseClParent() = 0;
    // The field the control is bound to now.
    virtual Cl_Edition* ClParent() const = 0;
    // Shows the bound field's value again.
    virtual void Refresh() = 0;
    // The chosen entries as text; only the collectors' control has any.
    virtual QString SelectedItems() const { return QString(); }
};

#define EditorControl_iid "org.ombrel.EditorControl"
Q_DECLARE_INTERFACE(EditorControl, EditorControl_iid)
