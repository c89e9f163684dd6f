#pragma once

// Small pictures drawn with lines and shapes rather than taken from a font, so that they
// show whatever fonts the machine has.

#include <QIcon>

enum class DrawnPicture { Plus, Minus, Checked, Arrows, Close, Locked };

// The picture in the application's text colour, at the usual icon sizes up to `largest`
// pixels square (12 at least).
QIcon DrawPicture(DrawnPicture picture, int largest = 32);
