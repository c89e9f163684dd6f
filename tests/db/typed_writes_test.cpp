// What a write stores, whichever way it comes: SQL INSERT and UPDATE (over joins too) and
// recordsets convert each value to its column's type as Jet does, and refuse what does not
// convert or does not fit.

#include <gtest/gtest.h>

#include "db_fixture.h"

namespace {

using dbtest::errorOf;
using dbtest::makeTable;

// Every test starts from Mesures holding one row named 'a' with Nombre 1, and an empty Sources.
// Nom takes at most 5 units, the size TextSizesCountUtf16Units tests against.
class TypedWrites : public dbtest::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        makeTable(*base, QStringLiteral("Mesures"),
                  {{QStringLiteral("ID"), db::dbLong, 0, true},
                   {QStringLiteral("Nom"), db::dbText, 5},
                   {QStringLiteral("Nombre"), db::dbLong},
                   {QStringLiteral("Petit"), db::dbInteger},
                   {QStringLiteral("Taille"), db::dbDouble},
                   {QStringLiteral("Haut"), db::dbBoolean, 0, false, false, false, QStringLiteral("False")}});
        makeTable(*base, QStringLiteral("Sources"),
                  {{QStringLiteral("Code"), db::dbText, 10}, {QStringLiteral("Texte"), db::dbText, 20}});
        reset();
    }

    // One row, named 'a'.
    void reset()
    {
        // Emptying Mesures first leaves exactly one row, whatever the previous case wrote.
        base->Execute(QStringLiteral("DELETE FROM Mesures"), db::dbFailOnError);
        base->Execute(QStringLiteral("INSERT INTO Mesures (Nom, Nombre) VALUES ('a', 1)"), db::dbFailOnError);
    }

    // The value of a column of the row named so, or an invalid QVariant when there is no such row.
    QVariant stored(const QString& column, const QString& nom)
    {
        // Reads only the first matching row; the tests keep at most one row under each name they
        // look up.
        db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("SELECT [%1] FROM Mesures WHERE Nom = '%2'").arg(column, nom));
        return rows->IsEOF() ? QVariant() : rows->Fields(0).Value();
    }

    int count(const QString& where)
    {
        // Count(*) always yields one row, so Fields(0) is read without checking IsEOF. A where of
        // 'True' counts every row.
        db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("SELECT Count(*) FROM Mesures WHERE ") + where);
        return rows->Fields(0).Value().toInt();
    }
};

