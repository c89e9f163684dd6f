// Converting a base of the Windows version: the recognition of a Jet file, the question and
// the name of the new base, the conversion through the Jet reader, and the refusals that
// write nothing and leave the original as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>

#include "import/windows_base.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "contract/enumerations.h"
#include "registry/ini_file.h"
#include "registry/properties.h"
#include "registry/structure_rows.h"
#include "registry/structure_table.h"
#include "session/base_context.h"
#include "support/chosen_file.h"
#include "support/context_base.h"
#include "support/file_digest.h"
#include "support/file_size_limit.h"
#include "support/jet_writer.h"
#include "support/scoped_environment.h"
#include "support/scripted_messages.h"
#include "support/temp_folder.h"
#include "support/user_fields.h"

namespace {

using support::JetColumn;
using support::JetTable;
using Kind = JetColumn::Kind;

// The structure table and a module table of the current layout, with a Null apart from an
// empty text and a counter that does not start at 1.
std::vector<JetTable> currentLayout()
{
    // Carnet's counter starts at 41, and its rows skip to 57 and 58, so a conversion that
    // renumbered from 1 would show at once; row 57 has an empty name and a Null date, row 58 a
    // Null name and a date of 0.0. RVTableDefs has no rows here.
    return {
        {QStringLiteral("RVTableDefs"),
         {{QStringLiteral("ID Def"), Kind::Counter},
          {QStringLiteral("Type"), Kind::Text},
          {QStringLiteral("Index"), Kind::Long},
          {QStringLiteral("Table"), Kind::Text},
          {QStringLiteral("Validation"), Kind::Text},
          {QStringLiteral("NomModule"), Kind::Text},
          {QStringLiteral("NomObjet"), Kind::Text},
          {QStringLiteral("Version"), Kind::Text},
          {QStringLiteral("Icon"), Kind::LongBinary},
          {QStringLiteral("Flags"), Kind::Long},
          {QStringLiteral("TextHelp"), Kind::Text},
          {QStringLiteral("ModuleConnexion"), Kind::Text}},
         {}},
        {QStringLiteral("Carnet"),
         {{QStringLiteral("KeyCarnet"), Kind::Counter},
          {QStringLiteral("Nom"), Kind::Text},
          {QStringLiteral("Date"), Kind::Date}},
         {{41, QStringLiteral("Quercus ilex"), 36526.5}, {57, QStringLiteral(""), QVariant()}, {58, QVariant(), 0.0}}},
    };
}

// Each test gets three private folders. Sources and targets go in `folder`, settings in `config`,
// and `temp` must be empty after every conversion, which shows that no staging file is left
// behind.
struct WindowsBaseTest : ::testing::Test
{
    // Only this folder receives sources and targets, so comparing its entry list with the expected
    // names proves that no stray file was written beside them.
    support::TempFolder folder;
    // Settings read with ReadSetting and written with WriteINI resolve here through `configDir`,
    // so one test's settings never reach another's.
    support::TempFolder config;
    // The conversion's temporary files land here through `tempDir`; several tests check that this
    // folder is empty afterwards.
    support::TempFolder temp;
    // These two members are declared after the folders and so are built after them, because
    // members are initialised in declaration order; the paths they take must already exist.
    support::ScopedEnvironment configDir{"OMBREL_CONFIG_DIR", config.path()};
    support::ScopedEnvironment tempDir{"TMPDIR", temp.path()};

