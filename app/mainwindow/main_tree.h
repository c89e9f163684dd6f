#pragma once

// What a node of the main tree is, told by its key alone: the rest of the program finds
// and changes nodes by key, so the key is the whole convention.
//   "Bases"                      the open base (text: its file name)
//   "Botanistes", "Localités", "Taxons"   the shared families, under "Bases"
//   <module>                     one per module, under "Bases"
//   "Sélections"                 with <module>-self per module (image key: the module)
//   "Requête"                    with <ID Prop>-query per stored query
//   "Modèle"                     with <ID Prop>-model per entry template

#include <QString>
#include <QtGlobal>

enum class MainNodeKind {
    FixedFamily,
    PlainRoot,
    TemplateRoot,
    QueryRoot,
    Template,
    SavedQuery,
    FloatingSelection,
    Module,
};

MainNodeKind MainNodeKindOf(const QString& key);

// Whether the label of the node may be edited: stored queries and templates only.
bool IsLabelEditable(const QString& key);