TEST_F(TypedWrites, ValuesThatDoNotConvertAreATypeMismatchOrAPassedOverRow)
{
    struct Case
    {
        const char* sql; // writes the row named 'n' (or fails)
        const char* column;
        QVariant expected; // invalid: refused
    };
    // Numbers round to the nearest integer, with ties going to the even one: 2.7 gives 3, 2.5
    // gives 2, 7.6 gives 8, 9.5 gives 10 and '4.4' gives 4. ' 12 ' converts despite its spaces,
    // but 'douze', '1,5', 'haut', 'oui' and 'nan' do not. The full-row insert with 'douze' in the
    // third place is refused too.
    const Case cases[] = {
        {"INSERT INTO Mesures (Nom, Nombre) VALUES ('n', 'douze')", "Nombre", {}},
        {"INSERT INTO Mesures (Nom, Petit) VALUES ('n', 2.7)", "Petit", 3},
        {"INSERT INTO Mesures (Nom, Petit) VALUES ('n', 2.5)", "Petit", 2},
        {"INSERT INTO Mesures (Nom, Nombre) VALUES ('n', ' 12 ')", "Nombre", 12},
        {"INSERT INTO Mesures (Nom, Taille) VALUES ('n', 'haut')", "Taille", {}},
        {"INSERT INTO Mesures (Nom, Taille) VALUES ('n', '1,5')", "Taille", {}},
        {"INSERT INTO Mesures (Nom, Taille) VALUES ('n', '1.5')", "Taille", 1.5},
        {"INSERT INTO Mesures (Nom, Haut) VALUES ('n', 'oui')", "Haut", {}},
        {"INSERT INTO Mesures (Nom, Nombre) VALUES ('n', 'nan')", "Nombre", {}},
        {"INSERT INTO Mesures VALUES (Null, 'n', 'douze', 2, 1.0, False)", "Nombre", {}},
        {"INSERT INTO Mesures (Nom, Nombre) SELECT 'n', 'douze'", "Nombre", {}},
        {"INSERT INTO Mesures (Nom, Petit) SELECT 'n', 7.6", "Petit", 8},
        {"UPDATE Mesures SET Nom = 'n', Nombre = 'douze'", "Nombre", {}},
        {"UPDATE Mesures SET Nom = 'n', Petit = '4.4'", "Petit", 4},
        {"UPDATE Mesures INNER JOIN Sources ON Mesures.Nom = Sources.Code SET Mesures.Nom = 'n', Mesures.Taille = 'x'",
         "Taille", {}},
        {"UPDATE Mesures INNER JOIN Sources ON Mesures.Nom = Sources.Code SET Mesures.Nom = 'n', Mesures.Petit = 9.5",
         "Petit", 10},
    };
    // Sources gets a row with Code 'a', the name reset leaves, so the join updates find exactly
    // that row.
    base->Execute(QStringLiteral("INSERT INTO Sources (Code, Texte) VALUES ('a', 'x')"), db::dbFailOnError);
    for (const Case& c : cases) {
        // Each case runs twice. With dbFailOnError, a value that does not convert throws
        // errTypeMismatch; with no options, nothing is thrown and the row is passed over.
        for (const int options : {int(db::dbFailOnError), 0}) {
            reset();
            const QString sql = QString::fromUtf8(c.sql);
            const QString what = sql + (options ? QStringLiteral(" (dbFailOnError)") : QString());
            if (!c.expected.isValid()) {
                EXPECT_EQ(errorOf([&] { base->Execute(sql, options); }), options ? db::errTypeMismatch : 0) << what.toStdString();
                // RecordsAffected is 0 in both modes. A refused UPDATE leaves the row named 'a',
                // so no row named 'n' exists either way.
                EXPECT_EQ(base->RecordsAffected(), 0) << what.toStdString();
                EXPECT_FALSE(stored(QString::fromUtf8(c.column), QStringLiteral("n")).isValid()) << what.toStdString();
            } else {
                // A case that converts writes exactly one row: the single inserted row, or the
                // single row reset left for the updates.
                EXPECT_EQ(base->Execute(sql, options), 1) << what.toStdString();
                EXPECT_EQ(stored(QString::fromUtf8(c.column), QStringLiteral("n")), c.expected) << what.toStdString();
            }
        }
    }
}

TEST_F(TypedWrites, OnlyTheRowsThatDoNotConvertArePassedOver)
{
    // Sources gets four codes: '12' converts, 'douze' and '2,5' do not, and '-3.5' converts with
    // rounding.
    base->Execute(QStringLiteral("INSERT INTO Sources (Code, Texte) VALUES ('b', '12')"), db::dbFailOnError);
    base->Execute(QStringLiteral("INSERT INTO Sources (Code, Texte) VALUES ('c', 'douze')"), db::dbFailOnError);
    base->Execute(QStringLiteral("INSERT INTO Sources (Code, Texte) VALUES ('d', '2,5')"), db::dbFailOnError);
    base->Execute(QStringLiteral("INSERT INTO Sources (Code, Texte) VALUES ('e', '-3.5')"), db::dbFailOnError);
    const QString insert = QStringLiteral("INSERT INTO Mesures (Nom, Nombre) SELECT Code, Texte FROM Sources");
    // With dbFailOnError the whole statement fails and inserts nothing, so only reset's row
    // remains.
    EXPECT_EQ(errorOf([&] { base->Execute(insert, db::dbFailOnError); }), db::errTypeMismatch);
    EXPECT_EQ(count(QStringLiteral("True")), 1);
    // Without options, 'b' gets 12 and 'e' rounds -3.5 to -4, a tie going to the even integer. 'c'
    // and 'd' are passed over, giving 2 new rows and 3 in all.
    EXPECT_EQ(base->Execute(insert), 2);
    EXPECT_EQ(stored(QStringLiteral("Nombre"), QStringLiteral("b")), 12);
    EXPECT_EQ(stored(QStringLiteral("Nombre"), QStringLiteral("e")), -4);
    EXPECT_EQ(count(QStringLiteral("True")), 3);

    // UPDATE: the rows whose new value does not convert keep their old one.
    const QString update = QStringLiteral("UPDATE Mesures SET Taille = IIf(Nom = 'b', '7.25', 'sept')");
    // IIf gives '7.25' for row 'b' and 'sept' for rows 'a' and 'e'. With dbFailOnError no row
    // changes, so all three Taille stay Null.
    EXPECT_EQ(errorOf([&] { base->Execute(update, db::dbFailOnError); }), db::errTypeMismatch);
    EXPECT_EQ(count(QStringLiteral("Taille IS NULL")), 3);
    // Without options only 'b' is updated; 'a' and 'e' keep Null.
    EXPECT_EQ(base->Execute(update), 1);
    EXPECT_EQ(stored(QStringLiteral("Taille"), QStringLiteral("b")), 7.25);
    EXPECT_EQ(count(QStringLiteral("Taille IS NULL")), 2);
}

