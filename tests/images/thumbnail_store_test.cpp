/*
 * Tests the store of 100-pixel JPEG thumbnails kept in a table keyed by the file text. It covers
 * how thumbnails are made from a picture or its embedded thumbnail, how they are read back once
 * the picture is gone and rebuilt on request, and whether the table lives in the open base or in a
 * side file beside it. The fixture opens a real base through BaseContext with the store installed
 * as the program's, so closing the base closes the store too. Helpers read the table through a
 * separate connection, count the process's descriptors on a file and capture the images' log.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>

#include "images/thumbnail_store.h"
#include "platform/db/database.h"
#include "platform/imaging/image_reader.h"
#include "platform/services/service_registry.h"
#include "registry/host_services.h"
#include "registry/properties.h"
#include "session/base_context.h"
#include "support/image_fixtures.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace thumbnailtest {
namespace {

// The table's name, spelled the same way in the query in keysIn.
const QString kTable = QStringLiteral("RVThumbnails");

// Whether two colours are the same but for JPEG's rounding.
bool near(const QColor& seen, const QColor& expected)
{
    // Each channel may differ by up to 12.
    return qAbs(seen.red() - expected.red()) <= 12 && qAbs(seen.green() - expected.green()) <= 12
           && qAbs(seen.blue() - expected.blue()) <= 12;
}

QColor centre(const QImage& picture)
{
    // The middle pixel, which in the one-colour test pictures holds their colour.
    return picture.pixelColor(picture.width() / 2, picture.height() / 2);
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    // A file that does not open reads as empty bytes, so a side file that never existed compares
    // equal before and after.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed ASSERT here returns from this helper only, not from the calling test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The keys of the thumbnail table in a base file, read through a connection of its own;
// "no table" when the file holds none, "no base" when it does not open.
QStringList keysIn(const QString& path)
{
    QStringList keys;
    try {
        // The file is read through a connection of its own, apart from the store's.
        const db::DatabasePtr base = db::OpenDatabase(path);
        if (!base->FindTableDef(kTable)) {
            base->Close();
            return {QStringLiteral("no table")};
        }
        // Ordered by key, so the lists compare whatever order the rows were inserted in.
        const db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("SELECT Fichier FROM RVThumbnails ORDER BY Fichier"));
        for (; !rows->IsEOF(); rows->MoveNext())
            keys << rows->Fields(0).Value().toString();
        rows->Close();
        base->Close();
    } catch (const db::Error&) {
        return {QStringLiteral("no base")};
    }
    return keys;
}

// A bare thumbnail table, as another version of the program may have made it.
void addThumbnailTable(db::Database& base)
{
    const db::TableDefPtr table = base.CreateTableDef(kTable);
    // Fichier holds at most 255 characters.
    table->AppendField(table->CreateField(QStringLiteral("Fichier"), db::dbText, 255));
    table->AppendField(table->CreateField(QStringLiteral("Diapositive"), db::dbLongBinary));
    base.AppendTableDef(table);
}

// A base of ours beside the open one, holding an empty thumbnail table or none.
void makeSideBase(const QString& path, bool withTable)
{
    // Created and closed at once, so the file is on disk before the base under test opens.
    const db::DatabasePtr side = db::CreateDatabase(path);
    if (withTable)
        addThumbnailTable(*side);
    side->Close();
}

// The descriptors of this process open on the file or its journal.
int descriptorsOn(const QString& path)
{
    int count = 0;
    const QString target = QFileInfo(path).canonicalFilePath();
    // Each entry of the Linux /proc/self/fd folder is a link to the file one descriptor holds
    // open.
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const QString link = fd.symLinkTarget();
        // The target plus '-' also matches journal files named from the base, such as the -wal,
        // -shm and -journal files checked in the side-file test.
        if (link == target || link.startsWith(target + QLatin1Char('-')))
            ++count;
    }
    return count;
}

// The lines of the images' log while it lives, whatever the logging rules say.
class ImagesLog
{
public:
    ImagesLog()
    {
        // The lines are static because the Qt handler and filter are plain function pointers with
        // no object to reach; each log starts empty.
        s_lines.clear();
        // The previous handler is kept only to be restored; keep does not pass messages on to it,
        // so nothing logged while the log lives is printed.
        m_handler = qInstallMessageHandler(&ImagesLog::keep);
        s_filter = QLoggingCategory::installFilter(&ImagesLog::enable);
    }
    ~ImagesLog()
    {
        // Restored in the reverse order of installation.
        QLoggingCategory::installFilter(s_filter);
        qInstallMessageHandler(m_handler);
    }
    ImagesLog(const ImagesLog&) = delete;
    ImagesLog& operator=(const ImagesLog&) = delete;

    int count(const QString& fragment) const { return int(s_lines.filter(fragment).size()); }

private:
    // Only the ombrel.images category is captured and enabled.
    static bool ours(const char* category) { return category && qstrcmp(category, "ombrel.images") == 0; }
    static void keep(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        if (ours(context.category))
            s_lines << message;
    }
    static void enable(QLoggingCategory* category)
    {
        // Info messages of ours are turned on whatever the rules say; every other category goes
        // through the filter that was there before.
        if (ours(category->categoryName()))
            category->setEnabled(QtInfoMsg, true);
        else if (s_filter)
            s_filter(category);
    }

    QtMessageHandler m_handler = nullptr;
    static inline QLoggingCategory::CategoryFilter s_filter = nullptr;
    static inline QStringList s_lines;
};

// A base of the test's folder opened by the real opening sequence, with the store under
// test installed as the program's, so that the base's closing closes it.
class ThumbnailStoreTest : public ::testing::Test
{
protected:
    // Closing the base closes the installed store as well, before the store and its registration
    // are destroyed.
    ~ThumbnailStoreTest() override { BaseContext::current().close(); }

    QString file(const QString& relative) const { return folder.file(relative); }

    // Makes a new base at the relative path (folders included) and opens it.
    void openBase(const QString& relative)
    {
        basePath = file(relative);
        QDir().mkpath(QFileInfo(basePath).path());
        // An empty base is created and closed, then opened through the program's own opening
        // sequence.
        db::CreateDatabase(basePath)->Close();
        ASSERT_TRUE(BaseContext::current().open(basePath));
    }
    void reopenBase()
    {
        BaseContext::current().close();
        ASSERT_TRUE(BaseContext::current().open(basePath));
    }

    QString picture(const QString& relative, const QSize& size, const QColor& colour) const
    {
        const QString path = file(relative);
        QDir().mkpath(QFileInfo(path).path());
        support::WritePicture(path, size, colour);
        return path;
    }

    // Forwards to GetThumbnail, whose arguments come in the order name, copy path, refresh.
    QImage thumbnail(const QString& name, bool refresh = false, const QString& copyTo = QString())
    {
        return store.GetThumbnail(name, copyTo, refresh);
    }

    support::TempFolder folder;
    // Points the configuration folder at the test folder, so that properties a test sets, such as
    // the image paths, stay inside it.
    support::ScopedEnvironment config{"OMBREL_CONFIG_DIR", folder.path()};
    images::ThumbnailStore store;
    // Declared after store, whose address it registers, so it is unregistered before the store is
    // destroyed.
    services::Installed<registry::ThumbnailStore> installed{&store};
    QString basePath;
};

TEST_F(ThumbnailStoreTest, MakesAHundredPixelJpegFromTheEmbeddedThumbnailOrTheImage)
{
    openBase(QStringLiteral("Base.obx"));
    QImage clear(40, 40, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    QPainter(&clear).fillRect(20, 0, 20, 40, QColor(0, 160, 0));
    const QString transparent = file(QStringLiteral("clear.png"));
    ASSERT_TRUE(clear.save(transparent));

    // The transparent picture is 40 by 40 with a green right half; enlarged to 100 by 100, its
    // left half shows the 0xEBEBEB background, which is 235, 235, 235. The field photograph is red
    // but carries a blue embedded thumbnail, and the thumbnail is expected to come from that
    // thumbnail at 100 by 75.
    const struct
    {
        const char* what;
        QString image;
        QSize size;
        QColor left;
        QColor right;
    } cases[] = {
        {"a small image is enlarged", picture(QStringLiteral("small.png"), QSize(50, 20), Qt::red), QSize(100, 40),
         Qt::red, Qt::red},
        {"the embedded thumbnail (blue) stands for the red photograph", support::WriteFieldPhoto(folder.path()),
         QSize(100, 75), Qt::blue, Qt::blue},
        {"the background shows where the picture is transparent", transparent, QSize(100, 100),
         QColor(235, 235, 235), QColor(0, 160, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each copy is written beside its image.
        const QString copy = c.image + QStringLiteral(".thumb.jpg");
        const QImage made = thumbnail(c.image, false, copy);
        ASSERT_FALSE(made.isNull());
        EXPECT_EQ(made.size(), c.size);
        // Colours are read 10 pixels in from each side, on the middle row.
        EXPECT_TRUE(near(made.pixelColor(10, made.height() / 2), c.left)) << made.pixelColor(10, made.height() / 2).name().toStdString();
        EXPECT_TRUE(near(made.pixelColor(made.width() - 10, made.height() / 2), c.right));
        // The copy holds exactly the stored bytes, a JPEG of quality 50.
        EXPECT_EQ(bytesOf(copy), store.ReadThumbnail(c.image));
        // The format string prints type, size and quality, so the stored bytes are checked to be a
        // JPEG of quality 50 at the expected size.
        EXPECT_EQ(support::ToolOutput(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %wx%h %Q"), copy}),
                  QStringLiteral("JPEG %1x%2 50").arg(c.size.width()).arg(c.size.height()));
    }
    // A copy that cannot be written changes nothing of the answer.
    const QString missing = file(QStringLiteral("missing/folder/copy.jpg"));
    // The copy's folder does not exist, yet the thumbnail still comes back at its size.
    EXPECT_EQ(thumbnail(cases[0].image, false, missing).size(), cases[0].size);
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(ThumbnailStoreTest, KeysAreTheFileTextsSoSameNamesInTwoFoldersKeepTheirOwn)
{
    openBase(QStringLiteral("Base.obx"));
    const QString one = picture(QStringLiteral("one/a.jpg"), QSize(60, 40), Qt::red);
    const QString two = picture(QStringLiteral("two/a.jpg"), QSize(60, 40), Qt::blue);
    EXPECT_TRUE(near(centre(thumbnail(one)), Qt::red));
    EXPECT_TRUE(near(centre(thumbnail(two)), Qt::blue));
    // Full paths are the keys, so the two a.jpg files make two rows.
    EXPECT_EQ(keysIn(basePath), (QStringList{one, two}));

    // Stored thumbnails are read without the images, under the trimmed text.
    ASSERT_TRUE(QFile::remove(one));
    ASSERT_TRUE(QFile::remove(two));
    EXPECT_TRUE(near(centre(thumbnail(one)), Qt::red));
    EXPECT_TRUE(near(centre(thumbnail(QStringLiteral("  ") + two + QStringLiteral(" "))), Qt::blue));
    // Another letter case is another file, whatever the table's index thinks of it.
    EXPECT_TRUE(thumbnail(file(QStringLiteral("one/A.jpg"))).isNull());
    EXPECT_EQ(keysIn(basePath), (QStringList{one, two}));
}

TEST_F(ThumbnailStoreTest, ARowOfTheBareNameServesOnlyAnImageFoundNowhere)
{
    openBase(QStringLiteral("Base.obx"));
    const QString here = picture(QStringLiteral("here/b.jpg"), QSize(60, 40), Qt::red);
    const QString inFolder = picture(QStringLiteral("folder/a.jpg"), QSize(60, 40), Qt::blue);
    // The image folder list is set to the folder holding a.jpg, where a search by bare name can
    // find it.
    ASSERT_TRUE(SetProperty(QStringLiteral("Images"), QStringLiteral("ImagePathsValue"), QStringLiteral("Paths"),
                            QFileInfo(inFolder).path()));
    // Rows as older versions keyed them, by the bare name.
    store.OpenThumbnailBase();
    QImage green(100, 60, QImage::Format_RGB32);
    green.fill(QColor(0, 160, 0));
    for (const char* bare : {"a.jpg", "b.jpg"})
        ASSERT_TRUE(store.StoreThumbnail(imaging::EncodeJpeg(green, 50), QString::fromUtf8(bare)));

    // There is no file at this path and no b.jpg in the image folder, so the green row of the bare
    // name answers.
    EXPECT_TRUE(near(centre(thumbnail(QStringLiteral("/gone/away/b.jpg"))), QColor(0, 160, 0)));
    // This image exists, so it is read instead of the bare-name row.
    EXPECT_TRUE(near(centre(thumbnail(here)), Qt::red));
    // The backslash path's bare name a.jpg is found in the image folder, and its blue picture wins
    // over the green row.
    EXPECT_TRUE(near(centre(thumbnail(QStringLiteral("C:\\Terrain\\a.jpg"))), Qt::blue)) << "found in an image folder";
    // No file, no match in the folder and no bare-name row give no thumbnail.
    EXPECT_TRUE(thumbnail(QStringLiteral("/gone/away/c.jpg")).isNull());
}

TEST_F(ThumbnailStoreTest, ARebuildReplacesTheThumbnailOnlyWithANewOne)
{
    openBase(QStringLiteral("Base.obx"));
    const QString photo = picture(QStringLiteral("photo.jpg"), QSize(60, 40), Qt::red);
    EXPECT_TRUE(near(centre(thumbnail(photo)), Qt::red));
    // The picture changes on disk while the stored red thumbnail stays.
    support::WritePicture(photo, QSize(60, 40), Qt::blue);
    EXPECT_TRUE(near(centre(thumbnail(photo)), Qt::red)) << "no staleness test without a rebuild";
    // Refresh rebuilds the thumbnail from the blue picture and stores it for the requests that
    // follow.
    EXPECT_TRUE(near(centre(thumbnail(photo, true)), Qt::blue));
    EXPECT_TRUE(near(centre(thumbnail(photo)), Qt::blue));

    ASSERT_TRUE(QFile::remove(photo));
    // Without the image, a rebuild keeps the stored thumbnail instead of dropping it.
    EXPECT_TRUE(near(centre(thumbnail(photo, true)), Qt::blue)) << "the rebuild found no image";
    EXPECT_TRUE(near(centre(imaging::ReadImage(store.ReadThumbnail(photo))), Qt::blue));
}

// The kinds of file that may sit at the side path before the store opens.
enum class Side { None, OursWithTable, OursWithoutTable, Text, Jet, Damaged };

void makeSide(Side kind, const QString& path)
{
    switch (kind) {
    case Side::None:
        return;
    case Side::OursWithTable:
    case Side::OursWithoutTable:
        makeSideBase(path, kind == Side::OursWithTable);
        return;
    case Side::Text:
        // Text carrying the table's field names, which is no database.
        writeBytes(path, QByteArrayLiteral("Fichier;Diapositive\r\na.jpg;\r\n"));
        return;
    case Side::Jet: {
        // A zero-filled 4096-byte page with the header shown at its start, a database file of
        // another kind.
        QByteArray page(4096, '\0');
        page.replace(0, 19, QByteArrayLiteral("\x00\x01\x00\x00Standard Jet DB\x00"));
        writeBytes(path, page);
        return;
    }
    case Side::Damaged: {
        // A base of ours with the table, cut to half its size.
        makeSideBase(path, true);
        QFile base(path);
        ASSERT_TRUE(base.open(QIODevice::ReadWrite));
        ASSERT_TRUE(base.resize(base.size() / 2));
        return;
    }
    }
}

TEST_F(ThumbnailStoreTest, TheTableLivesInTheBaseOrInASideFileOfOurs)
{
    // The side file has the base's name ending in obt, in the same letter case. The cases put rows
    // there only when it is a base of ours holding the table and the base has no table of its own.
    // In the other cases the rows go into the base, and the side file is left byte for byte as it
    // was.
    const struct
    {
        const char* what;
        const char* base;
        const char* side;
        Side kind;
        bool tableInBase; // the base holds the table before
        bool inSide;      // where the rows go
    } cases[] = {
        {"a side file of ours holding the table", "a/Base.obx", "a/Base.obt", Side::OursWithTable, false, true},
        {"no side file", "b/Base.obx", "b/Base.obt", Side::None, false, false},
        {"names in capitals", "c/BASE.OBX", "c/BASE.OBT", Side::OursWithTable, false, true},
        {"a folder named like a base", "d.obx/Base.obx", "d.obx/Base.obt", Side::OursWithTable, false, true},
        {"the base's own table comes first", "e/Base.obx", "e/Base.obt", Side::OursWithTable, true, false},
        {"a side file of ours without the table", "f/Base.obx", "f/Base.obt", Side::OursWithoutTable, false, false},
        {"another program's file", "g/Base.obx", "g/Base.obt", Side::Text, false, false},
        {"a Jet file", "h/Base.obx", "h/Base.obt", Side::Jet, false, false},
        {"a damaged base", "i/Base.obx", "i/Base.obt", Side::Damaged, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openBase(QString::fromUtf8(c.base));
        // MainDB is the base just opened, so the table is in place before the store first looks.
        if (c.tableInBase)
            addThumbnailTable(*MainDB());
        const QString side = file(QString::fromUtf8(c.side));
        makeSide(c.kind, side);
        const QByteArray sideBefore = bytesOf(side);
        const QString photo = picture(QStringLiteral("photo.jpg"), QSize(30, 20), Qt::red);

        EXPECT_FALSE(thumbnail(photo).isNull());
        BaseContext::current().close();
        // The base is closed first, so keysIn opens the files while the store holds neither of
        // them.
        EXPECT_EQ(keysIn(basePath), c.inSide ? QStringList{QStringLiteral("no table")} : QStringList{photo});
        if (c.inSide) {
            EXPECT_EQ(keysIn(side), QStringList{photo});
        } else {
            EXPECT_EQ(bytesOf(side), sideBefore) << "the side file is left as it was";
            EXPECT_EQ(QFileInfo::exists(side), c.kind != Side::None);
            // No journal appears beside the side file either.
            for (const char* journal : {"-wal", "-shm", "-journal"})
                EXPECT_FALSE(QFileInfo::exists(side + QString::fromUtf8(journal))) << journal;
        }
        // The side name comes from the base file's own name, so the folder d.obx never yields a
        // d.obt.
        EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("d.obt"))));
    }
}

TEST_F(ThumbnailStoreTest, ClosingLeavesTheBaseOpenAndReleasesTheSideFile)
{
    for (const bool inSide : {false, true}) {
        SCOPED_TRACE(inSide ? "side file" : "base");
        openBase(inSide ? QStringLiteral("side/Base.obx") : QStringLiteral("base/Base.obx"));
        // ThumbnailSideFile gives the side path the store uses for this base.
        const QString side = images::ThumbnailSideFile(basePath);
        if (inSide)
            makeSideBase(side, true);
        const QString photo = picture(QStringLiteral("photo.jpg"), QSize(30, 20), Qt::red);
        ASSERT_FALSE(thumbnail(photo).isNull());
        ASSERT_TRUE(store.isOpen());

        // Closing the store alone leaves the base open and usable.
        store.CloseThumbnailBase();
        EXPECT_FALSE(store.isOpen());
        EXPECT_NO_THROW(MainDB()->OpenRecordset(QStringLiteral("SELECT * FROM Individus"))->Close());
        if (inSide) {
            // No descriptor is left on the side file or its journals.
            EXPECT_EQ(descriptorsOn(side), 0);
        }

        // The next request opens the store again, and reads what it stored.
        ASSERT_TRUE(QFile::remove(photo));
        EXPECT_TRUE(near(centre(thumbnail(photo)), Qt::red));
        // The store opens again where it was before: the side file or the base.
        EXPECT_EQ(store.ThumbnailBase()->Name(), inSide ? side : basePath);
        // So does the base's own closing, then a new opening.
        reopenBase();
        EXPECT_FALSE(store.isOpen());
        if (inSide) {
            EXPECT_EQ(descriptorsOn(side), 0);
        }
        EXPECT_TRUE(near(centre(thumbnail(photo)), Qt::red));
        BaseContext::current().close();
    }
}

TEST_F(ThumbnailStoreTest, BadInputGivesNoThumbnailAndStoresNothingWrong)
{
    openBase(QStringLiteral("Base.obx"));
    // A blank name gives nothing and does not open the store.
    EXPECT_TRUE(thumbnail(QStringLiteral("   ")).isNull());
    EXPECT_FALSE(store.isOpen()) << "a blank name opens nothing";

    const QString text = file(QStringLiteral("notes.jpg"));
    writeBytes(text, "not a picture");
    const QString whole = picture(QStringLiteral("whole.jpg"), QSize(600, 400), Qt::red);
    const QString truncated = file(QStringLiteral("truncated.jpg"));
    writeBytes(truncated, bytesOf(whole).left(300));
    // A 200-character folder, then 60 more characters and /long.jpg, make a full path longer than
    // the 255 characters Fichier holds.
    const QString deep = file(QString(260, QLatin1Char('d')).insert(200, QLatin1Char('/')) + QStringLiteral("/long.jpg"));
    QDir().mkpath(QFileInfo(deep).path());
    support::WritePicture(deep, QSize(60, 40), Qt::red);

    const struct
    {
        const char* what;
        QString image;
        bool shown;
    } cases[] = {
        {"a file that is no image", text, false},
        {"a truncated JPEG", truncated, false},
        {"a path past 255 characters is shown but not stored", deep, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(thumbnail(c.image).isNull(), !c.shown);
        // None of the three cases leaves a row.
        EXPECT_TRUE(store.ReadThumbnail(c.image).isEmpty());
    }

    // Stored bytes that are no JPEG count as missing: made again while the image is there.
    const QString photo = picture(QStringLiteral("photo.jpg"), QSize(60, 40), Qt::red);
    // Garbage and a cut JPEG stored under photo are each replaced by a fresh thumbnail made from
    // the picture. Under text, whose file is no picture, they give nothing.
    for (const QByteArray& stored : {QByteArrayLiteral("garbage"), bytesOf(whole).left(300)}) {
        ASSERT_TRUE(store.StoreThumbnail(stored, photo));
        EXPECT_TRUE(near(centre(thumbnail(photo)), Qt::red));
        EXPECT_NE(store.ReadThumbnail(photo), stored);
        ASSERT_TRUE(store.StoreThumbnail(stored, text));
        EXPECT_TRUE(thumbnail(text).isNull());
    }
    // Only photo and text hold rows, since each pass of the loop replaced them instead of adding
    // new ones.
    EXPECT_EQ(keysIn(basePath).size(), 2);
}

// A side file that refuses writes (another program holds its write lock; a read-only file
// is refused the same way, but not to the superuser the tests may run as) still gives its
// stored thumbnails, and new ones are shown without being stored.
TEST_F(ThumbnailStoreTest, ASideFileRefusingWritesIsReadAndNewThumbnailsAreShownUnstored)
{
    openBase(QStringLiteral("Base.obx"));
    const QString side = file(QStringLiteral("Base.obt"));
    makeSideBase(side, true);
    const QString kept = picture(QStringLiteral("kept.jpg"), QSize(60, 40), Qt::red);
    // This first thumbnail is stored in the side file, which holds the table.
    ASSERT_FALSE(thumbnail(kept).isNull());
    reopenBase();
    ASSERT_TRUE(QFile::remove(kept));
    // A second connection begins a transaction and writes, holding the side file's write lock
    // until the rollback.
    const db::DatabasePtr other = db::OpenDatabase(side);
    other->BeginTrans();
    other->Execute(QStringLiteral("INSERT INTO RVThumbnails (Fichier) VALUES (\"autre\")"), db::dbFailOnError);

    ImagesLog log;
    // Stored rows are still read while the lock is held.
    EXPECT_TRUE(near(centre(thumbnail(kept)), Qt::red));
    for (const char* name : {"new.jpg", "other.jpg"}) {
        const QString photo = picture(QString::fromUtf8(name), QSize(60, 40), Qt::blue);
        EXPECT_TRUE(near(centre(thumbnail(photo)), Qt::blue));
    }
    // Two unstored thumbnails log the "not stored" line only once.
    EXPECT_EQ(log.count(QStringLiteral("not stored")), 1);
    other->Rollback();
    other->Close();
    BaseContext::current().close();
    // After the rollback the side file holds only the kept row, and the base never got the table.
    EXPECT_EQ(keysIn(side), QStringList{kept});
    EXPECT_EQ(keysIn(basePath), QStringList{QStringLiteral("no table")});
}

} // namespace
} // namespace thumbnailtest
