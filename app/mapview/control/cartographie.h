#pragma once

// Cartographie: the map control that the query window and the locality browser hold. It
// shows one map (a map locality's image placed by its extent, or the world), a region
// outlined inside it, and localities as points sized by their counts of records; the
// points are also the rows of a grid beside the map.
//
// Parts: the picture Picture1 (painted from the state on every repaint), the toolbar
// Toolbar1 (actions by key, button(key)), the map list ImageCombo1 (keys in the item
// data), the size slider Slider1, the status bar StatusBar1 (panels by key, panel(key)),
// the point grid MSFlexGrid1 over the point table, and the point-symbol menu.
//
// Maps are read from the open base's shared locality model; with no base open, loading a
// map does nothing.

#include <QColor>
#include <QComboBox>
#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QPointF>
#include <QString>
#include <QWidget>

#include "mapview/map_state.h"

class Cl_Localite;
class QAction;
class QKeyEvent;
class QModelIndex;
class QMouseEvent;
class QResizeEvent;
class QRubberBand;
class QShowEvent;
class QMenu;
class QSlider;
class QStatusBar;
class QTableView;
class QToolBar;

namespace mapview {

// The map picture: it asks its control to paint it.
class MapPicture : public QWidget
{
    Q_OBJECT

public:
    explicit MapPicture(QWidget* parent);

signals:
    void painting(QPainter& painter);
    void clicked();
    void doubleClicked();
    // A key pressed or released on the picture, with the modifiers held after it.
    void keyPressed(int key, Qt::KeyboardModifiers modifiers);
    void keyReleased(Qt::KeyboardModifiers modifiers);
    // Mouse presses, moves and releases: Button (1 left, 2 right, 4 middle; for a move the
    // buttons held), Shift (1 Shift, 2 Ctrl, 4 Alt) and the place in picture pixels.
    void mousePressed(qint16 button, qint16 shift, QPointF place);
    void mouseMoved(qint16 button, qint16 shift, QPointF place);
    void mouseReleased(qint16 button, qint16 shift, QPointF place);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};

// The map list: it tells its control as it drops down, so that the control rebuilds it.
// Beside a narrow toolbar it keeps the width of the shown map's name, up to about twenty
// letters; a longer name is cut, and read whole in the list.
class MapList : public QComboBox
{
    Q_OBJECT

public:
    explicit MapList(QWidget* parent);
    void showPopup() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void droppingDown();
};

// A status panel whose text may be longer than the room the others leave it: it shows
// what fits, ended by "…", and the whole text in its tip.
class StatusText : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace mapview

class Cartographie : public QWidget
{
    Q_OBJECT

public:
    explicit Cartographie(QWidget* parent = nullptr);
    ~Cartographie() override;

    // The host's own variables: the point symbol (0 cross, 1 circle, 2 square, 3 triangle,
    // else diamond; written here it changes the symbol without the menu or a repaint),
    // whether the selected point is marked, and the parent locality of the last LoadCarte.
    qint16 TypePoint = 0;
    bool ShowSelection = true;
    qint32 IDParentLocalite = 0;
    // Whether the user may place a new locality on the map, set by the host.
    bool AllowAddLocalite = false;
    // The region-drawing mode. The host sets it through setModeAddRegion, which also shows
    // the toolbar that mode wants, and toolbar clicks keep it and its prompt; where the host
    // leaves it, the "Région" button's pressed state is the mode.
    bool ModeAddRegion = false;
    void setModeAddRegion(bool ModeRegion);

    // Parts.
    mapview::MapPicture* Picture1() const { return m_picture; }
    QToolBar* Toolbar1() const { return m_toolbar; }
    QComboBox* ImageCombo1() const { return m_maps; }
    QSlider* Slider1() const { return m_slider; }
    QStatusBar* StatusBar1() const { return m_status; }
    QTableView* MSFlexGrid1() const { return m_grid; }
    QMenu* MenuTypePoint() const { return m_symbols; }
    QAction* mnutypepoint(int index) const;
    // A choice in the point-symbol menu: the symbol of that index, kept within 0 to 4.
    void mnutypepoint_Click(int Index);
    // A toolbar button or placeholder by key; null for an unknown key.
    QAction* button(const QString& key) const;
    // A status panel by key: "long", "lat", "zoom", "texthlp", "timeinfo".
    QLabel* panel(const QString& key) const;

