#pragma once

// The structure editor's one way of writing a property of the current module or field,
// the test of what a module's own definition imposes, and the record of changed modules.
//
// Properties are written in the registry in place: the slot of the current module and the
// field objects of its field list, so the rest of the program sees a change at once.
// Nothing reaches the structure table before the editor's save. No member shows a message
// or fails: a module, field or module object that cannot be found passes the step over.

#include <functional>
#include <memory>

#include <QList>
#include <QString>

#include "contract/variant.h"

struct AddinInfo;
class Cl_Edition;

namespace structure {

struct EditorState;

// One row of the property grid: its row code (the row data), the key that writes it
// (empty for the rows written elsewhere), its caption, and how its value is kept.
struct PropertyRow
{
    qint32 code;
    QString key;
    QString caption;
    bool boolean;  // a Yes/No value; the others are texts
    bool imposable;  // the module's own definition may impose it
    qint32 mask;  // the bit of the field's flags that holds it; 0 for the others
};

// Module rows 10 to 14, field rows 20 to 29, in the grid's order.
const QList<PropertyRow>& PropertyRows();
// The row of a code or of a key (compared exactly); null for none.
const PropertyRow* PropertyRowOfCode(qint32 code);
const PropertyRow* PropertyRowOfKey(const QString& key);

class StructureProperties
{
public:
    // What the editor's window does around a write; a hook left empty is skipped.
    struct Hooks
    {
        // Redraws the page shown and the list row of the current module or field.
        std::function<void()> refresh;
        // Enables or disables the save command.
        std::function<void(bool)> enableSave;
        // Renames the current module after checking the new name, showing its own
        // refusal; on success it sets the first argument (the editor's current module) to
        // the new name.
        std::function<void(QString& module, QString& newName)> renameModule;
    };

    explicit StructureProperties(EditorState& state, Hooks hooks = {});

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    // Sets the property of the key on the current module or field. A property that the
    // module imposes, or a value equal to the present one (texts exactly, Yes/No values
    // as such), changes nothing, records nothing and redraws nothing; so does a module
    // name that the rename refuses. "AllowNull" takes the allow-empty value; the flag
    // keys set or clear their bit of the field's flags; "Caption" first rewrites the
    // display expression's references to the old caption.
    void SetStructureProperty(const QString& key, const Variant& value);
    // True when the current module's own definition imposes the property of the row code
    // on the field: one record (13) or one combination (14) per individual as its module
    // object answers; an empty value refused (22), a unique value (23) or combination
    // (24), a validation rule (28) as its own definition of the field holds them. False
    // for every other code, a user module, and a field the module does not define.
    bool GetStructureProperty(const QString& field, qint32 code) const;
    // True records the current module as changed (once), unless the module is inactive;
    // false forgets every change. Then the save command follows the record, except after
    // a true for an inactive module.
    void MarkChanged(bool changed);
    bool HasChanges() const;
    // The internal type name of a field type code; empty for a code that is no type.
    static QString TexteFromcType(qint32 code);

private:
    AddinInfo* currentSlot() const;
    std::shared_ptr<Cl_Edition> currentField() const;

    EditorState& m_state;
    Hooks m_hooks;
};

} // namespace structure
