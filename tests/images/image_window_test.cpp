/*
 * Tests the image window and its viewer against real picture files in a temporary folder: opening,
 * captions, ownership, the fit on opening, resizing, the provider's viewer handles and the
 * viewer's registration as an editor control. The fixture installs a provider that resolves a file
 * only where one exists. It shows an owner widget for the windows to open under, and deletes the
 * visible image windows when each test ends.
 */
#include <QApplication>
#include <QFileInfo>
#include <QPointer>

#include "images/controls/image_window.h"
#include "support/no_images.h"
#include "platform/services/service_registry.h"
#include "viewer_fixture.h"
#include "widgets/fieldcontrols/editor_controls.h"

using images::Form11;
using imagestest::MakeImage;

namespace {

// Only shown top-level Form11 windows count, so a hidden window waiting for deletion is left out.
QList<Form11*> imageWindows()
{
    QList<Form11*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<Form11*>(widget); window && !window->isHidden())
            windows << window;
    return windows;
}

class ImageWindowTest : public ::testing::Test
{
protected:
    ImageWindowTest() { owner.show(); }
    // The body runs before any member is destroyed, so the windows go while the provider is still
    // installed and their owner still exists.
    ~ImageWindowTest() override
    {
        for (Form11* window : imageWindows())
            delete window;
    }

    // Files are found under their own names.
    struct OwnNames : support::NoImages
    {
        // A name that is not an existing file resolves to a null QString.
        QString ResolveImageFile(const QString& file) override { return QFileInfo(file).isFile() ? file : QString(); }
    } images;
    // Declared after images, whose address it registers; members are destroyed in reverse order,
    // so the registration ends before images does.
    services::Installed<editing::ImageProvider> installed{&images};
    support::TempFolder folder;
    QWidget owner;
};

} // namespace

TEST_F(ImageWindowTest, EachOpeningIsANewWindowOwnedByTheOpenerAndCaptionedWithThePath)
{
    const QString path = MakeImage(folder, QStringLiteral("a.png"), 800, 600);
    // Opening the same path twice is expected to give two distinct windows.
    Form11* first = images::OpenImageWindow(path, &owner);
    Form11* second = images::OpenImageWindow(path, &owner);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(imageWindows().size(), 2);
    for (Form11* window : {first, second}) {
        EXPECT_TRUE(window->isWindow());
        EXPECT_EQ(window->parentWidget(), &owner);
        EXPECT_EQ(window->windowTitle(), path);
        EXPECT_EQ(window->Viewer1()->NomFichier(), path);
        EXPECT_EQ(window->Viewer1()->geometry(), window->rect());
    }
    // Closing deletes the window with its viewer.
    QPointer<Form11> closed(first);
    first->close();
    // Closing only schedules the deletion; sending the posted deferred deletes runs it now, so the
    // guarded pointer can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    EXPECT_EQ(imageWindows().size(), 1);
}

// The image is fitted to the window it opens in, not to the viewer's size before the
// window was shown.
TEST_F(ImageWindowTest, AnOpenedImageFitsItsWindow)
{
    Form11* window = images::OpenImageWindow(MakeImage(folder, QStringLiteral("a.png"), 320, 240), &owner);
    ASSERT_NE(window, nullptr);
    images::Viewer& viewer = *window->Viewer1();
    // The display width read here is the shown window's own width.
    EXPECT_EQ(viewer.View().DisplayWidth(), window->width());
    const float opened = viewer.View().ZoomFactor();
    // Fitting again must leave the factor unchanged, which shows that the opening already fitted
    // the final window size.
    viewer.ZoomExtend();
    EXPECT_FLOAT_EQ(opened, viewer.View().ZoomFactor());
    EXPECT_GT(opened, 1.0f) << "a small picture fills the window";
}

TEST_F(ImageWindowTest, AFileNotFoundOpensNone)
{
    EXPECT_EQ(images::OpenImageWindow(folder.file(QStringLiteral("missing.jpg")), &owner), nullptr);
    EXPECT_EQ(images::OpenImageWindow(QString(), &owner), nullptr);
    EXPECT_TRUE(imageWindows().isEmpty());
}

TEST_F(ImageWindowTest, AResizeKeepsTheFactorAndTheCentre)
{
    Form11* window = images::OpenImageWindow(MakeImage(folder, QStringLiteral("a.png"), 3000, 3000), &owner);
    ASSERT_NE(window, nullptr);
    images::Viewer& viewer = *window->Viewer1();
    // Two steps in from the fit, so after the resize the destination is expected to cover the
    // whole display.
    viewer.Zoom(true);
    viewer.Zoom(true);
    const float factor = viewer.View().ZoomFactor();
    const float centreX = viewer.View().ViewCentreX();
    const float centreY = viewer.View().ViewCentreY();
    window->resize(500, 420);
    EXPECT_EQ(viewer.size(), QSize(500, 420));
    EXPECT_EQ(viewer.View().DisplayWidth(), 500);
    // The display is 22 pixels shorter than the viewer: 420 - 398.
    EXPECT_EQ(viewer.View().DisplayHeight(), 398);
    EXPECT_FLOAT_EQ(viewer.View().ZoomFactor(), factor);
    EXPECT_FLOAT_EQ(viewer.View().ViewCentreX(), centreX);
    EXPECT_FLOAT_EQ(viewer.View().ViewCentreY(), centreY);
    EXPECT_EQ(viewer.View().DestRect(), (images::PixelRect{0, 0, 500, 398}));
}

TEST_F(ImageWindowTest, TheProviderHandsOutViewersAndOpensImageWindows)
{
    images::WithViewer<support::NoImages> provider;
    const QString path = MakeImage(folder, QStringLiteral("a.png"), 200, 100);
    auto page = std::make_unique<QWidget>();
    std::unique_ptr<editing::ImageViewer> viewer = provider.NewViewer(page.get());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->widget()->parentWidget(), page.get());
    viewer->Load_Picture(path);
    EXPECT_EQ(viewer->NomFichier(), path);
    // The page may go first: the handle then holds nothing.
    page.reset();
    EXPECT_EQ(viewer->widget(), nullptr);
    EXPECT_EQ(viewer->NomFichier(), QString());
    viewer.reset();

    provider.ShowImageWindow(path, &owner);
    ASSERT_EQ(imageWindows().size(), 1);
    EXPECT_EQ(imageWindows()[0]->windowTitle(), path);
}

TEST_F(ImageWindowTest, TheViewerIsAnEditorControlClass)
{
    EditorControlFactory factory;
    images::RegisterViewer(factory);
    QWidget form;
    // The control is made from the class name it was registered under and takes the given object
    // name, which lets FindControl find it on the form.
    QObject* control = factory.NewControl(QStringLiteral("Phyllar.Viewer"), &form, QStringLiteral("Viewer1"));
    ASSERT_NE(qobject_cast<images::Viewer*>(control), nullptr);
    EXPECT_EQ(control->objectName(), QStringLiteral("Viewer1"));
    EXPECT_EQ(factory.FindControl(&form, QStringLiteral("Viewer1")), control);
}
