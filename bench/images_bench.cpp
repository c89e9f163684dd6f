// Speed of the images subsystem on photographs of 4000 x 3000 that the benchmark makes:
// a picture scaled to 100 pixels beside a bare QImageReader asked for the same size on the
// same file, the shooting date of 1,000 files, and the search of a file in five image
// folders, found in the last.

#include "bench_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>

#include "images/image_folders.h"
#include "images/picture_loading.h"
#include "platform/db/database.h"
#include "registry/properties.h"

namespace {

constexpr int kDatedFiles = 1000;

// A photograph-like picture: gradients and shapes, so that the JPEG is not trivially small.
void writePhoto(const QString& path)
{
    QImage picture(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, 4000, 3000);
    sky.setColorAt(0, QColor(40, 90, 160));
    sky.setColorAt(1, QColor(200, 180, 90));
    painter.fillRect(picture.rect(), sky);
    for (int i = 0; i < 200; ++i)
        painter.fillRect(QRect((i * 397) % 3900, (i * 251) % 2900, 60 + i % 90, 40 + i % 70),
                         QColor((i * 37) % 256, (i * 91) % 256, (i * 53) % 256));
    painter.end();
    picture.save(path, "JPG", 90);
}

struct BenchImages
{
    benchsupport::BenchFolder folder;
    QString photo = folder.file(QStringLiteral("photo.jpg"));
    QStringList dated;
    QString stored = QStringLiteral("C:\\Terrain\\2008\\photo.jpg");

    BenchImages()
    {
        writePhoto(photo);
        QProcess::execute(QStringLiteral("exiv2"), {QStringLiteral("-M"), QStringLiteral("set Exif.Photo.DateTimeOriginal Ascii 2008:05:17 14:32:10"),
                                                    QStringLiteral("modify"), photo});
        const QString datedFolder = folder.file(QStringLiteral("dated"));
        QDir().mkpath(datedFolder);
        for (int i = 0; i < kDatedFiles; ++i) {
            const QString copy = datedFolder + QStringLiteral("/%1.jpg").arg(i);
            QFile::copy(photo, copy);
            dated << copy;
        }
        const QString base = folder.file(QStringLiteral("images.obx"));
        db::CreateDatabase(base)->Close();
        BaseContext::current().open(base);
        QStringList folders;
        for (int i = 1; i <= 5; ++i) {
            folders << folder.file(QStringLiteral("folder%1").arg(i));
            QDir().mkpath(folders.last());
        }
        QFile::copy(photo, folders.last() + QStringLiteral("/photo.jpg"));
        SetProperty(QStringLiteral("Images"), QStringLiteral("ImagePathsValue"), QStringLiteral("Paths"), folders.join(QLatin1Char(';')));
    }
};

BenchImages& bench()
{
    static BenchImages* made = new BenchImages();
    return *made;
}

void ScaledTo100(benchmark::State& state)
{
    const QString photo = bench().photo;
    for (auto _ : state)
        benchmark::DoNotOptimize(images::ScaledPicture(photo, 100, 0xEBEBEB, false));
}
BENCHMARK(ScaledTo100)->Unit(benchmark::kMillisecond);

void LoadPictureTo100(benchmark::State& state)
{
    const QString photo = bench().photo;
    const QString out = bench().folder.file(QStringLiteral("thumb.bmp"));
    for (auto _ : state)
        benchmark::DoNotOptimize(images::LoadPictureGDIP(photo, out, 100, 0xEBEBEB, false));
}
BENCHMARK(LoadPictureTo100)->Unit(benchmark::kMillisecond);

// What the scaling is measured against: the decoder alone asked for 100 x 75.
void BareReaderTo100(benchmark::State& state)
{
    const QString photo = bench().photo;
    for (auto _ : state) {
        QImageReader reader(photo);
        reader.setScaledSize(QSize(100, 75));
        benchmark::DoNotOptimize(reader.read());
    }
}
BENCHMARK(BareReaderTo100)->Unit(benchmark::kMillisecond);

// The ratios to it, measured in turns so that all three meet the same machine load: the
// picture in memory (what the thumbnail store uses) and the picture written as a bitmap.
void ScaledOverBareReader(benchmark::State& state)
{
    const QString photo = bench().photo;
    const QString out = bench().folder.file(QStringLiteral("ratio.bmp"));
    std::vector<double> inMemory;
    std::vector<double> written;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QImageReader reader(photo);
        reader.setScaledSize(QSize(100, 75));
        benchmark::DoNotOptimize(reader.read());
        const double bare = double(timer.nsecsElapsed());
        timer.restart();
        benchmark::DoNotOptimize(images::ScaledPicture(photo, 100, 0xEBEBEB, false));
        inMemory.push_back(double(timer.nsecsElapsed()) / bare);
        timer.restart();
        benchmark::DoNotOptimize(images::LoadPictureGDIP(photo, out, 100, 0xEBEBEB, false));
        written.push_back(double(timer.nsecsElapsed()) / bare);
    }
    state.counters["in_memory"] = benchsupport::median(inMemory);
    state.counters["to_bmp"] = benchsupport::median(written);
}
BENCHMARK(ScaledOverBareReader)->Iterations(60)->Unit(benchmark::kMillisecond);

void ImageDateOf1000Files(benchmark::State& state)
{
    const QStringList& files = bench().dated;
    for (auto _ : state) {
        for (const QString& file : files)
            benchmark::DoNotOptimize(images::ImageDate(file));
    }
    state.counters["per_file"] = benchmark::Counter(double(files.size()),
                                                    benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(ImageDateOf1000Files)->Unit(benchmark::kMillisecond);

void ResolveInTheFifthFolder(benchmark::State& state)
{
    const QString stored = bench().stored;
    for (auto _ : state) {
        QString file = stored;
        benchmark::DoNotOptimize(images::ResolveImageFile(file));
    }
}
BENCHMARK(ResolveInTheFifthFolder)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runBenchmarks(argc, argv);
}
