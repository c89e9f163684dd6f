// Opening an older base: a Jet file made by the test writer copied through the helper into a
// staging base, the password of the settings, the layout check, and files that must be
// refused without taking the program down or leaving anything behind.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>

#include "common/file_dialog.h"
#include "import/jet_read.h"
#include "import/old_base.h"
#include "platform/services/service_registry.h"
#include "registry/ini_file.h"
#include "support/chosen_file.h"
#include "support/jet_writer.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "recording_host.h"

namespace {

using support::JetColumn;
using support::JetTable;
using Kind = JetColumn::Kind;

// Longer than a page: a chain of three long-value pages.
const QByteArray kLongPicture = QByteArray(4000, 'a') + QByteArray(4000, 'b') + QByteArray(1500, 'c');
const QByteArray kPicture = QByteArray::fromHex("ffd8ffe000104a464946") + QByteArray(900, 'p') + QByteArray::fromHex("ffd9");

// The older layout's two tables and one of data, with a Long Binary value on a long-value page.
std::vector<JetTable> olderLayout(bool withTypesBiol = true)
{
    std::vector<JetTable> tables = {
        {QStringLiteral("TypesMort"),
         {{QStringLiteral("ID TypeMort"), Kind::Long}, {QStringLiteral("Type mortalité"), Kind::Text}},
         {{1, QStringLiteral("Chablis")}, {2, QStringLiteral("Sécheresse")}}},
        {QStringLiteral("Individus"),
         {{QStringLiteral("ID Individu"), Kind::Long},
          {QStringLiteral("Nom"), Kind::Text},
          {QStringLiteral("Date relevé"), Kind::Date},
          {QStringLiteral("Photo"), Kind::LongBinary}},
         {{7, QStringLiteral("Quercus ilex « vieux »"), 36526.5, kPicture},
          {8, QStringLiteral(""), QVariant(), QVariant()},
          {QVariant(), QVariant(), 0.0, QByteArray("x")},
          {9, QStringLiteral("Pinus"), 36526.0, kLongPicture}}},
    };
    if (withTypesBiol)
        tables.push_back({QStringLiteral("TypesBiol"),
                          {{QStringLiteral("ID TypBio"), Kind::Long}, {QStringLiteral("Type biologique"), Kind::Text}},
                          {{1, QStringLiteral("Phanérophyte")}}});
    return tables;
}

// Settings and temporary files of the test's own: the staging folders are made in `temp`,
// which must be empty again once the staging base is gone.
struct OldBaseTest : ::testing::Test
{
    support::TempFolder folder;
    support::TempFolder config;
    support::TempFolder temp;
    support::ScopedEnvironment configDir{"OMBREL_CONFIG_DIR", config.path()};
    support::ScopedEnvironment tempDir{"TMPDIR", temp.path()};

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.file(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QStringList leftInTemp() const { return QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }
    void expectRefused(const OldBaseOpening& opening, const QString& file, const QString& why)
    {
        EXPECT_EQ(opening.base, nullptr);
        EXPECT_TRUE(opening.reason.startsWith(QDir::toNativeSeparators(file) + QStringLiteral(" : "))) << opening.reason.toStdString();
        EXPECT_TRUE(opening.reason.contains(why)) << opening.reason.toStdString();
        EXPECT_EQ(leftInTemp(), QStringList());
    }
};

TEST_F(OldBaseTest, AFileOfTheOlderLayoutOpensAsAStagingBaseThatGoesWithIt)
{
    const QString file = write(QStringLiteral("krx.mdb"), support::jet4File(olderLayout(), ReadSetting(QStringLiteral("Jet.MotDePasse"))));
    OldBaseOpening opening = OpenOldBase(file);
    ASSERT_NE(opening.base, nullptr) << opening.reason.toStdString();
    db::Database& base = opening.base->database();
    const std::vector<QStringList> expected = {
        {QStringLiteral("7"), QStringLiteral("Quercus ilex « vieux »"), QStringLiteral("2000/01/01 12:00:00"), QString::fromLatin1(kPicture.toHex())},
        {QStringLiteral("8"), QString(), QStringLiteral("NULL"), QStringLiteral("NULL")},
        {QStringLiteral("NULL"), QStringLiteral("NULL"), QStringLiteral("1899/12/30 00:00:00"), QStringLiteral("78")},
        {QStringLiteral("9"), QStringLiteral("Pinus"), QStringLiteral("2000/01/01 00:00:00"), QString::fromLatin1(kLongPicture.toHex())},
    };
    EXPECT_EQ(jetread::tableRows(base, QStringLiteral("Individus")), expected);
    const db::TableDef& individus = base.TableDefs(QStringLiteral("Individus"));
    EXPECT_EQ(individus.Fields(QStringLiteral("Date relevé")).Type(), db::dbDate);
    EXPECT_EQ(individus.Fields(QStringLiteral("Photo")).Type(), db::dbLongBinary);
    EXPECT_EQ(jetread::tableRows(base, QStringLiteral("TypesMort")).at(1), (QStringList{QStringLiteral("2"), QStringLiteral("Sécheresse")}));
    EXPECT_FALSE(leftInTemp().isEmpty());
    opening.base.reset();
    EXPECT_EQ(leftInTemp(), QStringList());
}

// Rows that grew and moved to another page are read where they went, in their order.
TEST_F(OldBaseTest, MovedRowsAreReadWhereTheyWent)
{
    std::vector<JetTable> tables = olderLayout();
    JetTable moved{QStringLiteral("Localités"), {{QStringLiteral("ID"), Kind::Long}, {QStringLiteral("Nom"), Kind::Text}}, {}, true};
    for (int i = 0; i < 7; ++i)
        moved.rows.push_back({i, QStringLiteral("Lieu %1").arg(i)});
    tables.push_back(moved);
    const QString file = write(QStringLiteral("moved.mdb"), support::jet4File(tables, ReadSetting(QStringLiteral("Jet.MotDePasse"))));
    OldBaseOpening opening = OpenOldBase(file);
    ASSERT_NE(opening.base, nullptr) << opening.reason.toStdString();
    std::vector<QStringList> expected;
    for (int i = 0; i < 7; ++i)
        expected.push_back({QString::number(i), QStringLiteral("Lieu %1").arg(i)});
    EXPECT_EQ(jetread::tableRows(opening.base->database(), QStringLiteral("Localités")), expected);
}

// Dates from their stored Double, the cases libmdb's own date text gets wrong among them.
TEST_F(OldBaseTest, DatesAreReadFromTheirStoredValue)
{
    const struct {
        double days;
        const char* text;
    } cases[] = {
        {0.0, "1899/12/30 00:00:00"},
        {0.75, "1899/12/30 18:00:00"},
        {-0.5, "1899/12/30 12:00:00"},        // the day 0 on both sides of the epoch
        {-1.0, "1899/12/29 00:00:00"},
        {-1.25, "1899/12/29 06:00:00"},      // before the epoch the fraction still counts forward
        {-36522.5, "1800/01/01 12:00:00"},
        {-657434.0, "0100/01/01 00:00:00"},
        {1.0 / 3.0, "1899/12/30 08:00:00"},
        {45000.99998, "2023/03/15 23:59:58"},
        {45000.9999999, "2023/03/16 00:00:00"}, // rounds to the next day
        {2958465.0, "9999/12/31 00:00:00"},
        {2958465.0 + 86399.0 / 86400.0, "9999/12/31 23:59:59"},
        {2958466.0, "NULL"},                  // past the year 9999: no date
        {std::numeric_limits<double>::quiet_NaN(), "NULL"},
    };
    JetTable dates{QStringLiteral("Dates"), {{QStringLiteral("N"), Kind::Long}, {QStringLiteral("Quand"), Kind::Date}}, {}};
    for (size_t i = 0; i < std::size(cases); ++i)
        dates.rows.push_back({int(i), cases[i].days});
    std::vector<JetTable> tables = olderLayout();
    tables.push_back(dates);
    const QString file = write(QStringLiteral("dates.mdb"), support::jet4File(tables, ReadSetting(QStringLiteral("Jet.MotDePasse"))));
    OldBaseOpening opening = OpenOldBase(file);
    ASSERT_NE(opening.base, nullptr) << opening.reason.toStdString();
    const std::vector<QStringList> rows = jetread::tableRows(opening.base->database(), QStringLiteral("Dates"));
    ASSERT_EQ(rows.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(rows[i].at(1), QLatin1String(cases[i].text)) << "stored value " << cases[i].days;
}

TEST_F(OldBaseTest, ThePasswordComesFromTheSettingsOrElseTheShippedDefaults)
{
    const QString shipped = ReadSetting(QStringLiteral("Jet.MotDePasse"));
    ASSERT_FALSE(shipped.isEmpty()) << "no Ombrel.defaults.ini beside the program";
    const QString other = QStringLiteral("Un autre mot");
    const QString byDefault = write(QStringLiteral("default.mdb"), support::jet4File(olderLayout(), shipped));
    const QString byOther = write(QStringLiteral("other.mdb"), support::jet4File(olderLayout(), other));
    const QString without = write(QStringLiteral("without.mdb"), support::jet4File(olderLayout()));

    EXPECT_NE(OpenOldBase(byDefault).base, nullptr);
    expectRefused(OpenOldBase(byOther), byOther, QStringLiteral("mot de passe refusé"));
    EXPECT_NE(OpenOldBase(without).base, nullptr);

    WriteINI(QStringLiteral("Jet.MotDePasse"), other);
    EXPECT_NE(OpenOldBase(byOther).base, nullptr);
    expectRefused(OpenOldBase(byDefault), byDefault, QStringLiteral("mot de passe refusé"));
    EXPECT_NE(OpenOldBase(without).base, nullptr);
}

TEST_F(OldBaseTest, ABaseWithoutTheOlderLayoutsTablesIsRefused)
{
    const QString password = ReadSetting(QStringLiteral("Jet.MotDePasse"));
    const QString file = write(QStringLiteral("nobiol.mdb"), support::jet4File(olderLayout(false), password));
    expectRefused(OpenOldBase(file), file, QStringLiteral("la base n'a pas la table TypesBiol"));

    std::vector<JetTable> tables = olderLayout();
    tables.erase(tables.begin());
    const QString noMort = write(QStringLiteral("nomort.mdb"), support::jet4File(tables, password));
    expectRefused(OpenOldBase(noMort), noMort, QStringLiteral("la base n'a pas la table TypesMort"));
}

TEST_F(OldBaseTest, BadFilesAreRefusedWithTheirReason)
{
    const QString password = ReadSetting(QStringLiteral("Jet.MotDePasse"));
    const QByteArray sound = support::jet4File(olderLayout(), password);
    QByteArray unknownType = sound;
    unknownType[4 * 4096 + 63] = 0x0d; // the first column of the first table, of a type libmdb does not know
    QByteArray pastTheEnd = sound;
    pastTheEnd[4 * 4096 + 56] = char(0x7f); // the table's page map, on a page far past the end
    // The first table's page map, row 1 of page 1, made empty: it begins where row 0 does.
    QByteArray noPageMap = sound;
    noPageMap[4096 + 16] = sound.at(4096 + 14);
    noPageMap[4096 + 17] = sound.at(4096 + 15);
    const struct {
        const char* name;
        QByteArray bytes;
        const char* why;
    } cases[] = {
        {"text.mdb", QByteArray("Ceci n'est pas une base.\n").repeated(400), "ce n'est pas une base Jet"},
        {"empty.mdb", QByteArray(), "ce n'est pas une base Jet"},
        {"accdb.mdb", [&] { QByteArray b = sound; b[0x14] = 0x02; return b; }(), "ce n'est pas une base Jet"},
        {"cut.mdb", sound.left(sound.size() - 1000), "fichier tronqué"},
        {"header.mdb", sound.left(4096 * 2), "fichier tronqué"},
        {"pages.mdb", sound.left(4096 * 5), "fichier endommagé"},
        {"unknown.mdb", unknownType, "d'un type inconnu (13)"},
        {"past.mdb", pastTheEnd, "fichier endommagé"},
        {"nomap.mdb", noPageMap, "fichier endommagé (table TypesMort)"},
        {"password.mdb", support::jet4File(olderLayout(), QStringLiteral("x") + password), "mot de passe refusé"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = write(QLatin1String(c.name), c.bytes);
        expectRefused(OpenOldBase(file), file, QString::fromUtf8(c.why));
    }
    const QString missing = folder.file(QStringLiteral("missing.mdb"));
    expectRefused(OpenOldBase(missing), missing, QStringLiteral("fichier illisible"));
}

// Copies with bytes flipped at random (seeded, so that a failure comes back): whatever the
// reader makes of them, the program gets a base or a reason, and nothing is left behind.
TEST_F(OldBaseTest, DamagedCopiesEndInTheHelperAndLeaveNothingBehind)
{
    const QString password = ReadSetting(QStringLiteral("Jet.MotDePasse"));
    std::vector<QByteArray> sources = {support::jet4File(olderLayout(), password)};
    for (const char* name : {"testV1997.mdb", "testUnicodeCompV2003.mdb", "db-enc.mdb"}) {
        QFile f(QStringLiteral(OMBREL_JET_FIXTURES "/") + QLatin1String(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        sources.push_back(f.readAll());
    }
    int refused = 0;
    for (quint32 seed = 1; seed <= 48; ++seed) {
        SCOPED_TRACE(seed);
        QRandomGenerator random(seed);
        QByteArray bytes = sources[seed % sources.size()];
        const int pageSize = bytes.at(0x14) == 0 ? 2048 : 4096;
        for (int flips = 0; flips < 1 + int(seed % 24); ++flips) {
            // Past the header, whose damage only refuses the file.
            const qsizetype at = pageSize + qsizetype(random.bounded(quint32(bytes.size() - pageSize)));
            bytes[at] = char(bytes.at(at) ^ char(1 + random.bounded(255)));
        }
        const QString file = write(QStringLiteral("damaged-%1.mdb").arg(seed), bytes);
        OldBaseOpening opening = OpenOldBase(file, std::chrono::seconds(20));
        if (!opening.base) {
            ++refused;
            EXPECT_FALSE(opening.reason.isEmpty());
        }
        opening.base.reset();
        EXPECT_EQ(leftInTemp(), QStringList());
    }
    EXPECT_GT(refused, 0);
}

// One byte of a table's properties that sends libmdb round a loop it never leaves: the
// helper is stopped at the time limit.
TEST_F(OldBaseTest, AReaderThatHangsIsStoppedAtTheTimeLimit)
{
    QFile f(QStringLiteral(OMBREL_JET_FIXTURES "/testV1997.mdb"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    bytes[101646] = char(bytes.at(101646) ^ 23);
    const QString file = write(QStringLiteral("hangs.mdb"), bytes);
    // Meanwhile the program's events run (a window is painted, its timers fire) and the
    // status names the file.
    importtest::RecordingHost host;
    const services::Installed<registry::MainWindowHost> installed{&host};
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(100);
    expectRefused(OpenOldBase(file, std::chrono::seconds(2)), file, QStringLiteral("la lecture n'a pas fini en 2 s"));
    EXPECT_GE(ticks, 10);
    EXPECT_EQ(host.statuses, QStringList{QStringLiteral("Lecture de hangs.mdb...")});
}

// A key the import links records by, held twice (a table without its index can hold it):
// the file is refused with the table and the key before anything is written. Null keys link
// nothing and pass.
TEST_F(OldBaseTest, AKeyHeldTwiceRefusesTheFileNamingTheTableAndTheKey)
{
    const auto keyed = [](const char* table, const char* key, const std::vector<QVariant>& keys) {
        JetTable keyedTable{QString::fromUtf8(table), {{QString::fromUtf8(key), Kind::Long}, {QStringLiteral("Nom"), Kind::Text}}, {}};
        for (const QVariant& k : keys)
            keyedTable.rows.push_back({k, QStringLiteral("ligne %1").arg(keyedTable.rows.size())});
        return keyedTable;
    };
    const QVariant none;
    const struct
    {
        const char* name;
        JetTable table;
        const char* why; // null: the file opens
    } cases[] = {
        {"a biological type", keyed("TypesBiol", "ID TypBio", {1, 2, 1}), "la clé ID TypBio = 1 est portée par 2 lignes de la table TypesBiol"},
        {"an individual", keyed("Individus", "ID Individu", {7, 8, 8}), "la clé ID Individu = 8 est portée par 2 lignes de la table Individus"},
        {"a taxon", keyed("Taxa", "ID Taxon", {3, 4, 3, 3}), "la clé ID Taxon = 3 est portée par 3 lignes de la table Taxa"},
        {"a botanist", keyed("Botanistes", "ID Botaniste", {5, 5}), "la clé ID Botaniste = 5 est portée par 2 lignes de la table Botanistes"},
        {"a locality", keyed("Georef", "ID Georef", {2, 1, 2}), "la clé ID Georef = 2 est portée par 2 lignes de la table Georef"},
        {"an observation", keyed("Observations", "ID Observation", {300, 300}), "la clé ID Observation = 300 est portée par 2 lignes de la table Observations"},
        {"a collection", keyed("Collections", "ID Collec", {1, 1}), "la clé ID Collec = 1 est portée par 2 lignes de la table Collections"},
        {"a cause of death", keyed("CauseMort", "ID Cause", {4, 4}), "la clé ID Cause = 4 est portée par 2 lignes de la table CauseMort"},
        {"Null keys", keyed("Taxa", "ID Taxon", {none, 3, none}), nullptr},
        {"a key of another table", keyed("Déterminations", "ID Taxon", {3, 3}), nullptr},
    };
    const QString password = ReadSetting(QStringLiteral("Jet.MotDePasse"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<JetTable> tables = olderLayout();
        const auto same = std::find_if(tables.begin(), tables.end(), [&](const JetTable& t) { return t.name == c.table.name; });
        if (same != tables.end())
            *same = c.table;
        else
            tables.push_back(c.table);
        const QString file = write(QStringLiteral("doubles.mdb"), support::jet4File(tables, password));
        OldBaseOpening opening = OpenOldBase(file);
        if (c.why) {
            expectRefused(opening, file, QString::fromUtf8(c.why));
        } else {
            EXPECT_NE(opening.base, nullptr) << opening.reason.toStdString();
        }
    }
}

TEST_F(OldBaseTest, TheFileQuestionOffersOlderBases)
{
    support::ChosenFile chosen;
    chosen.answer = QStringLiteral("  /terrain/KRX.mdb ");
    EXPECT_EQ(GetOldBaseFileName(QStringLiteral("Ancienne.mdb")), QStringLiteral("/terrain/KRX.mdb"));
    ASSERT_EQ(chosen.requests.size(), 1);
    EXPECT_EQ(chosen.requests.at(0).mode, FileDialogRequest::Mode::Open);
    EXPECT_EQ(chosen.requests.at(0).filter, QStringLiteral("Fichiers KRXBase (*.mdb)|*.mdb|"));
    EXPECT_EQ(chosen.requests.at(0).nameFilters, QStringList{QStringLiteral("Fichiers KRXBase (*.mdb) (*.mdb)")});
    EXPECT_EQ(chosen.requests.at(0).fileName, QStringLiteral("Ancienne.mdb"));
    chosen.answer.clear();
    EXPECT_EQ(GetOldBaseFileName(QString()), QString());
}

} // namespace
