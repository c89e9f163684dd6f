// Speed of the image viewer on the offscreen platform, on a 6000 x 4000 JPEG the benchmark
// makes: the loading of the file beside a bare decode of it, a repaint of the display at
// the factors 0.1, 1 and 15, and a mouse move of the distance tool with its segment drawn.

#include <QAction>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QWindow>

#include "images/controls/viewer.h"
#include "widgets_bench_main.h"

namespace {

struct Photograph
{
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("photo.jpg"));

    Photograph()
    {
        QImage image(6000, 4000, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 6000, 4000);
        gradient.setColorAt(0, Qt::darkGreen);
        gradient.setColorAt(0.5, Qt::yellow);
        gradient.setColorAt(1, Qt::darkBlue);
        painter.fillRect(image.rect(), gradient);
        for (int i = 0; i < 200; ++i)
            painter.fillRect(QRect((i * 97) % 6000, (i * 61) % 4000, 120, 80), QColor::fromHsv(i % 360, 200, 220));
        painter.end();
        image.save(path, "JPG", 90);
    }
};

Photograph& photograph()
{
    static Photograph made;
    return made;
}

// A viewer with a 400 x 300 display.
struct ShownViewer
{
    images::Viewer viewer;

    ShownViewer()
    {
        viewer.resize(400, 322);
        viewer.show();
        // A repaint paints only once the window is exposed.
        QCoreApplication::processEvents();
    }
};

void send(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// The bare decode the viewer's loading is measured against.
void BM_DecodeAlone(benchmark::State& state)
{
    const QString path = photograph().path;
    for (auto _ : state) {
        QImageReader reader(path);
        reader.setAutoTransform(false);
        reader.setAllocationLimit(1024);
        const QImage image = reader.read();
        if (image.isNull())
            state.SkipWithError("the photograph did not decode");
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_DecodeAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadPicture(benchmark::State& state)
{
    const QString path = photograph().path;
    ShownViewer shown;
    for (auto _ : state) {
        shown.viewer.Load_Picture(QString());
        shown.viewer.Load_Picture(path);
        if (shown.viewer.MemoryDC().isNull())
            state.SkipWithError("the photograph did not load");
    }
}
BENCHMARK(BM_LoadPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

// A repaint of the display at the factor given in tenths.
void BM_Repaint(benchmark::State& state)
{
    const float factor = float(state.range(0)) / 10;
    ShownViewer shown;
    shown.viewer.Load_Picture(photograph().path);
    while (shown.viewer.View().ZoomFactor() < factor - 0.01f)
        shown.viewer.Zoom(true);
    if (std::abs(shown.viewer.View().ZoomFactor() - factor) > 0.01f)
        state.SkipWithError("the factor was not reached");
    QWidget* display = shown.viewer.Picture1();
    if (!display->isVisible() || !display->window()->windowHandle()->isExposed())
        state.SkipWithError("the display is not on show");
    for (auto _ : state)
        display->repaint();
}
BENCHMARK(BM_Repaint)->Arg(1)->Arg(10)->Arg(150)->Unit(benchmark::kMillisecond)->UseRealTime();

// A move of the distance tool: the segment and the readout drawn again over the held view.
void BM_MeasuringMove(benchmark::State& state)
{
    ShownViewer shown;
    shown.viewer.Load_Picture(photograph().path);
    shown.viewer.Zoom(true);
    shown.viewer.ToolButton(QStringLiteral("dist"))->setChecked(true);
    QWidget* display = shown.viewer.Picture1();
    send(display, QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton, Qt::LeftButton);
    if (!shown.viewer.PictureMode())
        state.SkipWithError("the tool did not start");
    int step = 0;
    for (auto _ : state) {
        send(display, QEvent::MouseMove, {100 + step % 200, 80 + step % 150}, Qt::NoButton, Qt::LeftButton);
        display->repaint();
        ++step;
    }
    send(display, QEvent::MouseButtonRelease, {100, 80}, Qt::LeftButton, Qt::NoButton);
}
BENCHMARK(BM_MeasuringMove)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunWidgetBenchmarks(argc, argv);
}
