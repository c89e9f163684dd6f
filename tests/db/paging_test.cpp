// Reading far into recordsets: a dynaset of row ids read on row after row across its pages,
// with writes in between, and a table stood on its last row without reading its order.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "db_fixture.h"

namespace {

using dbtest::addIndex;
using dbtest::errorOf;
using dbtest::makeTable;

class Paging : public dbtest::DbTest
{
protected:
    static constexpr int kRows = 700; // a little under three pages of the dynaset

    void SetUp() override
    {
        DbTest::SetUp();
        table = makeTable(*base, QStringLiteral("Plantes"),
                          {{QStringLiteral("ID Plantes"), db::dbLong, 0, true},
                           {QStringLiteral("Nom"), db::dbText, 20},
                           {QStringLiteral("Rang"), db::dbLong}});
        addIndex(*table, QStringLiteral("PrimaryKey"), {QStringLiteral("ID Plantes")}, true, true);
        addIndex(*table, QStringLiteral("Nom"), {QStringLiteral("Nom")}, false, false);
    }

    // Rows 1..n; Rang spreads the ids apart in its order (id * 37 mod n).
    void fill(int n = kRows)
    {
        base->BeginTrans();
        db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("Plantes"));
        for (int i = 1; i <= n; ++i) {
            rows->AddNew();
            rows->Fields(QStringLiteral("Nom")).setValue(QStringLiteral("p%1").arg(i, 4, 10, QLatin1Char('0')));
            rows->Fields(QStringLiteral("Rang")).setValue(i * 37 % n);
            rows->Update();
        }
        base->CommitTrans();
    }

    // The ids read row after row from where the dynaset stands, each value checked against its id.
    static std::vector<int> readOn(db::Recordset& rows)
    {
        std::vector<int> ids;
        while (!rows.IsEOF()) {
            const int id = rows.Fields(QStringLiteral("ID Plantes")).Value().toInt();
            EXPECT_EQ(rows.Fields(QStringLiteral("Nom")).Value(), QVariant(QStringLiteral("p%1").arg(id, 4, 10, QLatin1Char('0'))));
            ids.push_back(id);
            rows.MoveNext();
        }
        return ids;
    }

    db::TableDefPtr table;
};

