#pragma once

// The toolbar row that the list editor controls share: keyed buttons with their tips, the
// place holder "ct" after them, the program's pictures by key, the buttons a field's flags
// show, and the search box laid over the row from the place holder on; and the focus
// border of those controls.

#include <span>

#include <QString>

class Cl_Edition;
class QAction;
class QFrame;
class QRect;
class QToolBar;
class QWidget;

struct ToolButtonDef
{
    const char* key;
    const char* tip;            // UTF-8; empty for none
    const char* name = nullptr; // UTF-8; what a screen reader says of a button without a tip
};

// Sets the toolbar up, adds one button per definition (its object name is its key, its
// accessible name its tip or else its name), then the place holder.
void AddToolButtons(QToolBar& toolbar, std::span<const ToolButtonDef> defs);
// Gives a button of the toolbar its tip and its accessible name from its definition.
void DescribeToolButton(QToolBar& toolbar, QAction& action, const ToolButtonDef& def);
// A button of a toolbar by its key (the action's object name), the place holder included;
// null for another key or no toolbar.
QAction* ToolbarButton(const QToolBar* toolbar, const QString& key);
// Gives each button the program's picture of its key; false when the program has no
// image list yet, so that a later binding tries again.
bool TakeToolImages(QToolBar& toolbar);
// Puts the search box on the toolbar row of the inner rectangle, from 10 pixels after the
// place holder to 13 pixels before the right edge.
void PlaceSearchBox(QToolBar& toolbar, QWidget& search, const QRect& inner);
// Shows "add", "edit" and "delete" unless the field's flags hide them, and "sup" when the
// field has a sub-menu.
void ShowFieldButtons(QToolBar& toolbar, const Cl_Edition& field);
// Follows the focus into and out of an editor control: entering tells the control's
// window which field took the focus, and a border marks the focus inside. True when the
// focus came in or went out, so that the control lays itself out again.
bool FollowFocus(QFrame& control, Cl_Edition* field, QWidget* old, QWidget* now);
