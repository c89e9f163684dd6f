#include "mapview/control/cartographie.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

#include "localities/coordinates.h"
#include "localities/locality_model.h"
#include "platform/desktop/message_service.h"
#include "session/base_context.h"
#include "session/shared_models.h"

namespace mapview {

MapPicture::MapPicture(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(8.25);
    // Labels in the plain colour of the marks, without blending into the map.
    font.setStyleStrategy(QFont::NoAntialias);
    setFont(font);
}

void MapPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    emit painting(painter);
}

} // namespace mapview

namespace {

// Toolbar buttons: key, checkable, pressed at start, tooltip (UTF-8). A key starting with
// "sep" and followed by a digit is a separator.
struct ButtonSpec
{
    const char* key;
    bool check;
    bool pressed;
    const char* tip;
};

constexpr ButtonSpec kButtons[] = {
    {"mapdata", true, false, "Basculer en mode Carte/Effecti"},
    {"refresh", false, false, "Rafraîchit la Carte"},
    {"sep1", false, false, ""},
    {"Région", true, false, "Ajouter une région sur la carte"},
    {"Localité", true, false, "Ajouter une localité sur la carte"},
    {"palette", false, false, "Modifie la couleur des points"},
    {"slider1", false, false, ""},
    {"sep2", false, false, ""},
    {"ZoomPlus", true, false, "Zoom"},
    {"ZoomFix", true, false, "Zoom fixe sur la Carte / Région"},
    {"ZoomWorld", true, true, "Basculer entre les modes Carte/Monde"},
    {"LocIn", true, true, "Affiche / Masque les localités sur la Carte"},
    {"sep3", false, false, ""},
    {"Dist", true, false, "Mesurer une distance entre deux points"},
    {"sep4", false, false, ""},
    {"calibrate", true, false, "Calibrer la carte en cours"},
    {"DelLoc", false, false, ""},
    {"sepcombo", false, false, ""},
};

const char* const kPanels[] = {"long", "lat", "zoom", "texthlp", "timeinfo"};
const char* const kSymbols[] = {"Croix", "Cercle", "Carré", "Triangle", "Losange"};

const QString kCalibrationPrompt = QString::fromUtf8("Sélectionnez les points de calibration.");

// A number with the user's decimal separator and no more decimals than it needs.
QString decimalText(double value)
{
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    return text.replace(u'.', QLocale().decimalPoint());
}

// The number at the start of a map entry's key ("12-Map"); 0 without one.
qint32 leadingNumber(const QString& key)
{
    qsizetype end = 0;
    if (end < key.size() && key.at(end) == u'-')
        ++end;
    while (end < key.size() && key.at(end).isDigit())
        ++end;
    return key.left(end).toInt();
}

QString mapKey(qint32 id)
{
    return QString::number(id) + QStringLiteral("-Map");
}

} // namespace

Cartographie::Cartographie(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_picture = new mapview::MapPicture(this);
    m_picture->setObjectName(QStringLiteral("Picture1"));
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_grid->hide();
    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setSizeGripEnabled(false);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_picture, 1);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_status);

    m_symbols = new QMenu(this);
    m_symbols->setObjectName(QStringLiteral("MenuTypePoint"));
    for (int i = 0; i < int(std::size(kSymbols)); ++i) {
        QAction* item = m_symbols->addAction(QString::fromUtf8(kSymbols[i]));
        item->setObjectName(QStringLiteral("mnutypepoint%1").arg(i));
        item->setCheckable(true);
        item->setChecked(i == 0);
        m_symbolItems.append(item);
    }
    buildToolbar();
    buildStatusBar();
    buildGrid();

    connect(m_picture, &mapview::MapPicture::painting, this, [this](QPainter& painter) {
        if (m_frozen && !m_frozenView.isNull())
            painter.drawImage(0, 0, m_frozenView);
        else if (m_pictureMode && !m_heldView.isNull())
            painter.drawImage(0, 0, m_heldView);
        else
            paintView(painter, false);
    });
}

Cartographie::~Cartographie()
{
    // The point table goes before the child widgets: the grid lets go of it first.
    m_grid->setModel(nullptr);
}

