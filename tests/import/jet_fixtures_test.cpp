// The helper program on real Jet files written by the Jet engine itself: every table and
// value read back from the staging base is compared with what mdbtools' own export reads.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include "import/jet_read.h"
#include "support/jet_writer.h"
#include "support/temp_folder.h"

namespace {

QString fixture(const char* name)
{
    // OMBREL_JET_FIXTURES is a string literal joined to "/" at compile time. The fixture's name is
    // then appended.
    return QStringLiteral(OMBREL_JET_FIXTURES "/") + QLatin1String(name);
}

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits at most 60000 ms and returns only standard output. Exit status and standard error are
    // dropped, so a program that fails to start yields empty text.
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// One exported field: quoted (a text) or not, with the export's escapes undone.
struct ExportField
{
    QString text;
    bool quoted = false;
};

// The lines of `mdb-export -e`: each row on one line, texts quoted with inner quotes doubled.
std::vector<std::vector<ExportField>> exportRows(const QString& file, const QString& table)
{
    // The -T date format matches the one valueText writes, so dates compare as plain text.
    const QString csv = run(QStringLiteral("mdb-export"), {QStringLiteral("-e"), QStringLiteral("-T"),
                                                           QStringLiteral("%Y/%m/%d %H:%M:%S"), file, table});
    std::vector<std::vector<ExportField>> rows;
    // Each row stays on one line because the export escapes line breaks. Empty lines, such as
    // after the last newline, are skipped.
    for (const QString& line : csv.split(u'\n', Qt::SkipEmptyParts)) {
        // The row starts with one empty field to receive the first characters. Each comma outside
        // quotes opens the next field.
        std::vector<ExportField> row(1);
        bool inQuotes = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line.at(i);
            // Inside quotes a doubled quote is one literal quote: "a""b" gives a"b.
            if (inQuotes && c == u'"' && i + 1 < line.size() && line.at(i + 1) == u'"') {
                row.back().text += u'"';
                ++i;
            } else if (c == u'"') {
                inQuotes = !inQuotes;
                // Any quote marks the field as quoted, which keeps an empty text "" apart from an
                // empty unquoted field.
                row.back().quoted = true;
            } else if (c == u',' && !inQuotes) {
                row.emplace_back();
            } else if (c == u'\\' && i + 1 < line.size()) {
                const QChar e = line.at(++i);
                row.back().text += e == u'n' ? QChar(u'\n') : e == u't' ? QChar(u'\t') : e == u'r' ? QChar(u'\r') : e;
            } else {
                row.back().text += c;
            }
        }
        // The first row pushed is the header, which holds the column names.
        rows.push_back(row);
    }
    return rows;
}

// What the staging base must hold for a field of the export, as jetread::valueText writes it.
void expectSameValue(const QString& ours, const ExportField& theirs, int type)
{
    // An empty unquoted field is the export's NULL, which valueText writes as "NULL".
    if (theirs.text.isEmpty() && !theirs.quoted) {
        EXPECT_EQ(ours, QStringLiteral("NULL"));
        return;
    }
    switch (type) {
    case db::dbBoolean:
        // The export writes 1 for true, while the staging base holds -1 and 0.
        EXPECT_EQ(ours, theirs.text == QLatin1String("1") ? QStringLiteral("-1") : QStringLiteral("0"));
        break;
    case db::dbByte: case db::dbInteger: case db::dbLong: case db::dbSingle: case db::dbDouble: case db::dbCurrency:
        // Numbers are compared as doubles within 1e-9 times max(1, |x|). For 12.5 that allows
        // 1.25e-8, and below 1 in magnitude it allows 1e-9.
        EXPECT_NEAR(ours.toDouble(), theirs.text.toDouble(), 1e-9 * std::max(1.0, std::abs(theirs.text.toDouble())))
            << ours.toStdString() << " / " << theirs.text.toStdString();
        break;
    default:
        // Texts and dates must match exactly. Dates line up through the -T format.
        EXPECT_EQ(ours, theirs.text);
        break;
    }
}

