// Recordsets: moving, seeking, finding, paging, editing, and the engine's rules on writes.

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "db_fixture.h"

namespace {

using dbtest::addIndex;
using dbtest::errorOf;
using dbtest::makeTable;

// A module-like table: counter key, texts with rules, a number, a flag.
class Records : public dbtest::DbTest
{
protected:
    // Builds the Herbiers table that every test starts from. Going by the tests below, the ID
    // column acts as the counter, Nom refuses Null as required and holds at most 10 characters,
    // Code refuses a zero-length text while Note accepts one, and Locked starts as False on a new
    // row.
    void SetUp() override
    {
        // The fixture's SetUp has to run first, since makeTable dereferences base.
        DbTest::SetUp();
        table = makeTable(*base, QStringLiteral("Herbiers"),
                          {{QStringLiteral("ID Herbiers"), db::dbLong, 0, true},
                           {QStringLiteral("Nom"), db::dbText, 10, false, true},
                           {QStringLiteral("Code"), db::dbText, 20},
                           {QStringLiteral("Note"), db::dbMemo, 0, false, false, true},
                           {QStringLiteral("Petit"), db::dbInteger},
                           {QStringLiteral("Compte"), db::dbLong},
                           {QStringLiteral("Locked"), db::dbBoolean, 0, false, false, false, QStringLiteral("False")},
                           {QStringLiteral("Icon"), db::dbLongBinary}});
        // PrimaryKey orders rows by the counter. Unique spans Nom and Code, so a duplicate is only
        // refused when both columns match, and Seek on it takes one or two values.
        addIndex(*table, QStringLiteral("PrimaryKey"), {QStringLiteral("ID Herbiers")}, true, true);
        addIndex(*table, QStringLiteral("Unique"), {QStringLiteral("Nom"), QStringLiteral("Code")}, false, true);
    }

    // Adds a row through a table-type recordset and returns its key.
    int add(const QString& nom, const QString& code = QString())
    {
        // Each call opens a fresh table-type recordset, so no current row or pending edit carries
        // over from earlier calls.
        db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("Herbiers"));
        rows->AddNew();
        rows->Fields(QStringLiteral("Nom")).setValue(nom);
        // A null QString leaves Code as Null. QStringLiteral("") is not null, so passing it would
        // set a zero-length text, which Code refuses.
        if (!code.isNull())
            rows->Fields(QStringLiteral("Code")).setValue(code);
        // The counter is read before Update because afterwards the current row is the one from
        // before AddNew, not the new row.
        const int id = rows->Fields(QStringLiteral("ID Herbiers")).Value().toInt();
        rows->Update();
        return id;
    }

    // Counts through the TableDef, so a row still pending after AddNew is not counted; the rules
    // test relies on this to check that a refused row leaves nothing.
    qint64 count() { return table->RecordCount(); }

    db::TableDefPtr table;
};

// Each case breaks exactly one rule and checks both the error number and that no row was stored.
// For example, "onze lettres" has 12 characters against Nom's size of 10, 40000 is above 32767,
// and 1<<33 = 8589934592 is above 2147483647.
TEST_F(Records, EachRuleIsRefusedWithItsNumberAndLeavesNoRow)
{
    struct Case
    {
        const char* what;
        const char* field;
        QVariant value;
        int number;
    };
    const Case cases[] = {
        {"text longer than its size", "Nom", QStringLiteral("onze lettres"), db::errFieldTooSmall},
        {"zero-length text not allowed", "Code", QStringLiteral(""), db::errZeroLength},
        {"Null in a required field", "Nom", QVariant(), db::errRequired},
        {"Integer beyond 16 bits", "Petit", 40000, db::errNumericOverflow},
        {"Long beyond 32 bits", "Compte", qlonglong(1) << 33, db::errNumericOverflow},
        {"Null in a Boolean", "Locked", QVariant(), db::errNullNotAllowed},
    };
    for (const Case& c : cases) {
        db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("Herbiers"));
        rows->AddNew();
        // Nom is given a valid value first so that only the case's own field breaks a rule; the
        // Null case for Nom then overwrites it.
        rows->Fields(QStringLiteral("Nom")).setValue(QStringLiteral("ok"));
        rows->Fields(QString::fromLatin1(c.field)).setValue(c.value);
        EXPECT_EQ(errorOf([&] { rows->Update(); }), c.number) << c.what;
        EXPECT_EQ(count(), 0) << c.what;
        // The pending row is kept as it was, for a retry or a cancel.
        EXPECT_EQ(rows->EditMode(), db::dbEditAdd) << c.what;
        EXPECT_EQ(rows->Fields(QString::fromLatin1(c.field)).Value(), c.value) << c.what;
        // CancelUpdate drops the pending row and leaves no edit open before the next case opens
        // its own recordset.
        rows->CancelUpdate();
        EXPECT_EQ(rows->EditMode(), db::dbEditNone);
    }
    // A zero-length text stays a value where it is allowed (it does not become Null).
    db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("Herbiers"));
    rows->AddNew();
    rows->Fields(QStringLiteral("Nom")).setValue(QStringLiteral("vide"));
    rows->Fields(QStringLiteral("Note")).setValue(QStringLiteral(""));
    rows->Update();
    // After Update the current row is the one from before AddNew, so the bookmark from
    // LastModified is needed to reach the new row.
    rows->setBookmark(rows->LastModified());
    // An invalid QVariant would mean Null, so isValid tells a stored zero-length text apart from a
    // Null.
    EXPECT_TRUE(rows->Fields(QStringLiteral("Note")).Value().isValid());
    EXPECT_EQ(rows->Fields(QStringLiteral("Note")).Value(), QVariant(QStringLiteral("")));
    // The same rules hold for SQL writes (which fail with dbFailOnError, else skip the row).
    EXPECT_EQ(errorOf([&] { base->Execute(QStringLiteral("INSERT INTO Herbiers (Nom, Code) VALUES ('x', '')"), db::dbFailOnError); }), db::errZeroLength);
    // These two UPDATEs aim at the single "vide" row; each is refused before anything changes, so
    // the count below is still one.
    EXPECT_EQ(errorOf([&] { base->Execute(QStringLiteral("UPDATE Herbiers SET Nom = NULL"), db::dbFailOnError); }), db::errRequired);
    EXPECT_EQ(errorOf([&] { base->Execute(QStringLiteral("UPDATE Herbiers SET Nom = 'beaucoup trop long'"), db::dbFailOnError); }), db::errFieldTooSmall);
    // Only the "vide" row exists: none of the refused SQL writes added a row.
    EXPECT_EQ(count(), 1);
}

