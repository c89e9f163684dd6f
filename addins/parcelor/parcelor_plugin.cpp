// The library's Plugin: each connection answers a new plot-inventories module, without a
// guard (see UnguardedPlugin).

#include "parcelor_module.h"

OMBREL_DECLARE_PLUGIN(addins::UnguardedPlugin<parcelor::Parcelor>)
