// The CSV file of a query's result, written without a window from a recordset.
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "query/window/core/result_export.h"
#include "support/temp_folder.h"

namespace {

// A base with one table of plants: identifier, name, note, size and a yes/no.
class ResultExport : public ::testing::Test
{
protected:
    // Each test gets a new base file in its own temporary folder, holding one table with a long, a
    // 100-character text, a memo, a double and a yes/no field, so no records carry over between
    // tests.
    void SetUp() override
    {
        base = db::CreateDatabase(folder.file(QStringLiteral("export.obx")));
        db::TableDefPtr table = base->CreateTableDef(QStringLiteral("Plantes"));
        table->AppendField(table->CreateField(QStringLiteral("ID"), db::dbLong));
        table->AppendField(table->CreateField(QStringLiteral("Nom"), db::dbText, 100));
        table->AppendField(table->CreateField(QStringLiteral("Note"), db::dbMemo));
        table->AppendField(table->CreateField(QStringLiteral("Taille"), db::dbDouble));
        table->AppendField(table->CreateField(QStringLiteral("Vu"), db::dbBoolean));
        base->AppendTableDef(table);
    }

    // Arguments left out stay null QVariants and are written as nulls, so a record can carry only
    // an identifier and a name.
    void add(int id, const QVariant& name, const QVariant& note = QVariant(), const QVariant& size = QVariant(),
             const QVariant& seen = QVariant())
    {
        db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("Plantes"), db::dbOpenTable);
        rows->AddNew();
        rows->Fields(QStringLiteral("ID")).setValue(id);
        rows->Fields(QStringLiteral("Nom")).setValue(name);
        rows->Fields(QStringLiteral("Note")).setValue(note);
        rows->Fields(QStringLiteral("Taille")).setValue(size);
        // The yes/no field is never written null: an invalid value becomes false, which the
        // expected lines then show as False.
        rows->Fields(QStringLiteral("Vu")).setValue(seen.isValid() ? seen : QVariant(false));
        rows->Update();
    }

    // Exports the statement's rows; answers the file's bytes, or "<none>" when there is
    // no file.
    QByteArray exported(const QString& sql, const QString& module, const QLocale& settings = QLocale::c())
    {
        // The statement is opened as a dynaset, so the export reads a query result rather than the
        // table itself.
        db::RecordsetPtr rows = base->OpenRecordset(sql, db::dbOpenDynaset);
        QString reason;
        // EXPECT rather than ASSERT, so that after a failed export the file is still read and the
        // byte comparison shows what, if anything, was left on disk.
        EXPECT_TRUE(query::ExportResultCSV(*rows, module, target, settings, &reason)) << reason.toStdString();
        QFile file(target);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }

    support::TempFolder folder;
    db::DatabasePtr base;
    // The folder is declared before this member and so is built first, which this initialiser
    // needs; the accented file name puts a non-ASCII path through the export.
    QString target = folder.file(QStringLiteral("résultat.csv"));
};

TEST_F(ResultExport, WritesTheHeaderThenEveryRecordFirstValueBareOthersQuoted)
{
    add(3, QStringLiteral("Épilobe"), QStringLiteral("rare"), 1.5, true);
    add(7, QVariant(), QVariant(), QVariant(), false);
    const QString sql = QStringLiteral("SELECT ID, Nom, Note, Taille, Vu FROM Plantes ORDER BY ID");

    // The expected layout is a header of field names joined by ";" with CR LF, then each record
    // with the first value bare and all later ones in double quotes; the second record's nulls
    // come out as "" and its false as "False".
    EXPECT_EQ(exported(sql, QStringLiteral("Plantes")),
              QByteArray("ID;Nom;Note;Taille;Vu\r\n"
                         "3;\"\xC3\x89pilobe\";\"rare\";\"1.5\";\"True\"\r\n"
                         "7;\"\";\"\";\"\";\"False\"\r\n"));

    // The user's regional settings write the numbers and yes/no.
    const QByteArray french = exported(sql, QStringLiteral("Plantes"), QLocale(QLocale::French, QLocale::France));
    // Under the French locale 1.5 is written "1,5" and true "Vrai", while the first value and the
    // quoting stay as in the C locale.
    EXPECT_TRUE(french.contains("3;\"\xC3\x89pilobe\";\"rare\";\"1,5\";\"Vrai\"\r\n")) << french.toStdString();
}

TEST_F(ResultExport, IndividualsLeaveOutTheSecondIdentifierOtherModulesWriteEveryField)
{
    add(4, QStringLiteral("Saule"));
    // The same ID appears under two names: the Individus module drops the one named "ID
    // Individus", and the Plantes module keeps it as a quoted "4".
    const QString sql = QStringLiteral("SELECT ID AS Individu, ID AS [ID Individus], Nom FROM Plantes");
    EXPECT_EQ(exported(sql, QStringLiteral("Individus")), QByteArray("Individu;Nom\r\n4;\"Saule\"\r\n"));
    EXPECT_EQ(exported(sql, QStringLiteral("Plantes")),
              QByteArray("Individu;ID Individus;Nom\r\n4;\"4\";\"Saule\"\r\n"));
}