// Unique refuses "ÉGLISE"/"A" as a copy of "Église"/"a" because case is ignored. "Eglise"/"a" is
// accepted because accents count, and errorOf returns 0 when nothing is thrown.
TEST_F(Records, DuplicatesInAUniqueIndexIgnoreCaseButNotAccents)
{
    add(QStringLiteral("Église"), QStringLiteral("a"));
    EXPECT_EQ(errorOf([&] { add(QStringLiteral("ÉGLISE"), QStringLiteral("A")); }), db::errDuplicateValue);
    EXPECT_EQ(errorOf([&] { add(QStringLiteral("Eglise"), QStringLiteral("a")); }), 0);
    EXPECT_EQ(count(), 2);

    db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("Herbiers"));
    rows->setIndex(QStringLiteral("Unique"));
    // Both columns of Unique are given; "église"/"A" reaches "Église"/"a" because the comparison
    // ignores case.
    rows->Seek(QStringLiteral("="), {QStringLiteral("église"), QStringLiteral("A")});
    ASSERT_FALSE(rows->NoMatch());
    EXPECT_EQ(rows->Fields(QStringLiteral("nom")).Value(), QVariant(QStringLiteral("Église")));
    // Only the first column of the index is given. "EGLISE" has no accent, so it matches "Eglise"
    // and not "Église".
    rows->Seek(QStringLiteral("="), {QStringLiteral("EGLISE")});
    ASSERT_FALSE(rows->NoMatch());
    EXPECT_EQ(rows->Fields(QStringLiteral("Nom")).Value(), QVariant(QStringLiteral("Eglise")));
    // A failed Seek leaves the recordset at EOF with no current row, unlike FindFirst, which keeps
    // the row it was on.
    rows->Seek(QStringLiteral("="), {QStringLiteral("Eglise"), QStringLiteral("b")});
    EXPECT_TRUE(rows->NoMatch());
    EXPECT_TRUE(rows->IsEOF());
    EXPECT_EQ(errorOf([&] { rows->Fields(QStringLiteral("Nom")).Value(); }), db::errNoCurrentRecord);
    // On this index only "=" is accepted; ">=" is refused with errNotSupported.
    EXPECT_EQ(errorOf([&] { rows->Seek(QStringLiteral(">="), {QStringLiteral("a")}); }), db::errNotSupported);
    rows->setIndex(QStringLiteral("PrimaryKey"));
    // Key 2 is "Eglise", the second row added. AbsolutePosition is zero-based in PrimaryKey order,
    // so it reads 1.
    rows->Seek(QStringLiteral("="), {2});
    EXPECT_EQ(rows->Fields(QStringLiteral("Nom")).Value(), QVariant(QStringLiteral("Eglise")));
    EXPECT_EQ(rows->AbsolutePosition(), 1);
}

TEST_F(Records, CounterIsReadableAfterAddNewAndEqualsTheStoredKey)
{
    // Adding rows with ids 1 and 2 and then deleting 2 checks that the next counter skips the
    // freed value.
    add(QStringLiteral("a"));
    add(QStringLiteral("b"));
    base->Execute(QStringLiteral("DELETE FROM Herbiers WHERE Nom = 'b'"));
    db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("Herbiers"));
    rows->AddNew();
    const QVariant counter = rows->Fields(QStringLiteral("ID Herbiers")).Value();
    EXPECT_EQ(counter, QVariant(3)); // counters are not reused
    // The counter is given by the engine and cannot be set.
    EXPECT_EQ(errorOf([&] { rows->Fields(QStringLiteral("ID Herbiers")).setValue(9); }), db::errFieldNotUpdatable);
    rows->Fields(QStringLiteral("Nom")).setValue(QStringLiteral("c"));
    rows->Update();
    // The current row is the one before AddNew; the new one is the last modified.
    EXPECT_EQ(rows->Fields(QStringLiteral("Nom")).Value(), QVariant(QStringLiteral("a")));
    rows->setBookmark(rows->LastModified());
    EXPECT_EQ(rows->Fields(QStringLiteral("ID Herbiers")).Value(), counter);
    EXPECT_EQ(rows->Fields(QStringLiteral("Nom")).Value(), QVariant(QStringLiteral("c")));
    // The row's Locked field was never set, so it shows the default False from the table
    // definition.
    EXPECT_EQ(rows->Fields(QStringLiteral("Locked")).Value(), QVariant(false));
    // Adding 0 turns the stored False into a number, which reads as 0.
    db::RecordsetPtr raw = base->OpenRecordset(QStringLiteral("SELECT Locked + 0 AS n FROM Herbiers"));
    EXPECT_EQ(raw->Fields(0).Value(), QVariant(0));
}

