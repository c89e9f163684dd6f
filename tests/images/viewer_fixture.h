#pragma once

// A viewer whose display is 400 x 300 pixels, shown on the offscreen platform, and images
// made for the test in its own folder.

#include <QAction>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include "images/controls/viewer.h"
#include "support/temp_folder.h"

namespace imagestest {

// A file of width x height: a one-bit PNG keeps large ones small in memory.
inline QString MakeImage(const support::TempFolder& folder, const QString& name, int width, int height)
{
    QImage image(width, height, QImage::Format_Mono);
    image.fill(1);
    const QString path = folder.file(name);
    EXPECT_TRUE(image.save(path, "PNG")) << name.toStdString();
    return path;
}

// A colour picture: left half red, right half blue.
inline QString MakeColourImage(const support::TempFolder& folder, const QString& name, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    const QString path = folder.file(name);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

// A move over the widget with the left button held (QTest moves carry no button).
inline void LeftMove(QWidget* widget, QPoint to)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(to), QPointF(widget->mapToGlobal(to)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// The header of a 30,000 x 30,000 bitmap, whose pixels no image can hold.
inline QString MakeHugeBitmap(const support::TempFolder& folder)
{
    QByteArray header(54, '\0');
    const auto put = [&](int at, quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            header[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    header[0] = 'B';
    header[1] = 'M';
    put(2, 54, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, 30000, 4);
    put(22, 30000, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    const QString path = folder.file(QStringLiteral("huge.bmp"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(header);
    return path;
}

class ViewerTest : public ::testing::Test
{
protected:
    ViewerTest()
    {
        viewer.resize(400, 322);
        viewer.show();
    }

    QAction* button(const char* key) const { return viewer.ToolButton(QString::fromLatin1(key)); }
    // Clicks a toolbar button as the user does.
    void click(const char* key)
    {
        QWidget* target = viewer.ToolView()->widgetForAction(button(key));
        ASSERT_NE(target, nullptr) << key;
        QTest::mouseClick(target, Qt::LeftButton);
    }
    QWidget* display() const { return viewer.Picture1(); }
    // A left drag on the display, released with the modifiers.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers release = Qt::NoModifier)
    {
        QTest::mousePress(display(), Qt::LeftButton, Qt::NoModifier, from);
        LeftMove(display(), to);
        QTest::mouseRelease(display(), Qt::LeftButton, release, to);
    }
    QRgb displayPixel(QPoint at) const { return display()->grab().toImage().pixel(at); }

    support::TempFolder folder;
    images::Viewer viewer;
};

} // namespace imagestest
