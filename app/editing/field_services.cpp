#include "editing/field_services.h"

#include <utility>

namespace editing {

CollectorNames::~CollectorNames() = default;
LocalityNames::~LocalityNames() = default;
TaxonNames::~TaxonNames() = default;
CoordinateConversions::~CoordinateConversions() = default;
RecordServices::~RecordServices() = default;

namespace {

struct Providers
{
    CollectorNames* collectors = nullptr;
    LocalityNames* localities = nullptr;
    TaxonNames* taxa = nullptr;
    CoordinateConversions* coordinates = nullptr;
    RecordServices* records = nullptr;
    qint32 stdRowHeight = 16 * 15;
};

Providers& providers()
{
    static Providers p;
    return p;
}

} // namespace

CollectorNames* setCollectorNames(CollectorNames* provider)
{
    return std::exchange(providers().collectors, provider);
}

LocalityNames* setLocalityNames(LocalityNames* provider)
{
    return std::exchange(providers().localities, provider);
}

TaxonNames* setTaxonNames(TaxonNames* provider)
{
    return std::exchange(providers().taxa, provider);
}

CoordinateConversions* setCoordinateConversions(CoordinateConversions* provider)
{
    return std::exchange(providers().coordinates, provider);
}

RecordServices* setRecordServices(RecordServices* provider)
{
    return std::exchange(providers().records, provider);
}

CollectorNames* collectorNames() { return providers().collectors; }
LocalityNames* localityNames() { return providers().localities; }
TaxonNames* taxonNames() { return providers().taxa; }
CoordinateConversions* coordinateConversions() { return providers().coordinates; }
RecordServices* recordServices() { return providers().records; }

void setStdRowHeight(qint32 twips)
{
    providers().stdRowHeight = twips;
}

qint32 StdRowHeight()
{
    return providers().stdRowHeight;
}

} // namespace editing