    // Writing with WriteOnly truncates, so writing the same name again replaces the earlier bytes.
    // EXPECT is used rather than ASSERT because gtest's ASSERT macros only work in functions that
    // return void.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.file(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // The file is written under the password the setting Jet.MotDePasse holds, the same one the
    // reader uses. The "another password" cases below show that a file under any other password is
    // refused.
    QString jetBase(const std::vector<JetTable>& tables, const QString& name = QStringLiteral("terrain.obx"))
    {
        return write(name, support::jet4File(tables, ReadSetting(QStringLiteral("Jet.MotDePasse"))));
    }
    // Hidden entries are included, so dot-named lock or staging files also count. QDir sorts by
    // name, so "terrain (converti).obx" comes before "terrain.obx" because a space sorts before a
    // dot.
    QStringList entries(const QString& path) const
    {
        return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
};

// IsJetFile decides from the leading bytes alone. A 19-byte prefix is still accepted and an
// 18-byte one is not, so at least 19 bytes must be present, and changing either the first byte or
// the engine name in that prefix makes it refuse.
TEST_F(WindowsBaseTest, TellsAJetFileByItsFirstBytes)
{
    const QByteArray jet = support::jet4File(currentLayout());
    const struct
    {
        const char* name;
        QByteArray bytes;
        bool jet;
    } cases[] = {
        {"a Jet 4 file", jet, true},
        {"its first 19 bytes", jet.left(19), true},
        {"one byte short", jet.left(18), false},
        {"another engine's name", QByteArray("\x00\x01\x00\x00Standard XYZ DB", 19) + jet.mid(19), false},
        {"another version mark", QByteArray("\x01", 1) + jet.mid(1), false},
        {"an empty file", QByteArray(), false},
        {"an SQLite file", QByteArray("SQLite format 3\0", 16) + QByteArray(100, '\0'), false},
    };
    // Every case rewrites the same file name, so each check reads only that case's bytes.
    for (const auto& c : cases)
        EXPECT_EQ(IsJetFile(write(QStringLiteral("f.obx"), c.bytes)), c.jet) << c.name;
    // A file that does not exist answers false and raises no error.
    EXPECT_FALSE(IsJetFile(folder.file(QStringLiteral("missing.obx"))));
}

// Only the last suffix moves behind " (converti)": "base.v2.obx" becomes "base.v2 (converti).obx".
// The folder, the spaces and the accented letters are kept as they are.
TEST_F(WindowsBaseTest, ProposesTheConvertedNameBesideTheOriginal)
{
    EXPECT_EQ(ConvertedBaseName(QStringLiteral("/data/relevés 2019.obx")), QStringLiteral("/data/relevés 2019 (converti).obx"));
    EXPECT_EQ(ConvertedBaseName(QStringLiteral("/data/base.v2.obx")), QStringLiteral("/data/base.v2 (converti).obx"));
}

TEST_F(WindowsBaseTest, ConvertsEveryRowIntoANewBaseAndLeavesTheOriginalAsItWas)
{
    const QString source = jetBase(currentLayout());
    // The digest is taken before the conversion, so comparing it afterwards proves the source is
    // unchanged byte for byte.
    const QByteArray before = support::fileDigest(source);
    const QString target = folder.file(QStringLiteral("terrain (converti).obx"));

    // The result carries `done`, a `reason` when it fails and a `report` of what was converted.
    const WindowsBaseConversion conversion = ConvertWindowsBase(source, target);
    ASSERT_TRUE(conversion.done) << conversion.reason.toStdString();
    // There is one line per table, "name : N lignes", joined with newlines; the counts are of
    // source rows. RVTableDefs reports 0 because the source had none, even though the new base
    // receives its own structure rows.
    EXPECT_EQ(conversion.report, QStringLiteral("Carnet : 3 lignes\nRVTableDefs : 0 lignes"));
    EXPECT_EQ(support::fileDigest(source), before);
    // The folder holds only the source and the new base, so no staging copy was left beside them.
    EXPECT_EQ(entries(folder.path()), (QStringList{QStringLiteral("terrain (converti).obx"), QStringLiteral("terrain.obx")}));
    EXPECT_EQ(entries(temp.path()), QStringList());
    EXPECT_EQ(BaseFileRefusal(target), QString()); // the program opens it as its own

    const db::DatabasePtr base = db::OpenDatabase(target);
    const db::RecordsetPtr rows = base->OpenRecordset(
        QStringLiteral("SELECT KeyCarnet, Nom, [Date] FROM Carnet ORDER BY KeyCarnet"));
    const QList<QVariantList> got = rows->GetRows(10);
    rows->Close();
    base->Close();
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got[0][0].toInt(), 41); // the counter's values stay, so links still hold
    EXPECT_EQ(got[0][1].toString(), QStringLiteral("Quercus ilex"));
    // The date 36526.5 comes back as a real value, not as Null.
    EXPECT_TRUE(got[0][2].isValid() && !got[0][2].isNull());
    // The empty name of row 57 must stay an empty text; it must not become Null.
    EXPECT_FALSE(got[1][1].isNull());
    EXPECT_EQ(got[1][1].toString(), QString());
    // Row 57's Null date stays Null, and row 58's Null name stays Null, so Null and empty are kept
    // apart.
    EXPECT_TRUE(got[1][2].isNull());
    EXPECT_TRUE(got[2][1].isNull());
}

// The next number each table gives a new row once converted.
int nextNumber(db::Database& base, const QString& table, const QString& counter)
{
    // AddNew assigns the counter's next value at once, so it can be read before Update. Update
    // then saves the row, so each call adds one row and the next call gets the following number:
    // Carnet's largest key is 58, which gives 59, then 60.
    const db::RecordsetPtr rows = base.OpenRecordset(table, db::dbOpenTable);
    rows->AddNew();
    const int number = rows->Fields(counter).Value().toInt();
    rows->Update();
    rows->Close();
    return number;
}

// The counters must remain auto-increment, and new rows must be numbered after the largest kept
// value, not after the last row or from 1.
TEST_F(WindowsBaseTest, CountersKeepTheirValuesAndNumberNewRowsAfterTheLargest)
{
    std::vector<JetTable> tables = currentLayout();
    // Structure rows out of order, with a gap: the largest counts, not the last.
    for (const int id : {7, 2, 30, 5})
        tables[0].rows.push_back({id, QStringLiteral("Table"), 0, QStringLiteral("Carnet")});
    tables[1].movedRows = true;
    // In Localites the counter is the second column and the table has no rows, so numbering there
    // starts at 1.
    tables.push_back({QStringLiteral("Localites"), {{QStringLiteral("Nom"), Kind::Text}, {QStringLiteral("KeyLocalite"), Kind::Counter}}, {}});
    const QString source = jetBase(tables);
    const QString target = folder.file(QStringLiteral("new.obx"));
    const WindowsBaseConversion conversion = ConvertWindowsBase(source, target);
    ASSERT_TRUE(conversion.done) << conversion.reason.toStdString();

    const db::DatabasePtr base = db::OpenDatabase(target);
    // Carnet continues after its largest key, 58, so it expects 59; the empty Localites expects 1.
    const struct
    {
        QString table;
        QString counter;
        int next;
    } cases[] = {
        {QStringLiteral("Carnet"), QStringLiteral("KeyCarnet"), 59},
        {QStringLiteral("Localites"), QStringLiteral("KeyLocalite"), 1},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(base->TableDefs(c.table).Fields(c.counter).Attributes() & db::dbAutoIncrField) << c.table.toStdString();
        EXPECT_EQ(nextNumber(*base, c.table, c.counter), c.next) << c.table.toStdString();
        // A second call must give the next number, which proves the first row was really saved.
        EXPECT_EQ(nextNumber(*base, c.table, c.counter), c.next + 1) << c.table.toStdString();
    }
    // The structure rows the opening wrote are numbered after the largest.
    const db::RecordsetPtr written = base->OpenRecordset(QStringLiteral("SELECT [ID Def] FROM RVTableDefs WHERE [ID Def] > 30 ORDER BY [ID Def]"));
    // The largest of 7, 2, 30 and 5 is 30, so the first structure row written by the opening must
    // be 31, not 6 (after the last-written 5).
    EXPECT_EQ(written->Fields(0).Value().toInt(), 31);
    written->Close();
    // The "< 31" bound keeps only the rows the test wrote. The result must be exactly those four,
    // each still pointing at Carnet, in key order.
    const db::RecordsetPtr kept = base->OpenRecordset(QStringLiteral("SELECT [ID Def], [Table] FROM RVTableDefs WHERE [ID Def] < 31 ORDER BY [ID Def]"));
    QStringList got;
    for (; !kept->IsEOF(); kept->MoveNext())
        got << kept->Fields(0).Value().toString() + u'=' + kept->Fields(1).Value().toString();
    kept->Close();
    base->Close();
    EXPECT_EQ(got, (QStringList{QStringLiteral("2=Carnet"), QStringLiteral("5=Carnet"), QStringLiteral("7=Carnet"),
                                QStringLiteral("30=Carnet")}));
}

// Each kind of column keeps its values and its Null; small long values fill pages of their
// own past the rows one page can name.
TEST_F(WindowsBaseTest, EveryKindOfColumnKeepsItsValues)
{
    const struct
    {
        Kind kind;
        QVariant value;
        QString read; // as the converted base gives it back
    } cases[] = {
        {Kind::Boolean, true, QStringLiteral("true")},
        {Kind::Byte, 200, QStringLiteral("200")},
        {Kind::Integer, -1234, QStringLiteral("-1234")},
        {Kind::Long, 123456789, QStringLiteral("123456789")},
        {Kind::Single, 2.5, QStringLiteral("2.5")},
        {Kind::Double, -48.0186, QStringLiteral("-48.0186")},
        {Kind::Currency, 12.3456, QStringLiteral("12.3456")},
        {Kind::Text, QStringLiteral("Forêt de Paimpont"), QStringLiteral("Forêt de Paimpont")},
        {Kind::Memo, QStringLiteral("acide"), QStringLiteral("acide")},
    };
    // The Kinds table has N as column 0 and then c0 to c8, one column per case, so case i is read
    // back at index i+1.
    std::vector<JetTable> tables = currentLayout();
    JetTable kinds{QStringLiteral("Kinds"), {{QStringLiteral("N"), Kind::Long}}, {}};
    for (size_t i = 0; i < std::size(cases); ++i)
        kinds.columns.push_back({QStringLiteral("c%1").arg(i), cases[i].kind});
    // Row 1 holds Null in every case column. Rows 0 and 299 hold the values, and the 300 rows make
    // the last one lie far from the first.
    for (int r = 0; r < 300; ++r) {
        std::vector<QVariant> row{r};
        for (const auto& c : cases)
            row.push_back(r == 1 ? QVariant() : c.value);
        kinds.rows.push_back(row);
    }
    tables.push_back(kinds);
    const QString target = folder.file(QStringLiteral("new.obx"));
    const WindowsBaseConversion conversion = ConvertWindowsBase(jetBase(tables), target);
    ASSERT_TRUE(conversion.done) << conversion.reason.toStdString();

    const db::DatabasePtr base = db::OpenDatabase(target);
    const db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("SELECT * FROM Kinds ORDER BY N"));
    // The limit of 1000 is above the 300 rows, so every row is fetched.
    const QList<QVariantList> got = rows->GetRows(1000);
    rows->Close();
    base->Close();
    ASSERT_EQ(got.size(), 300);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const int column = int(i) + 1;
        // The values are checked on both the first and the last row, so rows stored apart from the
        // first are read back too.
        EXPECT_EQ(got[0][column].toString(), cases[i].read) << i;
        EXPECT_EQ(got[299][column].toString(), cases[i].read) << i;
        // A Yes/No is never Null: it is No.
        if (cases[i].kind == Kind::Boolean)
            EXPECT_EQ(got[1][column].toString(), QStringLiteral("false"));
        else
            EXPECT_TRUE(got[1][column].isNull()) << i;
    }
}

