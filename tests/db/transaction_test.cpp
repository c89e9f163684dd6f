// Writes grouped by the caller: they reach the file together or not at all.
#include "db_fixture.h"

namespace {

using dbtest::errorOf;

// Every test starts from an empty table T with a single Long column N.
class Transactions : public dbtest::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        dbtest::makeTable(*base, QStringLiteral("T"), {{QStringLiteral("N"), db::dbLong}});
    }

    void insert(int n) { base->Execute(QStringLiteral("INSERT INTO T (N) VALUES (%1)").arg(n), db::dbFailOnError); }

    // Counts T's rows through a dynaset. MoveLast runs only when a row exists, so an empty T
    // counts as 0 without moving.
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
    // The rollback must undo both the inserted row and the table Gone made inside the transaction.
    base->BeginTrans();
    insert(1);
    dbtest::makeTable(*base, QStringLiteral("Gone"), {{QStringLiteral("X"), db::dbText, 10}});
    base->Rollback();
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(base->FindTableDef(QStringLiteral("Gone")), nullptr);

    base->BeginTrans();
    insert(2);
    // A second BeginTrans nests inside the first. Trace: row 2 goes into the outer transaction and
    // row 3 into the inner one; the inner is rolled back and the outer committed, which leaves 1
    // row.
    base->BeginTrans();
    insert(3);
    base->Rollback(); // the inner one only
    base->CommitTrans();
    EXPECT_EQ(rows(), 1);
    // reopen shows that the committed row reached the file and is not only held by the open base.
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
    // Closing the base while the transaction is open undoes both the SQL insert and the table
    // recordset's AddNew, so T is empty after reopening.
    reopen();
    EXPECT_EQ(rows(), 0);
}

TEST_F(Transactions, EndingOneNeverBegunIsRefused)
{
    // Committing with no transaction open is refused with errNoTransaction.
    EXPECT_EQ(errorOf([&] { base->CommitTrans(); }), db::errNoTransaction);
    base->BeginTrans();
    base->CommitTrans();
    // The commit above ended the only transaction, so this Rollback finds none open.
    EXPECT_EQ(errorOf([&] { base->Rollback(); }), db::errNoTransaction);
}

TEST_F(Transactions, StatementsSchemaChangesAndRecordsetWritesJoinTheCallersTransaction)
{
    insert(1);
    // The table recordset is opened before BeginTrans, yet its Update below must still join the
    // transaction.
    db::RecordsetPtr table = base->OpenRecordset(QStringLiteral("T"), db::dbOpenTable);
    base->BeginTrans();
    base->Execute(QStringLiteral("UPDATE T SET N = 10 WHERE N = 1"), db::dbFailOnError);
    table->AddNew();
    table->Fields(QStringLiteral("N")).setValue(2);
    table->Update();
    // Schema changes join the transaction too: the field Added, the table Other made and then
    // dropped, and the table Kept.
    base->TableDefs(QStringLiteral("T")).AppendField(base->TableDefs(QStringLiteral("T")).CreateField(QStringLiteral("Added"), db::dbLong));
    dbtest::makeTable(*base, QStringLiteral("Other"), {{QStringLiteral("X"), db::dbLong}});
    base->DeleteTableDef(QStringLiteral("Other"));
    dbtest::makeTable(*base, QStringLiteral("Kept"), {{QStringLiteral("X"), db::dbLong}});
    base->Rollback();

    // After the rollback there is one row with N back to 1 rather than 10, no field Added and no
    // table Kept. reopen then shows that none of it reached the file.
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(base->OpenRecordset(QStringLiteral("SELECT N FROM T"))->Fields(0).Value().toInt(), 1);
    EXPECT_EQ(base->TableDefs(QStringLiteral("T")).FindField(QStringLiteral("Added")), nullptr);
    EXPECT_EQ(base->FindTableDef(QStringLiteral("Kept")), nullptr);
    reopen();
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(base->FindTableDef(QStringLiteral("Kept")), nullptr);
}

