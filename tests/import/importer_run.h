#pragma once

// Runs importers of an older base as the import does, into a new base file through its
// work copy, and reads the replaced base by SQL afterwards.

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <vector>

#include "import/import_driver.h"
#include "import/old_base.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "session/base_context.h"
#include "support/context_base.h"
#include "support/file_digest.h"
#include "support/staging_base.h"

namespace support {

// A value as the tests compare it, Null as "<null>".
inline QString shown(const QVariant& value)
{
    return value.isNull() ? QStringLiteral("<null>") : value.toString();
}

// Each row of the statement on the base file as its values joined by "|", Null as "<null>".
inline QStringList fileRows(const QString& path, const QString& sql)
{
    db::DatabasePtr base = db::OpenDatabase(path);
    QStringList lines;
    db::RecordsetPtr set = base->OpenRecordset(sql, db::dbOpenDynaset);
    for (; !set->IsEOF(); set->MoveNext()) {
        QStringList values;
        for (int i = 0; i < set->FieldCount(); ++i)
            values << shown(set->Fields(i).Value());
        lines << values.join(u'|');
    }
    set->Close();
    base->Close();
    return lines;
}

class ImporterRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BaseContext::current().open(m_file.path()));
        BaseContext::current().close();
    }
    void TearDown() override { BaseContext::current().close(); }

    // The import of the staging base made of tables; fails the test when the base is not replaced.
    QStringList run(const std::vector<StagingTable>& tables, const std::vector<import::Importer>& importers)
    {
        const std::unique_ptr<OldBase> old = stagingBase(tables);
        const import::ImportOutcome outcome = import::ImportIntoCopy(m_file.path(), *old, importers);
        EXPECT_TRUE(outcome.replaced) << outcome.reason.toStdString();
        return outcome.report;
    }

    QStringList query(const QString& sql) const { return fileRows(m_file.path(), sql); }

    bool hasColumn(const QString& table, const QString& column) const
    {
        db::DatabasePtr base = db::OpenDatabase(m_file.path());
        const bool found = base->TableDefs(table).FindField(column) != nullptr;
        base->Close();
        return found;
    }

    NewBaseFile m_file{QStringLiteral("base.obx")};
};

} // namespace support
