#pragma once

// A base with a small taxonomy: Rosaceae > Rosa > alba > var. alba, and canina under
// Rosa; arvensis is a synonym of repens, itself a synonym of canina.

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "models/model_fixture.h"
#include "taxonomy/taxon_model.h"

namespace taxontest {

using modeltest::TempBase;

inline const QString kTaxons = QStringLiteral("Taxons");
constexpr std::array<const char*, 4> kRankColumns = {"ID Famille", "ID Genre", "ID Espèce", "ID Infra"};

// A taxon of a rank under a parent, with its hierarchy columns as the rank model says.
inline qint32 addTaxon(const TempBase& t, const char* taxon, int rank, qint32 parent, const char* full,
                       const char* authors = nullptr)
{
    const qint32 id = t.add(kTaxons, {{"Taxon", QString::fromUtf8(taxon)},
                                      {"Nom Complet", QString::fromUtf8(full)},
                                      {"Auteurs", authors ? QVariant(QString::fromUtf8(authors)) : QVariant()}});
    for (int r = 1; r < rank; ++r) {
        const char* column = kRankColumns[size_t(r - 1)];
        t.set(kTaxons, id, {{column, t.value(kTaxons, parent, QString::fromUtf8(column))}});
    }
    t.set(kTaxons, id, {{kRankColumns[size_t(rank - 1)], id}});
    return id;
}

// The taxonomy of this file's head.
struct TaxonFixture : ::testing::Test
{
    TempBase t;
    std::unique_ptr<Cl_Taxon> model = std::make_unique<Cl_Taxon>(t.base);
    qint32 family = addTaxon(t, "Rosaceae", 1, 0, "Rosaceae", "Juss.");
    qint32 genus = addTaxon(t, "Rosa", 2, family, "Rosa", "L.");
    qint32 species = addTaxon(t, "alba", 3, genus, "Rosa alba", "L.");
    qint32 infra = addTaxon(t, "var. alba", 4, species, "Rosa alba var. alba");
    qint32 canina = addTaxon(t, "canina", 3, genus, "Rosa canina", "L.");
    qint32 repens = addTaxon(t, "repens", 3, genus, "Rosa repens", "Scop.");
    qint32 arvensis = addTaxon(t, "arvensis", 3, genus, "Rosa arvensis", "Huds.");

    void SetUp() override
    {
        t.set(kTaxons, repens, {{"ID Valid", canina}});
        t.set(kTaxons, arvensis, {{"ID Valid", repens}});
    }

    QString full(qint32 id) const { return t.value(kTaxons, id, QStringLiteral("Nom Complet")).toString(); }
    QString stamp(qint32 id) const { return t.value(kTaxons, id, QStringLiteral("DateModify")).toString(); }
};

} // namespace taxontest
