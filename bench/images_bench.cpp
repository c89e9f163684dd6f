// Speed of the images subsystem on photographs of 4000 x 3000 that the benchmark makes:
// a picture scaled to 100 pixels beside a bare QImageReader asked for the same size on the
// same file, the shooting date of 1,000 files, and the search of a file in five image
// folders, found in the last. And the thumbnail store on 1,000 image names (hard links
// to four photographs of 3000 x 2000, two of them with an embedded EXIF thumbnail):
// thumbnails made and stored beside the bare reader on the same files, then read back.

#include "bench_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>

#include <unistd.h>

#include "images/image_folders.h"
#include "images/picture_loading.h"
#include "images/thumbnail_store.h"
#include "platform/db/database.h"
#include "registry/properties.h"

namespace {

constexpr int kDatedFiles = 1000;

// A photograph-like picture: gradients and shapes, so that the JPEG is not trivially small;
// each variant places its shapes otherwise.
void writePhoto(const QString& path, const QSize& size = QSize(4000, 3000), int variant = 0)
{
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(40, 90, 160));
    sky.setColorAt(1, QColor(200, 180, 90));
    painter.fillRect(picture.rect(), sky);
    for (int i = 0; i < 200; ++i)
        painter.fillRect(QRect((i * 397 + variant * 131) % (size.width() - 100), (i * 251 + variant * 71) % (size.height() - 100),
                               60 + i % 90, 40 + i % 70),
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

// Made at the first benchmark that needs it, and kept to the end; its folder goes when the
// run ends (main), not with the object.
BenchImages*& madeImages()
{
    static BenchImages* made = nullptr;
    return made;
}

BenchImages& bench()
{
    if (!madeImages())
        madeImages() = new BenchImages();
    return *madeImages();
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

constexpr int kThumbnailNames = 1000;
const QSize kThumbnailPhoto(3000, 2000);

struct ThumbnailImages
{
    QStringList names;
    QList<bool> embedded; // whether the name's photograph has an EXIF thumbnail
    images::ThumbnailStore store;

    ThumbnailImages()
    {
        const QString folder = bench().folder.file(QStringLiteral("thumbnails"));
        QDir().mkpath(folder);
        QStringList photos;
        for (int p = 0; p < 4; ++p) {
            photos << folder + QStringLiteral("/photo%1.jpg").arg(p);
            writePhoto(photos.last(), kThumbnailPhoto, p);
            if (p % 2 == 0)
                continue;
            // exiv2 takes the thumbnail from "<name>-thumb.jpg" beside the picture.
            const QString beside = folder + QStringLiteral("/photo%1-thumb.jpg").arg(p);
            QImage(photos.last()).scaled(160, 107).save(beside, "JPG", 80);
            QProcess::execute(QStringLiteral("exiv2"), {QStringLiteral("-it"), photos.last()});
            QFile::remove(beside);
        }
        for (int i = 0; i < kThumbnailNames; ++i) {
            names << folder + QStringLiteral("/name%1.jpg").arg(i);
            ::link(QFile::encodeName(photos.at(i % 4)).constData(), QFile::encodeName(names.last()).constData());
            embedded << (i % 4 % 2 == 1);
        }
    }

    void emptyStore()
    {
        store.CloseThumbnailBase();
        store.OpenThumbnailBase();
        store.ThumbnailBase()->Execute(QStringLiteral("DELETE FROM RVThumbnails"));
    }
};

ThumbnailImages& thumbnails()
{
    static ThumbnailImages* made = new ThumbnailImages();
    return *made;
}

// Each name's thumbnail made and stored, timed beside the bare reader asked for the same
// size on the same file: the ratio over every file, over the files with an embedded
// thumbnail, and over those without.
void ThumbnailsColdOverBareReader(benchmark::State& state)
{
    ThumbnailImages& t = thumbnails();
    std::vector<double> all;
    std::vector<double> withExif;
    std::vector<double> withoutExif;
    for (auto _ : state) {
        state.PauseTiming();
        t.emptyStore();
        state.ResumeTiming();
        double bare[2] = {0, 0};
        double made[2] = {0, 0};
        for (int i = 0; i < t.names.size(); ++i) {
            QElapsedTimer timer;
            timer.start();
            QImageReader reader(t.names.at(i));
            reader.setScaledSize(QSize(100, 67));
            benchmark::DoNotOptimize(reader.read());
            bare[t.embedded.at(i)] += double(timer.nsecsElapsed());
            timer.restart();
            benchmark::DoNotOptimize(t.store.GetThumbnail(t.names.at(i), QString(), false));
            made[t.embedded.at(i)] += double(timer.nsecsElapsed());
        }
        all.push_back((made[0] + made[1]) / (bare[0] + bare[1]));
        withExif.push_back(made[1] / bare[1]);
        withoutExif.push_back(made[0] / bare[0]);
    }
    state.counters["cold_over_bare"] = benchsupport::median(all);
    state.counters["exif_over_bare"] = benchsupport::median(withExif);
    state.counters["image_over_bare"] = benchsupport::median(withoutExif);
}
BENCHMARK(ThumbnailsColdOverBareReader)->Iterations(3)->Unit(benchmark::kMillisecond);

// The 1,000 stored thumbnails read back.
void ThumbnailsWarm1000(benchmark::State& state)
{
    ThumbnailImages& t = thumbnails();
    t.emptyStore();
    for (const QString& name : t.names)
        t.store.GetThumbnail(name, QString(), false);
    for (auto _ : state) {
        for (const QString& name : t.names)
            benchmark::DoNotOptimize(t.store.GetThumbnail(name, QString(), false));
    }
}
BENCHMARK(ThumbnailsWarm1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const int code = benchsupport::runBenchmarks(argc, argv);
    // The photographs and their copies take hundreds of megabytes.
    if (madeImages())
        madeImages()->folder.folder.remove();
    return code;
}