TEST_F(WindowsBaseTest, RefusesWithoutWritingAnything)
{
    // A base that holds these tables is treated as the older layout, and the reason sends the user
    // to the other import instead.
    const std::vector<JetTable> olderLayout = {
        {QStringLiteral("TypesMort"), {{QStringLiteral("ID"), Kind::Long}}, {{1}}},
        {QStringLiteral("TypesBiol"), {{QStringLiteral("ID"), Kind::Long}}, {{1}}},
        {QStringLiteral("RVTableDefs"), {{QStringLiteral("ID"), Kind::Long}}, {{1}}},
    };
    // A Jet file without the program's structure table is refused as belonging to another program.
    const std::vector<JetTable> otherProgram = {{QStringLiteral("Clients"), {{QStringLiteral("ID"), Kind::Long}}, {{1}}}};
    // Cut in half, the file keeps its header, so it still passes as a Jet file and fails only
    // while being read.
    QByteArray damaged = support::jet4File(currentLayout());
    damaged.truncate(damaged.size() / 2);
    // A second row with counter 41 cannot go in, because counter values are kept as they are. This
    // refuses the whole conversion; it is not reported as a single row.
    std::vector<JetTable> twice = currentLayout();
    twice[1].rows.push_back({41, QStringLiteral("Quercus suber"), QVariant()});
    const struct
    {
        const char* name;
        QByteArray bytes;
        QString why;
    } cases[] = {
        {"the older layout", support::jet4File(olderLayout), QStringLiteral("« Importer une base KRX »")},
        {"another program's base", support::jet4File(otherProgram), QStringLiteral("d'un autre programme")},
        {"a truncated file", damaged, QStringLiteral(" : lecture : ")},
        {"another password", support::jet4File(currentLayout(), QStringLiteral("autre")), QStringLiteral(" : lecture : ")},
        {"one counter twice", support::jet4File(twice), QStringLiteral("table Carnet portent le même numéro")},
    };
    // Each case overwrites terrain.obx, and the target new.obx must never appear.
    for (const auto& c : cases) {
        const QString source = write(QStringLiteral("terrain.obx"), c.bytes);
        const WindowsBaseConversion conversion = ConvertWindowsBase(source, folder.file(QStringLiteral("new.obx")));
        EXPECT_FALSE(conversion.done) << c.name;
        // Every refusal, including those about the layout, starts with the source path in native
        // separators, followed by " : lecture : ".
        EXPECT_TRUE(conversion.reason.startsWith(QDir::toNativeSeparators(source) + QStringLiteral(" : lecture : ")))
            << c.name;
        // The path appears exactly once, so inner messages must not repeat it.
        EXPECT_EQ(conversion.reason.count(QDir::toNativeSeparators(source)), 1) << c.name;
        EXPECT_TRUE(conversion.reason.contains(c.why)) << c.name << ": " << conversion.reason.toStdString();
        // fileDigest is compared with a SHA-256 of the bytes that were written, so the two must
        // hash the same way.
        EXPECT_EQ(support::fileDigest(source), QCryptographicHash::hash(c.bytes, QCryptographicHash::Sha256)) << c.name;
        EXPECT_EQ(entries(folder.path()), QStringList{QStringLiteral("terrain.obx")}) << c.name;
        EXPECT_EQ(entries(temp.path()), QStringList()) << c.name;
    }
}

// Damaged copies of a sound file, each with a few bytes changed at places drawn from its
// seed: each is converted whole or refused with its reason, and neither the original nor a
// temporary file stays changed or behind.
TEST_F(WindowsBaseTest, DamagedFilesAreConvertedOrRefusedNeverHalfWritten)
{
    // Forty more Carnet rows, a 3000-character memo and a 9000-byte picture give the flips plenty
    // of row and long-value data to land on.
    std::vector<JetTable> tables = currentLayout();
    tables[1].movedRows = true;
    for (int i = 0; i < 40; ++i)
        tables[1].rows.push_back({100 + i, QStringLiteral("individu %1").arg(i), 40000.0 + i});
    tables.push_back({QStringLiteral("Notes"),
                      {{QStringLiteral("KeyNote"), Kind::Counter}, {QStringLiteral("Texte"), Kind::Memo}, {QStringLiteral("Photo"), Kind::LongBinary}},
                      {{1, QString(3000, u'n'), QByteArray(9000, 'p')}, {2, QStringLiteral("court"), QByteArray("x")}}});
    const QByteArray sound = support::jet4File(tables, ReadSetting(QStringLiteral("Jet.MotDePasse")));
    const QString target = folder.file(QStringLiteral("new.obx"));
    int refused = 0;
    // The 48 fixed seeds make every run flip the same bytes, and each failure prints its seed.
    for (quint32 seed = 1; seed <= 48; ++seed) {
        QRandomGenerator random(seed);
        QByteArray bytes = sound;
        // Past the header, which only says whether the file is a Jet file at all.
        for (int flips = 0; flips < 1 + int(seed % 4); ++flips) {
            // bounded(n) returns a value from 0 to n-1, so `at` always lies from 4096 to the last
            // byte.
            const qsizetype at = 4096 + random.bounded(bytes.size() - 4096);
            // XOR with a value from 1 to 255 is never zero, so each flip changes the byte it hits.
            bytes[at] = char(bytes.at(at) ^ char(1 + random.bounded(255)));
        }
        const QString source = write(QStringLiteral("terrain.obx"), bytes);
        const WindowsBaseConversion conversion = ConvertWindowsBase(source, target);
        if (conversion.done) {
            // A conversion that succeeded must give a base that opens. It is then removed, because
            // the next seed converts to the same name and an existing target is refused.
            EXPECT_NO_THROW(db::OpenDatabase(target)->Close()) << seed;
            ASSERT_TRUE(QFile::remove(target)) << seed;
        } else {
            ++refused;
            // Damage may surface at any stage, so only the path and " : " are required here.
            EXPECT_TRUE(conversion.reason.startsWith(QDir::toNativeSeparators(source) + QStringLiteral(" : ")))
                << seed << ": " << conversion.reason.toStdString();
        }
        EXPECT_EQ(support::fileDigest(source), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256)) << seed;
        EXPECT_EQ(entries(folder.path()), QStringList{QStringLiteral("terrain.obx")}) << seed;
        EXPECT_EQ(entries(temp.path()), QStringList()) << seed;
    }
    // If every seed had converted, the flips would never have reached data the reader checks, and
    // the test would prove nothing.
    EXPECT_GT(refused, 0); // the damage was seen at least once
}

// A disk that fills during the conversion: the staging copy or the new base cannot grow.
TEST_F(WindowsBaseTest, AFullDiskStopsTheConversionAndLeavesNothing)
{
    // Thirty rows with 200-character names and a 300000-byte picture make a source larger than
    // either limit.
    std::vector<JetTable> tables = currentLayout();
    for (int i = 0; i < 30; ++i)
        tables[1].rows.push_back({100 + i, QString(200, QChar(u'a' + i % 26)), 40000.0 + i});
    tables.push_back({QStringLiteral("Photos"), {{QStringLiteral("Image"), Kind::LongBinary}}, {{QByteArray(300000, 'i')}}});
    const QString source = jetBase(tables);
    const QByteArray before = support::fileDigest(source);
    // The limits are 16 KiB (16384 bytes) and 200 KiB (204800 bytes), both below the picture
    // alone, so both must stop the conversion.
    for (const rlim_t room : {rlim_t(16) << 10, rlim_t(200) << 10}) {
        // It is declared outside the braces so the result outlives the limit's scope.
        WindowsBaseConversion conversion;
        {
            // The limit ends at the closing brace, so the checks below can read and list files
            // without it.
            support::FileSizeLimit full(room);
            conversion = ConvertWindowsBase(source, folder.file(QStringLiteral("new.obx")));
        }
        EXPECT_FALSE(conversion.done) << room;
        EXPECT_FALSE(conversion.reason.isEmpty()) << room;
        EXPECT_EQ(support::fileDigest(source), before) << room;
        EXPECT_EQ(entries(folder.path()), QStringList{QStringLiteral("terrain.obx")}) << room;
        EXPECT_EQ(entries(temp.path()), QStringList()) << room;
    }
}

TEST_F(WindowsBaseTest, NeverReplacesAFile)
{
    const QString source = jetBase(currentLayout());
    const QString existing = write(QStringLiteral("pris.obx"), "keep");
    // Both a file that is only a namesake and the source itself are refused as targets. In neither
    // case is anything written over.
    for (const QString& target : {existing, source}) {
        const WindowsBaseConversion conversion = ConvertWindowsBase(source, target);
        EXPECT_FALSE(conversion.done);
        EXPECT_TRUE(conversion.reason.contains(QStringLiteral("existe déjà"))) << conversion.reason.toStdString();
    }
    // The namesake keeps its four bytes exactly.
    EXPECT_EQ(support::fileDigest(existing), QCryptographicHash::hash("keep", QCryptographicHash::Sha256));
}

