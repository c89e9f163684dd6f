#pragma once

// The image window (Form11): one image file in a viewer that fills it, a top-level window
// of its own beside the main window, owned by the window that opened it and deleted when
// closed. Every opening makes a new one, so several images can be open at once.

#include <memory>

#include <QWidget>

#include "editing/field_services.h"

class EditorControlFactory;

namespace images {

class Viewer;

class Form11 : public QWidget
{
    Q_OBJECT

public:
    // A window owned by owner, with the program's "Image" picture as its icon when the
    // program's image list has one.
    explicit Form11(QWidget* owner);

    Viewer* Viewer1() const { return m_viewer; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Viewer* m_viewer;
};

// Finds the file in the declared image folders and shows it in a new image window captioned
// with its full path, owned by owner; null, and no window, when the file is not found.
Form11* OpenImageWindow(const QString& file, QWidget* owner);

// A new viewer under parent, for a window that shows images; the viewer goes with the
// answer, or earlier with its parent.
std::unique_ptr<editing::ImageViewer> NewImageViewer(QWidget* parent);

// Files the viewer's class, "Phyllar.Viewer", in the factory of editor controls.
void RegisterViewer(EditorControlFactory& factory);

// The viewer and the image window for an images provider: Provider answers everything
// else.
template <typename Provider>
class WithViewer : public Provider
{
public:
    using Provider::Provider;

    std::unique_ptr<editing::ImageViewer> NewViewer(QWidget* parent) override { return NewImageViewer(parent); }
    void ShowImageWindow(const QString& file, QWidget* owner) override { OpenImageWindow(file, owner); }
};

} // namespace images