// Read on from the first row without MoveLast, each row comes once with its own values and
// position, and the count is of the rows reached, whatever the order does to the ids.
TEST_F(Paging, ADynasetReadOnGivesEveryRowOnceInItsOrder)
{
    fill();
    struct Case
    {
        const char* sql;
        std::function<int(int)> idAt; // the id at a position
        int rows;
    };
    const Case cases[] = {
        {"SELECT * FROM Plantes", [](int p) { return p + 1; }, kRows},
        {"SELECT * FROM Plantes ORDER BY [ID Plantes] DESC", [](int p) { return kRows - p; }, kRows},
        {"SELECT * FROM Plantes WHERE [ID Plantes] > 400", [](int p) { return p + 401; }, kRows - 400},
        // Ids far apart within a page: read one by one.
        {"SELECT * FROM Plantes ORDER BY Rang", [](int p) {
             for (int id = 1; id <= kRows; ++id)
                 if (id * 37 % kRows == p)
                     return id;
             return -1;
         }, kRows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        db::RecordsetPtr rows = base->OpenRecordset(QString::fromLatin1(c.sql), db::dbOpenDynaset);
        ASSERT_TRUE(rows->Updatable());
        for (int p = 0; p < c.rows; ++p) {
            ASSERT_FALSE(rows->IsEOF()) << p;
            ASSERT_EQ(rows->Fields(QStringLiteral("ID Plantes")).Value(), QVariant(c.idAt(p))) << p;
            ASSERT_EQ(rows->AbsolutePosition(), p);
            ASSERT_EQ(rows->RecordCount(), p + 1); // the rows reached, not those read ahead
            rows->MoveNext();
        }
        EXPECT_TRUE(rows->IsEOF());
        rows->MovePrevious();
        EXPECT_EQ(rows->Fields(QStringLiteral("ID Plantes")).Value(), QVariant(c.idAt(c.rows - 1)));
    }
}

// A write while rows wait read ahead of the current one: those it deletes do not show, those
// it adds are not among the dynaset's, a row reached and then deleted reads as deleted, and
// its own edits and deletions at a page's edge keep every other row in place.
TEST_F(Paging, WritesBetweenReadsKeepTheRowsOfADynasetReadOn)
{
    fill();
    db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("SELECT * FROM Plantes"), db::dbOpenDynaset);
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(rows->Fields(1).Value().isNull());
        rows->MoveNext();
    }
    ASSERT_EQ(rows->Fields(0).Value(), QVariant(11));
    // Rows 20 and 300 wait in the pages read ahead; 5 was reached.
    EXPECT_EQ(base->Execute(QStringLiteral("DELETE FROM Plantes WHERE [ID Plantes] IN (5, 20, 300)"), db::dbFailOnError), 3);
    base->Execute(QStringLiteral("INSERT INTO Plantes (Nom, Rang) VALUES ('p9999', 0)"), db::dbFailOnError);
    // Through another recordset of the same base: row 257, the second page's first.
    {
        db::RecordsetPtr table = base->OpenRecordset(QStringLiteral("Plantes"));
        table->setIndex(QStringLiteral("PrimaryKey"));
        table->Seek(QStringLiteral("="), {257});
        ASSERT_FALSE(table->NoMatch());
        table->Delete();
    }
    std::vector<int> ids = readOn(*rows);
    std::vector<int> expected;
    for (int id = 11; id <= kRows; ++id)
        if (id != 20 && id != 300 && id != 257)
            expected.push_back(id);
    EXPECT_EQ(ids, expected);
    rows->setAbsolutePosition(4);
    EXPECT_EQ(errorOf([&] { rows->Fields(1).Value(); }), db::errRecordDeleted);

    // Its own writes on both sides of a page's edge, then reading on again from the start.
    rows->setAbsolutePosition(254);
    const QVariant last = rows->Fields(0).Value();
    rows->Edit();
    rows->Fields(QStringLiteral("Rang")).setValue(-1);
    rows->Update();
    rows->MoveNext();
    const QVariant first = rows->Fields(0).Value();
    rows->Delete();
    rows->MoveNext();
    EXPECT_EQ(rows->AbsolutePosition(), 255);
    rows->setAbsolutePosition(254);
    EXPECT_EQ(rows->Fields(0).Value(), last);
    EXPECT_EQ(rows->Fields(QStringLiteral("Rang")).Value(), QVariant(-1));
    rows->MoveFirst();
    ids.clear();
    while (!rows->IsEOF()) {
        try {
            ids.push_back(rows->Fields(0).Value().toInt());
        } catch (const db::Error& e) {
            EXPECT_EQ(e.number(), db::errRecordDeleted); // row 5
            ids.push_back(-1);
        }
        rows->MoveNext();
    }
    ASSERT_EQ(ids.size(), size_t(kRows - 3 - 1)); // less 20, 300, 257 and the one deleted here
    EXPECT_EQ(std::count(ids.begin(), ids.end(), first.toInt()), 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), -1), 1);
}

// A bookmark taken while reading on finds its row again after the dynaset read further.
TEST_F(Paging, BookmarksAndRequeryAfterReadingOn)
{
    fill();
    db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("SELECT * FROM Plantes ORDER BY Rang"), db::dbOpenDynaset);
    rows->setAbsolutePosition(255);
    const QByteArray mark = rows->Bookmark();
    const QVariant id = rows->Fields(0).Value();
    readOn(*rows);
    rows->setBookmark(mark);
    EXPECT_EQ(rows->AbsolutePosition(), 255);
    EXPECT_EQ(rows->Fields(0).Value(), id);
    base->Execute(QStringLiteral("DELETE FROM Plantes WHERE Rang < 100"), db::dbFailOnError);
    rows->Requery();
    EXPECT_EQ(readOn(*rows).size(), size_t(kRows - 100));
}

