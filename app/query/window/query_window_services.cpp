#include "query/window/query_window_services.h"

OMBREL_DEFINE_SERVICE(querywindow::QueryWindowHost, "querywindow.QueryWindowHost")
OMBREL_DEFINE_SERVICE(querywindow::ThumbnailViewFactory, "querywindow.ThumbnailViewFactory")

namespace querywindow {

QueryWindowHost::~QueryWindowHost() = default;
ThumbnailView::~ThumbnailView() = default;
ThumbnailViewFactory::~ThumbnailViewFactory() = default;

} // namespace querywindow