TEST_F(WindowsBaseTest, ATargetFolderWithoutWriteAccessGetsNothing)
{
    const QString source = jetBase(currentLayout());
    const QString locked = folder.file(QStringLiteral("verrouillé"));
    ASSERT_TRUE(QDir().mkdir(locked));
    // The owner can now list and enter the folder but not create files in it.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    QFile probe(QDir(locked).filePath(QStringLiteral("probe")));
    // If the probe can still be written, the permissions do not restrict this user, and the test
    // would prove nothing, so it is skipped.
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        GTEST_SKIP() << "the permissions do not hold for this user";
    }
    const WindowsBaseConversion conversion = ConvertWindowsBase(source, QDir(locked).filePath(QStringLiteral("n.obx")));
    // Write access is restored right after the call, before any check, so the folder can be listed
    // and removed afterwards whatever the result.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(conversion.done);
    // The reason names the writing stage, where the reading refusals name " : lecture : ".
    EXPECT_TRUE(conversion.reason.contains(QStringLiteral(" : écriture : "))) << conversion.reason.toStdString();
    EXPECT_EQ(entries(locked), QStringList());
    EXPECT_EQ(entries(temp.path()), QStringList());
}

// The side file's thumbnails, one key twice: the table's unique key refuses the second.
std::vector<JetTable> sideFile()
{
    // The first and third rows share the key "/photos/a.jpg", so one of them must be refused. The
    // second row has a Null date and a 3000-byte picture.
    return {{QStringLiteral("RVThumbnails"),
             {{QStringLiteral("Fichier"), Kind::Text},
              {QStringLiteral("Diapositive"), Kind::LongBinary},
              {QStringLiteral("DateCreate"), Kind::Text}},
             {{QStringLiteral("/photos/a.jpg"), QByteArray("jpeg a"), QStringLiteral("2019-05-01")},
              {QStringLiteral("b.jpg"), QByteArray(3000, 'b'), QVariant()},
              {QStringLiteral("/photos/a.jpg"), QByteArray("jpeg a again"), QVariant()}}}};
}

// ConvertWindowsBase is given only the base; it finds terrain.obt by its name beside terrain.obx.
TEST_F(WindowsBaseTest, TheSideFilesThumbnailsJoinTheNewBaseAndARefusedRowIsReported)
{
    const QString source = jetBase(currentLayout());
    const QString side = jetBase(sideFile(), QStringLiteral("terrain.obt"));
    const QByteArray before = support::fileDigest(side);
    const QString target = folder.file(QStringLiteral("new.obx"));

    const WindowsBaseConversion conversion = ConvertWindowsBase(source, target);
    ASSERT_TRUE(conversion.done) << conversion.reason.toStdString();
    const QStringList report = conversion.report.split(QLatin1Char('\n'));
    // Two of the three thumbnail rows are kept.
    EXPECT_TRUE(report.contains(QStringLiteral("RVThumbnails : 2 lignes"))) << conversion.report.toStdString();
    // Exactly one line names the refused key, even though the key appears twice in the side file.
    EXPECT_EQ(report.filter(QStringLiteral("RVThumbnails : ligne « /photos/a.jpg » refusée")).size(), 1)
        << conversion.report.toStdString();
    EXPECT_EQ(support::fileDigest(side), before);
    // The side file stays where it was; it is neither removed nor changed.
    EXPECT_EQ(entries(folder.path()),
              (QStringList{QStringLiteral("new.obx"), QStringLiteral("terrain.obt"), QStringLiteral("terrain.obx")}));

    const db::DatabasePtr base = db::OpenDatabase(target);
    const db::RecordsetPtr rows =
        base->OpenRecordset(QStringLiteral("SELECT Fichier, Diapositive, DateCreate FROM RVThumbnails ORDER BY Fichier"));
    const QList<QVariantList> got = rows->GetRows(10);
    rows->Close();
    base->Close();
    // Ordered by Fichier, "/photos/a.jpg" comes before "b.jpg" because '/' sorts before 'b'.
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0][0].toString(), QStringLiteral("/photos/a.jpg"));
    // The first row with the key is the one kept ("jpeg a"), not the later "jpeg a again".
    EXPECT_EQ(got[0][1].toByteArray(), QByteArray("jpeg a"));
    EXPECT_EQ(got[0][2].toString(), QStringLiteral("2019-05-01"));
    EXPECT_EQ(got[1][1].toByteArray(), QByteArray(3000, 'b'));
}

// Thumbnails are made again from the pictures: a side file that cannot be read costs only
// them, and the report says so and why.
TEST_F(WindowsBaseTest, ASideFileThatCannotBeReadIsLeftOutAndReported)
{
    QByteArray truncated = support::jet4File(sideFile());
    truncated.truncate(truncated.size() / 2);
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"another password", support::jet4File(sideFile(), QStringLiteral("autre"))},
        {"a truncated file", truncated},
        {"no Jet file", QByteArray("not a thumbnail file")},
    };
    // Each case rewrites the source and the side file, and the new base is removed at the end, so
    // the cases do not affect one another.
    for (const auto& c : cases) {
        const QString source = jetBase(currentLayout());
        const QByteArray before = support::fileDigest(source);
        const QString side = write(QStringLiteral("terrain.obt"), c.bytes);
        const QString target = folder.file(QStringLiteral("new.obx"));
        const WindowsBaseConversion conversion = ConvertWindowsBase(source, target);
        // A side file that cannot be read does not stop the conversion.
        ASSERT_TRUE(conversion.done) << c.name << ": " << conversion.reason.toStdString();
        // Exactly one report line mentions RVThumbnails: the line saying why the thumbnails were
        // left out, with no count line next to it.
        const QStringList left = conversion.report.split(QLatin1Char('\n')).filter(QStringLiteral("RVThumbnails"));
        ASSERT_EQ(left.size(), 1) << c.name << ": " << conversion.report.toStdString();
        // The side file's own path opens the parenthesis, followed by the stage where reading
        // failed.
        EXPECT_TRUE(left.first().startsWith(QStringLiteral("RVThumbnails : miniatures non reprises (")
                                            + QDir::toNativeSeparators(side) + QStringLiteral(" : ")))
            << c.name << ": " << left.first().toStdString();
        EXPECT_TRUE(left.first().endsWith(QStringLiteral(") ; elles seront refaites à partir des images"))) << c.name;
        EXPECT_TRUE(conversion.report.contains(QStringLiteral("Carnet : 3 lignes"))) << c.name;
        EXPECT_EQ(support::fileDigest(side), QCryptographicHash::hash(c.bytes, QCryptographicHash::Sha256)) << c.name;
        EXPECT_EQ(support::fileDigest(source), before) << c.name;
        EXPECT_EQ(entries(folder.path()),
                  (QStringList{QStringLiteral("new.obx"), QStringLiteral("terrain.obt"), QStringLiteral("terrain.obx")}))
            << c.name;
        EXPECT_EQ(entries(temp.path()), QStringList()) << c.name;
        {
            const db::DatabasePtr base = db::OpenDatabase(target);
            // The new base may lack the table or have it empty; either way it must hold no rows.
            const bool thumbnails = base->FindTableDef(QStringLiteral("RVThumbnails")) != nullptr;
            const qint64 rows = thumbnails ? base->TableDefs(QStringLiteral("RVThumbnails")).RecordCount() : 0;
            base->Close();
            EXPECT_EQ(rows, 0) << c.name;
        }
        // The target is removed so the next case's conversion is not refused because the name is
        // taken.
        ASSERT_TRUE(QFile::remove(target));
    }
}

