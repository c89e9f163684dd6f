/*
 * Tests the loading of pictures into scaled bitmaps with LoadPictureGDIP and ScaledPicture: the
 * rule for the larger side, squaring onto a background colour, transparency, an orientation tag
 * and the error raised by input that does not decode. Each case writes a source picture into a
 * temporary folder and converts it, then reads the output back as BMP whatever its extension.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include "images/picture_loading.h"
#include "support/image_fixtures.h"
#include "support/temp_folder.h"

using images::LoadPictureGDIP;
using images::PictureError;

namespace {

QImage readBack(const QString& path)
{
    // The format is forced to BMP, so an output named .jpg is still read as the bitmap it holds.
    QImageReader reader(path, "bmp");
    return reader.read();
}

bool isBmp(const QString& path)
{
    QFile file(path);
    // A BMP file starts with the two bytes BM.
    return file.open(QIODevice::ReadOnly) && file.read(2) == "BM";
}

struct SizeCase
{
    QSize source;
    int largestSide;
    QSize expected;
};

} // namespace

TEST(PictureLoading, ScalesTheLargerSideRoundingHalvesToEven)
{
    // The larger side becomes largestSide and the other side scales with it. For 333 by 200 to
    // 100, 200 x 100/333 ≈ 60.06 gives 60. For 10 by 5 to 5, 2.5 goes to the even 2. For 1 by 500
    // to 100, 0.2 is kept at 1. A largest side of zero or less keeps the source size.
    const SizeCase cases[] = {
        {{4000, 3000}, 100, {100, 75}},
        {{50, 20}, 100, {100, 40}},   // enlarged
        {{333, 200}, 100, {100, 60}},
        {{200, 333}, 100, {60, 100}}, // the larger side is the height
        {{10, 5}, 5, {5, 2}},         // 2.5 goes to 2
        {{10, 5}, 7, {7, 4}},         // 3.5 goes to 4
        {{10, 5}, 9, {9, 4}},         // 4.5 goes to 4
        {{333, 200}, 0, {333, 200}},  // no largest side keeps the size
        {{333, 200}, -4, {333, 200}},
        {{1, 500}, 100, {1, 100}},    // a side never vanishes
    };
    support::TempFolder folder;
    for (const SizeCase& c : cases) {
        const QString source = folder.file(QStringLiteral("source.png"));
        support::WritePicture(source, c.source, Qt::darkGreen);
        const QString out = folder.file(QStringLiteral("out.jpg"));
        // The output is removed first, so each case checks a freshly written file.
        QFile::remove(out);
        ASSERT_TRUE(LoadPictureGDIP(source, out, c.largestSide, 0xEBEBEB, false)) << c.source.width() << "x" << c.source.height();
        EXPECT_TRUE(isBmp(out)) << "a .jpg name still receives a bitmap";
        EXPECT_EQ(readBack(out).size(), c.expected) << c.source.width() << "x" << c.source.height() << " to " << c.largestSide;
    }
}

TEST(PictureLoading, SquareCentresThePictureOnTheBackgroundColour)
{
    support::TempFolder folder;
    const QString source = folder.file(QStringLiteral("wide.png"));
    support::WritePicture(source, QSize(200, 100), Qt::red);
    const QString out = folder.file(QStringLiteral("square.bmp"));
    // &HFF0000 is blue: the colour's low byte is red.
    ASSERT_TRUE(LoadPictureGDIP(source, out, 100, 0xFF0000, true));
    // A 200 by 100 picture scaled to 100 wide is 50 high and centred on the 100 by 100 square,
    // from 25 to 75. The rows tested stay off those two edges.
    const QImage square = readBack(out);
    ASSERT_EQ(square.size(), QSize(100, 100));
    EXPECT_EQ(square.pixelColor(50, 10), QColor(0, 0, 255)) << "top band";
    EXPECT_EQ(square.pixelColor(50, 24), QColor(0, 0, 255));
    EXPECT_EQ(square.pixelColor(50, 26), QColor(255, 0, 0)) << "the picture starts at 25";
    EXPECT_EQ(square.pixelColor(50, 73), QColor(255, 0, 0));
    EXPECT_EQ(square.pixelColor(50, 76), QColor(0, 0, 255)) << "bottom band";
    // DrawImageGDIP gives the rectangle the picture is drawn into: centred when squared, at the
    // origin otherwise.
    EXPECT_EQ(images::DrawImageGDIP(QSize(200, 100), 100, 100, true), QRect(0, 25, 100, 50));
    EXPECT_EQ(images::DrawImageGDIP(QSize(100, 200), 100, 100, true), QRect(25, 0, 50, 100));
    EXPECT_EQ(images::DrawImageGDIP(QSize(200, 100), 100, 50, false), QRect(0, 0, 100, 50));

    // Without a largest side the square flag does nothing.
    ASSERT_TRUE(LoadPictureGDIP(source, out, 0, 0xFF0000, true));
    EXPECT_EQ(readBack(out).size(), QSize(200, 100));
}

TEST(PictureLoading, AnOrientationTagDoesNotTurnThePicture)
{
    support::TempFolder folder;
    const QString photo = support::WriteFieldPhoto(folder.path()); // 64 x 48, orientation 6
    // The tag is ignored, so 64 by 48 stays landscape and halves to 32 by 24 with a largest side
    // of 32.
    EXPECT_EQ(images::ScaledPicture(photo, 0, 0, false).size(), QSize(64, 48));
    EXPECT_EQ(images::ScaledPicture(photo, 32, 0, false).size(), QSize(32, 24));
}

TEST(PictureLoading, TransparencyShowsTheBackground)
{
    support::TempFolder folder;
    QImage clear(QSize(40, 40), QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    const QString source = folder.file(QStringLiteral("clear.png"));
    ASSERT_TRUE(clear.save(source));
    const QImage scaled = images::ScaledPicture(source, 20, 0x0000FF, false);
    ASSERT_EQ(scaled.size(), QSize(20, 20));
    // The background 0x0000FF is red, and it shows through every fully transparent pixel.
    EXPECT_EQ(scaled.pixelColor(10, 10), QColor(255, 0, 0));
}

TEST(PictureLoading, WhatDoesNotDecodeRaises999AndWritesNothing)
{
    support::TempFolder folder;
    const QString photo = support::WriteFieldPhoto(folder.path());
    QFile whole(photo);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    const auto write = [&](const QString& name, const QByteArray& content) {
        QFile file(folder.file(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    };
    // Plain text, an empty file, the first 20 bytes of a JPEG and a missing file must each fail
    // with the same error.
    const QString inputs[] = {
        write(QStringLiteral("notes.jpg"), "not a picture at all\n"),
        write(QStringLiteral("empty.png"), QByteArray()),
        write(QStringLiteral("header.jpg"), bytes.left(20)),
        folder.file(QStringLiteral("missing.jpg")),
    };
    for (const QString& input : inputs) {
        const QString out = folder.file(QStringLiteral("out.bmp"));
        PictureError error;
        EXPECT_FALSE(LoadPictureGDIP(input, out, 100, 0xEBEBEB, false, &error)) << input.toStdString();
        EXPECT_EQ(error.number, 999);
        EXPECT_EQ(error.source, QStringLiteral("GDI+ Module"));
        EXPECT_EQ(error.description, QStringLiteral("Erreur de chargement de l'image ") + input);
        // A failed load leaves no output file behind.
        EXPECT_FALSE(QFile::exists(out));
    }
    // A JPEG cut in its middle gives what it holds, or the same error: never a crash.
    const QString cut = write(QStringLiteral("cut.jpg"), bytes.left(bytes.size() / 2));
    PictureError error;
    // Either result passes; only an error number other than 999, or a crash, fails.
    if (!LoadPictureGDIP(cut, folder.file(QStringLiteral("cut.bmp")), 100, 0, false, &error)) {
        EXPECT_EQ(error.number, 999);
    }
}

TEST(PictureLoading, MemoryDCReleasesItsPicture)
{
    images::MemoryDC dc{QImage(10, 10, QImage::Format_RGB32)};
    // Deleting the memory DC leaves its picture null.
    images::DeleteMemoryDC(dc);
    EXPECT_TRUE(dc.picture.isNull());
}
