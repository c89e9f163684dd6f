/*
 * Builds the collector, locality and taxon models and a coordinate service for one base. It
 * installs them as the field model's providers of names and coordinates, and installs itself as
 * the registry's shared tables. It also hands out the models' recordsets. The destructor takes
 * back only the providers that still point at these objects, and the members are destroyed after
 * that.
 */
#include "taxonomy/shared_models.h"

#include "collectors/collector_model.h"
#include "editing/field_services.h"
#include "localities/coordinate_service.h"
#include "localities/locality_model.h"
#include "taxonomy/taxon_model.h"

namespace {

// Removes a provider only when it is still the one given, so that a newer base's models
// stay in place.
template<typename Provider, typename Setter, typename Getter>
void removeProvider(Provider* mine, Setter set, Getter get)
{
    // Clearing the provider only when it is still `mine` matters because a later SharedModels
    // installs its own providers in its constructor, and releasing this one must leave those in
    // place.
    if (get() == mine)
        set(nullptr);
}

} // namespace

// The members are built in declaration order (collectors, localities, taxa, then coordinates), and
// every provider is installed only after all four exist.
SharedModels::SharedModels(const db::DatabasePtr& base)
    : m_collecteur(std::make_unique<Cl_Collecteur>(base)),
      m_localite(std::make_unique<Cl_Localite>(base)),
      m_taxon(std::make_unique<Cl_Taxon>(base)),
      m_coordinates(std::make_unique<CoordinateService>())
{
    editing::setCollectorNames(m_collecteur.get());
    editing::setLocalityNames(m_localite.get());
    editing::setTaxonNames(m_taxon.get());
    editing::setCoordinateConversions(m_coordinates.get());
    registry::setSharedTables(this);
}

// This runs before the unique_ptr members are destroyed, so no provider that is still installed is
// left pointing at a freed model.
SharedModels::~SharedModels()
{
    removeProvider<registry::SharedTables>(this, registry::setSharedTables, registry::sharedTables);
    removeProvider<editing::CollectorNames>(m_collecteur.get(), editing::setCollectorNames, editing::collectorNames);
    removeProvider<editing::LocalityNames>(m_localite.get(), editing::setLocalityNames, editing::localityNames);
    removeProvider<editing::TaxonNames>(m_taxon.get(), editing::setTaxonNames, editing::taxonNames);
    removeProvider<editing::CoordinateConversions>(m_coordinates.get(), editing::setCoordinateConversions,
                                                   editing::coordinateConversions);
}

std::shared_ptr<db::Recordset> SharedModels::RefrsColl()
{
    return m_collecteur->RefrsColl();
}

std::shared_ptr<db::Recordset> SharedModels::RefrsLocs()
{
    return m_localite->RefrsLocs();
}

std::shared_ptr<db::Recordset> SharedModels::RefrsTaxon()
{
    return m_taxon->RefrsTaxon();
}
