/*
 * Creates the collector, locality and taxon models on one base, along with a coordinate service.
 * Each is installed as the matching editing service, and the object itself is installed as the
 * shared tables. The destructor uninstalls exactly those pointers. The recordset and save methods
 * forward to the model that owns the table.
 */
#include "session/shared_models.h"

#include "collectors/collector_model.h"
#include "editing/field_services.h"
#include "localities/coordinate_service.h"
#include "localities/locality_model.h"
#include "taxonomy/taxon_model.h"

SharedModels::SharedModels(const db::DatabasePtr& base)
    : m_collecteur(std::make_unique<Cl_Collecteur>(base)),
      m_localite(std::make_unique<Cl_Localite>(base)),
      m_taxon(std::make_unique<Cl_Taxon>(base)),
      m_coordinates(std::make_unique<CoordinateService>())
{
    // Installation runs in the body, after every member is built, so no service points at a
    // half-made model.
    services::install<editing::CollectorNames>(m_collecteur.get());
    services::install<editing::LocalityNames>(m_localite.get());
    services::install<editing::TaxonNames>(m_taxon.get());
    services::install<editing::CoordinateConversions>(m_coordinates.get());
    services::install<registry::SharedTables>(this);
}

SharedModels::~SharedModels()
{
    // Only what is still ours: a newer base's models stay in place.
    services::uninstall<registry::SharedTables>(this);
    // These run before the unique_ptr members are destroyed, so no installed service is left
    // pointing at a freed model.
    services::uninstall<editing::CollectorNames>(m_collecteur.get());
    services::uninstall<editing::LocalityNames>(m_localite.get());
    services::uninstall<editing::TaxonNames>(m_taxon.get());
    services::uninstall<editing::CoordinateConversions>(m_coordinates.get());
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

bool SharedModels::SaveCollecteur(Cl_Editions& tab, bool confirm)
{
    // The confirm flag and the tab pass through unchanged; the result is the model's own.
    return m_collecteur->Save(tab, confirm);
}

bool SharedModels::SaveLocalite(Cl_Editions& tab, bool confirm)
{
    return m_localite->Save(tab, confirm);
}

bool SharedModels::SaveTaxon(Cl_Editions& tab, bool confirm)
{
    return m_taxon->Save(tab, confirm);
}
