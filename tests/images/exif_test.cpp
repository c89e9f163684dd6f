/*
 * Checks Cl_Exif against real and hand-built JPEG files, tag by tag. The fixture photo has EXIF
 * tags, a 64×48 picture and an embedded thumbnail. The tests read it, change it, save it and check
 * it back with the exiv2 and identify tools. A few helpers build little-endian TIFF entries and
 * wrap any TIFF bytes in a JPEG's EXIF segment, so broken or big-endian blocks can be fed to
 * OpenFile. sameValue compares a read Variant against an expected one without caring whether a
 * number came back as 16, 32 or 64 bits.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QtEndian>

#include "images/exif.h"
#include "support/image_fixtures.h"
#include "support/temp_folder.h"

using images::Cl_Exif;

namespace {

// Builds a QVariantList of qint64, the form sameValue expects for multi-value tags such as
// rationals.
QVariant listOf(std::initializer_list<qint64> values)
{
    QVariantList list;
    for (qint64 v : values)
        list << v;
    return list;
}

// Compares by kind and by value, numbers by their value whatever their width.
::testing::AssertionResult sameValue(const Variant& got, const Variant& expected)
{
    // A kind mismatch fails before any value is looked at, so Null never equals a Variant holding
    // 0.
    if (got.kind() != expected.kind())
        return ::testing::AssertionFailure() << "kind " << int(got.kind()) << " instead of " << int(expected.kind());
    // Kinds without a value (such as Null) are equal once their kinds match.
    if (!expected.hasValue())
        return ::testing::AssertionSuccess();
    const QVariant& g = got.value();
    const QVariant& e = expected.value();
    if (e.typeId() == QMetaType::QVariantList) {
        const QVariantList gl = g.toList();
        const QVariantList el = e.toList();
        // Lists match only if both are lists of equal length and each element is equal as a 64-bit
        // integer, e.g. {48,1} read as int matches listOf({48,1}).
        bool same = g.typeId() == QMetaType::QVariantList && gl.size() == el.size();
        for (qsizetype i = 0; same && i < gl.size(); ++i)
            same = gl[i].toLongLong() == el[i].toLongLong();
        return same ? ::testing::AssertionSuccess()
                    : ::testing::AssertionFailure() << g.toString().toStdString() << " is not the list expected";
    }
    // Text, dates and booleans must match in type as well as value, so a date read back as a
    // string fails.
    if (e.typeId() == QMetaType::QString || e.typeId() == QMetaType::QDateTime || e.typeId() == QMetaType::Bool) {
        if (g.typeId() == e.typeId() && g == e)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "'" << g.toString().toStdString() << "' (type " << g.typeName()
                                             << ") instead of '" << e.toString().toStdString() << "'";
    }
    // Any other expected value is compared as a number, and a string got is refused even if it
    // converts, so "6" does not pass for 6.
    if (g.toLongLong() == e.toLongLong() && g.typeId() != QMetaType::QString)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << g.toString().toStdString() << " instead of " << e.toString().toStdString();
}

// One row of the tag table: the tag number asked for, the Variant GetExifData must return and a
// label shown on failure.
struct TagCase
{
    qint32 tag;
    Variant expected;
    const char* what;
};

// A JPEG whose EXIF block is the TIFF bytes given, however broken they are.
QByteArray withExif(const QByteArray& jpeg, const QByteArray& tiff)
{
    // The JPEG APP1 marker, followed by a big-endian length that counts its own 2 bytes, the
    // 6-byte "Exif\0\0" header and the TIFF bytes; tiff over 65527 bytes would wrap the quint16.
    QByteArray segment("\xFF\xE1", 2);
    const quint16 length = quint16(2 + 6 + tiff.size());
    segment.append(char(length >> 8)).append(char(length & 0xFF));
    segment.append("Exif\0\0", 6).append(tiff);
    // The segment goes right after the 2-byte start-of-image marker, ahead of everything else in
    // the original file.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// One 12-byte TIFF directory entry in Intel order: tag, type, count, then the value or offset, as
// the broken-block cases write them.
QByteArray entry(quint16 tag, quint16 type, quint32 count, quint32 value)
{
    return le16(tag) + le16(type) + le32(count) + le32(value);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // An unreadable file yields empty bytes rather than an error, so callers go on with an empty
    // JPEG.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed open returns from this helper only; the calling test goes on and then fails on the
    // file it expected.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(Exif, ReadsEachTagByItsType)
{
    support::TempFolder folder;
    Cl_Exif exif;
    ASSERT_TRUE(exif.OpenFile(support::WriteFieldPhoto(folder.path())));
    // Width and height are not stored as tags in the fixture, so 64 and 48 come from the decoded
    // picture's size.
    const TagCase cases[] = {
        {36867, Variant(QVariant(QDateTime(QDate(2008, 5, 17), QTime(14, 32, 10)))), "DateTimeOriginal"},
        {271, Variant(QStringLiteral("Ombrel")), "ASCII text, without its NUL"},
        {315, Variant(QStringLiteral("Hélène")), "Windows-1252 text"},
        {37385, Variant(QStringLiteral("00011001")), "Flash bits of 25"},
        {36864, Variant(QStringLiteral("0230")), "version bytes as text"},
        {2, Variant(listOf({48, 1, 51, 1, 2959, 100})), "GPS rationals: numerator and denominator each"},
        {1, Variant(QStringLiteral("N")), "GPS text"},
        {274, Variant(6), "orientation"},
        {34855, Variant(40000), "ISO above 32767 stays positive"},
        {37379, Variant(listOf({-5, 2})), "signed rational keeps its sign"},
        {256, Variant(64), "width without the tag"},
        {257, Variant(48), "height without the tag"},
        {36868, Variant::null(), "missing tag"},
        {0x7FFF0000, Variant::null(), "no such tag number"},
    };
    for (const TagCase& c : cases)
        EXPECT_TRUE(sameValue(exif.GetExifData(c.tag), c.expected)) << c.what;
    // ItemText gives the tag's EXIF text, with colons in the date, while GetExifData gives a
    // QDateTime.
    EXPECT_EQ(exif.ItemText(36867), QStringLiteral("2008:05:17 14:32:10"));
}

TEST(Exif, WithoutExifOnlyTheSizeAnswers)
{
    support::TempFolder folder;
    const QString plain = folder.file(QStringLiteral("plain.jpg"));
    support::WritePicture(plain, QSize(30, 20), Qt::green);
    Cl_Exif exif;
    // Before any OpenFile the size tags read as 0, while other tags read as Null.
    EXPECT_TRUE(sameValue(exif.GetExifData(256), Variant(0))) << "nothing open";
    EXPECT_TRUE(exif.GetExifData(36867).isNull());
    ASSERT_TRUE(exif.OpenFile(plain));
    EXPECT_TRUE(exif.GetExifData(36867).isNull());
    EXPECT_TRUE(sameValue(exif.GetExifData(256), Variant(30)));
    EXPECT_TRUE(sameValue(exif.GetExifData(257), Variant(20)));

    const QString thumb = folder.file(QStringLiteral("thumb.jpg"));
    EXPECT_FALSE(exif.ExtractThumbnail(thumb));
    // A failed extraction must not leave an empty or partial file behind.
    EXPECT_FALSE(QFile::exists(thumb));
    EXPECT_TRUE(sameValue(exif.GetExifData(256), Variant(30))) << "the image stays open";

    // Closing twice in a row must be harmless; afterwards the size falls back to 0 as before
    // opening.
    exif.CloseFile();
    exif.CloseFile();
    EXPECT_TRUE(sameValue(exif.GetExifData(257), Variant(0)));
}

TEST(Exif, ExtractsTheEmbeddedThumbnailAndIsLeftWithNoImage)
{
    support::TempFolder folder;
    Cl_Exif exif;
    ASSERT_TRUE(exif.OpenFile(support::WriteFieldPhoto(folder.path())));
    // Asking for this tag with no file name saves nothing and does not close the photo, unlike
    // ExtractThumbnail below.
    EXPECT_TRUE(exif.GetExifData(20507).isEmpty()) << "no file named: nothing saved";
    EXPECT_TRUE(sameValue(exif.GetExifData(256), Variant(64))) << "and the photo stays open";

    const QString thumb = folder.file(QStringLiteral("thumb.jpg"));
    EXPECT_TRUE(exif.ExtractThumbnail(thumb));
    const QImage saved(thumb, "JPG");
    // The saved size and colour come from the embedded thumbnail; (8, 6) is the centre of its
    // 16×12 pixels.
    ASSERT_EQ(saved.size(), QSize(16, 12));
    const QColor centre = saved.pixelColor(8, 6);
    EXPECT_GT(centre.blue(), 200) << "the thumbnail's own colour, not the photo's";
    EXPECT_LT(centre.red(), 60);
    // After extraction the object holds no image: tags read Null and width 0.
    EXPECT_TRUE(exif.GetExifData(271).isNull());
    EXPECT_TRUE(sameValue(exif.GetExifData(256), Variant(0)));
}

TEST(Exif, DatesOutOfRangeAreNull)
{
    support::TempFolder folder;
    const char* texts[] = {"0000:00:00 00:00:00", "2008:13:01 10:00:00", "2008:02:30 10:00:00",
                           "2008:05:17 25:00:00", "    :  :     :  :  ", "2008-05-17"};
    // Each text gets a freshly written picture and a new Cl_Exif, so an earlier date cannot leak
    // into the next case.
    for (const char* text : texts) {
        const QString path = folder.file(QStringLiteral("odd.jpg"));
        support::WritePicture(path, QSize(8, 8), Qt::white);
        ASSERT_TRUE(support::ExivModify(path, QByteArray("set Exif.Photo.DateTimeOriginal Ascii ") + text + "\n"));
        Cl_Exif exif;
        ASSERT_TRUE(exif.OpenFile(path));
        EXPECT_TRUE(exif.GetExifData(36867).isNull()) << text;
    }
}

TEST(Exif, SavesAJpegOfTheQualityCarryingItsChanges)
{
    support::TempFolder folder;
    Cl_Exif exif;
    ASSERT_TRUE(exif.OpenFile(support::WriteFieldPhoto(folder.path())));
    EXPECT_TRUE(exif.SetExifData(270, Variant(QStringLiteral("Récolte du matin"))));
    EXPECT_TRUE(exif.SetExifData(315, Variant(QStringLiteral("Anaïs"))));
    EXPECT_TRUE(exif.SetExifData(36867, Variant(QStringLiteral("2010/01/02 03:04:05"))));
    // Text that does not parse as a date is refused, and so is tag 271 on the next line.
    EXPECT_FALSE(exif.SetExifData(36867, Variant(QStringLiteral("pas une date"))));
    EXPECT_FALSE(exif.SetExifData(271, Variant(QStringLiteral("Autre"))));
    const QString saved = folder.file(QStringLiteral("saved.jpg"));
    ASSERT_TRUE(exif.SaveFile(saved, 50));

    const QString tags = support::ToolOutput(QStringLiteral("exiv2"), {QStringLiteral("-pa"), saved});
    EXPECT_TRUE(tags.contains(QStringLiteral("Exif.Image.ImageDescription"))) << tags.toStdString();
    EXPECT_TRUE(tags.contains(QStringLiteral("Récolte du matin"))) << tags.toStdString();
    EXPECT_TRUE(tags.contains(QStringLiteral("Anaïs")));
    EXPECT_TRUE(tags.contains(QStringLiteral("2010:01:02 03:04:05")));
    // Tags not touched, such as the fixture's ISO of 40000, are carried into the saved file.
    EXPECT_TRUE(tags.contains(QStringLiteral("40000"))) << "what was there is carried";
    EXPECT_TRUE(tags.contains(QStringLiteral("Exif.Thumbnail.JPEGInterchangeFormat")));
    // The saved JPEG keeps the photo's 64×48 size and uses quality 50 as asked.
    EXPECT_EQ(support::ToolOutput(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%w %h %Q"), saved}),
              QStringLiteral("64 48 50"));

    // Read back by the class itself, a date given as a date-time.
    Cl_Exif again;
    ASSERT_TRUE(again.OpenFile(saved));
    EXPECT_TRUE(sameValue(again.GetExifData(270), Variant(QStringLiteral("Récolte du matin"))));
    EXPECT_TRUE(again.SetExifData(36867, Variant(QVariant(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58))))));
    const QString defaults = folder.file(QStringLiteral("defaults.jpg"));
    // A quality of -1 leaves the choice to the writer, which gives 75.
    ASSERT_TRUE(again.SaveFile(defaults, -1));
    EXPECT_EQ(support::ToolOutput(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%Q"), defaults}),
              QStringLiteral("75"))
        << "the writer's default quality";
    Cl_Exif third;
    ASSERT_TRUE(third.OpenFile(defaults));
    // The QDateTime set on the second object comes back in EXIF text form from a third.
    EXPECT_EQ(third.ItemText(36867), QStringLiteral("1999:12:31 23:59:58"));
}

TEST(Exif, SavesABitmapAsJpeg)
{
    support::TempFolder folder;
    const QString bmp = folder.file(QStringLiteral("picture.bmp"));
    support::WritePicture(bmp, QSize(21, 13), Qt::yellow);
    Cl_Exif exif;
    // A BMP opens like any image; having no EXIF, its date reads Null, and it still saves as JPEG
    // at the quality given.
    ASSERT_TRUE(exif.OpenFile(bmp));
    EXPECT_TRUE(exif.GetExifData(36867).isNull());
    const QString jpeg = folder.file(QStringLiteral("picture.jpg"));
    ASSERT_TRUE(exif.SaveFile(jpeg, 50));
    EXPECT_EQ(support::ToolOutput(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %w %h %Q"), jpeg}),
              QStringLiteral("JPEG 21 13 50"));
}

TEST(Exif, ReadsABigEndianBlock)
{
    support::TempFolder folder;
    const QString plain = folder.file(QStringLiteral("plain.jpg"));
    support::WritePicture(plain, QSize(16, 16), Qt::gray);
    // Motorola order: orientation 6 (SHORT), then a LONG of 70000.
    QByteArray tiff("MM\0*\0\0\0\x08\0\x02", 10);
    tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 12);
    tiff += QByteArray("\x01\x01\0\x04\0\0\0\x01\0\x01\x11\x70", 12);
    tiff += QByteArray(4, '\0');
    const QString path = folder.file(QStringLiteral("motorola.jpg"));
    // The plain JPEG gets the hand-built Motorola-order block, so only that block's tags are
    // present.
    writeBytes(path, withExif(fileBytes(plain), tiff));
    Cl_Exif exif;
    ASSERT_TRUE(exif.OpenFile(path));
    EXPECT_TRUE(sameValue(exif.GetExifData(274), Variant(6)));
    // Once the tag is present, its value is returned in place of the decoded picture's size.
    EXPECT_TRUE(sameValue(exif.GetExifData(257), Variant(70000))) << "the tag wins over the picture's height";
}

TEST(Exif, BadFilesAndBrokenBlocksGiveFalseOrNull)
{
    support::TempFolder folder;
    const QString plain = folder.file(QStringLiteral("plain.jpg"));
    support::WritePicture(plain, QSize(16, 16), Qt::gray);
    const QByteArray jpeg = fileBytes(plain);
    const QByteArray header = QByteArray("II*\0", 4);
    struct Broken
    {
        const char* what;
        QByteArray bytes;
    };
    const Broken broken[] = {
        {"first directory past the end", header + le32(0x00FFFFF0)},
        {"value past the end, directories in a loop",
         header + le32(8) + le16(1) + entry(0x010F, 2, 40, 0x0FFFFF00) + le32(8)},
        {"EXIF directory pointing back at the main one",
         header + le32(8) + le16(2) + entry(0x8769, 4, 1, 8) + entry(0x8825, 4, 1, 8) + le32(0)},
        {"entry count past the end", header + le32(8) + le16(0xFFFF) + entry(0x9003, 2, 20, 0x20)},
        {"block cut short", QByteArray("MM\0*", 4)},
    };
    // Each broken block is wrapped in the same valid 16×16 JPEG, so the picture itself stays
    // readable.
    for (const Broken& b : broken) {
        const QString path = folder.file(QStringLiteral("broken.jpg"));
        writeBytes(path, withExif(jpeg, b.bytes));
        Cl_Exif exif;
        // Refusing the whole file is allowed; if it opens, the broken block must read as absent.
        if (!exif.OpenFile(path))
            continue; // refused whole: as good as Null
        EXPECT_FALSE(exif.GetExifData(36867).hasValue()) << b.what;
        // These reads only have to return without crashing; their results are not checked.
        for (qint32 tag : {271, 34855, 2})
            exif.GetExifData(tag);
        // Size still comes from the decoded picture when the tags cannot be read.
        EXPECT_TRUE(sameValue(exif.GetExifData(256), Variant(16))) << b.what;
        EXPECT_FALSE(exif.ExtractThumbnail(folder.file(QStringLiteral("t.jpg")))) << b.what;
    }

    const QByteArray whole = fileBytes(support::WriteFieldPhoto(folder.path()));
    const struct
    {
        const char* what;
        QByteArray bytes;
    } notImages[] = {
        {"text", "Relevé du 12 mai\n"},
        {"nothing", QByteArray()},
        {"JPEG start only", whole.left(12)},
    };
    for (const auto& n : notImages) {
        const QString path = folder.file(QStringLiteral("bad.jpg"));
        writeBytes(path, n.bytes);
        Cl_Exif exif;
        // None of these is an image, so OpenFile fails, reads give Null, and SaveFile neither
        // succeeds nor creates a file.
        EXPECT_FALSE(exif.OpenFile(path)) << n.what;
        EXPECT_TRUE(exif.GetExifData(36867).isNull()) << n.what;
        EXPECT_FALSE(exif.SaveFile(folder.file(QStringLiteral("never.jpg")), 50));
        EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("never.jpg"))));
    }
    Cl_Exif missing;
    EXPECT_FALSE(missing.OpenFile(folder.file(QStringLiteral("nowhere.jpg"))));
    // With nothing open, setting a tag fails.
    EXPECT_FALSE(missing.SetExifData(270, Variant(QStringLiteral("x"))));

    // A photograph cut in half still opens on its header; reading or saving it never crashes.
    const QString cut = folder.file(QStringLiteral("cut.jpg"));
    writeBytes(cut, whole.left(whole.size() / 2));
    Cl_Exif half;
    // Whether a truncated JPEG opens is not checked; only that reading and saving it return.
    if (half.OpenFile(cut)) {
        half.GetExifData(36867);
        half.SaveFile(folder.file(QStringLiteral("half.jpg")), 50);
    }
}