    // The cursors of the zoom mode: zoom in, and zoom out while a modifier is held.
    const QCursor& ZoomPlus() const { return m_zoomIn; }
    const QCursor& ZoomMoins() const { return m_zoomOut; }
    // The exclusive mouse modes are the pressed states of their buttons.
    bool ModeZoomPlus() const;
    bool ModeDist() const;
    bool ModeLocalite() const;
    void setModeZoomPlus(bool on);
    void setModeDist(bool on);
    void setModeLocalite(bool on);
    void setModeCalibration(bool on);
    // The mouse on the picture, by mode (see cartographie_mouse.cpp): Button and Shift as
    // the picture's signals give them, X and Y in picture pixels.
    void Picture1_MouseDown(qint16 Button, qint16 Shift, float X, float Y);
    void Picture1_MouseMove(qint16 Button, qint16 Shift, float X, float Y);
    void Picture1_MouseUp(qint16 Button, qint16 Shift, float X, float Y);
    // The anchor of the current gesture and the rectangle it spans, in picture pixels.
    float MouseDownX = 0;
    float MouseDownY = 0;
    const mapview::MapRect& ZoomRect() const { return m_state.geometry.ZoomRect; }
    // The calibration points taken: how many (0 to 2), and their degrees.
    int CalibCount() const { return m_calibCount; }
    double CalibX1() const { return m_calibX1; }
    double CalibY1() const { return m_calibY1; }
    double CalibX2() const { return m_calibX2; }
    double CalibY2() const { return m_calibY2; }
    // The figures drawn over the held view (cross-hair, distance line and text), and the
    // frame of a zoom or region drag.
    const QImage& figures() const { return m_figures; }
    QRubberBand* frame() const { return m_frame; }
    // A mouse drag on the picture in progress, which keeps the zoom cursor as it is.
    bool Dragging = false;

    // The state underneath, for the control's own parts and their tests.
    mapview::MapState& state() { return m_state; }
    const mapview::PointTable& points() const { return m_state.points.table(); }

    // Maps.
    // Makes the map current with a region inside it (0: the map itself); the parent
    // locality is kept in IDParentLocalite. A map not yet calibrated is shown with the
    // calibration prompt and calibration mode on.
    void LoadCarte(qint32 ID_Carte, qint32 ID_Region, qint32 ID_Localite);
    void SetCurrentCarte(qint32& ID, qint32& RegionID);
    // Adds every map of the base to the map list (entries already there stay).
    void ListCartes();
    qint32 IDCarte() const { return m_state.geometry.carte.ID; }
    QString CarteCourante() const { return m_state.geometry.carte.NomCarte; }
    qint32 IDRegion() const { return m_state.geometry.region.ID; }
    void setIDRegion(qint32 iRegion);
    // Places the map list and the slider on the toolbar.
    void ArrangeToolbar();
    // The degrees under a picture position, in the status panels "long" and "lat".
    void ShowCursorPosition(int X, int Y);
    bool ModeCalibration() const { return m_modeCalibration; }
    // Takes a calibration point (the first, then the second) in decimal degrees.
    void takeCalibrationPoint(double longitude, double latitude);

    // Points.
    void ClearPoints();
    void PointAdd(qint32 IDItem, QString& nom, double& X, double& Y, qint32& NbCount);
    // The locality browser's form: the locality's own name and place, count 1.
    void PointAdd(qint32 IDItem);
    void PointRefresh(qint32 IDItem);
    // The localities of the selected rows, joined by ",".
    QString SelectedItems() const;
    qint32 IDlocalite() const { return m_currentID; }
    void setIDlocalite(qint32 NewID);
    void SelectRow(int row);
    int PointRow(qint32 id) const { return m_state.points.PointRow(id); }
    QString PointCaption(int row) const { return m_state.points.PointCaption(row); }

    // Looks of the points.
    qint16 PointType() const { return TypePoint; }
    void setPointType(qint16& pType);
    QColor PointBackColor() const { return m_fillColour; }
    void setPointBackColor(const QColor& colour) { m_fillColour = colour; }
    QColor PointForeColor() const { return m_foreColour; }
    void setPointForeColor(const QColor& colour) { m_foreColour = colour; }
    // Black, or no colour, reads back as light cyan.
    QColor PointSelectedColor();
    void setPointSelectedColor(const QColor& colour) { m_selectedColour = colour; }
    void setPointMinSize(qint32 tpMin);
    void setPointMaxSize(qint32 tpMax);
    bool PointVisible() const;
    void setPointVisible(bool isShow);
    void setTailleFixe(bool isFixe);
    qint32 EffectifMin() const { return m_state.points.CountMin; }
    void setEffectifMin(qint32 Nmin);

    // The view.
    void setTimeInfo(float sTime);
    // Repaints; with All, the zoom is recomputed and the symbols rebuilt first.
    void Refresh(bool All = false);
    void Zoom(bool plus);
    void ZoomRegion();
    void ZoomExtend();
    // Keeps the picture as it is painted now until unfrozen: repaints show that image.
    void FreezeRefresh(bool Freeze);
    // The view painted once as a picture (without the selected point's mark).
    QImage PictureView();
    // The whole map at zoom 1 in an image of the map's own size, its points drawn and none
    // selected, with the program's caption in its lower left corner. The view is left as it
    // was. A null image, after a message, when the image cannot be made.
    QImage PictureCarte();
    // The held view of the picture, which temporary figures are drawn over.
    bool PictureMode() const { return m_pictureMode; }
    void setPictureMode(bool on);
    // Drops the cached symbols.
    void DeleteRegions() { m_state.points.DeleteRegions(); }

