#pragma once

// The thumbnail store: one small JPEG per image file, kept in the table RVThumbnails, so
// that image files show as thumbnails without their photographs being decoded at every
// display. It opens at its first request and closes with the base (CloseThumbnailBase,
// which the base context calls before it closes the database).
//
// The table lives in the open base when the base holds it; else in the side file, when
// that file exists, is a base of ours and holds the table; else it is created in the
// base. No side file is ever made, and a side file that is not a base of ours (another
// program's file, a Jet file, a damaged one) is left untouched and unused.
//
// A thumbnail is keyed by the image's file text as the caller gives it, trimmed: two
// a.jpg in two folders have two thumbnails, and a stored one is read without looking at
// the disk. Keys count only when exactly equal, letter case included, as paths on Linux.
//
// Nothing is reported to the user: a step that fails is logged and passed over.

#include <memory>

#include <QByteArray>
#include <QImage>
#include <QString>

#include "registry/host_services.h"

namespace db {
class Database;
class Recordset;
}

namespace images {

// The side file of the base at basePath, where the table may live (db::SideFile: Base.obx
// gives Base.obt); empty for a base whose file name does not end in ".obx".
QString ThumbnailSideFile(const QString& basePath);

// A thumbnail's JPEG bytes (quality 50, larger side 100 pixels, drawn over &HEBEBEB where
// the source is transparent) made in memory from the image's embedded EXIF thumbnail
// when it has one, else from the image. Empty when neither decodes.
QByteArray MakeThumbnail(const QString& imageFile);

class ThumbnailStore : public registry::ThumbnailStore
{
public:
    ThumbnailStore() = default;
    ~ThumbnailStore() override;
    ThumbnailStore(const ThumbnailStore&) = delete;
    ThumbnailStore& operator=(const ThumbnailStore&) = delete;

    // The thumbnail of the image file (a path, or a name found in the image folders): the
    // stored one, or one made and stored first when none is stored (or its bytes do not
    // decode) or when refresh asks for a rebuild. A rebuild replaces the stored thumbnail
    // only with a new one: when the image is gone the stored one stays and is returned.
    // With no row under the text and the image found nowhere, the row of its bare name
    // (as older versions keyed them) is returned. A thumbnail that cannot be stored (a
    // read-only file, a text past 255 characters) is returned all the same. With copyTo,
    // exactly the thumbnail's JPEG bytes are written there too. A null image for a blank
    // text (nothing is opened then) and when there is no thumbnail.
    QImage GetThumbnail(const QString& file, const QString& copyTo, bool refresh);

    // Opens the table where it lives (above). Nothing while no base is open.
    void OpenThumbnailBase();
    // Opens the table in the side file (useSide) or in the open base, creating or
    // completing it there; true when it is open. The side file opens only when it is a
    // base of ours.
    bool CreateThumbnailTable(bool useSide);
    // The bytes stored under exactly that key; empty when there is no such row, it holds
    // no bytes, or the store is closed.
    QByteArray ReadThumbnail(const QString& key);
    // Stores the bytes under the key, stamped; a row whose key differs only in letter case
    // (the table's index cannot hold both) is taken over. False when nothing was written.
    bool StoreThumbnail(const QByteArray& jpeg, const QString& key);
    // Closes the table's recordset and, when it is the side file, that file; a base's own
    // database is left to the base. Harmless when closed.
    void CloseThumbnailBase() override;

    bool isOpen() const { return m_table != nullptr; }
    // The database holding the table; null while the store is closed.
    db::Database* ThumbnailBase() const { return m_base.get(); }

private:
    void logOnce(bool& logged, const QString& line);

    std::shared_ptr<db::Database> m_base;    // the open base or the side file
    std::shared_ptr<db::Recordset> m_table;  // on RVThumbnails, ordered by its index "Unique"
    std::weak_ptr<db::Database> m_openedFor; // the open base the store was opened for
    bool m_side = false;
    // What is logged once per opening of a base: the base the marks below are for.
    std::weak_ptr<db::Database> m_loggedFor;
    bool m_sideLogged = false;
    bool m_writeLogged = false;
};

} // namespace images