void Cartographie::buildToolbar()
{
    m_maps = new QComboBox(m_toolbar);
    m_maps->setObjectName(QStringLiteral("ImageCombo1"));
    m_maps->setPlaceholderText(QStringLiteral("Cartes"));
    m_slider = new QSlider(Qt::Horizontal, m_toolbar);
    m_slider->setObjectName(QStringLiteral("Slider1"));
    m_slider->setRange(4, 54);
    m_slider->setToolTip(QStringLiteral("Taille minimale des points"));
    for (const ButtonSpec& spec : kButtons) {
        const QString key = QString::fromUtf8(spec.key);
        QAction* action = nullptr;
        if (key == QStringLiteral("slider1"))
            action = m_toolbar->addWidget(m_slider);
        else if (key == QStringLiteral("sepcombo"))
            action = m_toolbar->addWidget(m_maps);
        else if (key.startsWith(QStringLiteral("sep")))
            action = m_toolbar->addSeparator();
        else
            action = m_toolbar->addAction(QString());
        action->setObjectName(key);
        action->setToolTip(QString::fromUtf8(spec.tip));
        action->setCheckable(spec.check);
        action->setChecked(spec.pressed);
        if (key == QStringLiteral("palette"))
            action->setMenu(m_symbols);
    }
}

void Cartographie::buildStatusBar()
{
    for (const char* key : kPanels) {
        auto* label = new QLabel(m_status);
        label->setObjectName(QString::fromLatin1(key));
        m_status->addWidget(label);
    }
    panel(QStringLiteral("timeinfo"))->setToolTip(QString::fromUtf8("Temps pour l'exécution de la requête"));
    panel(QStringLiteral("timeinfo"))->hide();
}

void Cartographie::buildGrid()
{
    m_grid->setModel(&m_state.points.table());
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setFixedHeight(17);
    m_grid->setColumnWidth(mapview::PointTable::ColLongitude, 120);
    m_grid->setColumnWidth(mapview::PointTable::ColLatitude, 120);
    m_grid->setColumnHidden(mapview::PointTable::ColGrille, true);
    m_grid->setColumnWidth(mapview::PointTable::ColCount, 67);
    QPalette colours = m_grid->palette();
    colours.setColor(QPalette::Base, QColor(231, 254, 218));
    colours.setColor(QPalette::Text, QColor(128, 0, 0));
    m_grid->setPalette(colours);
}

QAction* Cartographie::mnutypepoint(int index) const
{
    return index >= 0 && index < m_symbolItems.size() ? m_symbolItems.at(index) : nullptr;
}

QAction* Cartographie::button(const QString& key) const
{
    const QList<QAction*> actions = m_toolbar->actions();
    const auto found = std::find_if(actions.begin(), actions.end(),
                                    [&key](const QAction* action) { return action->objectName() == key; });
    return found == actions.end() ? nullptr : *found;
}

QLabel* Cartographie::panel(const QString& key) const
{
    return m_status->findChild<QLabel*>(key, Qt::FindDirectChildrenOnly);
}

Cl_Localite* Cartographie::localites() const
{
    SharedModels* models = BaseContext::current().sharedModels();
    return models ? &models->SharedLocalite() : nullptr;
}

void Cartographie::syncPictureSize()
{
    m_state.geometry.setPictureSize(m_picture->width(), m_picture->height());
}

void Cartographie::showZoom(const QString& text)
{
    panel(QStringLiteral("zoom"))->setText(text);
}

void Cartographie::setHelpText(const QString& text)
{
    panel(QStringLiteral("texthlp"))->setText(text);
}

// Maps.

int Cartographie::mapEntry(qint32 id, const QString& name)
{
    const QString key = mapKey(id);
    int index = m_maps->findData(key);
    if (index < 0) {
        m_maps->addItem(name, key);
        index = m_maps->count() - 1;
    }
    return index;
}

void Cartographie::ListCartes()
{
    for (const mapview::MapEntry& map : mapview::ListCartes())
        mapEntry(map.id, map.name);
}

