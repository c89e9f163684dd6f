#pragma once

// The image folders of the open base, where a record's image file is looked for by its
// name when nothing exists at the stored text; and the shooting date of an image.
// The folders are two properties (kind "Paths", module "Images") that the query window's
// folder editor writes: "ImagePaths", every declared folder, and "ImagePathsValue", the
// folders chosen for the search in search order; both are lists joined by ";".
// Folders compare as this file system does: "/data/Photos" and "/data/photos" are two.

#include <QString>

class ChampEdition;

namespace images {

// The stored properties; empty when absent or when no base is open.
QString GetImagePathsValue();
QString GetImagePaths();
// The chosen folders, each trimmed of blanks, blank ones left out, in order.
QString GetImageFolders();

// The path where the image is found: the text itself when a file exists there; else the
// first chosen folder holding the text's name (its part after the last "\" or "/"), as
// the folder without its final separators, "/" and the name. Empty when none holds it,
// no folder is chosen, or the name is empty. When no file exists at the text, file is
// replaced by its name, found or not.
QString ResolveImageFile(QString& file);

// The folder editor's commands on its list field: 1 adds a folder (asked with the folder
// browser), -1 removes the current item (field.IDItem, from 1; past the end the last;
// 0 none) from the declared and the chosen folders, anything else keeps both. The field
// then holds the items in SQLlsItems, the chosen ones as its value, and no cached list.
void EditImagePaths(qint16 action, ChampEdition& field);
// Puts the folder (asked with the folder browser when empty) first in both lists, once.
// False, and the lists unchanged, when the browser is cancelled.
bool AddImageFolder(QString& items, QString& checked, const QString& folder = QString());
// The list field's items, each trimmed of blanks, blank ones left out, joined by the
// separator ("," when empty).
QString LsArrayToString(const ChampEdition& field, const QString& separator);

// The shooting date (EXIF DateTimeOriginal) of the image file in the stored form
// "yyyy/mm/dd hh:mm:ss"; empty when the file does not open, has no such date or one with
// a part out of range. A date read becomes the last image date, as stored in the file
// ("2008:05:17 14:32:10"); otherwise the last image date is left as it was.
QString ImageDate(const QString& file);

} // namespace images