// MoveLast on a table stands on the last row of the current index; moving on from it gives
// EOF, moving back the row before, and its position is the count less one. After a write the
// last row is looked for again.
TEST_F(Paging, MoveLastOnATableStandsOnTheLastRowOfItsIndex)
{
    fill();
    db::IndexPtr descending = table->CreateIndex(QStringLiteral("RangDesc"));
    descending->AppendField(descending->CreateField(QStringLiteral("Rang"), db::dbDescending));
    table->AppendIndex(descending);
    auto idOfRang = [](int rang) {
        for (int id = 1; id <= kRows; ++id)
            if (id * 37 % kRows == rang)
                return id;
        return -1;
    };
    struct Case
    {
        const char* index;
        int last;
        int beforeLast;
    };
    const Case cases[] = {
        {"", kRows, kRows - 1},
        {"PrimaryKey", kRows, kRows - 1},
        {"Nom", kRows, kRows - 1},
        {"RangDesc", idOfRang(0), idOfRang(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("Plantes"), db::dbOpenTable);
        if (*c.index)
            rows->setIndex(QString::fromLatin1(c.index));
        rows->MoveLast();
        EXPECT_EQ(rows->Fields(0).Value(), QVariant(c.last));
        EXPECT_EQ(rows->RecordCount(), kRows);
        rows->MoveNext();
        EXPECT_TRUE(rows->IsEOF());
        rows->MovePrevious();
        EXPECT_EQ(rows->Fields(0).Value(), QVariant(c.last));
        rows->MoveLast();
        rows->MovePrevious();
        EXPECT_EQ(rows->Fields(0).Value(), QVariant(c.beforeLast));
        rows->MoveLast();
        EXPECT_EQ(rows->AbsolutePosition(), kRows - 1);

        // A row that sorts last in every order, added while standing on the last row.
        rows->MoveLast();
        rows->AddNew();
        rows->Fields(QStringLiteral("Nom")).setValue(QStringLiteral("zzz"));
        rows->Fields(QStringLiteral("Rang")).setValue(-1);
        rows->Update();
        rows->MoveNext();
        EXPECT_FALSE(rows->IsEOF());
        EXPECT_EQ(rows->Fields(QStringLiteral("Nom")).Value(), QVariant(QStringLiteral("zzz")));
        rows->MoveLast();
        EXPECT_EQ(rows->Fields(QStringLiteral("Nom")).Value(), QVariant(QStringLiteral("zzz")));
        rows->MoveNext();
        EXPECT_TRUE(rows->IsEOF());
        rows->MoveLast();
        rows->Delete();
        rows->MoveLast();
        EXPECT_EQ(rows->Fields(0).Value(), QVariant(c.last));
        rows->MoveNext();
        EXPECT_TRUE(rows->IsEOF());
    }
    base->Execute(QStringLiteral("DELETE FROM Plantes"), db::dbFailOnError);
    db::RecordsetPtr empty = base->OpenRecordset(QStringLiteral("Plantes"), db::dbOpenTable);
    EXPECT_EQ(errorOf([&] { empty->MoveLast(); }), db::errNoCurrentRecord);
}

// A dynaset over a LEFT JOIN keeps its rows packed: each kind of value comes back as a table
// gives it, Null where the join found nothing, a row larger than the space rows are packed in
// whole, and rows edited and deleted through a dynaset found by its primary key stay in place.
TEST_F(Paging, AJoinedDynasetGivesBackEveryValueAsTheTableDoes)
{
    db::TableDefPtr kinds = makeTable(*base, QStringLiteral("Sortes"),
                                      {{QStringLiteral("Code"), db::dbText, 10},
                                       {QStringLiteral("ID Plantes"), db::dbLong},
                                       {QStringLiteral("Oui"), db::dbBoolean},
                                       {QStringLiteral("Petit"), db::dbInteger},
                                       {QStringLiteral("Mesure"), db::dbDouble},
                                       {QStringLiteral("Quand"), db::dbDate},
                                       {QStringLiteral("Note"), db::dbMemo, 0, false, false, true},
                                       {QStringLiteral("Image"), db::dbLongBinary}});
    addIndex(*kinds, QStringLiteral("PrimaryKey"), {QStringLiteral("Code")}, true, true);
    fill(5);
    const QString big(600000, QChar(u'é')); // larger, in UTF-8, than the space rows are packed in
    db::RecordsetPtr table = base->OpenRecordset(QStringLiteral("Sortes"), db::dbOpenTable);
    for (int i = 0; i < 8; ++i) {
        table->AddNew();
        table->Fields(QStringLiteral("Code")).setValue(QStringLiteral("c%1").arg(i));
        if (i % 4 != 3) { // every fourth row has Nulls only
            table->Fields(QStringLiteral("ID Plantes")).setValue(i < 5 ? i + 1 : 99);
            table->Fields(QStringLiteral("Oui")).setValue(i % 2 == 0);
            table->Fields(QStringLiteral("Petit")).setValue(-i);
            table->Fields(QStringLiteral("Mesure")).setValue(i + 0.25);
            table->Fields(QStringLiteral("Quand")).setValue(QDateTime(QDate(2024, 5, i + 1), QTime(10, 31, 7)));
            table->Fields(QStringLiteral("Note")).setValue(i == 2 ? big : i == 1 ? QString(QStringLiteral("")) : QStringLiteral("note %1").arg(i));
            table->Fields(QStringLiteral("Image")).setValue(QByteArray("\0\1\2", 3) + QByteArray::number(i));
        }
        table->Update();
    }
    const QString sql = QStringLiteral(
        "SELECT Sortes.*, Plantes.Nom, [Petit] * 2 AS Double, [Petit] * 4000000000 AS Grand FROM Sortes LEFT JOIN Plantes ON "
        "Sortes.[ID Plantes] = Plantes.[ID Plantes] ORDER BY Sortes.Code");
    db::RecordsetPtr joined = base->OpenRecordset(sql, db::dbOpenDynaset);
    EXPECT_FALSE(joined->Updatable());
    table->setIndex(QStringLiteral("PrimaryKey"));
    table->MoveFirst();
    for (int i = 0; i < 8; ++i, table->MoveNext(), joined->MoveNext()) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(joined->IsEOF());
        for (int c = 0; c < table->FieldCount(); ++c) {
            const QVariant expected = table->Fields(c).Value();
            const QVariant got = joined->Fields(c).Value();
            EXPECT_EQ(got.typeId(), expected.typeId()) << c;
            EXPECT_EQ(got, expected) << c;
        }
        const QVariant nom = joined->Fields(QStringLiteral("Nom")).Value();
        EXPECT_EQ(nom, i < 5 && i % 4 != 3 ? QVariant(QStringLiteral("p%1").arg(i + 1, 4, 10, QLatin1Char('0'))) : QVariant()) << "Nom";
        EXPECT_EQ(joined->Fields(QStringLiteral("Double")).Value(), i % 4 != 3 ? QVariant(-2 * i) : QVariant());
        const QVariant grand = joined->Fields(QStringLiteral("Grand")).Value();
        if (i % 4 != 3 && i > 0) {
            EXPECT_EQ(grand.typeId(), QMetaType::LongLong);
            EXPECT_EQ(grand.toLongLong(), -4000000000LL * i);
        }
    }
    EXPECT_TRUE(joined->IsEOF());

    // Found again by its primary key: edits and deletions on rows kept packed.
    db::RecordsetPtr keyed = base->OpenRecordset(QStringLiteral("SELECT Code, Note, Mesure FROM Sortes ORDER BY Code DESC"), db::dbOpenDynaset);
    ASSERT_TRUE(keyed->Updatable());
    keyed->setAbsolutePosition(5); // c2, the large one
    const QByteArray mark = keyed->Bookmark();
    EXPECT_EQ(keyed->Fields(QStringLiteral("Note")).Value(), QVariant(big));
    keyed->Edit();
    keyed->Fields(QStringLiteral("Mesure")).setValue(7.5);
    keyed->Update();
    keyed->MoveNext();
    EXPECT_EQ(keyed->Fields(QStringLiteral("Code")).Value(), QVariant(QStringLiteral("c1")));
    keyed->Delete();
    keyed->MoveNext();
    EXPECT_EQ(keyed->Fields(QStringLiteral("Code")).Value(), QVariant(QStringLiteral("c0")));
    keyed->setBookmark(mark);
    EXPECT_EQ(keyed->AbsolutePosition(), 5);
    EXPECT_EQ(keyed->Fields(QStringLiteral("Mesure")).Value(), QVariant(7.5));
    EXPECT_EQ(keyed->Fields(QStringLiteral("Note")).Value(), QVariant(big));
    keyed->MoveLast();
    EXPECT_EQ(keyed->RecordCount(), 7);
    keyed->Requery();
    keyed->MoveLast();
    EXPECT_EQ(keyed->RecordCount(), 7);
    EXPECT_EQ(keyed->Fields(QStringLiteral("Code")).Value(), QVariant(QStringLiteral("c0")));
}

