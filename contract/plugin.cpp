/*
 * Defines Plugin's virtual destructor out of line, in the exported library.
 */
#include "contract/plugin.h"

Plugin::~Plugin() = default;
