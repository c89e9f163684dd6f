#pragma once

// The shared models of one open base: the collectors, localities and taxa, made in this
// order by the opening's step "Initialisation des modules internes" (each ensures and opens
// its table). For as long as the base is open they are installed as the field model's
// providers of names, with the coordinate texts, and their open tables as the record
// services' shared tables. Releasing the object removes what is still its own, then the
// models.

#include <memory>

#include "platform/db/database.h"
#include "registry/host_services.h"

class Cl_Collecteur;
class Cl_Localite;
class Cl_Taxon;
class CoordinateService;

class SharedModels : public registry::SharedTables
{
public:
    explicit SharedModels(const db::DatabasePtr& base);
    ~SharedModels() override;
    SharedModels(const SharedModels&) = delete;
    SharedModels& operator=(const SharedModels&) = delete;

    Cl_Collecteur& SharedCollecteur() const { return *m_collecteur; }
    Cl_Localite& SharedLocalite() const { return *m_localite; }
    Cl_Taxon& SharedTaxon() const { return *m_taxon; }

    std::shared_ptr<db::Recordset> RefrsColl() override;
    std::shared_ptr<db::Recordset> RefrsLocs() override;
    std::shared_ptr<db::Recordset> RefrsTaxon() override;
    bool SaveCollecteur(Cl_Editions& tab, bool confirm) override;
    // Localities and taxa are written from a tab once their editors exist: until then
    // nothing is written and the answer is False.
    bool SaveLocalite(Cl_Editions& tab, bool confirm) override;
    bool SaveTaxon(Cl_Editions& tab, bool confirm) override;

private:
    std::unique_ptr<Cl_Collecteur> m_collecteur;
    std::unique_ptr<Cl_Localite> m_localite;
    std::unique_ptr<Cl_Taxon> m_taxon;
    std::unique_ptr<CoordinateService> m_coordinates;
};