struct FixtureCase
{
    const char* file;
    const char* kind;
    // The total data rows of all tables in the fixture. It is also the count in the helper's
    // one-line answer.
    qint64 rows;
};

const FixtureCase kFixtures[] = {
    {"testV1997.mdb", "Jet 3, every plain type", 2},
    {"testUnicodeCompV2003.mdb", "Jet 4, compressed Unicode texts", 8},
    {"db-enc.mdb", "Jet 4, RC4-encoded pages", 2},
    {"db97-enc.mdb", "Jet 3, RC4-encoded pages", 2},
};

TEST(JetFixtures, EveryTableAndValueIsTheOneMdbtoolsReads)
{
    for (const FixtureCase& c : kFixtures) {
        SCOPED_TRACE(c.kind);
        // Each case gets a fresh folder, so staging files of different fixtures never meet.
        support::TempFolder folder;
        const QString staging = folder.file(QStringLiteral("staging.obx"));
        const jetread::HelperRun helper = jetread::runHelper(fixture(c.file), staging, QString());
        ASSERT_EQ(helper.status, 0) << helper.line.toStdString();
        // For the first fixture the expected answer is "2 lignes copiées".
        EXPECT_EQ(helper.line, QStringLiteral("%1 lignes copiées").arg(c.rows));

        db::DatabasePtr base = db::OpenDatabase(staging);
        QStringList ourTables;
        for (const db::TableDefPtr& t : base->TableDefs())
            ourTables << t->Name();
        const QStringList theirTables =
            run(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), fixture(c.file)}).split(u'\n', Qt::SkipEmptyParts);
        // The names are compared as ordered lists, so the staging base must list its tables in the
        // order mdb-tables prints them.
        EXPECT_EQ(ourTables, theirTables);

        qint64 rowsSeen = 0;
        for (const QString& table : theirTables) {
            SCOPED_TRACE(table.toStdString());
            const std::vector<std::vector<ExportField>> theirs = exportRows(fixture(c.file), table);
            const std::vector<QStringList> ours = jetread::tableRows(*base, table);
            const db::TableDef& def = base->TableDefs(table);
            ASSERT_FALSE(theirs.empty());
            // The export's header gives the column count and names, and the staging table must
            // have the same ones in the same order.
            ASSERT_EQ(int(theirs.front().size()), def.FieldCount());
            for (int i = 0; i < def.FieldCount(); ++i)
                EXPECT_EQ(def.Fields(i).Name(), theirs.front()[size_t(i)].text);
            // The export has one header line more than there are data rows.
            ASSERT_EQ(ours.size() + 1, theirs.size());
            for (size_t r = 0; r < ours.size(); ++r)
                for (int i = 0; i < def.FieldCount(); ++i)
                    expectSameValue(ours[r].at(i), theirs[r + 1][size_t(i)], def.Fields(i).Type());
            rowsSeen += qint64(ours.size());
        }
        // The rows seen across all tables must add up to the fixture's count.
        EXPECT_EQ(rowsSeen, c.rows);
    }
}

// The Jet 3 file's types, each with its layer type and size kept.
TEST(JetFixtures, ColumnsKeepTheirTypesAndTextSizes)
{
    support::TempFolder folder;
    const QString staging = folder.file(QStringLiteral("staging.obx"));
    ASSERT_EQ(jetread::runHelper(fixture("testV1997.mdb"), staging, QString()).status, 0);
    db::DatabasePtr base = db::OpenDatabase(staging);
    const db::TableDef& table = base->TableDefs(QStringLiteral("Table1"));
    // Pairs of type and size, one per column of Table1 in order. Text columns keep their declared
    // lengths 50 and 100, and the other sizes are byte widths.
    const std::vector<std::pair<int, int>> expected = {
        {db::dbText, 50}, {db::dbText, 100}, {db::dbByte, 1}, {db::dbInteger, 2}, {db::dbLong, 4},
        {db::dbDouble, 8}, {db::dbDate, 8}, {db::dbCurrency, 8}, {db::dbBoolean, 1},
    };
    ASSERT_EQ(table.FieldCount(), int(expected.size()));
    for (int i = 0; i < table.FieldCount(); ++i) {
        EXPECT_EQ(table.Fields(i).Type(), expected[size_t(i)].first) << i;
        EXPECT_EQ(table.Fields(i).Size(), expected[size_t(i)].second) << i;
    }
    EXPECT_EQ(base->TableDefs(QStringLiteral("Table4")).Fields(QStringLiteral("data")).Type(), db::dbText);
}

