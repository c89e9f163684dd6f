// The structure export on a base opened by the program: the new base read back through
// the layer against its source, the refusal of the open base's own file however it is
// named, and failures that leave the target as it was.

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariant>

#include <gtest/gtest.h>

#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "registry/host_services.h"
#include "registry/structure_table.h"
#include "structure/structure_export.h"
#include "support/context_base.h"
#include "support/file_digest.h"

namespace structuretest {
namespace {

using structure::ExportStructure;

// The bytes are computed the same way on every call, so two calls give equal arrays; the copy's
// icon can then be compared with a fresh call.
QByteArray iconBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 3000; ++i)
        bytes.append(char(i * 7 % 256));
    return bytes;
}

// Every row of a table in its stored order, each value by position.
QList<QVariantList> rowsOf(db::Database& base, const QString& table)
{
    // The table must exist in the base. Rows come back in table order, and each row's values are
    // read by ordinal position.
    QList<QVariantList> rows;
    db::RecordsetPtr records = base.OpenRecordset(table, db::dbOpenTable);
    while (!records->IsEOF()) {
        QVariantList row;
        for (int j = 0; j < records->FieldCount(); ++j)
            row << records->Fields(j).Value();
        rows << row;
        records->MoveNext();
    }
    return rows;
}

class StructureExportTest : public ::testing::Test
{
protected:
    // Each test starts from the base opened by the fixture and writes three structure rows into
    // it. The first is an Addin row carrying a 3000-byte icon. The second and third are TabEdit
    // rows, one of them with Index -1. The Remarque row is then deleted and added again as the
    // last row stored.
    void SetUp() override
    {
        ASSERT_TRUE(base.opened());
        db::RecordsetPtr rows = MainDB()->OpenRecordset(registry::kStructureTable, db::dbOpenTable);
        // Writes one row through the open recordset. NomObjet takes the table name, and only the
        // icon differs between the Addin and TabEdit rows.
        const auto add = [&rows](const QString& type, int index, const QString& table, const QString& module,
                                 const QVariant& icon) {
            rows->AddNew();
            rows->Fields(QStringLiteral("Type")).setValue(type);
            rows->Fields(QStringLiteral("Index")).setValue(index);
            rows->Fields(QStringLiteral("Table")).setValue(table);
            rows->Fields(QStringLiteral("NomModule")).setValue(module);
            rows->Fields(QStringLiteral("NomObjet")).setValue(table);
            rows->Fields(QStringLiteral("Version")).setValue(QStringLiteral("1.0"));
            rows->Fields(QStringLiteral("Flags")).setValue(2);
            rows->Fields(QStringLiteral("TextHelp")).setValue(QStringLiteral("[Carnet.Remarque]{, [Carnet.Lieu]}"));
            rows->Fields(QStringLiteral("ModuleConnexion")).setValue(QStringLiteral("User"));
            rows->Fields(QStringLiteral("Icon")).setValue(icon);
            rows->Update();
        };
        add(QStringLiteral("Addin"), 3, QStringLiteral("Carnet"), QStringLiteral("Carnet"), iconBytes());
        add(QStringLiteral("TabEdit"), 0, QStringLiteral("Remarque"), QStringLiteral("Carnet"), QVariant());
        // Marked for the purge and not purged yet.
        add(QStringLiteral("TabEdit"), -1, QStringLiteral("Ancien"), QStringLiteral("Carnet"), QVariant());
        // The recordset is closed before the DELETE runs and reopened afterwards, so the re-added
        // row goes through a fresh recordset.
        rows->Close();
        // The counter of the source does not start at 1 in the copy's order.
        MainDB()->Execute(QStringLiteral("DELETE * FROM [RVTableDefs] WHERE [Table] = 'Remarque'"));
        rows = MainDB()->OpenRecordset(registry::kStructureTable, db::dbOpenTable);
        add(QStringLiteral("TabEdit"), 1, QStringLiteral("Remarque"), QStringLiteral("Carnet"), QVariant());
    }

    // Every target file lives in the fixture's own folder, next to Source.obx.
    QString target(const QString& name) const { return base.folder().file(name); }

    support::ContextBase base{QStringLiteral("Source.obx")};
};

