/*
 * Runs JoinColumnValues against a real database built in a temporary folder. A fixture creates one
 * table, inserts rows through SQL text, and its join helper also checks that the override cursor
 * has been cleared after every call. The tests cover row order and separators, Null values at the
 * ends and in the middle, and inputs that cannot be read, each of which must give empty text.
 */
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "common/column_values.h"
#include "common/qstring_print.h"
#include "platform/db/database.h"
#include "support/temp_folder.h"

namespace {

// A base with one table of identifiers and names, some of them Null.
class ColumnValues : public ::testing::Test
{
protected:
    // Each test gets a fresh base file with ID as a long, Nom as text of size 50 and Taille as a
    // double.
    void SetUp() override
    {
        base = db::CreateDatabase(folder.file(QStringLiteral("values.obx")));
        db::TableDefPtr table = base->CreateTableDef(QStringLiteral("Plantes"));
        table->AppendField(table->CreateField(QStringLiteral("ID"), db::dbLong));
        table->AppendField(table->CreateField(QStringLiteral("Nom"), db::dbText, 50));
        table->AppendField(table->CreateField(QStringLiteral("Taille"), db::dbDouble));
        base->AppendTableDef(table);
    }

    // A null pointer is written as the literal Null; a name goes in double quotes and a size goes
    // in unquoted, so add(3, "a", "1.5") runs VALUES (3, "a", 1.5).
    void add(int id, const char* name, const char* size)
    {
        const QString nameValue = name ? QStringLiteral("\"%1\"").arg(QString::fromUtf8(name)) : QStringLiteral("Null");
        const QString sizeValue = size ? QString::fromUtf8(size) : QStringLiteral("Null");
        base->Execute(QStringLiteral("INSERT INTO Plantes (ID, Nom, Taille) VALUES (%1, %2, %3)")
                          .arg(id)
                          .arg(nameValue, sizeValue));
    }

    // The separator defaults to a comma.
    QString join(const char* sql, int column, const char* sep = ",")
    {
        const QString joined = JoinColumnValues(base.get(), QString::fromUtf8(sql), column, QString::fromUtf8(sep));
        // The hourglass is down again on every path.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << sql;
        return joined;
    }

    // The folder is declared before the base, so the base is destroyed first, before the folder
    // that holds its file.
    support::TempFolder folder;
    db::DatabasePtr base;
};

TEST_F(ColumnValues, JoinsOneColumnOfEveryRowInOrder)
{
    add(3, "a", "1.5");
    add(7, "b", "2");
    add(12, "c", "-0.25");
    EXPECT_EQ(join("SELECT ID FROM Plantes ORDER BY ID", 0), QStringLiteral("3,7,12"));
    // Column 1 of this two-column result is Nom, and descending IDs give c;b;a.
    EXPECT_EQ(join("SELECT ID, Nom FROM Plantes ORDER BY ID DESC", 1, ";"), QStringLiteral("c;b;a"));
    EXPECT_EQ(join("SELECT ID FROM Plantes WHERE ID > 100", 0), QString());
}

TEST_F(ColumnValues, NullsLeaveAnEmptyItemInTheMiddleAndNoneAtTheEnds)
{
    add(1, nullptr, nullptr);
    add(2, "b", nullptr);
    add(3, nullptr, nullptr);
    add(4, "d", nullptr);
    add(5, nullptr, nullptr);
    // Rows 1, 3 and 5 are Null: the first and last are dropped, while row 3 leaves an empty item
    // between b and d.
    EXPECT_EQ(join("SELECT Nom FROM Plantes ORDER BY ID", 0), QStringLiteral("b,,d"));
    EXPECT_EQ(join("SELECT Nom FROM Plantes ORDER BY ID", 0, ";"), QStringLiteral("b;;d"));
    // Nothing but Nulls.
    EXPECT_EQ(join("SELECT Taille FROM Plantes", 0), QString());
}

TEST_F(ColumnValues, WhatCannotBeReadGivesTheEmptyText)
{
    add(1, "a", nullptr);
    // Only one column is selected, so index 1 and index -1 are both out of range.
    EXPECT_EQ(join("SELECT ID FROM Plantes", 1), QString());
    EXPECT_EQ(join("SELECT ID FROM Plantes", -1), QString());
    EXPECT_EQ(join("SELECT ID FROM NoSuchTable", 0), QString());
    EXPECT_EQ(join("this is no SQL", 0), QString());
    EXPECT_EQ(JoinColumnValues(nullptr, QStringLiteral("SELECT ID FROM Plantes"), 0, QStringLiteral(",")), QString());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