TEST_F(TypedWrites, YesNoColumnsKeepMinusOneForEveryValueButZero)
{
    struct Case
    {
        const char* value;
        bool truth;
    };
    // Every non-zero value counts as true, including 0.5 and the text '1'. Only 0 and False count
    // as false.
    const Case cases[] = {{"1", true}, {"5", true}, {"-1", true}, {"0", false}, {"True", true},
                          {"False", false}, {"0.5", true}, {"'1'", true}};
    // The row 'a' in Sources lets the SELECT ... FROM Sources path yield exactly one row and lets
    // the join path match the row reset leaves.
    base->Execute(QStringLiteral("INSERT INTO Sources (Code) VALUES ('a')"), db::dbFailOnError);
    // Each path writes the row named 'n' with the value.
    const char* paths[] = {
        "INSERT INTO Mesures (Nom, Haut) VALUES ('n', %1)",
        "INSERT INTO Mesures (Nom, Haut) SELECT 'n', %1 FROM Sources",
        "UPDATE Mesures SET Nom = 'n', Haut = %1",
        "UPDATE Mesures INNER JOIN Sources ON Mesures.Nom = Sources.Code SET Mesures.Nom = 'n', Mesures.Haut = %1",
    };
    for (const Case& c : cases) {
        for (const char* path : paths) {
            reset();
            const QString sql = QString::fromUtf8(path).arg(QString::fromUtf8(c.value));
            ASSERT_EQ(base->Execute(sql, db::dbFailOnError), 1) << sql.toStdString();
            EXPECT_EQ(count(QStringLiteral("Nom = 'n' AND Haut = True")), c.truth ? 1 : 0) << sql.toStdString();
            // A true value must be stored as -1: it has to equal both True and -1, so a stored 1
            // or 5 would fail this count.
            EXPECT_EQ(count(QStringLiteral("Nom = 'n' AND Haut = -1")), c.truth ? 1 : 0) << sql.toStdString();
            EXPECT_EQ(count(QStringLiteral("Nom = 'n' AND Haut = False")), c.truth ? 0 : 1) << sql.toStdString();
            db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("SELECT ID, Nom, Haut FROM Mesures"));
            // The recordset's FindFirst must see the same truth as the SQL counts. NoMatch holds
            // only when the stored value is false.
            rows->FindFirst(QStringLiteral("[Haut]=True"));
            EXPECT_EQ(rows->NoMatch(), !c.truth) << sql.toStdString();
        }
    }
    // Recordsets: a number set to a Yes/No field is kept as -1 or 0 too.
    for (const int value : {1, 5, -1, 0}) {
        // Emptying the table makes each added row the only one the counts can see.
        base->Execute(QStringLiteral("DELETE FROM Mesures"));
        db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("Mesures"));
        rows->AddNew();
        rows->Fields(QStringLiteral("Nom")).setValue(QStringLiteral("n"));
        rows->Fields(QStringLiteral("Haut")).setValue(value);
        rows->Update();
        EXPECT_EQ(count(QStringLiteral("Haut = True")), value != 0 ? 1 : 0) << value;
        EXPECT_EQ(count(QStringLiteral("Haut = False")), value != 0 ? 0 : 1) << value;
    }
}

