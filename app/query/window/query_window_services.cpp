/*
 * Registers QueryWindowHost as a service under its name and defines its destructor.
 */
#include "query/window/query_window_services.h"

OMBREL_DEFINE_SERVICE(querywindow::QueryWindowHost, "querywindow.QueryWindowHost")

namespace querywindow {

QueryWindowHost::~QueryWindowHost() = default;

} // namespace querywindow
