// "Exporter..." of the locality browser with a fake map view and a scripted file dialog:
// the ending chooses the writer, the selection goes to the map's writers, the bitmap is
// the whole map, and every refusal is told.

#include <QFile>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>
#include <QImageReader>
#include <gtest/gtest.h>

#include "localities/locality_export.h"
#include "support/chosen_file.h"
#include "support/scripted_messages.h"
#include "support/temp_folder.h"

namespace {

// Records each call in `log` in call order, so the tests can see what the export froze, thawed and
// wrote; `answer` is what every writer returns.
class FakeMap : public MapExports
{
public:
    void FreezeRefresh(bool freeze) override { log << (freeze ? QStringLiteral("freeze") : QStringLiteral("thaw")); }
    bool SaveToGTM(const QString& file, const QString& IDs) override { return save(QStringLiteral("gtm"), file, IDs); }
    bool SaveToKML(const QString& file, const QString& IDs) override { return save(QStringLiteral("kml"), file, IDs); }
    bool SaveToAcadScr(const QString& file, const QString& IDs) override { return save(QStringLiteral("scr"), file, IDs); }
    // A fixed 320 by 200 dark green picture, so the bitmap written can be checked by its size and
    // by one pixel.
    QImage PictureCarte() override
    {
        QImage map(320, 200, QImage::Format_RGB32);
        map.fill(Qt::darkGreen);
        return map;
    }
    // The map's own words for a file it did not write, told as they stand.
    QString unwrittenMessage(const QString& file) override { return QStringLiteral("Non écrit : ") + file; }

    // Logs the writer kind, the bare file name, the identifiers and " busy" when a wait cursor is
    // overridden. For example, "kml", ".../points.kml" and "4,7" under the wait cursor log "kml
    // points.kml 4,7 busy", and empty identifiers leave two spaces before "busy".
    bool save(const QString& kind, const QString& file, const QString& IDs)
    {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        log << kind + u' ' + QFileInfo(file).fileName() + u' ' + IDs
                + (cursor && cursor->shape() == Qt::WaitCursor ? QStringLiteral(" busy") : QString());
        return answer;
    }

    QStringList log;
    bool answer = true;
};

struct LocalityExportTest : ::testing::Test
{
    support::TempFolder folder;
    FakeMap map;
    support::ChosenFile dialog;
    QString selected;
    QStringList csv;
    // The selection and the CSV writer are lambdas over the fixture, so `selected` is read at each
    // export and every CSV file name lands in `csv`.
    LocalityExport source{&map, [this] { return selected; }, [this](const QString& file) { csv << file; }};

    // A null name scripts a cancelled dialog. The log is cleared so each call sees one export, and
    // every export, refused or not, must leave no override cursor behind.
    bool exportTo(const char* name)
    {
        dialog.answer = name ? folder.file(QString::fromUtf8(name)) : QString();
        map.log.clear();
        const bool written = ExportLocalities(source);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        return written;
    }
};

TEST_F(LocalityExportTest, TheEndingChoosesTheWriter)
{
    // No current row: every point of the map.
    EXPECT_TRUE(exportTo("points.kml"));
    // Freeze and thaw come before the writer's line, and the writer runs under the wait cursor.
    EXPECT_EQ(map.log, (QStringList{QStringLiteral("freeze"), QStringLiteral("thaw"), QStringLiteral("kml points.kml  busy")}));
    ASSERT_EQ(dialog.requests.size(), 1);
    EXPECT_EQ(dialog.requests.at(0).mode, FileDialogRequest::Mode::Save);
    EXPECT_EQ(dialog.requests.at(0).filter, FileDialogFilter(10));

    selected = QStringLiteral("4,7");
    EXPECT_TRUE(exportTo("points.kml"));
    EXPECT_EQ(map.log.last(), QStringLiteral("kml points.kml 4,7 busy"));
    // Upper- and mixed-case endings choose the same writers as lower case.
    EXPECT_TRUE(exportTo("CARTE.KML"));
    EXPECT_EQ(map.log.last(), QStringLiteral("kml CARTE.KML 4,7 busy"));
    EXPECT_TRUE(exportTo("trace.gtm"));
    EXPECT_EQ(map.log.last(), QStringLiteral("gtm trace.gtm 4,7 busy"));
    EXPECT_TRUE(exportTo("plan.Scr"));
    EXPECT_EQ(map.log.last(), QStringLiteral("scr plan.Scr 4,7 busy"));

    // The grid as shown, whatever the selection.
    EXPECT_TRUE(exportTo("grille.csv"));
    // The CSV writer gets the full path, not the bare name.
    EXPECT_EQ(csv, QStringList{folder.file(QStringLiteral("grille.csv"))});

    // The whole map, whatever rows are selected.
    EXPECT_TRUE(exportTo("carte.bmp"));
    // The format is read from the file's content, and the size and centre pixel must match the
    // fake map's picture.
    QImageReader bitmap(folder.file(QStringLiteral("carte.bmp")));
    EXPECT_EQ(bitmap.format(), QByteArray("bmp"));
    const QImage read = bitmap.read();
    EXPECT_EQ(read.size(), QSize(320, 200));
    EXPECT_EQ(read.pixelColor(160, 100), QColor(Qt::darkGreen));

    // Cancelled: nothing but the frozen map.
    EXPECT_FALSE(exportTo(nullptr));
    EXPECT_EQ(map.log, (QStringList{QStringLiteral("freeze"), QStringLiteral("thaw")}));
}

// Each case must return false with exactly one message naming the full path, and must write
// neither CSV nor bitmap. The cases are an unknown ending, no ending, no map for a map writer or
// for the bitmap, and a writer that reports failure.
TEST_F(LocalityExportTest, RefusalsAreTold)
{
    const struct
    {
        const char* file;
        bool withMap;
        bool writerAnswer;
    } cases[] = {
        {"notes.txt", true, true},
        {"sans fin", true, true},
        {"points.kml", false, true},
        {"carte.bmp", false, true},
        {"points.kml", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        support::ScriptedMessages messages;
        messages.answer(desktop::vbOK);
        // Set on every pass, so a case without a map does not carry into the next.
        source.map = c.withMap ? &map : nullptr;
        map.answer = c.writerAnswer;
        EXPECT_FALSE(exportTo(c.file));
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_TRUE(messages.messages().at(0).prompt.contains(folder.file(QString::fromUtf8(c.file))));
        // Only a failing writer's message begins with the map's own words.
        if (c.withMap && !c.writerAnswer) {
            EXPECT_TRUE(messages.messages().at(0).prompt.startsWith(QStringLiteral("Non écrit : ")));
        }
        EXPECT_TRUE(csv.isEmpty());
        EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("carte.bmp"))));
    }
}

} // namespace