// A row of the table with the values named, Null in every other column.
std::vector<QVariant> rowOf(const JetTable& table, const QMap<QString, QVariant>& values)
{
    // The row follows the table's column order. A name missing from `values` gives a Null
    // QVariant, and a name the table lacks is silently ignored, so a misspelled column quietly
    // stays Null.
    std::vector<QVariant> row;
    for (const JetColumn& column : table.columns)
        row.push_back(values.value(column.name));
    return row;
}

JetTable& tableNamed(std::vector<JetTable>& tables, const QString& name)
{
    // When the table is absent, this records a failure that names it.
    const auto found = std::find_if(tables.begin(), tables.end(), [&](const JetTable& t) { return t.name == name; });
    EXPECT_NE(found, tables.end()) << name.toStdString();
    return *found;
}

void addStructureRow(db::Database& base, const QMap<QString, QVariant>& values)
{
    // The row is appended to the program's structure table, and columns not named in `values` keep
    // what AddNew gives them.
    const db::RecordsetPtr rows = base.OpenRecordset(registry::kStructureTable, db::dbOpenTable);
    rows->AddNew();
    for (auto it = values.begin(); it != values.end(); ++it)
        rows->Fields(it.key()).setValue(it.value());
    rows->Update();
    rows->Close();
}

QList<QVariantList> rowsOf(db::Database& base, const QString& sql)
{
    // At most 100 rows are fetched.
    const db::RecordsetPtr rows = base.OpenRecordset(sql);
    QList<QVariantList> got = rows->GetRows(100);
    rows->Close();
    return got;
}

// The tables of a base the program made new, opened once more after `structure` wrote its
// rows (that opening makes their columns), as the Windows version kept them.
std::vector<JetTable> nativeTables(const support::NewBaseFile& native,
                                   const std::function<void(db::Database&)>& structure = {})
{
    // The base is opened through BaseContext, the program's own opening, so the program completes
    // it as it does for any base it makes.
    EXPECT_TRUE(BaseContext::current().open(native.path()));
    // `structure` runs only when it was given and the opening succeeded.
    if (structure && BaseContext::current().isOpen())
        structure(*BaseContext::current().database());
    BaseContext::current().close();
    // The second opening creates the columns for the rows `structure` wrote; one opening would
    // leave them missing.
    EXPECT_TRUE(BaseContext::current().open(native.path()));
    BaseContext::current().close();
    // The tables are read with the plain database layer, not through BaseContext, and turned into
    // JetTables so that a Jet file with the same tables can be written from them.
    const db::DatabasePtr made = db::OpenDatabase(native.path());
    std::vector<JetTable> tables = support::jetTablesOf(*made);
    made->Close();
    return tables;
}

// Every rule of the base's tables, one a line, sorted: each column's type, size, counter,
// required and zero-length rules, default and validation; each index; each relation.
QStringList rulesOf(db::Database& base)
{
    QStringList rules;
    for (const db::TableDefPtr& table : base.TableDefs()) {
        const QString name = table->Name();
        // Tables whose names start with MSys, in any case, are left out.
        if (name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive))
            continue;
        // A hidden table is listed as its name followed by " cachée", so hiding is compared too.
        rules << name + ((table->Attributes() & db::dbHiddenObject) ? QStringLiteral(" cachée") : QString());
        for (int i = 0; i < table->FieldCount(); ++i) {
            const db::Field& field = table->Fields(i);
            // Each column gives one line with its type, its size, whether it is a counter, whether
            // it is required, whether it allows zero length, its default, and its validation rule
            // and text joined by '|'.
            rules << QStringLiteral("%1.%2 type %3 taille %4 compteur %5 requis %6 vide %7 défaut %8 validation %9")
                         .arg(name, field.Name())
                         .arg(field.Type())
                         .arg(field.Size())
                         .arg(bool(field.Attributes() & db::dbAutoIncrField))
                         .arg(field.Required())
                         .arg(field.AllowZeroLength())
                         .arg(field.DefaultValue(), field.ValidationRule() + u'|' + field.ValidationText());
        }
        for (int i = 0; i < table->IndexCount(); ++i) {
            const db::Index& index = table->Indexes(i);
            QStringList columns;
            for (int c = 0; c < index.FieldCount(); ++c)
                columns << index.Fields(c).Name();
            // Each index line lists its columns joined by ';', then the primary, unique and
            // ignore-nulls flags.
            rules << QStringLiteral("%1 index %2 (%3) primaire %4 unique %5 nuls ignorés %6")
                         .arg(name, index.Name(), columns.join(u';'))
                         .arg(index.Primary())
                         .arg(index.Unique())
                         .arg(index.IgnoreNulls());
        }
    }
    for (const db::RelationPtr& relation : base.Relations()) {
        QStringList columns;
        for (int c = 0; c < relation->FieldCount(); ++c)
            columns << relation->Fields(c).Name() + u'=' + relation->Fields(c).ForeignName();
        rules << QStringLiteral("relation %1 %2 -> %3 (%4) %5")
                     .arg(relation->Name(), relation->Table(), relation->ForeignTable(), columns.join(u';'))
                     .arg(relation->Attributes());
    }
    // The list is sorted so that the order in which the engine lists tables and relations makes no
    // difference.
    rules.sort();
    return rules;
}

// A converted base has every rule that a base made new by the program has, those of the
// shared tables (collectors, taxa, localities, properties, structure) as well as those of
// the modules.
TEST_F(WindowsBaseTest, TheNewBaseHasEveryRuleOfABaseTheProgramMakes)
{
    support::NewBaseFile native(QStringLiteral("native.obx"));
    const std::vector<JetTable> tables = nativeTables(native);
    QStringList wanted;
    {
        const db::DatabasePtr made = db::OpenDatabase(native.path());
        wanted = rulesOf(*made);
        made->Close();
    }
    // This checks that the native base really has the unique collector index; without it the
    // comparison would not test that rule.
    ASSERT_TRUE(wanted.contains(QStringLiteral("Collecteurs index Unique (Collecteur) primaire 0 unique 1 nuls ignorés 0")))
        << wanted.join(u'\n').toStdString();
    const QString target = folder.file(QStringLiteral("new.obx"));
    // A Jet file holding the program's own tables is converted, so the new base should gain
    // exactly the program's rules.
    const WindowsBaseConversion conversion = ConvertWindowsBase(jetBase(tables), target);
    ASSERT_TRUE(conversion.done) << conversion.reason.toStdString();
    // Rows taken from a base the program made break none of its rules, so no row may be reported.
    EXPECT_EQ(conversion.report.split(QLatin1Char('\n')).filter(QStringLiteral(" : ligne ")), QStringList());

    const db::DatabasePtr base = db::OpenDatabase(target);
    const QStringList got = rulesOf(*base);
    base->Close();
    // Only missing rules fail the test; the extra rules are printed for diagnosis and nothing
    // more.
    QStringList missing;
    for (const QString& rule : wanted)
        if (!got.contains(rule))
            missing << rule;
    QStringList added;
    for (const QString& rule : got)
        if (!wanted.contains(rule))
            added << rule;
    EXPECT_EQ(missing, QStringList()) << "added: " << added.join(u'\n').toStdString();
}

