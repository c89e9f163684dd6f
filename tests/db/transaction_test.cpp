// Writes grouped by the caller: they reach the file together or not at all.
#include "db_fixture.h"

namespace {

using dbtest::errorOf;

class Transactions : public dbtest::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        dbtest::makeTable(*base, QStringLiteral("T"), {{QStringLiteral("N"), db::dbLong}});
    }

    void insert(int n) { base->Execute(QStringLiteral("INSERT INTO T (N) VALUES (%1)").arg(n), db::dbFailOnError); }

    int rows()
    {
        db::RecordsetPtr r = base->OpenRecordset(QStringLiteral("SELECT N FROM T"), db::dbOpenDynaset);
        if (!r->IsEOF())
            r->MoveLast();
        return int(r->RecordCount());
    }
};

TEST_F(Transactions, CommitKeepsAndRollbackUndoesRowsAndTables)
{
    base->BeginTrans();
    insert(1);
    dbtest::makeTable(*base, QStringLiteral("Gone"), {{QStringLiteral("X"), db::dbText, 10}});
    base->Rollback();
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(base->FindTableDef(QStringLiteral("Gone")), nullptr);

    base->BeginTrans();
    insert(2);
    base->BeginTrans();
    insert(3);
    base->Rollback(); // the inner one only
    base->CommitTrans();
    EXPECT_EQ(rows(), 1);
    reopen();
    EXPECT_EQ(rows(), 1);
}

TEST_F(Transactions, CloseBeforeCommitUndoesTheWrites)
{
    base->BeginTrans();
    insert(1);
    db::RecordsetPtr table = base->OpenRecordset(QStringLiteral("T"), db::dbOpenTable);
    table->AddNew();
    table->Fields(QStringLiteral("N")).setValue(2);
    table->Update();
    reopen();
    EXPECT_EQ(rows(), 0);
}

TEST_F(Transactions, EndingOneNeverBegunIsRefused)
{
    EXPECT_EQ(errorOf([&] { base->CommitTrans(); }), db::errNoTransaction);
    base->BeginTrans();
    base->CommitTrans();
    EXPECT_EQ(errorOf([&] { base->Rollback(); }), db::errNoTransaction);
}

} // namespace
