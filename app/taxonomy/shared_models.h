#pragma once

// The shared models of one open base: the collectors, localities and taxa, made in this
// order by the opening's step "Initialisation des modules internes" (each ensures and opens
// its table), and installed as the field model's providers of names, with the coordinate
// texts, for as long as the base is open. Releasing the object removes the providers that
// are still its own and then the models.

#include <memory>

#include "platform/db/database.h"

class Cl_Collecteur;
class Cl_Localite;
class Cl_Taxon;
class CoordinateService;

class SharedModels
{
public:
    explicit SharedModels(const db::DatabasePtr& base);
    ~SharedModels();
    SharedModels(const SharedModels&) = delete;
    SharedModels& operator=(const SharedModels&) = delete;

    Cl_Collecteur& SharedCollecteur() const { return *m_collecteur; }
    Cl_Localite& SharedLocalite() const { return *m_localite; }
    Cl_Taxon& SharedTaxon() const { return *m_taxon; }

private:
    std::unique_ptr<Cl_Collecteur> m_collecteur;
    std::unique_ptr<Cl_Localite> m_localite;
    std::unique_ptr<Cl_Taxon> m_taxon;
    std::unique_ptr<CoordinateService> m_coordinates;
};