// Jet 3 texts are bytes of Windows-1252, where 0x80 is the euro sign (not a control code, as
// in Latin-1).
TEST(JetFixtures, Jet3TextsAreReadAsWindows1252)
{
    support::TempFolder folder;
    QFile original(fixture("testV1997.mdb"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QByteArray bytes = original.readAll();
    // The text is looked up in the raw file bytes. ASSERT_GT requires it to be found and not at
    // offset 0.
    const qsizetype at = bytes.indexOf("abcdefg");
    ASSERT_GT(at, 0);
    bytes[at + 2] = char(0x80);
    // 'c' and 'd' become 0x80 and 0xE9, which Windows-1252 reads as € and é. So the expected text
    // is "ab€éefg".
    bytes[at + 3] = char(0xe9);
    const QString file = folder.file(QStringLiteral("cp1252.mdb"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    const QString staging = folder.file(QStringLiteral("staging.obx"));
    ASSERT_EQ(jetread::runHelper(file, staging, QString()).status, 0);
    db::DatabasePtr base = db::OpenDatabase(staging);
    // The changed text is expected in the second copied row of Table1, in its first column.
    EXPECT_EQ(jetread::tableRows(*base, QStringLiteral("Table1")).at(1).at(0), QStringLiteral("ab\u20ac\u00e9efg"));
}

// A password written into a copy's header, and nothing else changed: the copy opens with that
// password only. Jet 3 keeps it as bytes, Jet 4 as UTF-16 masked with the creation date.
TEST(JetFixtures, APasswordInTheHeaderIsCheckedAgainstTheOneGiven)
{
    const QString password = QStringLiteral("Cl3f-Jet");
    for (const char* name : {"testV1997.mdb", "db-enc.mdb"}) {
        SCOPED_TRACE(name);
        support::TempFolder folder;
        QFile original(fixture(name));
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();
        const QByteArray locked = support::withJetPassword(bytes, password);
        // The locked copy must keep the file's size.
        ASSERT_EQ(locked.size(), bytes.size());
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            // Only the 40 bytes from offset 0x42 may differ. Every other byte must be unchanged.
            if (i < 0x42 || i >= 0x42 + 40) {
                ASSERT_EQ(locked.at(i), bytes.at(i)) << "byte " << i;
            }
        }
        // At least one of those bytes changed, so the password was actually written.
        EXPECT_NE(locked, bytes);
        const QString file = folder.file(QStringLiteral("locked.mdb"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(locked);
        out.close();

        const struct {
            QString given;
            int status;
        } cases[] = {{password, 0}, {QStringLiteral("cl3f-jet"), 1}, {QString(), 1}, {QStringLiteral("Autre"), 1}};
        for (const auto& attempt : cases) {
            SCOPED_TRACE(attempt.given.toStdString());
            // Each attempt writes its own staging file, so a refused attempt's file is checked on
            // its own. The empty attempt uses "staging-.obx".
            const QString staging = folder.file(QStringLiteral("staging-%1.obx").arg(attempt.given));
            const jetread::HelperRun helper = jetread::runHelper(file, staging, attempt.given);
            EXPECT_EQ(helper.status, attempt.status) << helper.line.toStdString();
            if (attempt.status != 0) {
                EXPECT_EQ(helper.line, QStringLiteral("mot de passe refusé"));
                // A refusal answers with the one fixed line and exits with status 1, leaving no
                // staging file behind.
                EXPECT_FALSE(QFile::exists(staging));
            }
        }
    }
}

} // namespace