TEST_F(Records, EditingUpdatesAndDeletesRows)
{
    for (const char* name : {"a", "b", "c"})
        add(QString::fromLatin1(name));
    db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("Herbiers"));
    rows->setIndex(QStringLiteral("PrimaryKey"));
    // Both Update and setValue are refused before Edit or AddNew has opened an edit.
    EXPECT_EQ(errorOf([&] { rows->Update(); }), db::errUpdateWithoutEdit);
    EXPECT_EQ(errorOf([&] { rows->Fields(QStringLiteral("Nom")).setValue(QStringLiteral("x")); }), db::errUpdateWithoutEdit);
    // Under PrimaryKey the first row is "a", so MoveNext stands on "b" with key 2.
    rows->MoveNext();
    rows->Edit();
    EXPECT_EQ(rows->EditMode(), db::dbEditInProgress);
    rows->Fields(QStringLiteral("Nom")).setValue(QStringLiteral("B2"));
    rows->Fields(QStringLiteral("Locked")).setValue(true);
    rows->Update();
    EXPECT_EQ(rows->Fields(QStringLiteral("Nom")).Value(), QVariant(QStringLiteral("B2")));
    // The WHERE says 'b2' but finds the row stored as "B2", because text comparison ignores case.
    db::RecordsetPtr stored = base->OpenRecordset(QStringLiteral("SELECT Locked FROM Herbiers WHERE Nom = 'b2'"));
    EXPECT_EQ(stored->Fields(0).Value(), QVariant(true));
    stored = base->OpenRecordset(QStringLiteral("SELECT Locked * 1 FROM Herbiers WHERE Nom = 'b2'"));
    EXPECT_EQ(stored->Fields(0).Value(), QVariant(-1)); // True is stored as -1

    rows->Edit();
    rows->Fields(QStringLiteral("Nom")).setValue(QStringLiteral("perdu"));
    // CancelUpdate throws away the pending change, and the field shows the stored "B2" again.
    rows->CancelUpdate();
    EXPECT_EQ(rows->Fields(QStringLiteral("Nom")).Value(), QVariant(QStringLiteral("B2")));

    // After Delete the recordset stays on the deleted row, so reading it fails, yet moving off it
    // works in both directions.
    rows->Delete();
    EXPECT_EQ(errorOf([&] { rows->Fields(QStringLiteral("Nom")).Value(); }), db::errRecordDeleted);
    rows->MoveNext();
    EXPECT_EQ(rows->Fields(QStringLiteral("Nom")).Value(), QVariant(QStringLiteral("c")));
    rows->MovePrevious();
    EXPECT_EQ(rows->Fields(QStringLiteral("Nom")).Value(), QVariant(QStringLiteral("a")));
    EXPECT_EQ(rows->RecordCount(), 2);
}

// Each AppendChunk adds to the pending value: 4 bytes and then 3 bytes give the 7 bytes checked
// below.
TEST_F(Records, LongBinaryValuesGoInChunks)
{
    db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("Herbiers"));
    rows->AddNew();
    rows->Fields(QStringLiteral("Nom")).setValue(QStringLiteral("img"));
    rows->Fields(QStringLiteral("Icon")).AppendChunk(QByteArray("\x89PNG", 4));
    // The length is given explicitly because the bytes begin with a zero, which would otherwise
    // end the literal.
    rows->Fields(QStringLiteral("Icon")).AppendChunk(QByteArray("\0\1\2", 3));
    rows->Update();
    rows->setBookmark(rows->LastModified());
    EXPECT_EQ(rows->Fields(QStringLiteral("Icon")).FieldSize(), 7);
    // GetChunk(4, 10) starts at byte 4 and asks for 10 bytes, but only bytes 4 to 6 exist, so 3
    // bytes come back.
    EXPECT_EQ(rows->Fields(QStringLiteral("Icon")).GetChunk(4, 10), QByteArray("\0\1\2", 3));
    rows->Edit();
    // In a new Edit the first AppendChunk starts the value over, so the stored field becomes "new"
    // instead of 10 bytes.
    rows->Fields(QStringLiteral("Icon")).AppendChunk(QByteArray("new"));
    rows->Update();
    EXPECT_EQ(rows->Fields(QStringLiteral("Icon")).Value(), QVariant(QByteArray("new")));
}

