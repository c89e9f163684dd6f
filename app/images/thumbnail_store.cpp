/*
 * Keeps JPEG thumbnails of image files, 100 pixels on the larger side, in a table keyed by the
 * file text. The table is in the main base or a side file. Missing thumbnails are made from the
 * image's embedded EXIF thumbnail or from the image itself. GetThumbnail opens the table on first
 * use, and reopens it when the main base changes. It then reads the stored thumbnail, or resolves
 * the file in the image folders and makes and stores a new one. OpenThumbnailBase chooses where
 * the table lives, CreateThumbnailTable opens it and records the base it serves, and
 * CloseThumbnailBase drops both.
 */
#include "images/thumbnail_store.h"

#include <array>

#include <QFileInfo>
#include <QSaveFile>

#include "common/pass_over.h"
#include "common/table_schema.h"
#include "images/image_folders.h"
#include "images/images_log.h"
#include "images/picture_loading.h"
#include "platform/db/database.h"
#include "platform/db/side_file.h"
#include "platform/imaging/exif_block.h"
#include "platform/imaging/image_reader.h"
#include "registry/record_save.h"

namespace images {

namespace {

// The same limit bounds the key column and the keys StoreThumbnail accepts.
constexpr int kKeySize = 255;
constexpr int kLargestSide = 100;
constexpr qint32 kBackground = 0xEBEBEB;
constexpr int kQuality = 50;

constexpr std::array<schema::Column, 4> kColumns = {{
    {"Fichier", db::dbText, kKeySize, schema::Required | schema::ZeroLengthRefused},
    {"Diapositive", db::dbLongBinary},
    {"DateCreate", db::dbText, 30},
    {"DateModify", db::dbText, 30},
}};

// This is the index that StoreThumbnail seeks keys by.
constexpr std::array<schema::Index, 1> kIndexes = {{
    {"Unique", "Fichier", true, true, false},
}};

constexpr schema::Table kTable = {.name = "RVThumbnails", .columns = kColumns, .indexes = kIndexes};

const QString kTableName = QString::fromUtf8(kTable.name);
const QString kKeyColumn = QStringLiteral("Fichier");
const QString kBytesColumn = QStringLiteral("Diapositive");
const QString kIndexName = QStringLiteral("Unique");

// A stored or made thumbnail as a picture; null when the bytes do not decode.
QImage decoded(const QByteArray& jpeg)
{
    // Empty bytes give a null image without trying to decode.
    return jpeg.isEmpty() ? QImage() : imaging::ReadImage(jpeg);
}

void writeCopy(const QString& path, const QByteArray& jpeg)
{
    // QSaveFile replaces the target only on commit, so a failed copy leaves an earlier file
    // intact. The failure is only logged.
    QSaveFile copy(path);
    if (copy.open(QIODevice::WriteOnly) && copy.write(jpeg) == jpeg.size() && copy.commit())
        return;
    qCInfo(lcImages).noquote() << "thumbnail not copied to" << path << ":" << copy.errorString();
}

} // namespace

QString ThumbnailSideFile(const QString& basePath)
{
    return db::SideFile(basePath);
}

void EnsureThumbnailTable(db::Database& base)
{
    schema::EnsureTable(base, kTable);
}

QByteArray MakeThumbnail(const QString& imageFile)
{
    QImage picture;
    imaging::ExifBlock exif;
    // The embedded thumbnail is tried first. If it is absent or does not decode, the full image is
    // scaled instead.
    if (exif.read(imageFile)) {
        const QByteArray embedded = exif.thumbnail();
        if (!embedded.isEmpty())
            picture = ScaledPicture(embedded, kLargestSide, kBackground, false);
    }
    if (picture.isNull())
        picture = ScaledPicture(imageFile, kLargestSide, kBackground, false);
    if (picture.isNull())
        return QByteArray();
    return imaging::EncodeJpeg(picture, kQuality);
}

ThumbnailStore::~ThumbnailStore()
{
    CloseThumbnailBase();
}

QImage ThumbnailStore::GetThumbnail(const QString& file, const QString& copyTo, bool refresh)
{
    // The trimmed text is the key for both reading and storing.
    const QString key = file.trimmed();
    if (key.isEmpty())
        return QImage();
    // A base opened or closed since the store opened is not the one the store serves.
    if (m_table && m_openedFor.lock() != MainDB())
        CloseThumbnailBase();
    // If opening fails, m_table stays null: reads give nothing and stores fail, but a made
    // thumbnail is still returned.
    if (!m_table)
        OpenThumbnailBase();

    QByteArray jpeg;
    QImage picture;
    // A refresh skips the stored thumbnail and remakes it from the image.
    if (!refresh) {
        jpeg = ReadThumbnail(key);
        picture = decoded(jpeg);
    }
    if (picture.isNull()) {
        QString name = key; // the lookup cuts it to its bare name
        const QString image = ResolveImageFile(name);
        const QByteArray made = image.isEmpty() ? QByteArray() : MakeThumbnail(image);
        const QImage madePicture = decoded(made);
        if (!madePicture.isNull()) {
            jpeg = made;
            picture = madePicture;
            // The thumbnail is stored under the trimmed key, not under the resolved path.
            StoreThumbnail(jpeg, key);
        } else if (image.isEmpty()) {
            // Found nowhere: what is stored for it, by the rule the plug-ins read it by too.
            for (const QString& stored : db::ThumbnailKeys(key)) {
                jpeg = ReadThumbnail(stored);
                picture = decoded(jpeg);
                if (!picture.isNull())
                    break;
            }
        } else if (refresh) {
            jpeg = ReadThumbnail(key);
            picture = decoded(jpeg);
        }
    }
    if (picture.isNull())
        return QImage();
    // The copy gets the JPEG bytes as read or made, without re-encoding.
    if (!copyTo.isEmpty())
        writeCopy(copyTo, jpeg);
    return picture;
}

void ThumbnailStore::OpenThumbnailBase()
{
    const std::shared_ptr<db::Database> base = MainDB();
    if (!base)
        return;
    // A failed lookup gives no home, so the table goes in the main base.
    const std::optional<db::TableHome> home = passOverValue(lcImages, "looking for the thumbnail table", [&] {
        return db::FindTableHome(*base, kTableName);
    });
    if (home && !home->refusal.isEmpty())
        logOnce(m_sideLogged, QStringLiteral("side file %1 left unused: %2").arg(home->sideFile, home->refusal));
    const bool useSide = home && home->place == db::TableHome::Place::SideFile;
    CreateThumbnailTable(useSide);
}

bool ThumbnailStore::CreateThumbnailTable(bool useSide)
{
    // Closing first means any failure below leaves the store closed.
    CloseThumbnailBase();
    const std::shared_ptr<db::Database> base = MainDB();
    if (!base)
        return false;
    std::shared_ptr<db::Database> holder = base;
    if (useSide) {
        const QString side = ThumbnailSideFile(base->Name());
        if (side.isEmpty())
            return false;
        holder = passOverValue(lcImages, QStringLiteral("opening the side file ") + side,
                               [&] { return db::OpenDatabase(side); })
                     .value_or(nullptr);
        if (!holder)
            return false;
    }
    // The table is ensured in whichever base will hold it, before it is opened.
    EnsureThumbnailTable(*holder);
    const std::optional<std::shared_ptr<db::Recordset>> table =
        passOverValue(lcImages, "opening the thumbnail table", [&] {
            std::shared_ptr<db::Recordset> opened = holder->OpenRecordset(kTableName, db::dbOpenTable);
            // The index lets Seek in StoreThumbnail find rows by key.
            opened->setIndex(kIndexName);
            return opened;
        });
    if (!table) {
        // Only a side file opened here is closed; the main base is left open.
        if (useSide)
            passOver(lcImages, "closing the side file", [&] { holder->Close(); });
        return false;
    }
    // The store's state changes only on success.
    m_base = holder;
    m_table = *table;
    m_side = useSide;
    m_openedFor = base;
    return true;
}

QByteArray ThumbnailStore::ReadThumbnail(const QString& key)
{
    if (!m_table || key.isEmpty())
        return QByteArray();
    return passOverValue(lcImages, "reading a thumbnail", [&] { return db::ReadThumbnailRow(*m_table, key); })
        .value_or(QByteArray());
}

bool ThumbnailStore::StoreThumbnail(const QByteArray& jpeg, const QString& key)
{
    if (!m_table || jpeg.isEmpty() || key.isEmpty())
        return false;
    // Such a file's thumbnail is never stored, so each call remakes it.
    if (key.size() > kKeySize) {
        qCDebug(lcImages) << "thumbnail not stored: its key is longer than" << kKeySize << "characters";
        return false;
    }
    bool saved = false;
    passOver(lcImages, "storing a thumbnail", [&] {
        db::Recordset& table = *m_table;
        PendingRowGuard pending(table);
        // Seeking first keeps one row per key: a match is edited, otherwise a row is added.
        table.Seek(QStringLiteral("="), {key});
        if (table.NoMatch())
            table.AddNew();
        else
            table.Edit();
        table.Fields(kKeyColumn).setValue(key);
        table.Fields(kBytesColumn).setValue(jpeg);
        saved = SaveRecord(table, true);
    });
    if (!saved)
        logOnce(m_writeLogged, QStringLiteral("thumbnails not stored in %1").arg(m_base->Name()));
    return saved;
}

void ThumbnailStore::CloseThumbnailBase()
{
    // The table is closed before its base. Only a side base is closed here; the main base is only
    // released.
    if (m_table)
        passOver(lcImages, "closing the thumbnail table", [&] { m_table->Close(); });
    m_table.reset();
    if (m_side && m_base)
        passOver(lcImages, "closing the side file", [&] { m_base->Close(); });
    m_base.reset();
    m_side = false;
    m_openedFor.reset();
}

void ThumbnailStore::logOnce(bool& logged, const QString& line)
{
    const std::shared_ptr<db::Database> base = MainDB();
    // The flags reset whenever the main base changes, so each base logs at most one line per kind
    // of failure.
    if (m_loggedFor.lock() != base) {
        m_loggedFor = base;
        m_sideLogged = false;
        m_writeLogged = false;
    }
    if (logged)
        return;
    logged = true;
    qCInfo(lcImages).noquote() << line;
}

} // namespace images
