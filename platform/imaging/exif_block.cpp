/*
 * ExifBlock keeps exiv2's ExifData in its private Data. read fills it from a file, item and
 * thumbnail read from it, and setItem edits it. jpeg encodes a picture with EncodeJpeg and then
 * has exiv2 write the held data into those bytes. Tags are searched for in the main, EXIF and GPS
 * directories, in that order. Each exiv2 exception is caught, logged, and turned into false, an
 * empty result or no item.
 */
#include "platform/imaging/exif_block.h"

#include <exception>

#include <QFile>
#include <QLoggingCategory>

#include <exiv2/exiv2.hpp>

#include "platform/imaging/image_reader.h"

Q_LOGGING_CATEGORY(lcImaging, "ombrel.imaging")

namespace imaging {

namespace {

// exiv2 talks on the standard error of every damaged block it meets: its words go to the
// log instead, once for the whole library.
void logExiv2(int level, const char* text)
{
    // Only warnings and worse reach the log, and only at debug level.
    if (level >= Exiv2::LogMsg::warn)
        qCDebug(lcImaging) << "exiv2:" << text;
}

void routeExiv2Messages()
{
    // The static initialiser runs the lambda once per process, so the handler is installed once,
    // however many reads happen.
    static const bool routed = [] {
        Exiv2::LogMsg::setHandler(logExiv2);
        return true;
    }();
    Q_UNUSED(routed);
}

// The directories searched for a tag, in order, by exiv2's names: the main directory, the
// EXIF and the GPS directories.
const std::string kDirectories[] = {"Image", "Photo", "GPSInfo"};

// Whether exiv2 knows the tag in a directory by a name of its own.
bool knows(quint32 tag, const std::string& group)
{
    try {
        const Exiv2::ExifKey key(quint16(tag), group);
        // Building the key can throw for a group exiv2 rejects, and that counts as unknown. So
        // does a tag name beginning with "0x".
        return key.tagName().rfind("0x", 0) != 0;
    } catch (const std::exception&) {
        return false;
    }
}

QByteArray bytesOf(const Exiv2::DataBuf& data)
{
    // A null or non-positive buffer gives an empty array rather than a copy from a null pointer.
    if (data.pData_ == nullptr || data.size_ <= 0)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(data.pData_), data.size_);
}

// The item of the tag in the first directory that holds it.
Exiv2::ExifData::const_iterator findTag(const Exiv2::ExifData& exif, quint32 tag)
{
    for (const std::string& group : kDirectories) {
        // The whole block is scanned once per directory, so a tag held only in GPS costs three
        // passes.
        for (auto datum = exif.begin(); datum != exif.end(); ++datum) {
            if (datum->tag() == tag && datum->groupName() == group)
                return datum;
        }
    }
    return exif.end();
}

} // namespace

struct ExifBlock::Data
{
    Exiv2::ExifData exif;
};

ExifBlock::ExifBlock() : d(std::make_unique<Data>()) {}

ExifBlock::~ExifBlock() = default;

bool ExifBlock::read(const QString& path)
{
    routeExiv2Messages();
    // Clearing first, and again in the catch, means every failure leaves the block empty.
    clear();
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(std::string(QFile::encodeName(path).constData()));
        if (!image.get())
            return false;
        image->readMetadata();
        d->exif = image->exifData();
        return true;
    } catch (const std::exception& e) {
        qCDebug(lcImaging) << "no EXIF read from" << path << e.what();
        clear();
        return false;
    }
}

void ExifBlock::clear()
{
    d->exif.clear();
}

int ExifBlock::count() const
{
    return int(d->exif.count());
}

std::optional<ExifItem> ExifBlock::item(quint32 tag) const
{
    // A tag above 0xFFFF cannot be narrowed to the 16-bit exiv2 tag without losing bits, so it is
    // not looked for.
    if (tag > 0xFFFF)
        return std::nullopt;
    try {
        const auto datum = findTag(d->exif, tag);
        if (datum == d->exif.end())
            return std::nullopt;
        ExifItem found;
        found.tag = tag;
        found.type = quint16(datum->typeId());
        const long size = datum->size();
        if (size > 0) {
            found.bytes.resize(size);
            const long copied = datum->copy(reinterpret_cast<Exiv2::byte*>(found.bytes.data()), Exiv2::littleEndian);
            // The count copy reports is clamped to 0..size, so a shorter copy trims the bytes. For
            // example, two SHORTs have size 4.
            found.bytes.resize(qBound(0L, copied, size));
        }
        return found;
    } catch (const std::exception& e) {
        qCDebug(lcImaging) << "EXIF item" << tag << "unreadable:" << e.what();
    }
    return std::nullopt;
}

QByteArray ExifBlock::thumbnail() const
{
    try {
        // An image without a thumbnail yields an empty buffer, which bytesOf turns into an empty
        // array.
        const Exiv2::ExifThumbC thumb(d->exif);
        return bytesOf(thumb.copy());
    } catch (const std::exception& e) {
        qCDebug(lcImaging) << "EXIF thumbnail unreadable:" << e.what();
        return QByteArray();
    }
}

bool ExifBlock::setItem(const ExifItem& item)
{
    if (item.tag > 0xFFFF)
        return false;
    try {
        const auto existing = findTag(d->exif, item.tag);
        // An existing item keeps its directory. A new tag takes the first directory whose exiv2
        // name it has, otherwise "Image".
        std::string target = existing != d->exif.end() ? existing->groupName() : kDirectories[0];
        if (existing == d->exif.end()) {
            for (const std::string& group : kDirectories) {
                if (knows(item.tag, group)) {
                    target = group;
                    break;
                }
            }
        }
        const Exiv2::ExifKey key(quint16(item.tag), target);
        Exiv2::Value::AutoPtr value = Exiv2::Value::create(Exiv2::TypeId(item.type));
        // A non-zero result means the bytes did not parse as that type, so false is returned with
        // the block unchanged.
        if (value->read(reinterpret_cast<const Exiv2::byte*>(item.bytes.constData()), long(item.bytes.size()),
                        Exiv2::littleEndian)
            != 0)
            return false;
        // The lookup is by tag and directory, so an existing item is replaced in place rather than
        // duplicated.
        const auto same = d->exif.findKey(key);
        if (same != d->exif.end())
            same->setValue(value.get());
        else
            d->exif.add(key, value.get());
        return true;
    } catch (const std::exception& e) {
        qCDebug(lcImaging) << "EXIF item" << item.tag << "refused:" << e.what();
        return false;
    }
}

QByteArray ExifBlock::jpeg(const QImage& image, int quality) const
{
    const QByteArray plain = EncodeJpeg(image, quality);
    // With nothing encoded or no items, exiv2 is skipped and the plain encoding is returned.
    if (plain.isEmpty() || d->exif.empty())
        return plain;
    routeExiv2Messages();
    try {
        Exiv2::Image::AutoPtr written =
            Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(plain.constData()), long(plain.size()));
        written->setExifData(d->exif);
        written->writeMetadata();
        Exiv2::BasicIo& io = written->io();
        // writeMetadata rewrites the in-memory file, so the position is reset to the start before
        // the whole new file is read back. A failure returns empty bytes, not the picture without
        // EXIF.
        io.seek(0, Exiv2::BasicIo::beg);
        return bytesOf(io.read(long(io.size())));
    } catch (const std::exception& e) {
        qCWarning(lcImaging) << "EXIF not written:" << e.what();
        return QByteArray();
    }
}

} // namespace imaging