// Rules in Jet's syntax hold however a row is written: refused when rows break them or when they
// cannot be read, then checked at Update and in SQL writes with the validation text.
TEST_F(Records, ValidationRulesHoldAtUpdateAndInSqlWrites)
{
    add(QStringLiteral("x"));
    db::Field& nom = table->Fields(QStringLiteral("Nom"));
    // The existing "x" row breaks <>"X" because comparison ignores case, so the rule is refused
    // when it is set. The next rule lacks its closing quote and fails as a syntax error.
    EXPECT_EQ(errorOf([&] { nom.setValidationRule(QStringLiteral("<>\"X\"")); }), db::errValidationRule);
    EXPECT_EQ(errorOf([&] { nom.setValidationRule(QStringLiteral("<> \"x")); }), db::errSyntax);
    // Neither refused rule was stored.
    EXPECT_EQ(nom.ValidationRule(), QString());
    // With the breaking row gone, the same rule can be set.
    base->Execute(QStringLiteral("DELETE * FROM Herbiers"));
    nom.setValidationRule(QStringLiteral("<>\"X\""));
    nom.setValidationText(QStringLiteral("Pas de x ici"));
    try {
        add(QStringLiteral("x"));
        ADD_FAILURE() << "the rule let the value pass";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.number(), db::errValidationRule);
        EXPECT_EQ(e.description(), QStringLiteral("Pas de x ici"));
    }
    EXPECT_EQ(errorOf([&] { base->Execute(QStringLiteral("INSERT INTO Herbiers (Nom) VALUES ('X')"), db::dbFailOnError); }),
              db::errValidationRule);
    // Without dbFailOnError the refused INSERT does not throw; the row is skipped and Execute
    // reports 0 rows affected.
    EXPECT_EQ(base->Execute(QStringLiteral("INSERT INTO Herbiers (Nom) VALUES ('X')")), 0);
    EXPECT_EQ(errorOf([&] { add(QStringLiteral("y")); }), 0);
    // Only "y" is stored; every write of "x" or "X" was refused.
    EXPECT_EQ(count(), 1);
}

TEST_F(Records, FindFirstAndBookmarks)
{
    for (const char* name : {"Érable", "hêtre", "chêne"})
        add(QString::fromUtf8(name), QStringLiteral("c"));
    // The same checks run on a table-type recordset and on a dynaset.
    for (int type : {db::dbOpenTable, db::dbOpenDynaset}) {
        db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("Herbiers"), type);
        // 'HÊTRE' matches "hêtre" because case is ignored while the accent is kept.
        rows->FindFirst(QStringLiteral("[Nom]='HÊTRE'"));
        ASSERT_FALSE(rows->NoMatch()) << type;
        EXPECT_EQ(rows->Fields(QStringLiteral("Nom")).Value(), QVariant(QStringLiteral("hêtre")));
        const QByteArray mark = rows->Bookmark();
        // The counter gives "chêne" the id 3, since it is the third row added.
        rows->FindFirst(QStringLiteral("[ID Herbiers]=3"));
        EXPECT_EQ(rows->Fields(QStringLiteral("Nom")).Value(), QVariant(QStringLiteral("chêne")));
        // Double quotes work as string delimiters too. "hetre" has no accent, so it finds nothing.
        rows->FindFirst(QStringLiteral("[Nom]=\"hetre\""));
        EXPECT_TRUE(rows->NoMatch());
        EXPECT_EQ(rows->Fields(QStringLiteral("Nom")).Value(), QVariant(QStringLiteral("chêne"))); // unchanged
        rows->setBookmark(mark);
        EXPECT_EQ(rows->Fields(QStringLiteral("Nom")).Value(), QVariant(QStringLiteral("hêtre")));
        EXPECT_EQ(errorOf([&] { rows->setBookmark(QByteArray("junk")); }), db::errBadBookmark);
        // A bare field name with no comparison is not a valid criterion.
        EXPECT_EQ(errorOf([&] { rows->FindFirst(QStringLiteral("Nom")); }), db::errSyntaxInExpression);
    }
}

// The row just written is found by its bookmark in a table read in another order than
// its keys, and moving on from it follows that order.
TEST_F(Records, TheBookmarkOfAWrittenRowStandsOnItInTheTablesOrder)
{
    // Unique orders these rows as alisier, chêne, hêtre. "bouleau" gets id 4 but sorts second in
    // that order.
    for (const char* nom : {"alisier", "chêne", "hêtre"})
        add(QString::fromUtf8(nom));
    db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("Herbiers"), db::dbOpenTable);
    rows->setIndex(QStringLiteral("Unique"));
    // MoveLast puts the recordset on "hêtre" before AddNew; the following checks show that moving
    // on goes by the index, not from where the add began.
    rows->MoveLast();
    rows->AddNew();
    rows->Fields(QStringLiteral("Nom")).setValue(QStringLiteral("bouleau"));
    rows->Update();
    const QByteArray written = rows->LastModified();
    rows->setBookmark(written);
    EXPECT_EQ(rows->Fields(QStringLiteral("Nom")).Value(), QVariant(QStringLiteral("bouleau")));
    // Moving on from the written row follows Unique: "chêne" comes next, not the row with the next
    // key.
    rows->MoveNext();
    EXPECT_EQ(rows->Fields(QStringLiteral("Nom")).Value(), QVariant(QStringLiteral("chêne")));
    rows->setBookmark(written);
    rows->MovePrevious();
    EXPECT_EQ(rows->Fields(QStringLiteral("Nom")).Value(), QVariant(QStringLiteral("alisier")));

    // Once the row is deleted through SQL, its bookmark is refused.
    base->Execute(QStringLiteral("DELETE FROM Herbiers WHERE Nom = 'bouleau'"));
    EXPECT_EQ(errorOf([&] { rows->setBookmark(written); }), db::errBadBookmark);
}