void Cartographie::LoadCarte(qint32 ID_Carte, qint32 ID_Region, qint32 ID_Localite)
{
    Cl_Localite* model = localites();
    if (!model)
        return;
    model->setIDcLocalite(ID_Carte);
    ID_Carte = model->IDcLocalite();
    m_calibCount = 0;
    IDParentLocalite = ID_Localite;
    if (ID_Region == 0)
        ID_Region = ID_Carte;
    const QString name = ID_Carte > 0 ? model->NomLocalite(ID_Carte, 0) : QStringLiteral("Monde");
    mapEntry(ID_Carte, name);
    SetCurrentCarte(ID_Carte, ID_Region);
    // A map whose image could not be read became the world.
    m_maps->setCurrentIndex(mapEntry(ID_Carte, ID_Carte > 0 ? name : QStringLiteral("Monde")));

    button(QStringLiteral("DelLoc"))->setEnabled(leadingNumber(m_maps->currentData().toString()) > 0);
    QAction* calibrate = button(QStringLiteral("calibrate"));
    calibrate->setEnabled(ID_Carte >= 1);
    calibrate->setChecked(false);
    QAction* world = button(QStringLiteral("ZoomWorld"));
    world->setVisible(false);
    button(QStringLiteral("ZoomFix"))->setVisible(true);
    if (m_state.TypeCarte == QStringLiteral("Carte")) {
        world->setVisible(ID_Carte >= 1);
        world->setChecked(true);
    }
    m_modeCalibration = !m_state.IsCalibrated;
    if (!m_state.IsCalibrated) {
        calibrate->setEnabled(false);
        calibrate->setChecked(true);
        // The map stays visible behind the message.
        setPictureMode(true);
        desktop::MsgBox(QString::fromUtf8("La carte n'est pas encore calibrée dans le système géodésique\r\n"
                                          "Sélectionnez deux points d'amer et indiquez leurs coordonnées géodésiques"),
                        desktop::vbOKOnly + desktop::vbExclamation, QStringLiteral("Calibration d'une Carte"));
        setHelpText(kCalibrationPrompt);
        setPictureMode(false);
    }
    Refresh(false);
}

void Cartographie::SetCurrentCarte(qint32& ID, qint32& RegionID)
{
    Cl_Localite* model = localites();
    if (!model)
        return;
    syncPictureSize();
    showZoom(m_state.SetCurrentCarte(*model, ID, RegionID, button(QStringLiteral("ZoomFix"))->isChecked()));
}

void Cartographie::setIDRegion(qint32 iRegion)
{
    if (Cl_Localite* model = localites())
        m_state.setIDRegion(*model, iRegion);
}

void Cartographie::ArrangeToolbar()
{
    // The toolbar lays its placeholders out itself; the map list takes the rest of the row.
    m_maps->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_toolbar->update();
}

void Cartographie::ShowCursorPosition(int X, int Y)
{
    const mapview::MapGeometry& g = m_state.geometry;
    if (m_state.TypeCarte == QStringLiteral("Carte")) {
        panel(QStringLiteral("long"))->setText(QStringLiteral("Long. : ") + LongDDToDMS(g.PictureToLongD(X)));
        panel(QStringLiteral("lat"))->setText(QStringLiteral("Lat. : ") + LatDDToDMS(g.PictureToLatD(Y)));
    } else {
        panel(QStringLiteral("long"))->setText(QStringLiteral("X : ") + decimalText(mapview::roundTo(g.PictureToLongD(X), 4)));
        panel(QStringLiteral("lat"))->setText(QStringLiteral("Y : ") + decimalText(mapview::roundTo(g.PictureToLatD(Y), 4)));
    }
}

void Cartographie::takeCalibrationPoint(double longitude, double latitude)
{
    if (m_calibCount >= 2)
        return;
    ++m_calibCount;
    (m_calibCount == 1 ? m_calibX1 : m_calibX2) = longitude;
    (m_calibCount == 1 ? m_calibY1 : m_calibY2) = latitude;
}

// Points.

void Cartographie::ClearPoints()
{
    m_state.points.ClearPoints();
    m_grid->horizontalHeader()->setFixedHeight(17);
    m_grid->setColumnWidth(mapview::PointTable::ColCount, 67);
}

