#pragma once

// The structure editor's rules for the names of modules and fields, the rename of a
// module, and the deletion of a field or a module with the user's confirmation.
//
// Like every command of the editor these change only the registry in memory (the slots,
// ColAddin, each module's field list) and the image list of module icons; the database
// waits for the editor's save. The editor's tree belongs to its window: what a command
// does to the tree goes through the hooks, and a hook left empty is skipped.

#include <functional>

#include <QString>

namespace structure {

struct EditorState;
class StructureProperties;

class StructureNaming
{
public:
    struct Hooks
    {
        // Whether the editor's tree holds a node of that key, letter case ignored. Without
        // it the registry's module names and the root's key stand for the tree.
        std::function<bool(const QString& key)> hasNode;
        // Gives the node of the first key the second as key and text; true when the node
        // then carries the new key. Without it the rename goes on.
        std::function<bool(const QString& former, const QString& name)> renameNode;
        // Removes the node of the key with the nodes under it.
        std::function<void(const QString& key)> removeNode;
        // Shows again the node that the tree has selected (its list and property page).
        std::function<void()> showSelectedNode;
    };

    StructureNaming(EditorState& state, StructureProperties& properties, Hooks hooks = {});

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    // Whether a field of the module may take the name, cleaned in place as a column name
    // is. A field's own key (`formerKey`, empty for a new field) lets it keep its own name.
    // Refused: an empty name, a reserved column of the module's table, another field's
    // key, column or caption, a column the module's table has, and a name longer than
    // the structure table keeps for a caption (50 characters). With `withMessage` a
    // refusal of a name that was not empty shows its critical message, which gives the
    // limit for a name too long.
    bool ValidNewCaption(QString& name, const QString& module, const QString& formerKey, bool withMessage);
    // A free name for a new module: `base` ("Module" when empty, and then set to it), else
    // the base followed by " 1", " 2" and so on; a name is free when no node, module, table
    // or saved query of the base bears it and the trees do not keep it. Empty for a base
    // that the layer cannot bracket or keeps for its own tables.
    QString UniqueModuleName(QString& base);
    // Renames the module `former` to `newName` (proper case, cleaned in place), with its
    // tree node, its icon, the link field of "Individus" and its display expression's
    // references; on success `former` becomes the new name and the change is recorded. A
    // name that is empty, the program's own, another node's or module's, a table's of the
    // base or one the trees keep (letter case ignored) is refused with its critical
    // message and changes nothing; the two built-in modules keep their names silently. A
    // name longer than the structure table keeps (50 characters, 47 while "Individus"
    // links to the module, as "ID " and the name) is refused with a message that gives
    // the limit and its reason.
    void RenameModule(QString& former, QString& newName);
    // The link field of "Individus" to the module `former` follows its rename, or goes
    // with the module when `newName` is empty (the field and its tree node).
    void UpdateLinkField(const QString& former, const QString& newName);
    // Deletes the editor's current field of the current module after the user confirmed
    // it; only fields the user added can go.
    void DeleteField();
    // Deletes the editor's current module after the user confirmed it; the built-in
    // modules and plug-in modules stay, without a message. The later slots move down one
    // and take their new slot number as Index.
    void DeleteModule();

private:
    bool hasNode(const QString& key) const;

    EditorState& m_state;
    StructureProperties& m_properties;
    Hooks m_hooks;
};

} // namespace structure