// In an empty recordset BOF and EOF are both true, there is no position, and moving raises
// errNoCurrentRecord, for both recordset types.
TEST_F(Records, MovingThroughAnEmptyAndAFullRecordset)
{
    for (int type : {db::dbOpenTable, db::dbOpenDynaset}) {
        db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("Herbiers"), type);
        EXPECT_TRUE(rows->IsBOF());
        EXPECT_TRUE(rows->IsEOF());
        EXPECT_EQ(rows->RecordCount(), 0);
        EXPECT_EQ(rows->AbsolutePosition(), -1);
        EXPECT_EQ(errorOf([&] { rows->MoveNext(); }), db::errNoCurrentRecord);
        EXPECT_EQ(errorOf([&] { rows->MoveLast(); }), db::errNoCurrentRecord);
        EXPECT_TRUE(rows->GetRows(10).isEmpty());
    }
    for (const char* name : {"a", "b"})
        add(QString::fromLatin1(name));
    for (int type : {db::dbOpenTable, db::dbOpenDynaset}) {
        db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("Herbiers"), type);
        EXPECT_FALSE(rows->IsBOF());
        // MovePrevious from the first row goes to BOF without an error.
        rows->MovePrevious();
        EXPECT_TRUE(rows->IsBOF());
        EXPECT_FALSE(rows->IsEOF());
        rows->MoveNext();
        rows->MoveNext();
        // From BOF the three moves reach "a", then "b", then EOF.
        rows->MoveNext();
        EXPECT_TRUE(rows->IsEOF());
        EXPECT_EQ(errorOf([&] { rows->MoveNext(); }), db::errNoCurrentRecord);
        rows->MovePrevious();
        EXPECT_EQ(rows->Fields(QStringLiteral("Nom")).Value(), QVariant(QStringLiteral("b")));
        // A table-type recordset is named after its table. For a dynaset the name is only compared
        // with itself, so it is not checked.
        EXPECT_EQ(rows->Name(), type == db::dbOpenTable ? QStringLiteral("Herbiers") : rows->Name());
    }
}

// Paging as the result grid does: move last for the count, then position and read blocks.
TEST_F(Records, AbsolutePositionAndGetRowsPageThroughThousandsOfRows)
{
    // Row i gets Nom "n<i>" and Compte i, for i from 0 to 2499.
    db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("Herbiers"));
    for (int i = 0; i < 2500; ++i) {
        rows->AddNew();
        rows->Fields(QStringLiteral("Nom")).setValue(QStringLiteral("n%1").arg(i));
        rows->Fields(QStringLiteral("Compte")).setValue(i);
        rows->Update();
    }
    for (int type : {db::dbOpenTable, db::dbOpenDynaset}) {
        db::RecordsetPtr page = type == db::dbOpenTable
            ? base->OpenRecordset(QStringLiteral("Herbiers"))
            : base->OpenRecordset(QStringLiteral("SELECT Compte, Nom FROM Herbiers ORDER BY Compte DESC"));
        if (type == db::dbOpenDynaset) {
            // A dynaset counts only the rows read so far; MoveLast below reads them all, so the
            // full 2500 can be checked.
            EXPECT_LT(page->RecordCount(), 2500); // rows are read as reached
        }
        page->MoveLast();
        page->MoveFirst();
        ASSERT_EQ(page->RecordCount(), 2500);
        page->setAbsolutePosition(1000);
        EXPECT_EQ(page->AbsolutePosition(), 1000);
        QList<QVariantList> block = page->GetRows(500);
        ASSERT_EQ(block.size(), 500);
        // For the table, Compte is column 5 (ID, Nom, Code, Note, Petit, Compte) and position 1000
        // holds Compte 1000. For the dynaset, Compte is column 0 in descending order, so position
        // 1000 holds 2499 - 1000 = 1499.
        const int first = type == db::dbOpenTable ? 1000 : 1499;
        EXPECT_EQ(block.front().at(type == db::dbOpenTable ? 5 : 0), QVariant(first));
        // GetRows moves past the rows it returns: 1000 + 500 = 1500.
        EXPECT_EQ(page->AbsolutePosition(), 1500);
        page->setAbsolutePosition(2400);
        block = page->GetRows(500);
        // From 2400 only 2500 - 2400 = 100 rows remain, and GetRows stops at EOF, where there is
        // no position.
        EXPECT_EQ(block.size(), 100);
        EXPECT_TRUE(page->IsEOF());
        EXPECT_EQ(page->AbsolutePosition(), -1);
        // Valid positions run from 0 to 2499.
        EXPECT_EQ(errorOf([&] { page->setAbsolutePosition(2500); }), db::errInvalidArgument);
    }
}

