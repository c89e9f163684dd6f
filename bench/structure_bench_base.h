/*
 * Builds the shared base in two phases: a fresh file gets its structure table and the module and
 * field rows through its own handle, which is closed before the program's opening sequence reads
 * that file; the individuals are then added through the session's main database. moduleName and
 * fieldName turn a zero-based index into the names both phases and the benchmarks use, so index 0
 * gives "Relevés 1" and "Mesure 1".
 */
#pragma once

// The base the structure editor's benchmarks share: OMBREL_BENCH_INDIVIDUALS individuals
// and four user modules "Relevés 1" to "Relevés 4" (slots 2 to 5) of 20 text fields
// "Mesure 1" to "Mesure 20".

#include "bench_support.h"

#include "contract/enumerations.h"
#include "platform/db/database.h"
#include "registry/host_services.h"
#include "registry/structure_rows.h"
#include "registry/structure_table.h"
#include "session/base_context.h"

namespace structurebench {

constexpr int kUserModules = 4;
constexpr int kFieldsPerModule = 20;

inline QString moduleName(int m)
{
    return QStringLiteral("Relevés %1").arg(m + 1);
}

inline QString fieldName(int f)
{
    return QStringLiteral("Mesure %1").arg(f + 1);
}

inline void fillIndividuals(db::Database& base, int n)
{
    db::RecordsetPtr records = base.OpenRecordset(QStringLiteral("Individus"), db::dbOpenTable);
    // The two field handles are looked up once and reused for every new record instead of once per
    // row.
    db::Field& type = records->Fields(QStringLiteral("Type Biologique"));
    db::Field& dominance = records->Fields(QStringLiteral("Dominance"));
    // All n inserts go in one transaction, committed once at the end.
    base.BeginTrans();
    for (int i = 0; i < n; ++i) {
        records->AddNew();
        type.setValue(QStringLiteral("Phanérophyte"));
        // Dominance cycles from 1 to 5: i = 0 gives "1", i = 7 gives "3".
        dominance.setValue(QString::number(i % 5 + 1));
        records->Update();
    }
    base.CommitTrans();
}

// Makes the base and leaves it open through the program's opening sequence.
inline void makeBase(const QString& path, int n)
{
    {
        const db::DatabasePtr base = db::CreateDatabase(path);
        registry::OpenStructure(*base);
        db::RecordsetPtr rows = base->OpenRecordset(registry::kStructureTable, db::dbOpenTable);
        for (int m = 0; m < kUserModules; ++m) {
            const QString module = moduleName(m);
            // The slot is m + 2, so m = 0 gets slot 2 and m = 3 gets slot 5.
            benchsupport::addStructureRow(*rows, {QStringLiteral("Addin"), m + 2, module, module, module,
                                                  QStringLiteral("1.0"), qint32(mf_User), QStringLiteral("User")});
            for (int f = 0; f < kFieldsPerModule; ++f)
                benchsupport::addStructureRow(*rows, {QStringLiteral("TabEdit"), f, fieldName(f), module, fieldName(f),
                                                      QString::number(ct_texte), qint32(cf_User), module});
        }
        // The creating handle is closed before BaseContext opens the same file, so the session
        // reads the structure rows just written.
        base->Close();
    }
    BaseContext::current().open(path);
    // MainDB() is used only after the open, so the individuals go through the session's
    // connection.
    fillIndividuals(*MainDB(), n);
}

} // namespace structurebench