void Cartographie::PointAdd(qint32 IDItem, QString& nom, double& X, double& Y, qint32& NbCount)
{
    m_state.points.PointAdd(IDItem, nom, X, Y, NbCount);
}

void Cartographie::PointAdd(qint32 IDItem)
{
    QString nom;
    double x = 0;
    double y = 0;
    qint32 count = 0;
    m_state.points.PointAdd(IDItem, nom, x, y, count);
}

void Cartographie::PointRefresh(qint32 IDItem)
{
    m_state.points.PointRefresh(IDItem);
}

QString Cartographie::SelectedItems() const
{
    QModelIndexList rows = m_grid->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList ids;
    for (const QModelIndex& row : rows)
        ids << QString::number(points().ID(row.row() + 1));
    return ids.join(u',');
}

void Cartographie::setIDlocalite(qint32 NewID)
{
    SelectRow(PointRow(NewID));
}

void Cartographie::SelectRow(int row)
{
    if (row < 1 || row > points().Rows()) {
        m_grid->clearSelection();
        m_currentID = -1;
        return;
    }
    const QModelIndex index = m_grid->model()->index(row - 1, 0);
    m_grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_grid->scrollTo(index, QAbstractItemView::PositionAtTop);
    m_currentID = points().ID(row);
}

// Looks of the points.

void Cartographie::setPointType(qint16& pType)
{
    for (QAction* item : std::as_const(m_symbolItems))
        item->setChecked(false);
    pType = std::clamp<qint16>(pType, 0, 4);
    TypePoint = pType;
    m_symbolItems.at(pType)->setChecked(true);
    Refresh(true);
}

QColor Cartographie::PointSelectedColor()
{
    if (!m_selectedColour.isValid() || (m_selectedColour.rgb() & 0xffffff) == 0)
        m_selectedColour = QColor(0, 255, 255);
    return m_selectedColour;
}

void Cartographie::setPointMinSize(qint32 tpMin)
{
    m_state.points.MinSize = std::max(tpMin, 3);
    // The slider only shows the size: its own bounds never change it.
    const QSignalBlocker quiet(m_slider);
    m_slider->setValue(m_state.points.MinSize);
    DeleteRegions();
}

void Cartographie::setPointMaxSize(qint32 tpMax)
{
    m_state.points.MaxSize = std::min(tpMax, 100);
    DeleteRegions();
}

bool Cartographie::PointVisible() const
{
    return button(QStringLiteral("LocIn"))->isChecked();
}

void Cartographie::setPointVisible(bool isShow)
{
    button(QStringLiteral("LocIn"))->setChecked(isShow);
}

void Cartographie::setTailleFixe(bool isFixe)
{
    m_state.points.FixedSize = isFixe;
    m_state.points.CountFactor = isFixe ? 0 : 1;
    DeleteRegions();
}

void Cartographie::setEffectifMin(qint32 Nmin)
{
    m_state.points.CountMin = Nmin;
    DeleteRegions();
}

// The view.

void Cartographie::setTimeInfo(float sTime)
{
    QLabel* time = panel(QStringLiteral("timeinfo"));
    time->setText(decimalText(mapview::roundTo(double(sTime), 2)) + u's');
    time->show();
}

void Cartographie::Refresh(bool All)
{
    if (All) {
        syncPictureSize();
        showZoom(m_state.geometry.RefreshZoom());
        DeleteRegions();
    }
    m_picture->repaint();
}

void Cartographie::Zoom(bool plus)
{
    syncPictureSize();
    showZoom(m_state.geometry.Zoom(plus));
    DeleteRegions();
}

void Cartographie::ZoomRegion()
{
    syncPictureSize();
    showZoom(m_state.geometry.ZoomRegion());
    DeleteRegions();
}

void Cartographie::ZoomExtend()
{
    syncPictureSize();
    showZoom(m_state.geometry.ZoomExtend());
    DeleteRegions();
}