TEST_F(Records, DynasetsOverOneTableAreUpdatable)
{
    add(QStringLiteral("a"));
    add(QStringLiteral("b"));
    // A SELECT over one table stays updatable. With Nom DESC the first row is "b", and its
    // computed UCase column reads "B".
    db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("SELECT [ID Herbiers], Nom, UCase(Nom) AS Grand FROM Herbiers ORDER BY Nom DESC"));
    ASSERT_TRUE(rows->Updatable());
    EXPECT_EQ(rows->Fields(QStringLiteral("grand")).Value(), QVariant(QStringLiteral("B")));
    rows->Edit();
    // A computed column cannot be written, though its row can.
    EXPECT_EQ(errorOf([&] { rows->Fields(QStringLiteral("Grand")).setValue(QStringLiteral("Z")); }), db::errFieldNotUpdatable);
    rows->Fields(QStringLiteral("Nom")).setValue(QStringLiteral("bb"));
    rows->Update();
    // This AddNew follows the Update of the edited row, so it starts from a closed edit.
    rows->AddNew();
    rows->Fields(QStringLiteral("Nom")).setValue(QStringLiteral("c"));
    rows->Update();
    rows->MoveLast();
    // "c" would sort first under Nom DESC, but a row added through the dynaset is placed at its
    // end.
    EXPECT_EQ(rows->Fields(QStringLiteral("Nom")).Value(), QVariant(QStringLiteral("c"))); // added rows show at the end
    EXPECT_EQ(rows->RecordCount(), 3);
    EXPECT_EQ(count(), 3);

    // An aggregate result cannot be written, and count(*) comes back typed as dbLong.
    db::RecordsetPtr grouped = base->OpenRecordset(QStringLiteral("SELECT count(*) AS n FROM Herbiers"));
    EXPECT_FALSE(grouped->Updatable());
    EXPECT_EQ(grouped->Fields(QStringLiteral("n")).Type(), db::dbLong);
    EXPECT_EQ(errorOf([&] { grouped->AddNew(); }), db::errReadOnly);
    EXPECT_EQ(errorOf([&] { base->OpenRecordset(QStringLiteral("SELECT * FROM Nulle")); }), db::errSourceNotFound);
    // A statement that is not a SELECT is refused by OpenRecordset and deletes nothing, as the
    // count shows.
    EXPECT_EQ(errorOf([&] { base->OpenRecordset(QStringLiteral("DELETE FROM Herbiers")); }), db::errInvalidOperation);
    EXPECT_EQ(count(), 3);
}

// A table-type recordset follows the writes made through other recordsets and SQL.
TEST_F(Records, TableRecordsetsFollowOtherWrites)
{
    add(QStringLiteral("b"));
    add(QStringLiteral("d"));
    db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("Herbiers"));
    // Under Unique the order is by Nom, so the rows added later are placed between the existing
    // ones.
    rows->setIndex(QStringLiteral("Unique"));
    rows->MoveLast();
    EXPECT_EQ(rows->RecordCount(), 2);
    add(QStringLiteral("c"));
    base->Execute(QStringLiteral("INSERT INTO Herbiers (Nom) VALUES ('a')"));
    // MoveFirst shows "a", added through SQL after the recordset was opened.
    rows->MoveFirst();
    EXPECT_EQ(rows->Fields(QStringLiteral("Nom")).Value(), QVariant(QStringLiteral("a")));
    rows->MoveNext();
    rows->MoveNext();
    EXPECT_EQ(rows->Fields(QStringLiteral("Nom")).Value(), QVariant(QStringLiteral("c")));
    // The order is a, b, c, d, so "c" stands at zero-based position 2.
    EXPECT_EQ(rows->AbsolutePosition(), 2);
    EXPECT_EQ(rows->RecordCount(), 4);
    // Rows b, c and d match Nom <> 'a'. The current row "c" shows the new Code without being
    // moved.
    EXPECT_EQ(base->Execute(QStringLiteral("UPDATE Herbiers SET Code = 'x' WHERE Nom <> 'a'")), 3);
    EXPECT_EQ(rows->Fields(QStringLiteral("Code")).Value(), QVariant(QStringLiteral("x")));
    // Execute refuses a SELECT.
    EXPECT_EQ(errorOf([&] { base->Execute(QStringLiteral("SELECT * FROM Herbiers")); }), db::errCannotExecuteSelect);
}

// A column deleted under an open recordset makes its reads fail cleanly; a new recordset works.
TEST_F(Records, AColumnDeletedUnderAnOpenRecordset)
{
    add(QStringLiteral("a"), QStringLiteral("c"));
    db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("Herbiers"));
    db::RecordsetPtr view = base->OpenRecordset(QStringLiteral("SELECT * FROM Herbiers"));
    // Code is one of the two columns of Unique, and the index is dropped before the column.
    table->DeleteIndex(QStringLiteral("Unique"));
    table->DeleteField(QStringLiteral("Code"));
    rows->AddNew();
    rows->Fields(QStringLiteral("Nom")).setValue(QStringLiteral("b"));
    // The recordset opened before the change cannot add its row; only the fact that it fails is
    // checked, not the number.
    EXPECT_NE(errorOf([&] { rows->Update(); }), 0);
    // Only the changed column is written; the write is done even though the row cannot be read back.
    view->Edit();
    view->Fields(QStringLiteral("Nom")).setValue(QStringLiteral("z"));
    EXPECT_EQ(errorOf([&] { view->Update(); }), 0);
    EXPECT_EQ(view->Fields(QStringLiteral("Nom")).Value(), QVariant(QStringLiteral("z")));
    db::RecordsetPtr fresh = base->OpenRecordset(QStringLiteral("Herbiers"));
    // The new recordset sees the 7 remaining columns, Code being gone.
    EXPECT_EQ(fresh->FieldCount(), 7);
    EXPECT_EQ(fresh->Fields(QStringLiteral("Nom")).Value(), QVariant(QStringLiteral("z")));
}

