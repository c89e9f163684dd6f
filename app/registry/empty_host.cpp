/*
 * Hands out one EmptyHost for the whole process, built on the first call and never deleted.
 */
#include "registry/empty_host.h"

namespace registry {

Base* emptyHost()
{
    static EmptyHost* const host = new EmptyHost;
    return host;
}

} // namespace registry
