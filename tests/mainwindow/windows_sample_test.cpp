// The sample base as the Windows version kept it (a Jet file and its thumbnails' side file),
// opened by the program: converted, then opened whole, it holds what the sample made here
// holds, in the same layout.
#include <QBuffer>
#include <QDir>
#include <QImage>

#include "images/thumbnail_store.h"
#include "mainwindow_fixture.h"
#include "main_tree_fixture.h"
#include "registry/ini_file.h"
#include "sample_base.h"
#include "support/base_layout.h"
#include "support/chosen_file.h"
#include "support/jet_writer.h"

namespace mainwindowtest {
namespace {

const QStringList kLayoutProperties = {QStringLiteral("LayoutVersion")};

// Every row of every table as text, each table's rows sorted, for a comparison that does
// not depend on the order the rows were written in.
QStringList everyRow(db::Database& base)
{
    QStringList all;
    for (const db::TableDefPtr& table : base.TableDefs()) {
        QStringList rows;
        const db::RecordsetPtr rs = base.OpenRecordset(table->Name(), db::dbOpenTable);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            QStringList values;
            for (int i = 0; i < rs->FieldCount(); ++i) {
                const QVariant v = rs->Fields(i).Value();
                values << (!v.isValid() ? QStringLiteral("NULL")
                           : v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                                  : v.toString());
            }
            rows << table->Name() + u':' + values.join(u'|');
        }
        rs->Close();
        rows.sort();
        all << rows;
    }
    return all;
}

QByteArray jpegOf(const QColor& colour)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

TEST(WindowsSample, TheSampleConvertedFromItsJetFileOpensAsTheSampleMadeHere)
{
    support::TempFolder folder;
    support::ScopedEnvironment config("OMBREL_CONFIG_DIR", folder.path());
    const QString native = folder.file(QStringLiteral("Demo.obx"));
    ASSERT_TRUE(MakeSampleBase(native));
    // Opened once by the program, as the Windows version had its base.
    QStringList nativeTree;
    {
        MDIForm1 window;
        window.BaseFile = native;
        ASSERT_TRUE(window.LoadDataBase());
        nativeTree = maintreetest::treeOf(*window.TreeView1());
    }
    TabAddins.clear();
    ColAddin.Clear();
    QString nativeLayout;
    QStringList nativeRows;
    std::vector<support::JetTable> tables;
    {
        const db::DatabasePtr base = db::OpenDatabase(native);
        nativeLayout = support::DumpLayout(*base, kLayoutProperties);
        nativeRows = everyRow(*base);
        tables = support::jetTablesOf(*base);
        base->Close();
    }
    // The Windows version kept the thumbnails in the side file, not in the base.
    std::erase_if(tables, [](const support::JetTable& t) { return t.name == QLatin1String("RVThumbnails"); });
    const QString password = ReadSetting(QStringLiteral("Jet.MotDePasse"));
    const QString windows = folder.file(QStringLiteral("windows"));
    ASSERT_TRUE(QDir().mkpath(windows));
    const QString jet = QDir(windows).filePath(QStringLiteral("Demo.obx"));
    ASSERT_TRUE(support::writeJet4File(jet, tables, password));
    const QByteArray thumbnail = jpegOf(Qt::darkGreen);
    using Kind = support::JetColumn::Kind;
    ASSERT_TRUE(support::writeJet4File(QDir(windows).filePath(QStringLiteral("Demo.obt")),
                                       {{QStringLiteral("RVThumbnails"),
                                         {{QStringLiteral("Fichier"), Kind::Text},
                                          {QStringLiteral("Diapositive"), Kind::LongBinary},
                                          {QStringLiteral("DateCreate"), Kind::Text}},
                                         {{QStringLiteral("/photos/chêne.jpg"), thumbnail, QStringLiteral("2009-06-01")}}}},
                                       password));

    const QString converted = QDir(windows).filePath(QStringLiteral("Demo (converti).obx"));
    {
        support::ScriptedMessages messages;
        messages.answer(desktop::vbYes).answer(desktop::vbOK);
        support::ChosenFile chosen;
        chosen.answer = converted;
        MDIForm1 window;
        window.BaseFile = jet;
        ASSERT_TRUE(window.LoadDataBase());
        ASSERT_EQ(messages.messages().size(), 2);
        EXPECT_TRUE(messages.messages()[1].prompt.contains(QStringLiteral("Individus : 3 lignes")))
            << messages.messages()[1].prompt.toStdString();
        ASSERT_TRUE(MainDB());
        EXPECT_EQ(MainDB()->Name(), converted);

        // The main tree counts the records the sample holds, under the new base's name.
        EXPECT_EQ(maintreetest::treeOf(*window.TreeView1()).join(u'\n').toStdString(),
                  nativeTree.join(u'\n').replace(QStringLiteral("|Demo|"), QStringLiteral("|Demo (converti)|")).toStdString());

        // The thumbnail is served from the new base, which uses no side file.
        images::ThumbnailStore store;
        store.OpenThumbnailBase();
        ASSERT_TRUE(store.isOpen());
        EXPECT_EQ(store.ThumbnailBase()->Name(), converted);
        EXPECT_EQ(store.ReadThumbnail(QStringLiteral("/photos/chêne.jpg")), thumbnail);
        store.CloseThumbnailBase();
    }
    TabAddins.clear();
    ColAddin.Clear();

    const db::DatabasePtr base = db::OpenDatabase(converted);
    // The thumbnails are the converted base's own.
    QString layout = support::DumpLayout(*base, kLayoutProperties);
    const qsizetype thumbnails = layout.indexOf(QStringLiteral("table RVThumbnails\n"));
    ASSERT_GE(thumbnails, 0);
    layout.remove(thumbnails, layout.indexOf(QStringLiteral("\ntable "), thumbnails) + 1 - thumbnails);
    EXPECT_EQ(layout.toStdString(), nativeLayout.toStdString());
    QStringList convertedRows = everyRow(*base);
    base->Close();
    convertedRows.removeIf([](const QString& row) { return row.startsWith(QLatin1String("RVThumbnails:")); });
    nativeRows.removeIf([](const QString& row) { return row.startsWith(QLatin1String("RVThumbnails:")); });
    EXPECT_EQ(convertedRows.join(u'\n').toStdString(), nativeRows.join(u'\n').toStdString());
}

} // namespace
} // namespace mainwindowtest
