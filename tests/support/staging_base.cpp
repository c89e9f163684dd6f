/*
 * Builds an older-layout staging base in a temporary folder from tables given as data, then hands
 * the folder and the base over to an OldBase. Each table is first created with its columns, then
 * filled one row at a time. TypesMort and TypesBiol are added empty when the list lacks them.
 */
#include "support/staging_base.h"

#include <QTemporaryDir>

#include <algorithm>

#include "import/old_base.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"

namespace support {

namespace {

void writeTable(db::Database& base, const StagingTable& table)
{
    db::TableDefPtr def = base.CreateTableDef(table.name);
    for (const StagingColumn& column : table.columns)
        def->AppendField(def->CreateField(column.name, column.type));
    base.AppendTableDef(def);
    db::RecordsetPtr rows = base.OpenRecordset(table.name, db::dbOpenTable);
    for (const std::vector<QVariant>& row : table.rows) {
        rows->AddNew();
        // Values beyond the column count are dropped and invalid QVariants are skipped. Those
        // fields, and any past a short row's end, stay unset.
        for (size_t i = 0; i < row.size() && i < table.columns.size(); ++i)
            if (row[i].isValid())
                rows->Fields(int(i)).setValue(row[i]);
        rows->Update();
    }
    rows->Close();
}

} // namespace

std::unique_ptr<OldBase> stagingBase(const std::vector<StagingTable>& tables)
{
    auto folder = std::make_unique<QTemporaryDir>();
    db::DatabasePtr base = db::CreateDatabase(folder->filePath(QStringLiteral("staging.obx")));
    std::vector<StagingTable> all = tables;
    const auto has = [&](const QString& name) {
        // Names compare case-insensitively, so a table given as "typesmort" already counts as
        // TypesMort.
        return std::any_of(all.begin(), all.end(), [&](const StagingTable& t) { return t.name.compare(name, Qt::CaseInsensitive) == 0; });
    };
    if (!has(QStringLiteral("TypesMort")))
        all.push_back({QStringLiteral("TypesMort"), {{QStringLiteral("ID TypeMort")}, {QStringLiteral("Type mortalité"), db::dbText}}});
    if (!has(QStringLiteral("TypesBiol")))
        all.push_back({QStringLiteral("TypesBiol"), {{QStringLiteral("ID TypeBiol")}, {QStringLiteral("Type Biologique"), db::dbText}}});
    for (const StagingTable& table : all)
        writeTable(*base, table);
    return std::make_unique<OldBase>(std::move(folder), base);
}

} // namespace support
