#pragma once

// The sample base for newcomers: a family with two genera and three species, a country
// with a region and a site with coordinates, two collectors, three individuals each with
// its identification and its inventory in the site's plot, two of them with a herbarium
// specimen, a calibrated map of the site's forest whose picture is drawn beside the
// base, and a photograph of the first oak written beside it with its shooting date, all
// written through the database layer and the program's record saving.

#include <QString>

class SharedModels;

// Writes the sample's records into the base that is open, whose shared models are given.
// False when a record was refused or the module tables are missing (the inventories and
// specimens come with their plug-ins).
bool FillSampleRecords(SharedModels& models);

// Adds the calibrated map "Carte de Paimpont" to the open base, its picture Paimpont.png
// drawn into folder. False when the picture or the row could not be written.
bool AddSampleMap(SharedModels& models, const QString& folder);

// Writes the photograph of the first individual into folder (a JPEG with its EXIF shooting
// date), adds its record to the "Images" module, taken by the first collector, and
// declares folder as the base's image folder. False when the file, the record or the
// folder could not be written.
bool AddSamplePhoto(SharedModels& models, const QString& folder);

// Creates a new base at `path`, opens it through the base context's opening sequence (the
// settings file must be one the caller may write), fills it, adds the map beside it and
// closes it. False when any
// of it failed; an existing file is left alone and refused.
bool MakeSampleBase(const QString& path);
