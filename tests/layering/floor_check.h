#pragma once

#include <QString>
#include <QStringList>

namespace layering {

// Checks our libraries against their floors (1 platform, 2 plug-in contract, 3 core,
// 4 shared widgets, 5 window libraries, 6 main window), as told by the floor map that
// CMake writes: no Qt Widgets below floor 4, no include of a higher floor, none between
// two window libraries, and none of a library that the includer does not link.
// Returns one text per fault, "<path>:<line>: <message>" or "<target>: <message>",
// paths relative to sourceRoot; empty when the tree keeps its floors. A map that cannot
// be read or understood is a fault too, so that a broken map never passes as clean.
QStringList CheckFloors(const QString& sourceRoot, const QString& mapFile, const QString& widgetsIncludeDir);

} // namespace layering
