/*
 * Registers LocalityMapFactory as a service and defines the two interfaces' out-of-line
 * destructors.
 */
#include "browsers/locality_map.h"

OMBREL_DEFINE_SERVICE(localitywindows::LocalityMapFactory, "localitywindows.LocalityMapFactory")

namespace localitywindows {

LocalityMap::~LocalityMap() = default;
LocalityMapFactory::~LocalityMapFactory() = default;

} // namespace localitywindows
