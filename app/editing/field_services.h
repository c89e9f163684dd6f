#pragma once

// What a field needs of the rest of the program: the names of collectors, localities and
// taxa, the coordinate texts, the records of the modules and the program's row unit.
// Numbers and month names follow the regional settings of common/dates.h.
// The subsystems that own these things implement the interfaces and install them through
// the service registry: the shared models when a base opens, the registry's record
// services at start-up. A field asked for something whose provider is not installed
// answers the empty value (empty text, 0), as it does for any failed step.

#include <memory>
#include <optional>

#include <QString>
#include <QVariantList>

class Cl_Editions;
class QAbstractItemModel;
class QImage;
class QWidget;

#include "contract/variant.h"
#include "platform/services/service_registry.h"

namespace editing {

// The collectors' model.
class CollectorNames
{
public:
    virtual ~CollectorNames();
    // Display text of a collector: format 0 the name, 1 the initials, 2 the organisation.
    virtual QString NomBotaniste(qint32 id, int format) = 0;
    // Name of the collectors' table (the field's NomBase).
    virtual QString TableName() = 0;
    // Fills a drop-down list's model with the collectors the typed text finds: the name
    // shown, the identifier under Qt::UserRole.
    virtual void Search(QAbstractItemModel& list, const QString& text) = 0;
    // Clears the tab and fills it with the model's fields and, unless the tab's ModeEdit
    // is 1 or more, the values of the record its IDItem names.
    virtual void FillTabEdit(Cl_Editions& tab) = 0;
};

// The localities' model.
class LocalityNames
{
public:
    virtual ~LocalityNames();
    virtual QString NomLocalite(qint32 id, int format) = 0;
    virtual QString TableName() = 0;
    // The localities the typed text finds, as CollectorNames::Search.
    virtual void Search(QAbstractItemModel& list, const QString& text) = 0;
    // As CollectorNames::FillTabEdit.
    virtual void FillTabEdit(Cl_Editions& tab) = 0;
};

// The taxa's model.
class TaxonNames
{
public:
    virtual ~TaxonNames();
    // Format 0 the complete name, 2 the complete name and the authors.
    virtual QString NomTaxon(qint32 id, int format) = 0;
    // The taxon's ancestor at a level (1 family, 2 genus, 3 species, 4 infraspecific).
    virtual qint32 IDRangTaxon(qint32 id, int level) = 0;
    virtual int OrdreTaxon(qint32 id) = 0;
    // Name of a level ("Famille" ...).
    virtual QString Ordre(int level) = 0;
    virtual QString TableName() = 0;
    // The taxa of every level the typed text finds, as CollectorNames::Search.
    virtual void Search(QAbstractItemModel& list, const QString& text) = 0;
    // As CollectorNames::FillTabEdit.
    virtual void FillTabEdit(Cl_Editions& tab) = 0;
};

// Coordinate texts: decimal degrees to and from the hemisphere-letter form
// (degrees, minutes and seconds). A text that is not a coordinate normalises to the
// empty text and converts to no number, so that the field can refuse it. The readers bring
// an angle beyond its axis back onto the globe; WithinAxis tells whether a typed text lay
// on its axis before that (at most 180° of longitude, 90° of latitude).
class CoordinateConversions
{
public:
    virtual ~CoordinateConversions();
    virtual QString NormLongitude(const QString& text) = 0;
    virtual QString NormLatitude(const QString& text) = 0;
    virtual std::optional<double> LongDMSToDD(const QString& text) = 0;
    virtual std::optional<double> LatDMSToDD(const QString& text) = 0;
    virtual QString LongDDToDMS(double degrees) = 0;
    virtual QString LatDDToDMS(double degrees) = 0;
    virtual bool WithinAxis(const QString& text, bool longitude) = 0;
};

// Item rows of a list: row 0 the column names, then one row per record.
using ItemRows = QList<QVariantList>;

// The module registry's record services.
class RecordServices
{
public:
    virtual ~RecordServices();
    // The individual a module's record belongs to; 0 when it cannot be read.
    virtual qint32 RecordIndividu(const QString& module, qint32 id) = 0;
    // The display label of a module's record.
    virtual QString RecordLabel(const QString& module, qint32 id) = 0;
    // A stored property (module, name, object kind); empty when there is none.
    virtual QString GetProperty(const QString& module, const QString& nom, const QString& objet) = 0;
    // The record query of a module, without WHERE clause.
    virtual QString SQLModuleSelect(const QString& module) = 0;
    // Runs an item query: row 0 the field names, then at most maxRows records.
    // Returns false when the query cannot be opened.
    virtual bool QueryItems(const QString& sql, int maxRows, ItemRows& rows) = 0;
    // The native handle of the program's active window (what Base.Hwnd gives); 0 when
    // there is none.
    virtual qint64 ActiveWindowHandle() = 0;
    // Sends a named event to the module's object, which may change the arguments and
    // answers whether to cancel (in cancel). False when the module has no object.
    virtual bool RaiseModuleEvent(const QString& module, const QString& event, Variant& arguments, bool& cancel) = 0;