TEST_F(TypedWrites, TextSizesCountUtf16Units)
{
    const QString tooLong = QStringLiteral("abcd") + QString::fromUtf8("\xF0\x9F\x98\x80"); // 6 units, 5 characters
    const QString fits = QStringLiteral("abc") + QString::fromUtf8("\xF0\x9F\x98\x80");     // 5 units
    for (const QString& text : {tooLong, fits}) {
        // fits expects 0, meaning no error; tooLong expects errFieldTooSmall against Nom's size of
        // 5. The appended character counts two units, so 'abc' plus it makes 5 and 'abcd' plus it
        // makes 6.
        const int expected = text == fits ? 0 : int(db::errFieldTooSmall);
        reset();
        EXPECT_EQ(errorOf([&] { base->Execute(QStringLiteral("INSERT INTO Mesures (Nom) VALUES ('%1')").arg(text), db::dbFailOnError); }),
                  expected);
        EXPECT_EQ(count(QStringLiteral("Nom = '%1'").arg(text)), expected ? 0 : 1);
        reset();
        EXPECT_EQ(errorOf([&] { base->Execute(QStringLiteral("UPDATE Mesures SET Nom = '%1'").arg(text), db::dbFailOnError); }),
                  expected);
        // Without dbFailOnError the too-long update throws nothing but affects 0 rows.
        EXPECT_EQ(base->Execute(QStringLiteral("UPDATE Mesures SET Nom = '%1'").arg(text)), expected ? 0 : 1);
        reset();

        // The same limit holds for a table recordset and a query recordset, on AddNew as on Edit.
        for (const char* source : {"Mesures", "SELECT ID, Nom FROM Mesures"}) {
            db::RecordsetPtr rows = base->OpenRecordset(QString::fromUtf8(source));
            rows->AddNew();
            rows->Fields(QStringLiteral("Nom")).setValue(text);
            EXPECT_EQ(errorOf([&] { rows->Update(); }), expected) << source;
            // After a refused Update, the pending write is cancelled before the recordset moves
            // and edits again.
            if (expected)
                rows->CancelUpdate();
            rows->MoveFirst();
            rows->Edit();
            rows->Fields(QStringLiteral("Nom")).setValue(text);
            EXPECT_EQ(errorOf([&] { rows->Update(); }), expected) << source;
            if (expected)
                rows->CancelUpdate();
            rows->Close();
            reset();
        }
    }
}

} // namespace

namespace {

// Byte, Single and Currency columns, as older bases bring them: Byte keeps 0 to 255, the two
// others a number with its fraction; each keeps its type in the catalogue.
TEST_F(TypedWrites, ByteSingleAndCurrencyColumnsKeepTheirRangesAndTypes)
{
    makeTable(*base, QStringLiteral("Anciens"),
              {{QStringLiteral("Octet"), db::dbByte}, {QStringLiteral("Simple"), db::dbSingle}, {QStringLiteral("Monnaie"), db::dbCurrency}});
    // 7.6 rounds to 8 in the Byte column, while 256 and -1 fall outside 0 to 255 and are refused.
    // '2.25' converts for the Single column, and -1234.5678 keeps its four decimals in the
    // Currency column.
    const struct {
        const char* column;
        QVariant value;
        QVariant expected; // invalid: refused
    } cases[] = {
        {"Octet", 255, 255},     {"Octet", 256, {}},          {"Octet", -1, {}},         {"Octet", 7.6, 8},
        {"Simple", 1.5, 1.5},    {"Simple", QStringLiteral("2.25"), 2.25},
        {"Monnaie", 3.5, 3.5},   {"Monnaie", -1234.5678, -1234.5678}, {"Monnaie", QStringLiteral("x"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.value.toString().toStdString());
        base->Execute(QStringLiteral("DELETE FROM Anciens"));
        db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("Anciens"));
        // AddNew, setValue and Update all run inside errorOf, so a refusal at any of them counts.
        // A refused case needs only a non-zero error, not a given number.
        const int error = errorOf([&] {
            rows->AddNew();
            rows->Fields(QLatin1String(c.column)).setValue(c.value);
            rows->Update();
        });
        if (!c.expected.isValid()) {
            EXPECT_NE(error, 0);
            continue;
        }
        ASSERT_EQ(error, 0);
        db::RecordsetPtr read = base->OpenRecordset(QStringLiteral("SELECT [%1] FROM Anciens").arg(QLatin1String(c.column)));
        ASSERT_FALSE(read->IsEOF());
        EXPECT_EQ(read->Fields(0).Value(), c.expected);
    }
    // After reopening, the catalogue must still give each column its own type, with sizes 1 and 4
    // for the Byte and Single columns.
    reopen();
    const db::TableDef& table = base->TableDefs(QStringLiteral("Anciens"));
    EXPECT_EQ(table.Fields(QStringLiteral("Octet")).Type(), db::dbByte);
    EXPECT_EQ(table.Fields(QStringLiteral("Simple")).Type(), db::dbSingle);
    EXPECT_EQ(table.Fields(QStringLiteral("Monnaie")).Type(), db::dbCurrency);
    EXPECT_EQ(table.Fields(QStringLiteral("Octet")).Size(), 1);
    EXPECT_EQ(table.Fields(QStringLiteral("Simple")).Size(), 4);
}

} // namespace