TEST_F(StructureExportTest, CopiesTheStructureTableWithItsFieldsIndexesAndRows)
{
    db::Database& source = *MainDB();
    const QString path = target(QStringLiteral("Export.obx"));
    // An empty string is success; any other return is the message the export gives back.
    ASSERT_EQ(ExportStructure(source, path), QString());

    const db::DatabasePtr copy = db::OpenDatabase(path);
    const std::vector<db::TableDefPtr> tables = copy->TableDefs();
    // The copy holds exactly one table, the structure table, and nothing else from the source.
    ASSERT_EQ(tables.size(), 1u);
    const db::TableDef& from = *source.FindTableDef(QStringLiteral("RVTabledefs"));
    const db::TableDef& to = *tables.front();
    EXPECT_EQ(to.Name(), from.Name());

    ASSERT_EQ(to.FieldCount(), from.FieldCount());
    for (int i = 0; i < from.FieldCount(); ++i) {
        SCOPED_TRACE(from.Fields(i).Name().toStdString());
        EXPECT_EQ(to.Fields(i).Name(), from.Fields(i).Name());
        EXPECT_EQ(to.Fields(i).Type(), from.Fields(i).Type());
        EXPECT_EQ(to.Fields(i).Size(), from.Fields(i).Size());
        EXPECT_EQ(to.Fields(i).Required(), from.Fields(i).Required());
        EXPECT_EQ(to.Fields(i).AllowZeroLength(), from.Fields(i).AllowZeroLength());
        EXPECT_EQ(to.Fields(i).DefaultValue(), from.Fields(i).DefaultValue());
    }
    // Besides matching the source's fields, the counter keeps its auto-increment attribute in the
    // copy.
    EXPECT_TRUE(to.Fields(QStringLiteral("ID Def")).Attributes() & db::dbAutoIncrField);

    ASSERT_EQ(to.IndexCount(), from.IndexCount());
    for (int i = 0; i < from.IndexCount(); ++i) {
        const db::Index& expected = from.Indexes(i);
        // Indexes are matched by name, not position, while fields were compared by position above.
        const db::Index* index = to.FindIndex(expected.Name());
        ASSERT_TRUE(index) << expected.Name().toStdString();
        EXPECT_EQ(index->Primary(), expected.Primary());
        EXPECT_EQ(index->Unique(), expected.Unique());
        ASSERT_EQ(index->FieldCount(), expected.FieldCount());
        for (int f = 0; f < expected.FieldCount(); ++f)
            EXPECT_EQ(index->Fields(f).Name(), expected.Fields(f).Name());
    }

    // Every row by position, in the source's order; the counter numbered from 1.
    const QList<QVariantList> expected = rowsOf(source, from.Name());
    const QList<QVariantList> copied = rowsOf(*copy, to.Name());
    ASSERT_EQ(copied.size(), expected.size());
    // The counter is the one column allowed to differ. Row r of the copy must hold r + 1, so the
    // fourth row copied holds 4 whatever number the source gave it.
    const int counter = from.FindField(QStringLiteral("ID Def"))->OrdinalPosition();
    bool purged = false;
    bool icon = false;
    for (int r = 0; r < expected.size(); ++r) {
        for (int j = 0; j < expected[r].size(); ++j) {
            if (j == counter)
                EXPECT_EQ(copied[r][j].toInt(), r + 1);
            else
                EXPECT_EQ(copied[r][j], expected[r][j]) << "row " << r << " field " << j;
        }
        // The row marked for the purge with Index -1 must be copied too; the export does not drop
        // it.
        purged = purged || copied[r][from.FindField(QStringLiteral("Index"))->OrdinalPosition()].toInt() == -1;
        // The icon's binary value must come through byte for byte.
        icon = icon || copied[r][from.FindField(QStringLiteral("Icon"))->OrdinalPosition()].toByteArray() == iconBytes();
    }
    EXPECT_TRUE(purged);
    EXPECT_TRUE(icon);
    copy->Close();
    // Only the chosen file is left: no temporary file or journal beside it.
    EXPECT_EQ(QDir(base.folder().path()).entryList({QStringLiteral("*Export*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Export.obx")});
}

TEST_F(StructureExportTest, ReplacesAnExistingFileOnlyOnceTheExportIsComplete)
{
    // The target already exists with arbitrary content, so the test can check whether a failed
    // export touches it.
    const QString path = target(QStringLiteral("Ancien.obx"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("ancien contenu");
    }
    // A source without a structure table fails once the new file is begun.
    const QString other = target(QStringLiteral("Autre.obx"));
    // This base has no structure table, so exporting from it fails after the new file has been
    // begun.
    const db::DatabasePtr empty = db::CreateDatabase(other);
    const QByteArray before = support::fileDigest(path);
    EXPECT_FALSE(ExportStructure(*empty, path).isEmpty());
    empty->Close();
    // After the failure the old file is unchanged. The directory check that follows shows no
    // leftover temporary file beside it.
    EXPECT_EQ(support::fileDigest(path), before);
    EXPECT_EQ(QDir(base.folder().path()).entryList({QStringLiteral("*Ancien*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Ancien.obx")});

    // With a real source, the same path is replaced and can then be opened as a base holding the
    // structure table.
    ASSERT_EQ(ExportStructure(*MainDB(), path), QString());
    const db::DatabasePtr copy = db::OpenDatabase(path);
    EXPECT_TRUE(copy->FindTableDef(registry::kStructureTable));
    copy->Close();
}

TEST_F(StructureExportTest, AFolderThatDoesNotExistGivesTheLayersReasonAndWritesNothing)
{
    // The missing folder is not created. The layer's error text comes back instead of an empty
    // string.
    const QString path = target(QStringLiteral("absent/Export.obx"));
    EXPECT_FALSE(ExportStructure(*MainDB(), path).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).path()));
}

TEST_F(StructureExportTest, TheOpenBaseIsRefusedHoweverItIsNamed)
{
    const QString basePath = MainDB()->Name();
    const QString symbolic = target(QStringLiteral("lien.obx"));
    ASSERT_TRUE(QFile::link(basePath, symbolic));
    const QString hard = target(QStringLiteral("dur.obx"));
    // A POSIX hard link gives a second name for the same file, one that no comparison of paths
    // alone would catch.
    ASSERT_EQ(::link(QFile::encodeName(basePath).constData(), QFile::encodeName(hard).constData()), 0);
    const QString relative = QDir(base.folder().path()).filePath(QStringLiteral("./sous/../Source.obx"));
    // The folder is created so that each step of the "./sous/../" spelling names a real directory.
    ASSERT_TRUE(QDir().mkpath(target(QStringLiteral("sous"))));

    const struct {
        const char* how;
        QString path;
    } cases[] = {
        {"directly", basePath},
        {"by another spelling of its path", relative},
        {"through a symbolic link", symbolic},
        {"through a hard link", hard},
        {"as its journal", basePath + QStringLiteral("-wal")},
    };
    // The digest is taken once. After every refused case, the base's bytes must still match it.
    const QByteArray before = support::fileDigest(basePath);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Each spelling, including the name with the -wal suffix, counts as the open base's file.
        EXPECT_TRUE(structure::IsOpenBaseFile(basePath, c.path));
        EXPECT_EQ(ExportStructure(*MainDB(), c.path),
                  QStringLiteral("Le fichier choisi est celui de la base ouverte : la structure ne peut pas y être exportée."));
        EXPECT_EQ(support::fileDigest(basePath), before);
    }
    // The refusal leaves the symbolic link in place; it is not replaced by a file.
    EXPECT_TRUE(QFileInfo(symbolic).isSymLink());
    // A different name in the same folder is not mistaken for the base.
    EXPECT_FALSE(structure::IsOpenBaseFile(basePath, target(QStringLiteral("Autre.obx"))));
    // The base is still whole and open.
    EXPECT_TRUE(MainDB()->FindTableDef(registry::kStructureTable));
}

TEST(StructureExportName, AddsTheBaseExtensionToANameWithoutOne)
{
    // The extension is added only when the file name has no suffix of its own. A dot in a folder
    // name does not count, a name ending in .bak keeps .bak, and an empty name stays empty.
    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {
        {"/tmp/dossier/Export", "/tmp/dossier/Export.obx"},
        {"/tmp/dossier/Export.obx", "/tmp/dossier/Export.obx"},
        {"/tmp/dossier.v2/Export", "/tmp/dossier.v2/Export.obx"},
        {"/tmp/dossier/Export.bak", "/tmp/dossier/Export.bak"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(structure::WithBaseExtension(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.written)) << c.chosen;
}

} // namespace
} // namespace structuretest