TEST_F(ResultExport, WritesEveryRecordOfALargeResult)
{
    // One transaction and one open recordset for all 12000 inserts keep the setup short.
    base->BeginTrans();
    db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("Plantes"), db::dbOpenTable);
    for (int id = 1; id <= 12000; ++id) {
        rows->AddNew();
        rows->Fields(QStringLiteral("ID")).setValue(id);
        rows->Fields(QStringLiteral("Nom")).setValue(QStringLiteral("n%1").arg(id));
        rows->Fields(QStringLiteral("Vu")).setValue(false);
        rows->Update();
    }
    base->CommitTrans();
    const QByteArray text = exported(QStringLiteral("SELECT ID, Nom FROM Plantes ORDER BY ID"), QStringLiteral("Plantes"));
    const QList<QByteArray> lines = text.split('\n');
    // 12000 records plus the header give 12001 lines, each ending in CR LF, so splitting on '\n'
    // yields 12002 pieces; piece 12000 is the last record and keeps its '\r'.
    ASSERT_EQ(lines.size(), 12002); // header, records, and the empty piece after the last CR LF
    EXPECT_EQ(lines[12000], QByteArray("12000;\"n12000\"\r"));
}

// Values that break a plain ";" line read back exactly in a spreadsheet's CSV reader.
TEST_F(ResultExport, PythonsCsvReaderReadsEveryValueBackExactly)
{
    // Each case pairs a stored name with what the CSV reader must give back: separators, quotes,
    // line breaks, accents, edge spaces and a null, which reads back as empty.
    const struct
    {
        QVariant name;
        const char* expected;
    } cases[] = {
        {QStringLiteral("a;b"), "a;b"},
        {QStringLiteral("dit \"grand\""), "dit \"grand\""},
        {QStringLiteral("\""), "\""},
        {QStringLiteral("ligne 1\r\nligne 2"), "ligne 1\r\nligne 2"},
        {QStringLiteral("fin\n"), "fin\n"},
        {QStringLiteral("Épilobe à feuilles étroites ß ø"), "Épilobe à feuilles étroites ß ø"},
        {QStringLiteral("   devant"), "   devant"},
        {QStringLiteral("derrière   "), "derrière   "},
        {QVariant(), ""},
        {QStringLiteral(";"), ";"},
    };
    // Identifiers 1 to 10 follow the case order, so with ORDER BY ID the result row i + 1 holds
    // case i.
    int id = 0;
    for (const auto& value : cases)
        add(++id, value.name, QStringLiteral("x"));
    // The column alias itself holds ";" and quotes, so the header line is checked for quoting as
    // well as the values.
    const QByteArray text =
        exported(QStringLiteral("SELECT ID, Nom AS [Nom; \"court\"], Note FROM Plantes ORDER BY ID"),
                 QStringLiteral("Plantes"));
    ASSERT_FALSE(text.startsWith("\xEF\xBB\xBF"));

    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral(OMBREL_CSV_READER), target});
    ASSERT_TRUE(python.waitForFinished(30000)) << python.errorString().toStdString();
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // The reader's standard output is parsed as a JSON array with one array of strings for each
    // CSV row.
    const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    ASSERT_EQ(rows.size(), int(std::size(cases)) + 1);
    EXPECT_EQ(rows[0].toArray().toVariantList(),
              QVariantList({QStringLiteral("ID"), QStringLiteral("Nom; \"court\""), QStringLiteral("Note")}));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QVariantList row = rows[i + 1].toArray().toVariantList();
        EXPECT_EQ(row, QVariantList({QString::number(i + 1), QString::fromUtf8(cases[i].expected),
                                     QStringLiteral("x")}))
            << "case " << i;
    }
}

TEST_F(ResultExport, AnUnwritableTargetGivesTheReasonAndLeavesNoFile)
{
    add(1, QStringLiteral("a"));
    // A plain file takes the name the target folder would need, so the target beneath it cannot be
    // created.
    QFile blocker(folder.file(QStringLiteral("pas-un-dossier")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString inside = folder.file(QStringLiteral("pas-un-dossier/export.csv"));
    db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("SELECT ID, Nom FROM Plantes"), db::dbOpenDynaset);
    QString reason;
    // The failing export must answer false, give a reason and leave no file at the target path.
    EXPECT_FALSE(query::ExportResultCSV(*rows, QStringLiteral("Plantes"), inside, QLocale::c(), &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(inside));
}

} // namespace
