/*
 * Finds image files in the image folders stored as ";" lists in the base's properties, edits those
 * lists for the folder editor's list field, and reads an image's shooting date. ResolveImageFile
 * searches the folders that GetImageFolders returns. EditImagePaths reads the field's items
 * through LsArrayToString, changes them with AddImageFolder or withoutEntry, and writes the items
 * and the chosen folders back together. ImageDate also hands the EXIF text of the date to the
 * installed image provider.
 */
#include "images/image_folders.h"

#include <QFileInfo>
#include <QStringList>

#include "common/dates.h"
#include "common/file_dialog.h"
#include "common/list_helpers.h"
#include "contract/field.h"
#include "editing/field_services.h"
#include "editing/list_items.h"
#include "images/exif.h"
#include "registry/properties.h"

namespace images {

namespace {

const QString kSeparator = QStringLiteral(";");

// The entries of a ";" list trimmed of blanks, blank and repeated ones left out (letter
// case counts), in order.
QStringList distinctEntries(const QString& list)
{
    QStringList out;
    for (const QString& entry : list.split(kSeparator)) {
        const QString trimmed = ListClean(entry, kSeparator);
        if (!trimmed.isEmpty() && !out.contains(trimmed))
            out << trimmed;
    }
    return out;
}

// Keeps every entry whose cleaned form differs from removed, so each copy of it goes. Kept entries
// stay as written until the joined rest passes through ListClean.
QString withoutEntry(const QString& list, const QString& removed)
{
    QStringList kept;
    for (const QString& entry : list.split(kSeparator)) {
        if (ListClean(entry, kSeparator) != removed)
            kept << entry;
    }
    return ListClean(kept.join(kSeparator), kSeparator);
}

// Drops every trailing "/" and "\" so that the "/" added by the caller is not doubled. For
// example, "C:\Photos\\" becomes "C:\Photos", and a folder made only of separators becomes empty.
QString withoutFinalSeparators(QString folder)
{
    while (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        folder.chop(1);
    return folder;
}

} // namespace

QString GetImagePathsValue()
{
    return GetProperty(QStringLiteral("Images"), QStringLiteral("ImagePathsValue"), QStringLiteral("Paths"));
}

QString GetImagePaths()
{
    return GetProperty(QStringLiteral("Images"), QStringLiteral("ImagePaths"), QStringLiteral("Paths"));
}

QString GetImageFolders()
{
    return ListClean(GetImagePathsValue(), kSeparator);
}

QString ResolveImageFile(QString& file)
{
    // An empty text skips the check, and an existing directory at the text does not count.
    if (!file.isEmpty() && QFileInfo(file).isFile())
        return file;
    // lastIndexOf gives -1 for an absent separator, so the max picks the later of the two. For
    // example, "a\b/c.jpg" keeps "c.jpg", and a name with neither separator is kept whole (cut + 1
    // = 0).
    const qsizetype cut = qMax(file.lastIndexOf(QLatin1Char('\\')), file.lastIndexOf(QLatin1Char('/')));
    file = file.mid(cut + 1);
    // A name that names no file would only find the folder itself, or its parent.
    if (file.isEmpty() || file == QLatin1String(".") || file == QLatin1String(".."))
        return QString();
    const QString folders = GetImageFolders();
    if (folders.isEmpty())
        return QString();
    // Folders are tried in stored order and the first hit wins. QFileInfo::exists also accepts a
    // directory of that name.
    for (const QString& folder : folders.split(kSeparator)) {
        const QString candidate = withoutFinalSeparators(folder) + QLatin1Char('/') + file;
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return QString();
}

bool AddImageFolder(QString& items, QString& checked, const QString& folder)
{
    // A given folder and the browser's answer are both trimmed, so an all-blank answer counts as a
    // cancel.
    const QString chosen = folder.isEmpty() ? BrowseFolder(nullptr, false).trimmed() : folder.trimmed();
    if (chosen.isEmpty())
        return false;
    // ListAdd puts chosen ahead of the old list and distinctEntries keeps the first copy, so an
    // already listed folder moves to the front instead of appearing twice.
    items = distinctEntries(ListAdd(chosen, items, kSeparator)).join(kSeparator);
    checked = distinctEntries(ListAdd(chosen, checked, kSeparator)).join(kSeparator);
    return true;
}

QString LsArrayToString(const ChampEdition& field, const QString& separator)
{
    const QString sep = separator.isEmpty() ? QStringLiteral(",") : separator;
    const editing::ItemTable items = editing::ItemTableOf(field.LsArray);
    QString out;
    if (items.isEmpty())
        return out;
    // Only items.first() is read, and only from position 1 on; position 0 is skipped.
    for (qsizetype row = 1; row < items.first().size(); ++row)
        out = ListAdd(out, items.first().at(row).toString(), sep);
    return out;
}

void EditImagePaths(qint16 action, ChampEdition& field)
{
    QString items = LsArrayToString(field, kSeparator);
    QString checked = field.value().toString();
    if (action == 1) {
        if (!AddImageFolder(items, checked))
            return;
    } else if (action == -1) {
        // With no current item, the return also skips the write-back, so the field stays
        // untouched.
        if (field.IDItem == 0)
            return;
        // The entry is cleaned so it compares like the cleaned entries in withoutEntry. It leaves
        // the chosen list too, so no chosen folder stays undeclared.
        const QString removed = ListClean(ListItem(items, field.IDItem, kSeparator), kSeparator);
        checked = withoutEntry(checked, removed);
        items = withoutEntry(items, removed);
    }
    // Any action other than 1 or -1 also reaches here and writes both lists back unchanged.
    field.LsArray = Variant();
    field.SQLlsItems = items;
    field.setValue(Variant(checked));
}

QString ImageDate(const QString& file)
{
    Cl_Exif exif;
    if (!exif.OpenFile(file))
        return QString();
    const Variant taken = exif.GetExifData(kDateTimeOriginal);
    // Only a QDateTime value counts; a date that did not become one gives an empty result.
    if (!taken.hasValue() || taken.value().typeId() != QMetaType::QDateTime)
        return QString();
    // The provider may be absent. It receives the EXIF text as stored, not the reformatted value.
    if (editing::ImageProvider* images = editing::imageProvider())
        images->setLastImageDate(exif.ItemText(kDateTimeOriginal));
    // For example, 17 May 2008 14:32:10 is formatted as "2008/05/17 14:32:10" before ParseDateTime
    // reads it.
    return ParseDateTime(taken.value().toDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
}

} // namespace images
