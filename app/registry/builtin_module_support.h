#pragma once

// What the two built-in modules (individuals, identifications) share: the program's
// version as they report it, their fields described as data, and their drawn icons.

#include <span>

#include <QColor>
#include <QIcon>
#include <QString>

#include "contract/enumerations.h"

class Tabedition;

// The program's major, minor and revision numbers joined by "." without padding
// ("0.9.21", "2.10.0"), read from the application's version at each call; a missing or
// unreadable number counts as 0.
QString ProgramVersionText();

// One field of a built-in module's tab.
struct BuiltinField
{
    const char* caption; // UTF-8, as every text below
    TypeChamp type;
    const char* champ;   // "" makes the column the caption
    const char* help;
    bool allowNull;
};

// Appends one field per entry, in order, without values.
void AddBuiltinFields(Tabedition& tab, std::span<const BuiltinField> fields);

// A small round picture in the colour with the letter on it, for a built-in module's
// entry in the program's image list.
QIcon DrawModuleIcon(const QColor& colour, QChar letter);