    // What the edit tab of a linked record needs. A fresh tab of the module's fields for
    // an edit mode; null for a module the registry does not hold.
    virtual std::shared_ptr<Cl_Editions> RefreshTabEditions(const QString& module, qint16 mode) = 0;
    // The name of one record of the module ("Référence"); empty when unknown.
    virtual QString ModuleObjectName(const QString& module) = 0;
    // Positions the module's records on id; false when there is no such record.
    virtual bool SeekRecord(const QString& module, qint32 id) = 0;
    // A column of the record SeekRecord positioned on; Null when it cannot be read.
    virtual Variant RecordFieldValue(const QString& module, const QString& column) = 0;
    // Whether the field ("Module.Column") of the record is locked, and the record itself.
    virtual bool IsChampLocked(const QString& fieldPath, qint32 id) = 0;
    virtual bool IsRecordLocked(const QString& module, qint32 id) = 0;
};

// An image viewer control of the images subsystem.
class ImageViewer
{
public:
    virtual ~ImageViewer();
    virtual QWidget* widget() = 0;
    // Shows the image file; an empty name clears the viewer and disables its buttons.
    virtual void Load_Picture(const QString& file) = 0;
    // The file on show.
    virtual QString NomFichier() const = 0;
};

// What the rest of the program uses of the images subsystem: the shooting date of an
// image file, its thumbnail, the search of a file in the declared image folders, the
// image viewer and the image window. The program's start-up installs the images
// subsystem's provider; without one, a caller has no date, thumbnail, file or viewer.
class ImageProvider
{
public:
    virtual ~ImageProvider();
    // The shooting date of an image file, normalised by ParseDateTime; empty when the
    // file has none. The provider keeps the raw text it read as its last image date.
    virtual QString ImageDate(const QString& path) = 0;
    // The file's thumbnail from the thumbnail store, made and stored first when missing;
    // a null image for an empty name and when none can be made.
    virtual QImage GetThumbnail(const QString& file, const QString& copyPath, bool& refresh) = 0;
    // The file's full path: the name itself when such a file exists, else the first
    // declared image folder holding its file-name part; empty when none does.
    virtual QString ResolveImageFile(const QString& file) = 0;
    // A new image viewer under parent; null when there is none.
    virtual std::unique_ptr<ImageViewer> NewViewer(QWidget* parent) = 0;
    // Opens a new image window on the file, titled with its full name, owned by owner.
    virtual void ShowImageWindow(const QString& file, QWidget* owner) = 0;

    // The shooting date of the image read last, that the date menus of the text editor
    // controls offer; empty until one is read.
    const QString& lastImageDate() const { return m_lastImageDate; }
    void setLastImageDate(const QString& text) { m_lastImageDate = text; }

private:
    QString m_lastImageDate;
};

// The providers in use; null when none is installed.
CollectorNames* collectorNames();
LocalityNames* localityNames();
TaxonNames* taxonNames();
CoordinateConversions* coordinateConversions();
RecordServices* recordServices();
// The installed images provider, null when none is.
ImageProvider* imageProvider();

// The program's row unit in twips (16 screen pixels), set once by the main window.
// Until then 16 pixels at 15 twips per pixel.
void setStdRowHeight(qint32 twips);
qint32 StdRowHeight();

} // namespace editing

OMBREL_DECLARE_SERVICE(editing::CollectorNames, )
OMBREL_DECLARE_SERVICE(editing::LocalityNames, )
OMBREL_DECLARE_SERVICE(editing::TaxonNames, )
OMBREL_DECLARE_SERVICE(editing::CoordinateConversions, )
OMBREL_DECLARE_SERVICE(editing::RecordServices, )
OMBREL_DECLARE_SERVICE(editing::ImageProvider, )