    // Exports (cartographie_exports.cpp). With no file name, the save dialog asks for one
    // and a cancel writes nothing. The point list holds locality identifiers joined by
    // ","; empty, it is every point of the grid; an item that is no whole number is
    // skipped, and a list left without items writes nothing. True when the file was
    // written.
    // The point grid, its title line first.
    bool SaveToCSV(const QString& CSVFilename = QString());
    bool SaveToKML(const QString& KMLFileName = QString(), const QString& sIDItems = QString());
    // The listed localities as waypoints over the map's own picture.
    bool SaveToGTM(const QString& GTMFileName = QString(), const QString& sIDItems = QString());
    // Nothing is written while no point has been drawn (no total count yet).
    bool SaveToAcadScr(const QString& SCRFileName = QString(), const QString& sIDItems = QString());
    // What the user is told when an export to file was not written: for a script, that the
    // map image's name cannot go into it, when that is why; otherwise that the file could
    // not be written.
    QString unwrittenMessage(const QString& file);

signals:
    // A toolbar click handled to its end (not for every button: see onToolbar).
    void ToolbarClick();
    void DblClick();
    // The picture clicked, or a point picked in the grid.
    void Click();
    // A new region drawn: its west and east longitudes, its north and south latitudes.
    void ClipRegion(float& x1, float& x2, float& y1, float& y2);
    // Mouse presses: Button (1 left, 2 right, 4 middle), Shift (1 Shift, 2 Ctrl, 4 Alt),
    // and the place in the picture's or the grid's pixels.
    void PictureMouseDown(qint16& Button, qint16& Shift, float& X, float& Y);
    void GridMouseDown(qint16& Button, qint16& Shift, float& X, float& Y);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Every locality of the grid in row order, joined by ","; "" without points.
    QString AllPointIDs() const;
    // The handling of a toolbar click; false where it stops before ToolbarClick.
    void onToolbar(QAction* clicked);
    bool refreshClicked(bool pressed);
    bool paletteClicked(bool pressed);
    bool delLocClicked(bool pressed);
    bool mapDataClicked(bool pressed);
    bool calibrateClicked(bool pressed);
    bool localiteClicked(bool pressed);
    bool zoomPlusClicked(bool pressed);
    bool zoomFixClicked(bool pressed);
    bool zoomWorldClicked(bool pressed);
    bool locInClicked(bool pressed);
    bool distClicked(bool pressed);
    void rebuildMapList();
    void mapChosen(int index);
    void gridPressed(const QModelIndex& index);
    void pictureKey(bool press, int key, Qt::KeyboardModifiers modifiers);
    // The figures wiped; they are made the picture's size.
    void clearFigures();
    void drawCrossHair(QPainter& painter, int x, int y);
    void drawDistance(QPainter& painter, int x, int y, int k);
    bool pointMoving() const;
    void pointHitTest(float X, float Y);
    void placeLocality(qint32 id);
    void calibrate();
    // Frames the map made current while hidden in the picture's size on the screen.
    void frameWhenShown();
    // Fits the grid's name column to the grid's width.
    void fitGrid();
    void buildImages();
    void buildToolbar();
    void buildStatusBar();
    void buildGrid();
    // Paints the whole view; a picture-mode painting leaves the selected point out.
    void paintView(QPainter& painter, bool pictureMode);
    void paintCalibration(QPainter& painter);
    void paintPoints(QPainter& painter, bool pictureMode);
    QImage renderView(bool pictureMode);
    // The geometry's picture size from the picture's own.
    void syncPictureSize();
    void showZoom(const QString& text);
    void setHelpText(const QString& text);
    // The map list's entry of a map; added when missing.
    int mapEntry(qint32 id, const QString& name);
    Cl_Localite* localites() const;

    mapview::MapState m_state;
    mapview::MapPicture* m_picture = nullptr;
    QToolBar* m_toolbar = nullptr;
    mapview::MapList* m_maps = nullptr;
    QSlider* m_slider = nullptr;
    QStatusBar* m_status = nullptr;
    QTableView* m_grid = nullptr;
    QMenu* m_symbols = nullptr;
    QCursor m_zoomIn;
    QCursor m_zoomOut;
    // The key of the map list's entry chosen before it dropped down.
    QString m_mapTag;
    // The last mouse press on the grid, raised with the row it picked.
    qint16 m_gridButton = 0;
    qint16 m_gridShift = 0;
    QPointF m_gridPlace;
    QList<QAction*> m_symbolItems;

    QColor m_foreColour{255, 0, 0};
    QColor m_fillColour{255, 255, 0};
    QColor m_selectedColour;
    qint32 m_currentID = 0;
    bool m_modeCalibration = false;
    int m_calibCount = 0;
    double m_calibX1 = 0;
    double m_calibY1 = 0;
    double m_calibX2 = 0;
    double m_calibY2 = 0;
    bool m_pictureMode = false;
    bool m_frameWhenShown = false;
    bool m_frozen = false;
    // The view held while in picture mode, and the one a frozen picture keeps showing.
    QImage m_heldView;
    QImage m_frozenView;
    QImage m_figures;
    QRubberBand* m_frame = nullptr;
    // The last position the move handler processed.
    QPointF m_lastMove;
};