// A definition made by another connection to the same file shows without reopening.
TEST_F(Records, SchemaChangesOfAnotherConnectionShow)
{
    // The second connection creates the table in the same file that base has open.
    db::DatabasePtr other = db::OpenDatabase(path());
    makeTable(*other, QStringLiteral("Collecteurs"), {{QStringLiteral("ID"), db::dbLong, 0, true}, {QStringLiteral("Nom"), db::dbText, 40}});
    // base finds the new table and its field by names written in another case.
    ASSERT_NE(base->FindTableDef(QStringLiteral("collecteurs")), nullptr);
    EXPECT_EQ(base->TableDefs(QStringLiteral("Collecteurs")).Fields(QStringLiteral("nom")).Size(), 40);
    db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("Collecteurs"));
    rows->AddNew();
    rows->Fields(QStringLiteral("Nom")).setValue(QStringLiteral("beaucoup beaucoup beaucoup trop long pour quarante"));
    // The 50-character text goes beyond the size of 40 set by the other connection, so that size
    // is enforced through base.
    EXPECT_EQ(errorOf([&] { rows->Update(); }), db::errFieldTooSmall);
}

// A dynaset still reading its rows does not hold back a write: the write is committed at once.
TEST_F(Records, WritesCommitWhileADynasetIsOpen)
{
    for (int i = 0; i < 300; ++i)
        add(QStringLiteral("n%1").arg(i));
    db::RecordsetPtr reading = base->OpenRecordset(QStringLiteral("SELECT Nom FROM Herbiers"));
    // The dynaset has read only part of its 300 rows when the next write happens.
    EXPECT_LT(reading->RecordCount(), 300);
    add(QStringLiteral("late"));
    db::DatabasePtr other = db::OpenDatabase(path());
    // A separate connection sees 301 rows, so the write did not wait for the dynaset to finish
    // reading.
    EXPECT_EQ(other->TableDefs(QStringLiteral("Herbiers")).RecordCount(), 301);
    reading->MoveLast();
    // Read to its end, the dynaset still holds its 300 rows; "late" is not among them.
    EXPECT_EQ(reading->RecordCount(), 300);
}

// A dynaset whose first row or whose Requery fails leaves nothing behind that a later write or
// the closing would reach.
TEST_F(Records, AFailedSelectLeavesTheBaseAsItWas)
{
    add(QStringLiteral("zeta"), QStringLiteral("a"));
    add(QStringLiteral("alpha"), QStringLiteral("b"));
    // '[z-a]' is a reversed range, so opening fails; the UPDATE that follows must still reach both
    // rows.
    EXPECT_NE(errorOf([&] { base->OpenRecordset(QStringLiteral("SELECT Nom FROM Herbiers WHERE Nom LIKE '[z-a]'")); }), 0);
    EXPECT_EQ(base->Execute(QStringLiteral("UPDATE Herbiers SET Petit = 1"), db::dbFailOnError), 2);

    // The pattern comes from the rows: valid when opened, reversed when read again.
    db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("SELECT Nom FROM Herbiers WHERE Nom LIKE [Code] & '*'"));
    // zeta's pattern becomes '[z-a]*', reversed, so the Requery below fails.
    EXPECT_EQ(base->Execute(QStringLiteral("UPDATE Herbiers SET Code = '[z-a]' WHERE Code = 'a'"), db::dbFailOnError), 1);
    EXPECT_NE(errorOf([&] { rows->Requery(); }), 0);
    EXPECT_EQ(base->Execute(QStringLiteral("UPDATE Herbiers SET Petit = 2"), db::dbFailOnError), 2);
    // With Code 'z', zeta matches 'z*' and the next Requery has one row.
    EXPECT_EQ(base->Execute(QStringLiteral("UPDATE Herbiers SET Code = 'z' WHERE Petit = 2 AND Nom = 'zeta'"), db::dbFailOnError), 1);
    rows->Requery();
    ASSERT_FALSE(rows->IsEOF());
    EXPECT_EQ(rows->Fields(0).Value(), QVariant(QStringLiteral("zeta")));
    // Closing after the failed Requery is also part of what is checked.
    base->Close();
}

