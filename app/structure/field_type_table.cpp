/*
 * Fills the editor's parallel name and code lists from kFieldTypes and counts the add-field menu
 * entries.
 */
#include "structure/field_type_table.h"

#include "structure/structure_state.h"

namespace structure {

void BuildTypeTable(EditorState& state)
{
    state.TypeNames.clear();
    state.TypeCodes.clear();
    for (const FieldType& type : kFieldTypes) {
        state.TypeNames.append(QString::fromUtf8(type.name));
        state.TypeCodes.append(int(type.code));
    }
}

int AddFieldMenuCount(const EditorState& state)
{
    // Fifteen types give fourteen entries; qMax keeps an empty table at 0 rather than -1.
    return qMax(0, int(state.TypeNames.size()) - 1);
}

} // namespace structure
