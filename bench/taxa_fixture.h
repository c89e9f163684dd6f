/*
 * Creates the Taxons table with its auto-increment key, two text columns, a genus link and a
 * primary index, then fills it row by row through one recordset.
 */
#pragma once

// The lookup table of taxa that the layer's benchmarks join their rows to: 1,000 taxa whose
// first 50 are genera, every other taxon naming one of them.

#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"

namespace benchtaxa {

constexpr int kTaxa = 1000;
constexpr int kGenera = 50;

// Expects a base with no Taxons table yet; row i belongs to genus i % kGenera.
inline void addTaxa(db::Database& base)
{
    db::TableDefPtr table = base.CreateTableDef(QStringLiteral("Taxons"));
    db::FieldPtr key = table->CreateField(QStringLiteral("ID Taxons"), db::dbLong);
    key->setAttributes(db::dbAutoIncrField);
    table->AppendField(key);
    table->AppendField(table->CreateField(QStringLiteral("Taxon"), db::dbText, 50));
    table->AppendField(table->CreateField(QStringLiteral("Nom Complet"), db::dbText, 255));
    table->AppendField(table->CreateField(QStringLiteral("ID Genre"), db::dbLong));
    base.AppendTableDef(table);
    db::IndexPtr primary = table->CreateIndex(QStringLiteral("PrimaryKey"));
    primary->setPrimary(true);
    primary->AppendField(primary->CreateField(QStringLiteral("ID Taxons")));
    table->AppendIndex(primary);
    db::RecordsetPtr records = base.OpenRecordset(QStringLiteral("Taxons"));
    for (int i = 0; i < kTaxa; ++i) {
        const int genus = i % kGenera;
        // Because 37 and 50 share no factor, genus * 37 % 50 gives the 50 genera 50 distinct
        // names: genus 10 is named Génus20.
        const QString genusName = QStringLiteral("Génus%1").arg(genus * 37 % kGenera);
        records->AddNew();
        records->Fields(QStringLiteral("Taxon")).setValue(i < kGenera ? genusName : QStringLiteral("épithète%1").arg(i));
        records->Fields(QStringLiteral("Nom Complet"))
            .setValue(i < kGenera ? genusName : genusName + QStringLiteral(" épithète%1").arg(i * 7 % kTaxa));
        // Stores genus + 1, so row 60 stores 11.
        records->Fields(QStringLiteral("ID Genre")).setValue(genus + 1);
        records->Update();
    }
}

} // namespace benchtaxa