// The shared tables of a Windows base may hold rows that their rules refuse (two collectors
// of one name, a taxon without a name): each is left out and named in the report, and the
// rules stand in the new base. A row that other rows point at is kept, the rule left off.
TEST_F(WindowsBaseTest, RowsTheSharedTablesRulesRefuseAreReportedAndTheRulesStand)
{
    support::NewBaseFile native(QStringLiteral("native.obx"));
    // Fields of the individuals that point at a collector and at a taxon.
    std::vector<JetTable> tables = nativeTables(native, [](db::Database& base) {
        const db::RecordsetPtr rows = base.OpenRecordset(registry::kStructureTable, db::dbOpenTable);
        support::addUserFields(*rows, QStringLiteral("Individus"),
                               {{"Observateur", ct_lsbotanistes}, {"Plante", ct_lstaxons}}, 6);
        rows->Close();
    });
    const auto text = [](const char* utf8) { return QVariant(QString::fromUtf8(utf8)); };
    const struct
    {
        const char* table;
        std::vector<std::pair<const char*, QVariant>> values;
    } rows[] = {
        {"Collecteurs", {{"ID Collecteurs", 901}, {"Collecteur", text("Dupont")}, {"Initiales", text("JD")}, {"Bot", true}}},
        {"Collecteurs", {{"ID Collecteurs", 902}, {"Collecteur", text("Martin")}, {"Initiales", text("PM")}, {"Bot", true}}},
        {"Collecteurs", {{"ID Collecteurs", 903}, {"Collecteur", text("Dupont")}, {"Initiales", text("D")}, {"Bot", true}}},
        {"Collecteurs", {{"ID Collecteurs", 904}, {"Collecteur", text("Martin")}, {"Initiales", text("M")}, {"Bot", true}}},
        {"Collecteurs", {{"ID Collecteurs", 905}, {"Initiales", text("X")}, {"Bot", true}}},
        {"Collecteurs", {{"ID Collecteurs", 906}, {"Collecteur", text("")}, {"Initiales", text("V")}, {"Bot", true}}},
        {"Taxons", {{"ID Taxons", 901}, {"Taxon", text("Quercus")}, {"Nom Complet", text("Quercus")}}},
        {"Taxons", {{"ID Taxons", 902}, {"Nom Complet", text("sans nom")}}},
        {"Taxons", {{"ID Taxons", 903}, {"Nom Complet", text("genre sans nom")}}},
        {"Taxons", {{"ID Taxons", 904}, {"Taxon", text("ilex")}, {"Nom Complet", text("Quercus ilex")}, {"ID Genre", 903}}},
        {"Taxons", {{"ID Taxons", 905}, {"Nom Complet", text("choisi")}}},
        {"Taxons", {{"ID Taxons", 906}, {"Taxon", text("")}, {"Nom Complet", text("nom vide")}}},
        {"Taxons", {{"ID Taxons", 907}, {"Taxon", text("")}, {"Nom Complet", text("genre au nom vide")}}},
        {"Taxons", {{"ID Taxons", 908}, {"Taxon", text("robur")}, {"Nom Complet", text("Quercus robur")}, {"ID Genre", 907}}},
        {"Localités", {{"ID Localités", 901}, {"Localité", text("Col")}, {"LongDD", 6.5}, {"LatDD", 45.25}, {"ID Type", 0}}},
        {"Localités", {{"ID Localités", 902}, {"LongDD", 6.5}, {"LatDD", 45.25}, {"ID Type", 0}}},
        {"Localités", {{"ID Localités", 903}, {"Localité", text("")}, {"LongDD", 6.5}, {"LatDD", 45.25}, {"ID Type", 0}}},
        // Points at collector 904 and at taxon 905.
        {"Individus",
         {{"ID Individus", 1}, {"Type Biologique", text("Arbre")}, {"Dominance", text("1")}, {"Observateur", 904},
          {"Plante", 905}}},
    };
    // Each row is added to the table of that name within the copy of the native tables.
    for (const auto& row : rows) {
        JetTable& table = tableNamed(tables, QString::fromUtf8(row.table));
        QMap<QString, QVariant> values;
        for (const auto& [column, value] : row.values)
            values.insert(QString::fromUtf8(column), value);
        table.rows.push_back(rowOf(table, values));
    }
    const QString target = folder.file(QStringLiteral("new.obx"));
    const WindowsBaseConversion conversion = ConvertWindowsBase(jetBase(tables), target);
    ASSERT_TRUE(conversion.done) << conversion.reason.toStdString();
    // Kept rows share this phrase; refused rows say "refusée" instead.
    const QString kept = QStringLiteral("gardée, d'autres lignes en dépendent, la règle reste inactive");
    // Collector 903 repeats 901's name and is refused, while 904 repeats 902's but is kept because
    // individual 1 points at it. Taxa 903 and 907 are kept as the genera of 904 and 908, and taxon
    // 905 is kept because individual 1 points at it.
    QStringList expected = {
        QStringLiteral("Collecteurs : ligne ID Collecteurs = 903 refusée : même valeur qu'une autre ligne sous "
                       "l'index unique « Collecteur »"),
        QStringLiteral("Collecteurs : ligne ID Collecteurs = 904 ") + kept
            + QStringLiteral(" : même valeur qu'une autre ligne sous l'index unique « Collecteur »"),
        QStringLiteral("Collecteurs : ligne ID Collecteurs = 905 refusée : le champ requis « Collecteur » est vide"),
        QStringLiteral("Taxons : ligne ID Taxons = 902 refusée : le champ requis « Taxon » est vide"),
        QStringLiteral("Taxons : ligne ID Taxons = 903 ") + kept + QStringLiteral(" : le champ requis « Taxon » est vide"),
        QStringLiteral("Taxons : ligne ID Taxons = 905 ") + kept + QStringLiteral(" : le champ requis « Taxon » est vide"),
        QStringLiteral("Localités : ligne ID Localités = 902 refusée : le champ requis « Localité » est vide"),
        QStringLiteral("Collecteurs : ligne ID Collecteurs = 906 refusée : le champ « Collecteur » ne peut pas être une "
                       "chaîne de longueur nulle"),
        QStringLiteral("Taxons : ligne ID Taxons = 906 refusée : le champ « Taxon » ne peut pas être une chaîne de "
                       "longueur nulle"),
        QStringLiteral("Taxons : ligne ID Taxons = 907 ") + kept
            + QStringLiteral(" : le champ « Taxon » ne peut pas être une chaîne de longueur nulle"),
        QStringLiteral("Localités : ligne ID Localités = 903 refusée : le champ « Localité » ne peut pas être une "
                       "chaîne de longueur nulle"),
    };
    // Both lists are filtered and sorted, so only the set of report lines is compared, not their
    // order.
    QStringList reported = conversion.report.split(QLatin1Char('\n')).filter(QStringLiteral(" : ligne "));
    reported.sort();
    expected.sort();
    EXPECT_EQ(reported, expected) << conversion.report.toStdString();

    const db::DatabasePtr base = db::OpenDatabase(target);
    const QList<QVariantList> collectors =
        rowsOf(*base, QStringLiteral("SELECT [ID Collecteurs] FROM Collecteurs WHERE [ID Collecteurs] > 900 ORDER BY 1"));
    const QList<QVariantList> taxa =
        rowsOf(*base, QStringLiteral("SELECT [ID Taxons] FROM Taxons WHERE [ID Taxons] > 900 ORDER BY 1"));
    const QList<QVariantList> localities =
        rowsOf(*base, QStringLiteral("SELECT [ID Localités] FROM Localités WHERE [ID Localités] > 900 ORDER BY 1"));
    const db::Field& locality = base->TableDefs(QStringLiteral("Localités")).Fields(QStringLiteral("Localité"));
    const bool localityRequired = locality.Required();
    const bool localityZeroLength = locality.AllowZeroLength();
    const bool collectorZeroLength = base->TableDefs(QStringLiteral("Collecteurs")).Fields(QStringLiteral("Collecteur")).AllowZeroLength();
    base->Close();
    // Collectors 903, 905 and 906 and taxa 902 and 906 are gone, and of the localities only 901
    // has a name, so only 901 remains.
    EXPECT_EQ(collectors, (QList<QVariantList>{{901}, {902}, {904}}));
    EXPECT_EQ(taxa, (QList<QVariantList>{{901}, {903}, {904}, {905}, {907}, {908}}));
    EXPECT_EQ(localities, (QList<QVariantList>{{901}}));
    // The rules are set in the new base even though the kept rows break them.
    EXPECT_TRUE(localityRequired);
    EXPECT_FALSE(localityZeroLength);
    EXPECT_FALSE(collectorZeroLength);
}

