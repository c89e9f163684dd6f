// The library's Plugin: each connection answers a new herbarium-specimens module, without a
// guard (see UnguardedPlugin).

#include "sorbanel_module.h"

OMBREL_DECLARE_PLUGIN(addins::UnguardedPlugin<sorbanel::Sorbanel>)