// A joined dynaset whose rows outgrow the memory it keeps them in reads them back from its
// file: every row at any position, by bookmark, and again after Requery.
TEST_F(Paging, AJoinedDynasetReadsBackRowsKeptInItsFile)
{
    fill();
    db::TableDefPtr notes = makeTable(*base, QStringLiteral("Notes"),
                                      {{QStringLiteral("ID Plantes"), db::dbLong}, {QStringLiteral("Texte"), db::dbMemo}});
    auto textOf = [](int id) { return QString(3000, QChar(u'a' + id % 26)) + QString::number(id); };
    base->BeginTrans();
    db::RecordsetPtr adding = base->OpenRecordset(QStringLiteral("Notes"));
    for (int id = 1; id <= kRows; ++id) {
        adding->AddNew();
        adding->Fields(QStringLiteral("ID Plantes")).setValue(id);
        adding->Fields(QStringLiteral("Texte")).setValue(textOf(id));
        adding->Update();
    }
    base->CommitTrans();
    db::RecordsetPtr joined = base->OpenRecordset(
        QStringLiteral("SELECT Plantes.[ID Plantes], Plantes.Nom, Notes.Texte FROM Plantes LEFT JOIN Notes ON "
                       "Plantes.[ID Plantes] = Notes.[ID Plantes] ORDER BY Plantes.Rang"),
        db::dbOpenDynaset);
    auto expectRowAt = [&](int position) {
        SCOPED_TRACE(position);
        const int id = joined->Fields(QStringLiteral("ID Plantes")).Value().toInt();
        EXPECT_EQ(id * 37 % kRows, position); // the row of that rank
        EXPECT_EQ(joined->Fields(QStringLiteral("Nom")).Value(), QVariant(QStringLiteral("p%1").arg(id, 4, 10, QLatin1Char('0'))));
        EXPECT_EQ(joined->Fields(QStringLiteral("Texte")).Value(), QVariant(textOf(id)));
        EXPECT_EQ(joined->AbsolutePosition(), position);
        return id;
    };
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        joined->MoveLast();
        EXPECT_EQ(joined->RecordCount(), kRows);
        std::vector<int> seen;
        for (const int position : {0, 650, 10, 400, 699, 5, 300, 1}) {
            joined->setAbsolutePosition(position);
            seen.push_back(expectRowAt(position));
        }
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
        joined->setAbsolutePosition(3);
        const QByteArray mark = joined->Bookmark();
        const int id = expectRowAt(3);
        joined->setAbsolutePosition(690);
        expectRowAt(690);
        joined->setBookmark(mark);
        EXPECT_EQ(expectRowAt(3), id);
        joined->Requery();
    }
}