// Once the rows are mended, every rule of the shared tables stands: a unique collector's
// name, a required taxon's name.
TEST_F(WindowsBaseTest, TheSharedTablesRulesStandOnceTheBreakingRowsAreLeftOut)
{
    support::NewBaseFile native(QStringLiteral("native.obx"));
    std::vector<JetTable> tables = nativeTables(native);
    JetTable& collectors = tableNamed(tables, QStringLiteral("Collecteurs"));
    // Two collectors share one name, so 902 is refused. Together with taxa 901 and 902, collector
    // 903 and locality 901, that makes the 5 refusals checked below.
    for (const auto& [id, name] : {std::pair{901, "Dupont"}, std::pair{902, "Dupont"}})
        collectors.rows.push_back(rowOf(collectors, {{QStringLiteral("ID Collecteurs"), id},
                                                     {QStringLiteral("Collecteur"), QString::fromUtf8(name)},
                                                     {QStringLiteral("Initiales"), QStringLiteral("JD")},
                                                     {QStringLiteral("Bot"), true}}));
    JetTable& taxa = tableNamed(tables, QStringLiteral("Taxons"));
    taxa.rows.push_back(rowOf(taxa, {{QStringLiteral("ID Taxons"), 901}, {QStringLiteral("Nom Complet"), QStringLiteral("?")}}));
    // Names of the zero-length text, which the Windows version let in.
    taxa.rows.push_back(rowOf(taxa, {{QStringLiteral("ID Taxons"), 902}, {QStringLiteral("Taxon"), QStringLiteral("")},
                                     {QStringLiteral("Nom Complet"), QStringLiteral("vide")}}));
    collectors.rows.push_back(rowOf(collectors, {{QStringLiteral("ID Collecteurs"), 903}, {QStringLiteral("Collecteur"), QStringLiteral("")},
                                                 {QStringLiteral("Initiales"), QStringLiteral("V")}, {QStringLiteral("Bot"), true}}));
    JetTable& localities = tableNamed(tables, QStringLiteral("Localités"));
    localities.rows.push_back(rowOf(localities, {{QStringLiteral("ID Localités"), 901}, {QStringLiteral("Localité"), QStringLiteral("")},
                                                 {QStringLiteral("LongDD"), 6.5}, {QStringLiteral("LatDD"), 45.25},
                                                 {QStringLiteral("ID Type"), 0}}));
    const QString target = folder.file(QStringLiteral("new.obx"));
    const WindowsBaseConversion conversion = ConvertWindowsBase(jetBase(tables), target);
    ASSERT_TRUE(conversion.done) << conversion.reason.toStdString();
    EXPECT_EQ(conversion.report.split(QLatin1Char('\n')).filter(QStringLiteral(" : ligne ")).size(), 5)
        << conversion.report.toStdString();

    const db::DatabasePtr base = db::OpenDatabase(target);
    // The unique index on collector names is named "Unique".
    const db::Index* unique = base->TableDefs(QStringLiteral("Collecteurs")).FindIndex(QStringLiteral("Unique"));
    EXPECT_TRUE(unique && unique->Unique());
    EXPECT_TRUE(base->TableDefs(QStringLiteral("Taxons")).Fields(QStringLiteral("Taxon")).Required());
    // The rules now refuse what they let in before.
    EXPECT_THROW(base->Execute(QStringLiteral("INSERT INTO Collecteurs (Collecteur, Initiales, Bot) VALUES ('Dupont', 'D', True)"),
                               db::dbFailOnError),
                 db::Error);
    EXPECT_THROW(base->Execute(QStringLiteral("INSERT INTO Taxons ([Nom Complet]) VALUES ('x')"), db::dbFailOnError),
                 db::Error);
    // A name of the zero-length text is refused, as a base the program makes refuses it.
    for (const char* insert : {"INSERT INTO Taxons (Taxon, [Nom Complet]) VALUES ('', 'y')",
                               "INSERT INTO Collecteurs (Collecteur, Initiales, Bot) VALUES ('', 'W', True)",
                               "INSERT INTO Localités (Localité, LongDD, LatDD, [ID Type]) VALUES ('', 1, 2, 0)"}) {
        // Each zero-length insert must fail with the zero-length error specifically, not with some
        // other refusal such as a required field.
        try {
            base->Execute(QString::fromUtf8(insert), db::dbFailOnError);
            ADD_FAILURE() << "let in: " << insert;
        } catch (const db::Error& e) {
            EXPECT_EQ(e.number(), db::errZeroLength) << insert << ": " << e.description().toStdString();
        }
    }
    base->Close();
}