void Cartographie::FreezeRefresh(bool Freeze)
{
    m_frozen = Freeze;
    m_frozenView = Freeze ? renderView(false) : QImage();
    m_picture->repaint();
}

QImage Cartographie::PictureView()
{
    setPictureMode(true);
    const QImage view = m_heldView;
    setPictureMode(false);
    return view;
}

void Cartographie::setPictureMode(bool on)
{
    if (on == m_pictureMode)
        return;
    m_pictureMode = on;
    m_heldView = on ? renderView(true) : QImage();
}

QImage Cartographie::renderView(bool pictureMode)
{
    QImage image(m_picture->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(m_picture->palette().color(QPalette::Window));
    QPainter painter(&image);
    painter.setFont(m_picture->font());
    paintView(painter, pictureMode);
    return image;
}

void Cartographie::paintView(QPainter& painter, bool pictureMode)
{
    const mapview::MapGeometry& g = m_state.geometry;
    // Shrunk images drop pixels instead of blending them.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    const mapview::MapRect& dest = g.DestRect;
    const mapview::MapRect& source = g.SourceRect;
    if (!m_state.hdcCarte.isNull())
        painter.drawPixmap(QRect(dest.Left, dest.Top, dest.Right - dest.Left, dest.Bottom - dest.Top), m_state.hdcCarte,
                           QRect(source.Left, source.Top, source.Right - source.Left, source.Bottom - source.Top));

    // The region's outline, its right and bottom edges excluded.
    const int x1 = g.LongDtoPicture(g.region.LongDD);
    const int y1 = g.LatDtoPicture(g.region.LatDD);
    const int x2 = g.LongDtoPicture(g.region.SizeLongDD);
    const int y2 = g.LatDtoPicture(g.region.SizeLatDD);
    painter.setPen(QPen(m_foreColour, 0));
    painter.setBrush(Qt::NoBrush);
    // An outline drawn from (x, y) over (w, h) covers x to x + w.
    painter.drawRect(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) - 1, std::abs(y2 - y1) - 1);

    if (m_modeCalibration)
        paintCalibration(painter);
    if (PointVisible())
        paintPoints(painter, pictureMode);
}

void Cartographie::paintCalibration(QPainter& painter)
{
    setHelpText(kCalibrationPrompt);
    if (m_calibCount <= 0 || m_calibX1 + m_calibY1 == 0)
        return;
    const mapview::MapGeometry& g = m_state.geometry;
    const auto mark = [&](double longitude, double latitude, const QString& label, int labelDx) {
        const int x = g.LongDtoPicture(longitude);
        const int y = g.LatDtoPicture(latitude);
        painter.setPen(QPen(m_foreColour, 0));
        painter.drawLine(x - 15, y, x + 15, y);
        painter.drawLine(x, y - 15, x, y + 15);
        const QFontMetrics metrics(painter.font());
        painter.drawText(QPoint(x + labelDx, y + metrics.ascent()), label);
    };
    mark(m_calibX1, m_calibY1, QStringLiteral("1"), -10);
    if (m_calibX2 + m_calibY2 != 0)
        mark(m_calibX2, m_calibY2, QStringLiteral("2"), 10);
}

void Cartographie::paintPoints(QPainter& painter, bool pictureMode)
{
    mapview::PointLayer& layer = m_state.points;
    if (!layer.hasRegions()) {
        syncPictureSize();
        if (layer.BuildPointRegions(TypePoint))
            setHelpText(QString());
    }
    const QImage& symbols = layer.picture(m_fillColour, m_foreColour);
    if (!symbols.isNull())
        painter.drawImage(0, 0, symbols);
    if (pictureMode)
        return;
    const int row = PointRow(m_currentID);
    if (row <= 0)
        return;
    setHelpText(PointCaption(row));
    if (!ShowSelection)
        return;
    const int x = layer.PointX(row);
    const int y = layer.PointY(row);
    const mapview::MapRect& dest = m_state.geometry.DestRect;
    painter.setPen(QPen(PointSelectedColor(), 0));
    painter.drawLine(x, dest.Top, x, dest.Bottom - 1);
    painter.drawLine(dest.Left, y, dest.Right - 1, y);
}
