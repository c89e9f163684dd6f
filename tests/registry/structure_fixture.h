#pragma once

// A base with the properties table and the structure table, set as the open base, with
// an image list that the built-in modules read their pictures from, and ways to read
// the structure rows apart from the code under test.

#include <QMap>

#include "platform/db/recordset.h"
#include "registry/host_services.h"
#include "registry/structure_table.h"
#include "support/fake_module_images.h"
#include "registry_fixture.h"

namespace registrytest {

using support::FakeModuleImages;

// One structure row as stored, the counter left out.
using StructureRow = QMap<QString, QVariant>;

class StructureTest : public RegistryTest
{
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        registry::OpenStructure(*base);
        previousImages = services::install<registry::ModuleImages>(&images);
    }

    void TearDown() override
    {
        services::install<registry::ModuleImages>(previousImages);
        RegistryTest::TearDown();
    }

    int structureRowCount() { return int(base->TableDefs(registry::kStructureTable).RecordCount()); }

    // The row (type, module, table), found by a query of our own; empty when missing.
    StructureRow structureRow(const QString& type, const QString& module, const QString& table)
    {
        auto rs = base->OpenRecordset(registry::kStructureTable, db::dbOpenTable);
        rs->setIndex(registry::kStructureIndex);
        rs->Seek(QStringLiteral("="), {type, module, table});
        return rs->NoMatch() ? StructureRow() : currentRow(*rs);
    }

    // Every row, ordered by kind, module and column.
    QList<StructureRow> structureRows()
    {
        QList<StructureRow> rows;
        auto rs = base->OpenRecordset(QStringLiteral("SELECT * FROM RVTableDefs ORDER BY [Type], [NomModule], [Table]"));
        for (; !rs->IsEOF(); rs->MoveNext())
            rows.append(currentRow(*rs));
        return rows;
    }

    // Adds a row with the given columns, the others left Null.
    void addStructureRow(const StructureRow& values)
    {
        auto rs = base->OpenRecordset(registry::kStructureTable, db::dbOpenTable);
        rs->AddNew();
        for (auto it = values.begin(); it != values.end(); ++it)
            rs->Fields(it.key()).setValue(it.value());
        rs->Update();
    }

    FakeModuleImages images;

private:
    static StructureRow currentRow(const db::Recordset& rs)
    {
        StructureRow row;
        for (int i = 0; i < rs.FieldCount(); ++i) {
            if (rs.Fields(i).Name() != QStringLiteral("ID Def"))
                row.insert(rs.Fields(i).Name(), rs.Fields(i).Value());
        }
        return row;
    }

    registry::ModuleImages* previousImages = nullptr;
};

} // namespace registrytest
