/*
 * Registers each editing interface with the service registry under its dotted name and gives each
 * interface a single out-of-line virtual destructor. Each accessor asks the registry for the
 * installed provider of its type. The program's row unit lives in a file-local variable that
 * setStdRowHeight overwrites and StdRowHeight reads.
 */
#include "editing/field_services.h"

#include "editing/control_factory.h"

OMBREL_DEFINE_SERVICE(editing::CollectorNames, "editing.CollectorNames")
OMBREL_DEFINE_SERVICE(editing::LocalityNames, "editing.LocalityNames")
OMBREL_DEFINE_SERVICE(editing::TaxonNames, "editing.TaxonNames")
OMBREL_DEFINE_SERVICE(editing::CoordinateConversions, "editing.CoordinateConversions")
OMBREL_DEFINE_SERVICE(editing::RecordServices, "editing.RecordServices")
OMBREL_DEFINE_SERVICE(editing::ImageProvider, "editing.ImageProvider")
OMBREL_DEFINE_SERVICE(editing::ControlFactory, "editing.ControlFactory")

namespace editing {

CollectorNames::~CollectorNames() = default;
LocalityNames::~LocalityNames() = default;
TaxonNames::~TaxonNames() = default;
CoordinateConversions::~CoordinateConversions() = default;
RecordServices::~RecordServices() = default;
ImageProvider::~ImageProvider() = default;
ImageViewer::~ImageViewer() = default;
ControlFactory::~ControlFactory() = default;

namespace {

// 16 × 15 = 240 twips, the value StdRowHeight returns until setStdRowHeight is called.
qint32 g_stdRowHeight = 16 * 15;

} // namespace

// Each accessor returns whatever services::get yields for its type.
CollectorNames* collectorNames() { return services::get<CollectorNames>(); }
LocalityNames* localityNames() { return services::get<LocalityNames>(); }
TaxonNames* taxonNames() { return services::get<TaxonNames>(); }
CoordinateConversions* coordinateConversions() { return services::get<CoordinateConversions>(); }
RecordServices* recordServices() { return services::get<RecordServices>(); }
ImageProvider* imageProvider() { return services::get<ImageProvider>(); }
ControlFactory* controlFactory() { return services::get<ControlFactory>(); }

void setStdRowHeight(qint32 twips)
{
    // Any value is taken as given, with no range check, zero and negative values included.
    g_stdRowHeight = twips;
}

qint32 StdRowHeight()
{
    return g_stdRowHeight;
}

} // namespace editing
