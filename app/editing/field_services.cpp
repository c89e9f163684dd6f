#include "editing/field_services.h"

#include <QFileInfo>
#include <QImage>

#include "editing/control_factory.h"
#include "editing/fields.h"

OMBREL_DEFINE_SERVICE(editing::CollectorNames, "editing.CollectorNames")
OMBREL_DEFINE_SERVICE(editing::LocalityNames, "editing.LocalityNames")
OMBREL_DEFINE_SERVICE(editing::TaxonNames, "editing.TaxonNames")
OMBREL_DEFINE_SERVICE(editing::CoordinateConversions, "editing.CoordinateConversions")
OMBREL_DEFINE_SERVICE(editing::RecordServices, "editing.RecordServices")
OMBREL_DEFINE_SERVICE(editing::ImageProvider, "editing.ImageProvider")
OMBREL_DEFINE_SERVICE(editing::ControlFactory, "editing.ControlFactory")

namespace editing {

CollectorNames::~CollectorNames() = default;
LocalityNames::~LocalityNames() = default;
TaxonNames::~TaxonNames() = default;
CoordinateConversions::~CoordinateConversions() = default;
RecordServices::~RecordServices() = default;
ImageProvider::~ImageProvider() = default;
ImageViewer::~ImageViewer() = default;

QString ImageProvider::ImageDate(const QString&)
{
    return QString();
}

QImage ImageProvider::GetThumbnail(const QString&, const QString&, bool&)
{
    return QImage();
}

QString ImageProvider::ResolveImageFile(const QString& file)
{
    return !file.isEmpty() && QFileInfo(file).isFile() ? file : QString();
}

std::unique_ptr<ImageViewer> ImageProvider::NewViewer(QWidget*)
{
    return nullptr;
}

void ImageProvider::ShowImageWindow(const QString&, QWidget*) {}
ControlFactory::~ControlFactory() = default;

void CollectorNames::FillTabEdit(Cl_Editions& tab)
{
    tab.Clear();
}

void LocalityNames::FillTabEdit(Cl_Editions& tab)
{
    tab.Clear();
}

void TaxonNames::FillTabEdit(Cl_Editions& tab)
{
    tab.Clear();
}

namespace {

qint32 g_stdRowHeight = 16 * 15;

} // namespace

CollectorNames* collectorNames() { return services::get<CollectorNames>(); }
LocalityNames* localityNames() { return services::get<LocalityNames>(); }
TaxonNames* taxonNames() { return services::get<TaxonNames>(); }
CoordinateConversions* coordinateConversions() { return services::get<CoordinateConversions>(); }
RecordServices* recordServices() { return services::get<RecordServices>(); }
ImageProvider* imageProvider() { return services::get<ImageProvider>(); }

ImageProvider& images()
{
    static ImageProvider idle;
    ImageProvider* installed = imageProvider();
    return installed ? *installed : idle;
}
ControlFactory* controlFactory() { return services::get<ControlFactory>(); }

void setStdRowHeight(qint32 twips)
{
    g_stdRowHeight = twips;
}

qint32 StdRowHeight()
{
    return g_stdRowHeight;
}

} // namespace editing