// A statement the engine refuses inside the caller's transaction undoes itself only: the
// layer's own transaction is a savepoint within the caller's.
TEST_F(Transactions, ARefusedStatementInsideLeavesTheEarlierWrites)
{
    db::TableDefPtr t = base->FindTableDef(QStringLiteral("T"));
    // Index U is what refuses the UPDATE below with errDuplicateValue once two rows would share N.
    dbtest::addIndex(*t, QStringLiteral("U"), {QStringLiteral("N")}, false, true);
    base->BeginTrans();
    insert(1);
    insert(2);
    // Setting N = 1 on both rows collides. Only that statement is undone, and rows 1 and 2 stay in
    // the caller's transaction.
    EXPECT_EQ(errorOf([&] { base->Execute(QStringLiteral("UPDATE T SET N = 1"), db::dbFailOnError); }), db::errDuplicateValue);
    // A second table named T is refused with some error; any non-zero number is accepted.
    EXPECT_NE(errorOf([&] { dbtest::makeTable(*base, QStringLiteral("T"), {{QStringLiteral("X"), db::dbLong}}); }), 0);
    insert(3);
    base->CommitTrans();
    reopen();
    // Three rows reach the file: 1 and 2 from before the refused statements, and 3 from after
    // them.
    EXPECT_EQ(rows(), 3);
}

// After a rollback, recordsets opened before it show the rows as they are again: a row
// deleted inside is back, a row added or changed inside shows as before.
TEST_F(Transactions, OpenRecordsetsShowTheRolledBackRows)
{
    db::TableDefPtr keyed = dbtest::makeTable(*base, QStringLiteral("K"),
                                              {{QStringLiteral("ID"), db::dbLong, 0, true}, {QStringLiteral("N"), db::dbLong}});
    dbtest::addIndex(*keyed, QStringLiteral("PrimaryKey"), {QStringLiteral("ID")}, true, true);
    for (int n = 1; n <= 3; ++n)
        base->Execute(QStringLiteral("INSERT INTO K (N) VALUES (%1)").arg(n), db::dbFailOnError);
    db::RecordsetPtr table = base->OpenRecordset(QStringLiteral("K"), db::dbOpenTable);
    db::RecordsetPtr dynaset = base->OpenRecordset(QStringLiteral("SELECT * FROM K ORDER BY ID"), db::dbOpenDynaset);
    // Walks a recordset from MoveFirst to EOF and lists each N. This lets the recordsets opened
    // before the transaction be read again without reopening them.
    const auto values = [](db::Recordset& r) {
        QList<int> seen;
        for (r.MoveFirst(); !r.IsEOF(); r.MoveNext())
            seen.append(r.Fields(QStringLiteral("N")).Value().toInt());
        return seen;
    };
    // The later checks compare against this list, so the test stops here if the dynaset does not
    // start as 1, 2, 3.
    ASSERT_EQ(values(*dynaset), QList<int>({1, 2, 3}));

    base->BeginTrans();
    // Inside the transaction: row 2 is deleted, 3 becomes 30, 4 is added through the table
    // recordset, and the dynaset's first row is edited from 1 to 10.
    base->Execute(QStringLiteral("DELETE FROM K WHERE N = 2"), db::dbFailOnError);
    base->Execute(QStringLiteral("UPDATE K SET N = 30 WHERE N = 3"), db::dbFailOnError);
    table->AddNew();
    table->Fields(QStringLiteral("N")).setValue(4);
    table->Update();
    dynaset->MoveFirst();
    dynaset->Edit();
    dynaset->Fields(QStringLiteral("N")).setValue(10);
    dynaset->Update();
    base->Rollback();

    EXPECT_EQ(values(*table), QList<int>({1, 2, 3}));
    // The table recordset's RecordCount is 3 again, so the row added inside no longer counts.
    EXPECT_EQ(table->RecordCount(), 3);
    EXPECT_EQ(values(*dynaset), QList<int>({1, 2, 3}));
}

} // namespace
