#pragma once

// What a query window asks of the program around it: the main window (its child windows'
// area, its record toolbar tbform1, its reference to the active query window, its
// progress area and its collection of base windows), and the two result views that other
// window subsystems make: the thumbnail grid of a picture field and the map of a
// locality field. The main window installs the host as it is made; the images and map
// subsystems install their view factories. Without a host a query window is a window of
// its own; without a factory it has no picture or map view.

#include <functional>
#include <optional>

#include <QImage>
#include <QString>

#include "platform/services/service_registry.h"

class QMdiArea;
class QToolBar;
class QWidget;

namespace querywindow {

class QueryWindowHost
{
public:
    virtual ~QueryWindowHost();
    // The area that holds the query windows; null for none.
    virtual QMdiArea* QueryArea() = 0;
    // The record toolbar tbform1; its buttons and their drop-down entries are keyed by
    // object name.
    virtual QToolBar* RecordToolbar() = 0;
    // The query window activated last (ActiveForm1).
    virtual void setActiveForm1(QWidget* window) = 0;
    // The toolbar back to the main window's own buttons, as a query window unloads.
    virtual void Refreshtbform1() = 0;
    // Takes a base window's key out of the open base windows; an unknown key is ignored.
    virtual void RemoveBaseWindow(const QString& key) = 0;
    virtual void ProgressBarInit(bool Initialise) = 0;
    virtual void ProgressBar(int value, const QString& Msg) = 0;
    // The main window's Help menu entry of that index.
    virtual void mnuhelp_Click(int Index) = 0;
};

// The thumbnail grid (Thumbnails1) of a query window.
class ThumbnailView
{
public:
    virtual ~ThumbnailView();
    virtual QWidget* widget() = 0;
    // Opens the statement (file name "Chp1", identifier "ChpID") and shows its first page.
    virtual void setSQL(const QString& sql) = 0;
    virtual QString NomModule() const = 0;
    virtual void setNomModule(const QString& module) = 0;
    virtual void setShowIDPicture(bool show) = 0;
    virtual void setShowNamePicture(bool show) = 0;
    virtual int Colonnes() const = 0;
    virtual void setColonnes(int count) = 0;
    virtual int Lignes() const = 0;
    virtual void setLignes(int count) = 0;
    virtual void setBackGroundColor(quint32 colour) = 0;
    virtual void Refresh() = 0;
    // The identifiers of the selected cells, joined by ",".
    virtual QString SelectedItems() const = 0;
    virtual QString SelectedlsFiles() const = 0;
    virtual QString SelectedFile() const = 0;
    virtual void SelectAll() = 0;
    virtual void RefreshSelectedItems() = 0;
    // The picture of the current thumbnail; a null image when there is none.
    virtual QImage SelPicture() const { return QImage(); }
    // The window's handlers of the grid's events.
    virtual void setOnDblClick(std::function<void()> handler) = 0;
    virtual void setOnMouseDown(std::function<void(int button, int shift, float x, float y)> handler) = 0;
};

class ThumbnailViewFactory
{
public:
    virtual ~ThumbnailViewFactory();
    virtual ThumbnailView* NewThumbnailView(QWidget* parent) = 0;
};


} // namespace querywindow

OMBREL_DECLARE_SERVICE(querywindow::QueryWindowHost, )
OMBREL_DECLARE_SERVICE(querywindow::ThumbnailViewFactory, )