// A dynaset of whole rows of a table with a counter keeps their ids and reads their values by
// page. Writes, its own and another program's, neither wait for it nor change which rows it has:
// an edited row keeps its place, a row added through it shows at its end, one added elsewhere
// is not among them, one read and then deleted elsewhere reads as deleted, and reading on after
// the writes gives each row once.
TEST_F(Records, ADynasetOfRowIdsFollowsWritesWithoutHoldingThemBack)
{
    // The 600 rows get ids 1 to 600. In descending order, position p holds id 600 - p; for
    // example, position 100 holds id 500 ("n500").
    base->BeginTrans();
    for (int i = 1; i <= 600; ++i)
        add(QStringLiteral("n%1").arg(i));
    base->CommitTrans();
    db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("SELECT * FROM Herbiers ORDER BY [ID Herbiers] DESC"));
    ASSERT_TRUE(rows->Updatable());
    // Reaching position 100 reads only part of the rows, so n550, at position 50, has been read
    // already.
    rows->setAbsolutePosition(100);
    EXPECT_LT(rows->RecordCount(), 600); // rows are read as reached
    const QByteArray edited = rows->Bookmark();
    rows->Edit();
    rows->Fields(QStringLiteral("Nom")).setValue(QStringLiteral("changé"));
    rows->Update();
    // "ajout" gets id 601 and is placed at the dynaset's end. The "autre" row added by the other
    // connection gets id 602 and stays out of this dynaset.
    rows->AddNew();
    rows->Fields(QStringLiteral("Nom")).setValue(QStringLiteral("ajout"));
    rows->Update();
    db::DatabasePtr other = db::OpenDatabase(path());
    EXPECT_EQ(other->TableDefs(QStringLiteral("Herbiers")).RecordCount(), 601); // committed at once
    other->Execute(QStringLiteral("INSERT INTO Herbiers (Nom) VALUES ('autre')"), db::dbFailOnError);
    other->Execute(QStringLiteral("DELETE FROM Herbiers WHERE Nom = 'n550'"), db::dbFailOnError); // a row read already

    EXPECT_EQ(rows->AbsolutePosition(), 100);
    EXPECT_EQ(rows->Fields(QStringLiteral("Nom")).Value(), QVariant(QStringLiteral("changé")));
    // Position 50 is id 550, deleted by the other connection, so its row reads as deleted while
    // keeping its place.
    rows->setAbsolutePosition(50);
    EXPECT_EQ(errorOf([&] { rows->Fields(QStringLiteral("Nom")).Value(); }), db::errRecordDeleted);
    // From position 51 the dynaset reads ids 549 down to 1. The edited id 500 comes only once.
    rows->MoveNext();
    const QList<QVariantList> page = rows->GetRows(549); // ids 549 down to 1
    ASSERT_EQ(page.size(), 549);
    for (int i = 0; i < page.size(); ++i)
        ASSERT_EQ(page.at(i).at(0), QVariant(549 - i)) << i;
    // After the 549 rows the current row is position 600, "ajout". The count includes the deleted
    // n550 slot: 600 + 1 = 601.
    EXPECT_EQ(rows->Fields(QStringLiteral("Nom")).Value(), QVariant(QStringLiteral("ajout")));
    EXPECT_EQ(rows->RecordCount(), 601);
    rows->MoveNext();
    EXPECT_TRUE(rows->IsEOF());
    rows->MoveLast();
    // MoveLast is on "ajout", so the row before it is id 1.
    rows->MovePrevious();
    EXPECT_EQ(rows->Fields(QStringLiteral("ID Herbiers")).Value(), QVariant(1));

    rows->setBookmark(edited);
    EXPECT_EQ(rows->AbsolutePosition(), 100);
    rows->Delete();
    // Deleting through the dynaset removes the row from it, so MoveNext from id 500 reaches id 499
    // and the count drops to 600.
    rows->MoveNext();
    EXPECT_EQ(rows->Fields(QStringLiteral("ID Herbiers")).Value(), QVariant(499));
    EXPECT_EQ(rows->RecordCount(), 600);
    // "n5" is id 5, at first at position 595. The deletion through the dynaset before it moves it
    // to 594, while n550's slot stays.
    rows->FindFirst(QStringLiteral("[Nom]='N5'"));
    ASSERT_FALSE(rows->NoMatch());
    EXPECT_EQ(rows->AbsolutePosition(), 594);
    // LastModified still points at "ajout" after the Delete.
    rows->setBookmark(rows->LastModified());
    EXPECT_EQ(rows->Fields(QStringLiteral("Nom")).Value(), QVariant(QStringLiteral("ajout")));
    // Requery reads the rows again in descending order, so ids 602 and 601 now sort first and id 1
    // is last.
    rows->Requery();
    rows->MoveLast();
    EXPECT_EQ(rows->RecordCount(), 600); // 601 rows less n550, the edited one deleted, plus 'autre'
    EXPECT_EQ(rows->Fields(QStringLiteral("ID Herbiers")).Value(), QVariant(1));
}

// Reading on after a write runs the statement again from after the last row read, even when
// that row was the one deleted.
TEST_F(Records, ADynasetOfRowIdsReadsOnAfterDeletingItsLastRowRead)
{
    for (int i = 1; i <= 5; ++i)
        add(QStringLiteral("n%1").arg(i));
    // With no ORDER BY the first row is id 1; MoveNext reaches id 2.
    db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("SELECT [ID Herbiers], Nom FROM Herbiers"));
    rows->MoveNext();
    rows->Delete(); // id 2, the last row read
    QList<QVariantList> all;
    rows->MoveFirst();
    // Reading on after the Delete yields ids 1, 3, 4 and 5, with no row lost and none repeated.
    all = rows->GetRows(10);
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all.at(1).at(0), QVariant(3));
    EXPECT_EQ(all.at(3).at(0), QVariant(5));
}

// A row that Update reported written is in the file even when the program dies at once.
TEST_F(Records, AWrittenRowSurvivesTheProgramBeingKilled)
{
    // base is closed before the fork so that no connection is open across it; the child opens its
    // own.
    base->Close();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        db::DatabasePtr mine = db::OpenDatabase(path());
        db::RecordsetPtr rows = mine->OpenRecordset(QStringLiteral("Herbiers"));
        rows->AddNew();
        rows->Fields(QStringLiteral("Nom")).setValue(QStringLiteral("durable"));
        rows->Update();
        // SIGKILL cannot be caught, so the child ends with no cleanup right after Update returns.
        // _exit keeps it out of the rest of the test run should it go on.
        raise(SIGKILL);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // WIFSIGNALED confirms that the child died from the signal rather than by exiting.
    ASSERT_TRUE(WIFSIGNALED(status));
    db::DatabasePtr after = db::OpenDatabase(path());
    db::RecordsetPtr rows = after->OpenRecordset(QStringLiteral("SELECT Nom FROM Herbiers"));
    // A new connection finds "durable", so the row was in the file before the kill.
    ASSERT_FALSE(rows->IsEOF());
    EXPECT_EQ(rows->Fields(0).Value(), QVariant(QStringLiteral("durable")));
}

} // namespace
