#pragma once

// Keeps a module's display expression in step with the names it refers to.

#include <QString>

namespace structure {

// Rewrites the references that the display expression of `module` makes to `former` (a
// field caption, or the module's own name). With a new name, "[former]", "[former.",
// "[module.former]" and "[module.former." take the new name, letter case compared exactly.
// With an empty new name (the field is deleted), "[former]" and "[module.former]" are
// removed, then every path that continues through it, from "[module.former." to the next
// "]", whatever its letter case. The expression read is the module's own, or "[module]"
// when it has none; the result becomes the module's expression. A module that the
// registry does not hold, or an empty former name, leaves everything as it was.
void RenameReferences(const QString& module, const QString& former, const QString& newName);

} // namespace structure