// A joined result read forward-only gives the dynaset's rows in its order, each once, with
// the rows passed dropped: going back to them fails, and a write on the way keeps the rows
// ahead as the statement gave them.
TEST_F(Paging, AForwardOnlyRecordsetReadsTheDynasetsRowsOnceInOrder)
{
    fill();
    db::TableDefPtr notes = makeTable(*base, QStringLiteral("Notes"),
                                      {{QStringLiteral("ID Plantes"), db::dbLong}, {QStringLiteral("Texte"), db::dbMemo}});
    auto textOf = [](int id) { return QString(3000, QChar(u'a' + id % 26)) + QString::number(id); };
    auto addNote = [&](int id) {
        db::RecordsetPtr adding = base->OpenRecordset(QStringLiteral("Notes"));
        adding->AddNew();
        adding->Fields(QStringLiteral("ID Plantes")).setValue(id);
        adding->Fields(QStringLiteral("Texte")).setValue(textOf(id));
        adding->Update();
    };
    base->BeginTrans();
    for (int id = 1; id <= kRows; ++id)
        addNote(id);
    base->CommitTrans();
    // More than the memory a dynaset keeps its rows in before it writes them to its file.
    const QString sql = QStringLiteral("SELECT Plantes.[ID Plantes], Plantes.Nom, Notes.Texte FROM Plantes INNER JOIN "
                                       "Notes ON Plantes.[ID Plantes] = Notes.[ID Plantes] ORDER BY Plantes.Rang");
    std::vector<int> expected;
    for (db::RecordsetPtr rows = base->OpenRecordset(sql, db::dbOpenDynaset); !rows->IsEOF(); rows->MoveNext())
        expected.push_back(rows->Fields(0).Value().toInt());
    ASSERT_EQ(int(expected.size()), kRows);

    for (const int writeAt : {-1, 0, 350, kRows - 2}) {
        SCOPED_TRACE(writeAt);
        db::RecordsetPtr rows = base->OpenRecordset(sql, db::dbOpenForwardOnly);
        EXPECT_EQ(rows->Type(), db::dbOpenForwardOnly);
        EXPECT_FALSE(rows->Updatable());
        EXPECT_NE(errorOf([&] { rows->Edit(); }), 0);
        std::vector<int> ids;
        for (; !rows->IsEOF(); rows->MoveNext()) {
            const int id = rows->Fields(QStringLiteral("ID Plantes")).Value().toInt();
            EXPECT_EQ(rows->Fields(QStringLiteral("Texte")).Value(), QVariant(textOf(id)));
            EXPECT_EQ(rows->Fields(QStringLiteral("Nom")).Value(), QVariant(QStringLiteral("p%1").arg(id, 4, 10, QLatin1Char('0'))));
            EXPECT_EQ(rows->AbsolutePosition(), int(ids.size()));
            ids.push_back(id);
            if (int(ids.size()) == writeAt + 1) // the last row's note goes: the rows ahead stay as read
                base->Execute(QStringLiteral("DELETE FROM Notes WHERE [ID Plantes] = %1").arg(expected.back()));
            if (ids.size() == 3) {
                EXPECT_EQ(errorOf([&] { rows->MoveFirst(); }), db::errInvalidOperation);
                EXPECT_EQ(errorOf([&] { rows->setAbsolutePosition(0); }), db::errInvalidOperation);
                // Read to its end and stood where it was.
                if (writeAt < 0) {
                    EXPECT_EQ(errorOf([&] { rows->setAbsolutePosition(kRows); }), db::errInvalidArgument);
                }
                EXPECT_EQ(rows->AbsolutePosition(), 2);
                EXPECT_EQ(rows->Fields(QStringLiteral("Texte")).Value(), QVariant(textOf(id)));
            }
        }
        EXPECT_EQ(ids, expected);
        EXPECT_EQ(rows->RecordCount(), kRows);
        rows->Requery();
        EXPECT_EQ(rows->Fields(QStringLiteral("ID Plantes")).Value(), QVariant(expected.front()));
        if (writeAt >= 0)
            addNote(expected.back());
    }
}
} // namespace
