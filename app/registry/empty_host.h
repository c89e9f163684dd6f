#pragma once

// The host that plug-ins receive in a program without a main window (one that makes or
// converts a base, a test): every member answers its empty value (empty text, False, 0,
// no object, an Empty variant) and changes nothing. A plug-in is thus never connected
// with no host at all, which it would have to test before every call.

#include "contract/host_interface.h"

namespace registry {

// Base answers the empty value of every member; this host only makes it a concrete object.
class EmptyHost final : public Base
{
};

// The one empty host of the process. It is never destroyed, as a plug-in may keep its
// host for as long as the process lives.
Base* emptyHost();

} // namespace registry
