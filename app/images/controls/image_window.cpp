#include "images/controls/image_window.h"

#include <QPointer>

#include "common/busy_cursor.h"
#include "images/controls/viewer.h"
#include "registry/host_services.h"
#include "widgets/fieldcontrols/editor_controls.h"

namespace images {

namespace {

// A viewer handed out as the editing interface: the widget belongs to its parent, and the
// handle deletes it only while it is still alive.
class HeldViewer : public editing::ImageViewer
{
public:
    explicit HeldViewer(QWidget* parent) : m_viewer(new Viewer(parent)) {}
    ~HeldViewer() override { delete m_viewer.data(); }

    QWidget* widget() override { return m_viewer; }
    void Load_Picture(const QString& file) override
    {
        if (m_viewer)
            m_viewer->Load_Picture(file);
    }
    QString NomFichier() const override { return m_viewer ? m_viewer->NomFichier() : QString(); }

private:
    QPointer<Viewer> m_viewer;
};

} // namespace

Form11::Form11(QWidget* owner) : QWidget(owner, Qt::Window), m_viewer(new Viewer(this))
{
    setObjectName(QStringLiteral("Form11"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 480);
    m_viewer->setObjectName(QStringLiteral("Viewer1"));
    if (registry::ModuleImages* pictures = registry::moduleImages())
        if (pictures->HasImage(QStringLiteral("Image")))
            setWindowIcon(pictures->Image(QStringLiteral("Image")));
}

void Form11::resizeEvent(QResizeEvent*)
{
    m_viewer->setGeometry(rect());
}

Form11* OpenImageWindow(const QString& file, QWidget* owner)
{
    editing::ImageProvider* images = editing::imageProvider();
    const QString path = images ? images->ResolveImageFile(file) : QString();
    if (path.isEmpty())
        return nullptr;
    BusyCursor busy;
    auto* window = new Form11(owner);
    window->setWindowTitle(path);
    // Shown first, so that the picture is fitted to the window's viewer at its own size.
    window->show();
    window->Viewer1()->Load_Picture(path);
    return window;
}

std::unique_ptr<editing::ImageViewer> NewImageViewer(QWidget* parent)
{
    return std::make_unique<HeldViewer>(parent);
}

void RegisterViewer(EditorControlFactory& factory)
{
    factory.Register(QStringLiteral("Phyllar.Viewer"), [](QWidget* parent) { return new Viewer(parent); });
}

} // namespace images
