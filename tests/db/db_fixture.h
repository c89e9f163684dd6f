#pragma once

// Small bases for the layer's tests: a new database in a temporary folder, and tables built
// from a list of columns.

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/error.h"
#include "support/temp_folder.h"

namespace dbtest {

struct Column
{
    QString name;
    int type;
    int size = 0;
    bool counter = false;
    bool required = false;
    bool allowZeroLength = false;
    QString defaultValue = QString();
};

inline db::TableDefPtr makeTable(db::Database& base, const QString& name, const std::vector<Column>& columns)
{
    db::TableDefPtr table = base.CreateTableDef(name);
    for (const Column& c : columns) {
        db::FieldPtr field = table->CreateField(c.name, c.type, c.size);
        if (c.counter)
            field->setAttributes(db::dbAutoIncrField);
        field->setRequired(c.required);
        field->setAllowZeroLength(c.allowZeroLength);
        field->setDefaultValue(c.defaultValue);
        table->AppendField(field);
    }
    base.AppendTableDef(table);
    return table;
}

inline void addIndex(db::TableDef& table, const QString& name, const QStringList& fields, bool primary, bool unique)
{
    db::IndexPtr index = table.CreateIndex(name);
    index->setPrimary(primary);
    index->setUnique(unique);
    for (const QString& f : fields)
        index->AppendField(index->CreateField(f));
    table.AppendIndex(index);
}

// A file holding exactly these bytes, whatever the layer would make of it.
inline void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Runs SQL on the file through SQLite alone, as another program would.
inline void sqliteExec(const QString& path, const char* sql)
{
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &handle), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(handle, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(handle);
}

// The engine error number that the call raises, or 0 when it raises nothing.
inline int errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const db::Error& e) {
        return e.number();
    }
    return 0;
}

class DbTest : public ::testing::Test
{
protected:
    void SetUp() override { base = db::CreateDatabase(path()); }
    // Schema changes rewrite tables and indexes: whatever a test did, the file stays sound.
    void TearDown() override
    {
        if (QFileInfo::exists(path())) {
            EXPECT_EQ(db::CheckIntegrity(path()), QStringLiteral("ok"));
        }
    }
    QString path() const { return folder.file(QStringLiteral("base.obx")); }
    db::DatabasePtr reopen()
    {
        base->Close();
        base = db::OpenDatabase(path());
        return base;
    }

    support::TempFolder folder;
    db::DatabasePtr base;
};

} // namespace dbtest