// The Windows version let in rows that the rules of a user module refuse (its rules were set
// after them): they are left out of the new base and each is named with its table and key;
// every other row is converted, a locked record, a stored query and a template with them.
TEST_F(WindowsBaseTest, RowsTheRebuiltRulesRefuseAreReportedByKeyAndTheRestConverted)
{
    const QString releves = QStringLiteral("Relevés");
    support::NewBaseFile native(QStringLiteral("native.obx"));
    // The callback declares a user module Relevés. It has a Code field marked unique and a Surface
    // field marked not-null, at positions 0 and 1, with each field's type number stored in
    // Version.
    std::vector<JetTable> tables = nativeTables(native, [&](db::Database& base) {
        addStructureRow(base, {{QStringLiteral("Type"), QStringLiteral("Addin")}, {QStringLiteral("Table"), releves},
                               {QStringLiteral("NomModule"), releves}, {QStringLiteral("Index"), 4},
                               {QStringLiteral("NomObjet"), releves}, {QStringLiteral("Version"), QStringLiteral("1.0")},
                               {QStringLiteral("Flags"), qint32(mf_User)},
                               {QStringLiteral("ModuleConnexion"), QStringLiteral("User")}});
        const struct
        {
            const char* column;
            int type;
            qint32 flags;
        } fields[] = {{"Code", ct_texte, cf_User | cf_ChampUnique}, {"Surface", ct_double, cf_User | cf_NotNull}};
        int index = 0;
        for (const auto& field : fields)
            addStructureRow(base, {{QStringLiteral("Type"), QStringLiteral("TabEdit")},
                                   {QStringLiteral("Table"), QString::fromUtf8(field.column)},
                                   {QStringLiteral("NomModule"), releves}, {QStringLiteral("Index"), index++},
                                   {QStringLiteral("NomObjet"), QString::fromUtf8(field.column)},
                                   {QStringLiteral("Version"), QString::number(field.type)},
                                   {QStringLiteral("Flags"), field.flags}, {QStringLiteral("ModuleConnexion"), releves}});
    });
    // Individual 2 is locked. Individuals 3 and 4 lack both required fields, but Relevés row 7
    // points at 3, so 3 is kept and 4 refused.
    JetTable& individus = tableNamed(tables, QStringLiteral("Individus"));
    const QString type = QStringLiteral("Type Biologique");
    const QString dominance = QStringLiteral("Dominance");
    individus.rows.push_back(rowOf(individus, {{QStringLiteral("ID Individus"), 1}, {type, QStringLiteral("Arbre")},
                                               {dominance, QStringLiteral("1")}}));
    individus.rows.push_back(rowOf(individus, {{QStringLiteral("ID Individus"), 2}, {type, QStringLiteral("Arbre")},
                                               {dominance, QStringLiteral("2")}, {QStringLiteral("Locked"), true}}));
    // Without their required type: the first has a record of its own, which its deletion
    // would take with it.
    individus.rows.push_back(rowOf(individus, {{QStringLiteral("ID Individus"), 3}}));
    individus.rows.push_back(rowOf(individus, {{QStringLiteral("ID Individus"), 4}}));
    JetTable& module = tableNamed(tables, releves);
    const QString key = QStringLiteral("ID Relevés");
    const struct
    {
        int key, individual;
        QVariant code, surface;
    } rows[] = {
        {1, 1, QStringLiteral("A"), 1.5},        {2, 2, QStringLiteral("B"), 2.0},
        {3, 2, QStringLiteral("A"), 3.0},        // the Code of row 1 again
        {4, 1, QStringLiteral("C"), QVariant()}, // no Surface
        {5, 1, QVariant(), 4.0},                 {6, 2, QVariant(), 5.0}, // Nulls are not values again
        {7, 3, QStringLiteral("D"), 6.0},
    };
    // Row 3 repeats row 1's Code and is refused. Row 4 has no Surface and is refused. Rows 5 and 6
    // both have a Null Code and are both kept, since two Nulls do not count as one value twice.
    for (const auto& row : rows)
        module.rows.push_back(rowOf(module, {{key, row.key}, {QStringLiteral("ID Individus"), row.individual},
                                             {QStringLiteral("Code"), row.code}, {QStringLiteral("Surface"), row.surface}}));
    JetTable& properties = tableNamed(tables, QStringLiteral("Propriétés"));
    const QString query = QStringLiteral("SELECT Individus.* FROM Individus WHERE [Individus].[ID Individus] = 2");
    const QString model = QStringLiteral("2\r\n–\r\n2\tCode\tB");
    // The keys are 900 plus the current row count, which grows with each push, so the two new rows
    // get different keys.
    for (const auto& [kind, value] : {std::pair{QStringLiteral("Requête"), query}, std::pair{QStringLiteral("Modèle"), model}})
        properties.rows.push_back(rowOf(properties, {{QStringLiteral("ID Prop"), 900 + int(properties.rows.size())},
                                                     {QStringLiteral("Objet"), kind}, {QStringLiteral("Module"), QStringLiteral("Individus")},
                                                     {QStringLiteral("Nom"), QStringLiteral("Relevé 2")},
                                                     {QStringLiteral("Value"), value}}));
    const QString source = jetBase(tables);
    const QByteArray before = support::fileDigest(source);
    const QString target = folder.file(QStringLiteral("terrain (converti).obx"));
    // A default base is set first, so the check below shows the conversion does not replace it
    // with the new base.
    WriteINI(QStringLiteral("Général.DefaultBase"), QStringLiteral("/bases/Flore.obx"));

    // Any message the conversion shows is captured here, where the check below can see it.
    support::ScriptedMessages messages; // the rules the rows break show no message of their own
    const WindowsBaseConversion conversion = ConvertWindowsBase(source, target);
    ASSERT_TRUE(conversion.done) << conversion.reason.toStdString();
    EXPECT_TRUE(messages.messages().isEmpty());
    // The list is compared unsorted, so this is the order the report uses: Individus' lines first,
    // then Relevés' Surface line before its Code line.
    const QStringList expected = {
        QStringLiteral("Individus : ligne ID Individus = 3 gardée, d'autres lignes en dépendent, la règle reste inactive : "
                       "le champ requis « Type Biologique » est vide"),
        QStringLiteral("Individus : ligne ID Individus = 4 refusée : le champ requis « Type Biologique » est vide"),
        QStringLiteral("Individus : ligne ID Individus = 3 gardée, d'autres lignes en dépendent, la règle reste inactive : "
                       "le champ requis « Dominance » est vide"),
        QStringLiteral("Relevés : ligne ID Relevés = 4 refusée : le champ requis « Surface » est vide"),
        QStringLiteral("Relevés : ligne ID Relevés = 3 refusée : même valeur qu'une autre ligne sous l'index unique « Code »"),
    };
    EXPECT_EQ(conversion.report.split(QLatin1Char('\n')).filter(QStringLiteral(" : ligne ")), expected)
        << conversion.report.toStdString();
    EXPECT_EQ(support::fileDigest(source), before);
    EXPECT_EQ(entries(folder.path()), (QStringList{QStringLiteral("terrain (converti).obx"), QStringLiteral("terrain.obx")}));
    EXPECT_EQ(ReadINI(QStringLiteral("Général.DefaultBase")), QStringLiteral("/bases/Flore.obx"));
    // No base is left open as the current one after the conversion.
    EXPECT_FALSE(BaseContext::current().isOpen());

    const db::DatabasePtr base = db::OpenDatabase(target);
    const QList<QVariantList> kept = rowsOf(*base, QStringLiteral("SELECT [ID Relevés] FROM Relevés ORDER BY [ID Relevés]"));
    const QList<QVariantList> locked = rowsOf(*base, QStringLiteral("SELECT [ID Individus] FROM Individus WHERE Locked <> 0"));
    const QList<QVariantList> texts =
        rowsOf(*base, QStringLiteral("SELECT Objet, [Value] FROM Propriétés WHERE Nom = 'Relevé 2' ORDER BY Objet"));
    // The rules stand in the new base.
    const db::TableDefPtr table = base->FindTableDef(releves);
    ASSERT_TRUE(table);
    const bool required = table->FindField(QStringLiteral("Surface"))->Required();
    const db::Index* unique = table->FindIndex(QStringLiteral("Code"));
    const bool uniqueStands = unique && unique->Unique();
    base->Close();
    // Rows 3 and 4 of Relevés were refused, and row 7 stays because individual 3 was kept.
    EXPECT_EQ(kept, (QList<QVariantList>{{1}, {2}, {5}, {6}, {7}}));
    EXPECT_EQ(locked, (QList<QVariantList>{{2}}));
    // Both texts come back unchanged, ordered by Objet, so "Modèle" sorts before "Requête".
    EXPECT_EQ(texts, (QList<QVariantList>{{QStringLiteral("Modèle"), model}, {QStringLiteral("Requête"), query}}));
    EXPECT_TRUE(required);
    EXPECT_TRUE(uniqueStands);
}

TEST_F(WindowsBaseTest, AsksFirstThenOffersTheConvertedName)
{
    const QString source = jetBase(currentLayout());
    const QString proposed = folder.file(QStringLiteral("terrain (converti).obx"));
    support::ScriptedMessages messages;
    support::ChosenFile chosen;
    chosen.answer = proposed;
    // Messages are answered in turn: Yes to the question, then OK to the report.
    messages.answer(desktop::vbYes).answer(desktop::vbOK);

    // The question comes first, and only after Yes does a save dialog open, filled with the
    // proposed name, whose answer is returned.
    ASSERT_EQ(ChooseConvertedBase(source), proposed);
    EXPECT_TRUE(ConvertAndReport(source, proposed));
    // Two messages are shown, the question and then the report with its table counts.
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.messages()[0].buttons(), desktop::vbYesNo);
    EXPECT_EQ(messages.messages()[0].icon(), desktop::vbQuestion);
    EXPECT_TRUE(messages.messages()[0].prompt.contains(QStringLiteral("version Windows")));
    EXPECT_TRUE(messages.messages()[1].prompt.contains(QStringLiteral("Carnet : 3 lignes")));
    ASSERT_EQ(chosen.requests.size(), 1);
    EXPECT_EQ(chosen.requests[0].mode, FileDialogRequest::Mode::Save);
    EXPECT_EQ(chosen.requests[0].fileName, proposed);
    EXPECT_TRUE(QFileInfo::exists(proposed));
}

// An empty string from ChooseConvertedBase means nothing was chosen. A taken name gets a second
// message, which is answered OK.
TEST_F(WindowsBaseTest, ADeclinedQuestionACancelledDialogOrATakenNameWriteNothing)
{
    const QString source = jetBase(currentLayout());
    const QString taken = write(QStringLiteral("pris.obx"), "keep");
    const struct
    {
        const char* name;
        int answer;
        QString chosenName;
        int messages;
    } cases[] = {
        {"No", desktop::vbNo, QString(), 1},
        {"a cancelled dialog", desktop::vbYes, QString(), 1},
        {"a taken name", desktop::vbYes, taken, 2},
    };
    for (const auto& c : cases) {
        support::ScriptedMessages messages;
        support::ChosenFile chosen;
        chosen.answer = c.chosenName;
        messages.answer(c.answer);
        // Only the taken-name case reaches a second message, which needs its own answer.
        if (c.messages == 2)
            messages.answer(desktop::vbOK);
        EXPECT_EQ(ChooseConvertedBase(source), QString()) << c.name;
        EXPECT_EQ(messages.messages().size(), c.messages) << c.name;
        // In every case the folder holds only the taken file and the source, and the taken file
        // keeps its bytes.
        EXPECT_EQ(entries(folder.path()), (QStringList{QStringLiteral("pris.obx"), QStringLiteral("terrain.obx")})) << c.name;
        EXPECT_EQ(support::fileDigest(taken), QCryptographicHash::hash("keep", QCryptographicHash::Sha256)) << c.name;
    }
}

} // namespace
