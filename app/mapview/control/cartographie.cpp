/*
 * Builds the map control: a toolbar row with a map list beside it, a picture showing the map
 * image, the region outline, calibration marks and point symbols, a grid of the points, and a
 * status bar of panels. The small mapview widgets only turn Qt events into signals; Cartographie
 * holds the state (geometry, point layer, modes) and does all drawing. A paint either copies a
 * frozen or held image or draws live through paintView. Whatever changes the geometry or the
 * points' looks drops the point regions, so the next paint rebuilds them at the current size.
 */
#include "mapview/control/cartographie.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>
#include <QVersionNumber>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QRubberBand>
#include <QSignalBlocker>
#include <QSlider>
#include <QStatusBar>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

#include "common/file_dialog.h"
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
    // The control connected to this signal draws into the painter; nothing is drawn here, so
    // without that connection only the filled background shows.
    emit painting(painter);
}

void MapPicture::mouseDoubleClickEvent(QMouseEvent*)
{
    emit doubleClicked();
}

void MapPicture::keyPressEvent(QKeyEvent* event)
{
    emit keyPressed(event->key(), event->modifiers());
}

void MapPicture::keyReleaseEvent(QKeyEvent* event)
{
    emit keyReleased(event->modifiers());
}

MapList::MapList(QWidget* parent) : QComboBox(parent)
{
    // The shown text sets the width hint, so each new choice makes the layout ask again.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { updateGeometry(); });
}

void MapList::showPopup()
{
    emit droppingDown();
    QComboBox::showPopup();
}

QSize MapList::minimumSizeHint() const
{
    // A long name is measured as at most twenty average letters wide: a 40-letter map name does
    // not make the list ask for more than that.
    constexpr int kShownLetters = 20;
    const QFontMetrics metrics = fontMetrics();
    // With no entry chosen the placeholder is measured instead.
    const QString shown = currentIndex() < 0 ? placeholderText() : currentText();
    QSize contents(std::min(metrics.horizontalAdvance(shown), metrics.averageCharWidth() * kShownLetters),
                   metrics.height());
    if (!itemIcon(currentIndex()).isNull())
        contents.rwidth() += iconSize().width() + 4;
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style adds the frame and arrow around the text; the height is never less than
    // QComboBox's own hint.
    return style()
        ->sizeFromContents(QStyle::CT_ComboBox, &option, contents, this)
        .expandedTo(QSize(0, QComboBox::minimumSizeHint().height()));
}

QSize MapList::sizeHint() const
{
    // Same as the minimum, so the layout starts from the shown name's width.
    return minimumSizeHint();
}

QSize StatusText::minimumSizeHint() const
{
    // A width of zero lets the bar shrink this panel as far as it likes; the text is cut in
    // paintEvent instead.
    return {0, QLabel::minimumSizeHint().height()};
}

bool StatusText::event(QEvent* event)
{
    // Only while no tooltip is set: a cut text shows in full as a tooltip, and a text that fits
    // hides any tooltip showing. The event counts as handled either way.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (fontMetrics().horizontalAdvance(text()) > contentsRect().width())
            QToolTip::showText(help->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

void StatusText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect room = contentsRect();
    // Cut on the right with an ellipsis to the panel's width.
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
    style()->drawItemText(&painter, room, int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                          isEnabled(), shown, foregroundRole());
}

} // namespace mapview

namespace {

// Toolbar buttons: key, checkable, pressed at start, tooltip (UTF-8). A key starting with
// "sep" and followed by a digit is a separator.
struct ToolbarButton
{
    const char* key;
    bool check;
    bool pressed;
    const char* tip;
};

// The toolbar's order, left to right. "slider1" and "sepcombo" are placeholders that buildToolbar
// handles by name, not buttons.
constexpr ToolbarButton kButtons[] = {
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

// The toolbar's pictures by key, from the style; a key without one shows none.
struct ImageSpec
{
    const char* key;
    QStyle::StandardPixmap picture;
};

// Keys that name no toolbar action, such as Carte, typepoint or Alert, are skipped by buildImages.
constexpr ImageSpec kImages[] = {
    {"Carte", QStyle::SP_FileDialogContentsView},
    {"refresh", QStyle::SP_BrowserReload},
    {"typepoint", QStyle::SP_DialogApplyButton},
    {"palette", QStyle::SP_DesktopIcon},
    {"DelLoc", QStyle::SP_TrashIcon},
    {"Localité", QStyle::SP_ArrowDown},
    {"ZoomWorld", QStyle::SP_DriveNetIcon},
    {"Région", QStyle::SP_TitleBarNormalButton},
    {"Dist", QStyle::SP_ArrowRight},
    {"calibrate", QStyle::SP_FileDialogInfoView},
    {"ModifCarte", QStyle::SP_FileDialogListView},
    {"mapdata", QStyle::SP_FileDialogDetailedView},
    {"Alert", QStyle::SP_MessageBoxWarning},
    {"ZoomFix", QStyle::SP_FileDialogStart},
};

// A magnifying glass with a plus or a minus, hot spot at the centre of its lens.
QPixmap magnifier(int side, bool plus)
{
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Drawn on a 32-unit grid scaled to the side; at 32 pixels the lens is centred at (11, 11),
    // the cursors' hot spot.
    const qreal unit = side / 32.0;
    // A wide white stroke under the black one gives the glass a light rim around its dark outline.
    painter.setPen(QPen(Qt::white, 4 * unit));
    painter.drawEllipse(QRectF(2 * unit, 2 * unit, 18 * unit, 18 * unit));
    painter.drawLine(QPointF(18 * unit, 18 * unit), QPointF(29 * unit, 29 * unit));
    painter.setPen(QPen(Qt::black, 2 * unit));
    painter.drawEllipse(QRectF(2 * unit, 2 * unit, 18 * unit, 18 * unit));
    painter.setPen(QPen(Qt::black, 3 * unit));
    painter.drawLine(QPointF(18 * unit, 18 * unit), QPointF(29 * unit, 29 * unit));
    painter.setPen(QPen(Qt::black, 2 * unit));
    // The horizontal bar alone is a minus; the vertical one added for plus makes the cross.
    painter.drawLine(QPointF(7 * unit, 11 * unit), QPointF(15 * unit, 11 * unit));
    if (plus)
        painter.drawLine(QPointF(11 * unit, 7 * unit), QPointF(11 * unit, 15 * unit));
    return picture;
}

// A few points of the map's default colours.
QPixmap scatteredPoints(int side)
{
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QColor(255, 0, 0));
    painter.setBrush(QColor(255, 255, 0));
    // Four square dots a quarter of the side wide, near three corners and the middle; at 16 pixels
    // each dot is 4 by 4.
    const int dot = side / 4;
    for (const QPoint& at : {QPoint(1, 2), QPoint(side - dot - 2, 1), QPoint(side / 2 - 1, side / 2), QPoint(2, side - dot - 2)})
        painter.drawRect(QRect(at, QSize(dot, dot)));
    return picture;
}

// Mouse buttons and modifiers as the map's events give them.
qint16 buttonBits(Qt::MouseButtons buttons)
{
    // Left 1, right 2, middle 4, combined: left and right held together give 3; other buttons
    // count as none.
    return qint16((buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
                  (buttons & Qt::MiddleButton ? 4 : 0));
}

qint16 shiftBits(Qt::KeyboardModifiers modifiers)
{
    // Shift 1, Ctrl 2, Alt 4: Ctrl and Shift together give 3.
    return qint16((modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
                  (modifiers & Qt::AltModifier ? 4 : 0));
}

// kPanels gives the status bar's panels left to right; kSymbols gives the point symbols in
// point-type order, 0 to 4.
const char* const kPanels[] = {"long", "lat", "zoom", "texthlp", "timeinfo"};
const char* const kSymbols[] = {"Croix", "Cercle", "Carré", "Triangle", "Losange"};

const QString kCalibrationPrompt = QString::fromUtf8("Sélectionnez les points de calibration.");

// A number with the user's decimal separator and no more decimals than it needs.
QString decimalText(double value)
{
    // The shortest text that reads back as the same number, with '.' swapped for the locale's
    // separator: 2.5 shows as "2,5" in a French locale.
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    return text.replace(u'.', QLocale().decimalPoint());
}

// The number at the start of a map entry's key ("12-Map"); 0 without one.
qint32 leadingNumber(const QString& key)
{
    // An optional leading minus, then digits, and only that prefix is converted: "12-Map" gives
    // 12, "-3-Map" gives -3, and "-Map" gives 0 because "-" alone does not convert.
    qsizetype end = 0;
    if (end < key.size() && key.at(end) == u'-')
        ++end;
    while (end < key.size() && key.at(end).isDigit())
        ++end;
    return key.left(end).toInt();
}

QString mapKey(qint32 id)
{
    // The data of a map list entry: 0 gives "0-Map", the world's entry.
    return QString::number(id) + QStringLiteral("-Map");
}

} // namespace

namespace mapview {

void MapPicture::mousePressEvent(QMouseEvent* event)
{
    // A press or release reports the one button that changed; a move reports every button held.
    emit mousePressed(buttonBits(event->button()), shiftBits(event->modifiers()), event->position());
}

void MapPicture::mouseMoveEvent(QMouseEvent* event)
{
    emit mouseMoved(buttonBits(event->buttons()), shiftBits(event->modifiers()), event->position());
}

void MapPicture::mouseReleaseEvent(QMouseEvent* event)
{
    emit mouseReleased(buttonBits(event->button()), shiftBits(event->modifiers()), event->position());
    // A release after the pointer was dragged off the picture is not a click.
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace mapview

Cartographie::Cartographie(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The map list stands beside the toolbar rather than on it: where the row is short, the
    // buttons go to the toolbar's overflow and the list stays in sight.
    auto* row = new QWidget(this);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    m_toolbar = new QToolBar(row);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    rowLayout->addWidget(m_toolbar);
    m_picture = new mapview::MapPicture(this);
    m_picture->setObjectName(QStringLiteral("Picture1"));
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    // The grid starts hidden; the mapdata button swaps it with the picture.
    m_grid->hide();
    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setSizeGripEnabled(false);
    layout->addWidget(row);
    layout->addWidget(m_picture, 1);
    // Both take stretch 1, but only one of them is shown at a time.
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_status);

    m_symbols = new QMenu(this);
    m_symbols->setObjectName(QStringLiteral("MenuTypePoint"));
    for (int i = 0; i < int(std::size(kSymbols)); ++i) {
        QAction* item = m_symbols->addAction(QString::fromUtf8(kSymbols[i]));
        item->setObjectName(QStringLiteral("mnutypepoint%1").arg(i));
        item->setCheckable(true);
        // The first symbol starts checked.
        item->setChecked(i == 0);
        m_symbolItems.append(item);
    }
    // The order matters: buildToolbar makes the slider and the map list used below, and
    // buildImages finds the buttons by key, so the toolbar must be built first.
    buildToolbar();
    buildImages();
    buildStatusBar();
    buildGrid();
    // The picture above the toolbar's bottom by two pixels.
    layout->insertSpacing(1, 2);
    m_picture->setFocusPolicy(Qt::StrongFocus);

    // The slider shows the points' smallest size from the start.
    {
        // Blocked so that the start value does not run the slider's handler, which would set the
        // size and refresh.
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(m_state.points.MinSize);
    }
    connect(m_toolbar, &QToolBar::actionTriggered, this, &Cartographie::onToolbar);
    for (int i = 0; i < m_symbolItems.size(); ++i)
        connect(m_symbolItems.at(i), &QAction::triggered, this, [this, i] { mnutypepoint_Click(i); });
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        // A slider move sets the size, which drops the point regions, then redraws everything.
        setPointMinSize(value);
        Refresh(true);
    });
    // The list is refilled each time it drops down, so it lists the maps as they are at that
    // moment.
    connect(m_maps, &mapview::MapList::droppingDown, this, &Cartographie::rebuildMapList);
    connect(m_maps, &QComboBox::activated, this, &Cartographie::mapChosen);
    connect(m_grid, &QTableView::pressed, this, &Cartographie::gridPressed);
    // The filter on the grid catches its resizes; the one on its viewport catches the presses
    // whose buttons and place gridPressed passes on.
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);
    connect(m_picture, &mapview::MapPicture::clicked, this, &Cartographie::Click);
    connect(m_picture, &mapview::MapPicture::doubleClicked, this, &Cartographie::DblClick);
    connect(m_picture, &mapview::MapPicture::keyPressed, this,
            [this](int key, Qt::KeyboardModifiers modifiers) { pictureKey(true, key, modifiers); });
    connect(m_picture, &mapview::MapPicture::keyReleased, this,
            [this](Qt::KeyboardModifiers modifiers) { pictureKey(false, 0, modifiers); });

    connect(m_picture, &mapview::MapPicture::painting, this, [this](QPainter& painter) {
        // Three ways to paint: the frozen snapshot, the held view with the figures over it, or a
        // live draw.
        if (m_frozen && !m_frozenView.isNull()) {
            painter.drawImage(0, 0, m_frozenView);
        } else if (m_pictureMode && !m_heldView.isNull()) {
            painter.drawImage(0, 0, m_heldView);
            if (!m_figures.isNull())
                painter.drawImage(0, 0, m_figures);
        } else {
            paintView(painter, false);
        }
    });
    // Moves with no button held are reported too.
    m_picture->setMouseTracking(true);
    // Made once, as a child of the picture, so its coordinates are the picture's.
    m_frame = new QRubberBand(QRubberBand::Rectangle, m_picture);
    connect(m_picture, &mapview::MapPicture::mousePressed, this,
            [this](qint16 button, qint16 shift, QPointF at) { Picture1_MouseDown(button, shift, float(at.x()), float(at.y())); });
    connect(m_picture, &mapview::MapPicture::mouseMoved, this,
            [this](qint16 button, qint16 shift, QPointF at) { Picture1_MouseMove(button, shift, float(at.x()), float(at.y())); });
    connect(m_picture, &mapview::MapPicture::mouseReleased, this,
            [this](qint16 button, qint16 shift, QPointF at) { Picture1_MouseUp(button, shift, float(at.x()), float(at.y())); });
}

Cartographie::~Cartographie()
{
    // The point table goes before the child widgets: the grid lets go of it first.
    m_grid->setModel(nullptr);
}

void Cartographie::buildToolbar()
{
    // The list goes in the row beside the toolbar, not on it, so it is parented to the row and
    // added to the row's layout.
    m_maps = new mapview::MapList(m_toolbar->parentWidget());
    m_maps->setObjectName(QStringLiteral("ImageCombo1"));
    m_maps->setPlaceholderText(QStringLiteral("Cartes"));
    m_slider = new QSlider(Qt::Horizontal, m_toolbar);
    m_slider->setObjectName(QStringLiteral("Slider1"));
    // The slider ranges from 4 to 54 pixels.
    m_slider->setRange(4, 54);
    m_slider->setToolTip(QStringLiteral("Taille minimale des points"));
    // The width of its placeholder, 900 twips.
    m_slider->setFixedWidth(60);
    m_toolbar->setIconSize(QSize(16, 16));
    // Its own measure of the shown name is the one that counts; the combo's, of a few
    // letters, only gives the height.
    m_maps->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_maps->setMinimumContentsLength(3);
    m_toolbar->parentWidget()->layout()->addWidget(m_maps);
    for (const ToolbarButton& button : kButtons) {
        const QString key = QString::fromUtf8(button.key);
        QAction* action = nullptr;
        // The placeholders are tested first: "sepcombo" must be caught before the general "sep"
        // test, or it would become a separator.
        if (key == QStringLiteral("slider1")) {
            action = m_toolbar->addWidget(m_slider);
        } else if (key == QStringLiteral("sepcombo")) {
            // The list's place: it follows the toolbar, so the key marks the toolbar's end.
            action = m_toolbar->addAction(QString());
            action->setVisible(false);
        } else if (key.startsWith(QStringLiteral("sep"))) {
            action = m_toolbar->addSeparator();
        } else {
            action = m_toolbar->addAction(QString());
        }
        // The key becomes the object name, which is the only way button() finds the action later.
        action->setObjectName(key);
        // A button seen as a picture is named by its tip for those who do not see it.
        action->setText(QString::fromUtf8(button.tip));
        action->setToolTip(QString::fromUtf8(button.tip));
        action->setCheckable(button.check);
        // ZoomWorld and LocIn start pressed, so the points show from the start.
        action->setChecked(button.pressed);
        if (key == QStringLiteral("palette")) {
            // The symbol menu sits on the palette button: the button itself opens the colour
            // dialog and its arrow opens the menu.
            action->setMenu(m_symbols);
            if (auto* tool = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(action)))
                tool->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
    ArrangeToolbar();
}

void Cartographie::buildImages()
{
    for (const ImageSpec& image : kImages) {
        if (QAction* action = button(QString::fromUtf8(image.key)))
            action->setIcon(style()->standardIcon(image.picture));
    }
    const QIcon zoom(magnifier(16, true));
    // ZoomPlus takes the drawn magnifier, since its key has no entry in kImages.
    button(QStringLiteral("ZoomPlus"))->setIcon(zoom);
    // The points' switch has no picture of its own in the list: it shows a few points, so
    // that it is seen at all.
    button(QStringLiteral("LocIn"))->setIcon(QIcon(scatteredPoints(16)));
    // The button without tip is named for those who do not see it.
    m_toolbar->widgetForAction(button(QStringLiteral("DelLoc")))->setAccessibleName(QStringLiteral("Supprimer la carte"));
    // Zoom-in and zoom-out cursors, both with their hot spot at the lens's centre.
    m_zoomIn = QCursor(magnifier(32, true), 11, 11);
    m_zoomOut = QCursor(magnifier(32, false), 11, 11);
}

void Cartographie::buildStatusBar()
{
    // The coordinates, the zoom and the time keep their texts whole; the prompts and
    // captions take the rest of the bar, cut where it is short.
    for (const char* key : kPanels) {
        // Only texthlp gets the cutting label and stretch 1.
        const bool help = qstrcmp(key, "texthlp") == 0;
        QLabel* label = help ? new mapview::StatusText(m_status) : new QLabel(m_status);
        label->setObjectName(QString::fromLatin1(key));
        m_status->addWidget(label, help ? 1 : 0);
    }
    panel(QStringLiteral("timeinfo"))->setToolTip(QString::fromUtf8("Temps pour l'exécution de la requête"));
    // Hidden until setTimeInfo gives it a time.
    panel(QStringLiteral("timeinfo"))->hide();
}

void Cartographie::buildGrid()
{
    // The grid shows the point layer's table itself; the destructor detaches it.
    m_grid->setModel(&m_state.points.table());
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setFixedHeight(17);
    m_grid->setColumnWidth(mapview::PointTable::ColLongitude, 120);
    m_grid->setColumnWidth(mapview::PointTable::ColLatitude, 120);
    // ColGrille is hidden, so fitGrid leaves it out of its sum.
    m_grid->setColumnHidden(mapview::PointTable::ColGrille, true);
    m_grid->setColumnWidth(mapview::PointTable::ColCount, 67);
    QPalette colours = m_grid->palette();
    colours.setColor(QPalette::Base, QColor(231, 254, 218));
    colours.setColor(QPalette::Text, QColor(128, 0, 0));
    m_grid->setPalette(colours);
}

QAction* Cartographie::mnutypepoint(int index) const
{
    // An index outside the symbols gives null.
    return index >= 0 && index < m_symbolItems.size() ? m_symbolItems.at(index) : nullptr;
}

QAction* Cartographie::button(const QString& key) const
{
    // A linear search over the toolbar's actions by object name; null when no action has the key.
    const QList<QAction*> actions = m_toolbar->actions();
    const auto found = std::find_if(actions.begin(), actions.end(),
                                    [&key](const QAction* action) { return action->objectName() == key; });
    return found == actions.end() ? nullptr : *found;
}

QLabel* Cartographie::panel(const QString& key) const
{
    // Looks among direct children only, by object name.
    return m_status->findChild<QLabel*>(key, Qt::FindDirectChildrenOnly);
}

Cl_Localite* Cartographie::localites() const
{
    SharedModels* models = BaseContext::current().sharedModels();
    // Null when the context gives no shared models; the callers in this control then return early.
    return models ? &models->SharedLocalite() : nullptr;
}

void Cartographie::syncPictureSize()
{
    // Called before each geometry step, so the geometry works on the picture's current size.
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
    // Returns the index of the entry with this id, adding one at the end when none exists; an
    // entry already there keeps its name.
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
    // Adds only maps that are not listed yet.
    for (const mapview::MapEntry& map : mapview::ListCartes())
        mapEntry(map.id, map.name);
}

void Cartographie::LoadCarte(qint32 ID_Carte, qint32 ID_Region, qint32 ID_Localite)
{
    Cl_Localite* model = localites();
    if (!model)
        return;
    model->setIDcLocalite(ID_Carte);
    // The id is read back from the model after it is set, so what follows uses the id the model
    // kept.
    ID_Carte = model->IDcLocalite();
    // A new map starts calibration with no points taken.
    m_calibCount = 0;
    // The zoom frame and the distance tool belong to the map they were used on.
    setModeZoomPlus(false);
    setModeDist(false);
    setPictureMode(false);
    IDParentLocalite = ID_Localite;
    // Without a region, the whole map is the region.
    if (ID_Region == 0)
        ID_Region = ID_Carte;
    // An id of 0 or less is the world, named "Monde".
    const QString name = ID_Carte > 0 ? model->NomLocalite(ID_Carte, 0) : QStringLiteral("Monde");
    mapEntry(ID_Carte, name);
    // Both ids are passed by reference and can come back changed, so the entry is looked up again
    // below with the id that results.
    SetCurrentCarte(ID_Carte, ID_Region);
    // A map whose image could not be read became the world.
    m_maps->setCurrentIndex(mapEntry(ID_Carte, ID_Carte > 0 ? name : QStringLiteral("Monde")));

    // Only an entry whose key number is above 0 can be deleted; the world cannot.
    button(QStringLiteral("DelLoc"))->setEnabled(leadingNumber(m_maps->currentData().toString()) > 0);
    QAction* calibrate = button(QStringLiteral("calibrate"));
    calibrate->setEnabled(ID_Carte >= 1);
    calibrate->setChecked(false);
    QAction* world = button(QStringLiteral("ZoomWorld"));
    world->setVisible(false);
    button(QStringLiteral("ZoomFix"))->setVisible(true);
    // ZoomWorld shows only for a geographic map ("Carte") with an id of 1 or more, and then it
    // starts pressed.
    if (m_state.TypeCarte == QStringLiteral("Carte")) {
        world->setVisible(ID_Carte >= 1);
        world->setChecked(true);
    }
    // An uncalibrated map enters calibration mode with its button pressed and disabled, so the
    // user cannot turn the mode off from the button.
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
        // Picture mode ends after the message, so the next paint is live again.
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
    // The state picks the framing from ZoomFix's pressed state and returns the zoom text for the
    // status bar.
    showZoom(m_state.SetCurrentCarte(*model, ID, RegionID, button(QStringLiteral("ZoomFix"))->isChecked()));
    // A map made current before the control is shown was framed in a picture of no real
    // size: it is framed again as the control takes its size on the screen, until a zoom
    // is chosen.
    m_frameWhenShown = !isVisible();
}

void Cartographie::setIDRegion(qint32 iRegion)
{
    if (Cl_Localite* model = localites())
        m_state.setIDRegion(*model, iRegion);
}

void Cartographie::ArrangeToolbar()
{
    // The toolbar lays its placeholders out itself; the map list beside it takes the rest of
    // the row.
    m_maps->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_maps->updateGeometry();
    m_toolbar->update();
}

void Cartographie::ShowCursorPosition(int X, int Y)
{
    const mapview::MapGeometry& g = m_state.geometry;
    // A geographic map shows degrees, minutes and seconds; any other type shows the raw value
    // rounded to 4 decimals, so 12.34567 gives "X : 12,3457" in a French locale.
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
    // Only the first two points are kept; later ones are ignored until LoadCarte resets the count.
    if (m_calibCount >= 2)
        return;
    // The count after the increment picks the slot: the first call fills X1/Y1, the second X2/Y2.
    ++m_calibCount;
    (m_calibCount == 1 ? m_calibX1 : m_calibX2) = longitude;
    (m_calibCount == 1 ? m_calibY1 : m_calibY2) = latitude;
}

// Points.

void Cartographie::ClearPoints()
{
    m_state.points.ClearPoints();
    // The header height and the count column's width go back to their build values, 17 and 67
    // pixels.
    m_grid->horizontalHeader()->setFixedHeight(17);
    m_grid->setColumnWidth(mapview::PointTable::ColCount, 67);
}

void Cartographie::PointAdd(qint32 IDItem, QString& nom, double& X, double& Y, qint32& NbCount)
{
    m_state.points.PointAdd(IDItem, nom, X, Y, NbCount);
}

void Cartographie::PointAdd(qint32 IDItem)
{
    // The in-out values start empty and at zero, and whatever the layer writes back is dropped.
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
    // Grid rows count from 0 and the layer's rows from 1, hence row() + 1. Sorting lists the ids
    // in grid order whatever the order of selection: rows 3 and 1 give the id of row 1 first.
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
    // Rows count from 1; 0 or a row past the end clears the selection and sets the current id to
    // -1.
    if (row < 1 || row > points().Rows()) {
        m_grid->clearSelection();
        m_currentID = -1;
        return;
    }
    m_state.points.table().Announce();
    const QModelIndex index = m_grid->model()->index(row - 1, 0);
    m_grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The chosen row is scrolled to the top of the grid.
    m_grid->scrollTo(index, QAbstractItemView::PositionAtTop);
    m_currentID = points().ID(row);
}

// Looks of the points.

void Cartographie::setPointType(qint16& pType)
{
    for (QAction* item : std::as_const(m_symbolItems))
        item->setChecked(false);
    // Clamped to the five symbols and written back to the caller: 7 becomes 4 and -1 becomes 0.
    pType = std::clamp<qint16>(pType, 0, 4);
    TypePoint = pType;
    // Exactly one symbol item is left checked.
    m_symbolItems.at(pType)->setChecked(true);
    Refresh(true);
}

QColor Cartographie::PointSelectedColor()
{
    // An invalid colour, or one whose RGB is black, falls back to cyan (0, 255, 255); alpha plays
    // no part in the test.
    if (!m_selectedColour.isValid() || (m_selectedColour.rgb() & 0xffffff) == 0)
        m_selectedColour = QColor(0, 255, 255);
    return m_selectedColour;
}

void Cartographie::setPointMinSize(qint32 tpMin)
{
    // Floored at 3: asking for 1 gives 3.
    m_state.points.MinSize = std::max(tpMin, 3);
    // The slider only shows the size: its own bounds never change it.
    const QSignalBlocker quiet(m_slider);
    m_slider->setValue(m_state.points.MinSize);
    // The point regions are dropped so the next paint rebuilds them at the new size; the other
    // point settings below do the same.
    DeleteRegions();
}

void Cartographie::setPointMaxSize(qint32 tpMax)
{
    // Capped at 100.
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
    // A fixed size sets the count factor to 0; otherwise it is 1.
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
    // Two decimals and an "s": 1.2345 seconds shows as "1,23s" in a French locale, and the panel
    // stays shown from then on.
    time->setText(decimalText(mapview::roundTo(double(sTime), 2)) + u's');
    time->show();
}

void Cartographie::Refresh(bool All)
{
    // The point list shows the points drawn.
    m_state.points.table().Announce();
    // With All, the zoom is worked out again for the picture's size and the regions are dropped;
    // without it, the picture is only repainted.
    if (All) {
        syncPictureSize();
        showZoom(m_state.geometry.RefreshZoom());
        DeleteRegions();
    }
    // repaint draws at once rather than on a later turn of the event loop.
    m_picture->repaint();
}

void Cartographie::Zoom(bool plus)
{
    // Any explicit zoom ends the framing on show, so a later resize keeps the user's zoom.
    m_frameWhenShown = false;
    syncPictureSize();
    showZoom(m_state.geometry.Zoom(plus));
    DeleteRegions();
}

void Cartographie::ZoomRegion()
{
    m_frameWhenShown = false;
    syncPictureSize();
    showZoom(m_state.geometry.ZoomRegion());
    DeleteRegions();
}

void Cartographie::ZoomExtend()
{
    m_frameWhenShown = false;
    syncPictureSize();
    showZoom(m_state.geometry.ZoomExtend());
    DeleteRegions();
}

void Cartographie::FreezeRefresh(bool Freeze)
{
    m_frozen = Freeze;
    // Freezing takes a snapshot of the live view, and every paint copies it until unfrozen, when
    // the snapshot is dropped.
    m_frozenView = Freeze ? renderView(false) : QImage();
    m_picture->repaint();
}

QImage Cartographie::PictureView()
{
    // Entering picture mode renders the held view, which is copied out before leaving the mode
    // drops it. If picture mode was already on, it is off when this returns.
    setPictureMode(true);
    const QImage view = m_heldView;
    setPictureMode(false);
    return view;
}

void Cartographie::setPictureMode(bool on)
{
    // Leaving picture mode also clears a what's-this cursor set on the picture, even when the mode
    // was already off.
    if (!on && m_picture->testAttribute(Qt::WA_SetCursor) && m_picture->cursor().shape() == Qt::WhatsThisCursor)
        m_picture->unsetCursor();
    if (on == m_pictureMode)
        return;
    m_pictureMode = on;
    // The held view is drawn in picture mode, so it has no selection cross and no caption.
    m_heldView = on ? renderView(true) : QImage();
    // The figures drawn over the held view go with it.
    m_figures = QImage();
    m_picture->update();
}

QImage Cartographie::renderView(bool pictureMode)
{
    // Same size as the picture, filled with its background, and painted with the picture's font so
    // labels measure as they do on screen.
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
    // The source rectangle of the map image is scaled into the destination rectangle; the geometry
    // sets both.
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

    // Calibration marks are drawn before the points, so points cover them.
    if (m_modeCalibration)
        paintCalibration(painter);
    if (PointVisible())
        paintPoints(painter, pictureMode);
}

void Cartographie::paintCalibration(QPainter& painter)
{
    // The prompt is written on every paint while calibrating, so it replaces any other help text.
    setHelpText(kCalibrationPrompt);
    // Marks by the clicks taken: a place whose degrees add up to 0 is a place like any other.
    if (m_calibCount <= 0)
        return;
    const mapview::MapGeometry& g = m_state.geometry;
    const auto mark = [&](double longitude, double latitude, const QString& label, int labelDx) {
        const int x = g.LongDtoPicture(longitude);
        const int y = g.LatDtoPicture(latitude);
        painter.setPen(QPen(m_foreColour, 0));
        // A cross 31 pixels wide and high, centred on the point.
        painter.drawLine(x - 15, y, x + 15, y);
        painter.drawLine(x, y - 15, x, y + 15);
        const QFontMetrics metrics(painter.font());
        // The label hangs below the centre line, 10 pixels to the left for point 1 and 10 to the
        // right for point 2.
        painter.drawText(QPoint(x + labelDx, y + metrics.ascent()), label);
    };
    mark(m_calibX1, m_calibY1, QStringLiteral("1"), -10);
    if (m_calibCount >= 2)
        mark(m_calibX2, m_calibY2, QStringLiteral("2"), 10);
}

void Cartographie::paintPoints(QPainter& painter, bool pictureMode)
{
    mapview::PointLayer& layer = m_state.points;
    // The regions are built only when missing, at the picture's current size; a successful build
    // clears the help text.
    if (!layer.hasRegions()) {
        syncPictureSize();
        if (layer.BuildPointRegions(TypePoint))
            setHelpText(QString());
    }
    // One image holds every symbol, drawn in the fill and outline colours.
    const QImage& symbols = layer.picture(m_fillColour, m_foreColour);
    if (!symbols.isNull())
        painter.drawImage(0, 0, symbols);
    if (pictureMode)
        return;
    // A current id that is not in the layer gives no row, so no caption and no cross.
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
    // The cross spans the destination rectangle, its right and bottom edges excluded.
    painter.drawLine(x, dest.Top, x, dest.Bottom - 1);
    painter.drawLine(dest.Left, y, dest.Right - 1, y);
}

// The frame: mode buttons, toolbar clicks, the symbol menu, the map list, the grid and the
// picture's keys.

bool Cartographie::ModeZoomPlus() const
{
    return button(QStringLiteral("ZoomPlus"))->isChecked();
}

bool Cartographie::ModeDist() const
{
    return button(QStringLiteral("Dist"))->isChecked();
}

bool Cartographie::ModeLocalite() const
{
    return button(QString::fromUtf8("Localité"))->isChecked();
}

void Cartographie::onToolbar(QAction* clicked)
{
    using Handler = bool (Cartographie::*)(bool);
    struct Action
    {
        const char* key;
        Handler handler;
    };
    // A key with no entry here, such as "Région", still raises the click event.
    static constexpr Action kActions[] = {
        {"refresh", &Cartographie::refreshClicked},     {"palette", &Cartographie::paletteClicked},
        {"DelLoc", &Cartographie::delLocClicked},       {"mapdata", &Cartographie::mapDataClicked},
        {"calibrate", &Cartographie::calibrateClicked}, {"Localité", &Cartographie::localiteClicked},
        {"ZoomPlus", &Cartographie::zoomPlusClicked},   {"ZoomFix", &Cartographie::zoomFixClicked},
        {"ZoomWorld", &Cartographie::zoomWorldClicked}, {"LocIn", &Cartographie::locInClicked},
        {"Dist", &Cartographie::distClicked},
    };

    setHelpText(QString());
    // The state is read before the others are cleared, because clearing can reach this button too.
    const bool pressed = clicked->isChecked();
    // The zoom, distance and new-locality modes exclude each other, and the region drawing
    // of the "Région" button too while that button is shown (a host that sets the region
    // mode itself hides it): the clicked one alone keeps what the click gave it.
    QAction* region = button(QString::fromUtf8("Région"));
    for (const char* key : {"ZoomPlus", "Dist", "Localité"})
        button(QString::fromUtf8(key))->setChecked(false);
    if (region->isVisible())
        region->setChecked(false);
    clicked->setChecked(pressed);
    // While Région is hidden, ModeAddRegion stays as the host set it.
    if (region->isVisible()) {
        ModeAddRegion = region->isChecked();
        Dragging = false;
    }
    if (ModeAddRegion)
        setHelpText(QString::fromUtf8("Sélectionnez la nouvelle région sur l'image..."));
    // Every button click drops picture mode and the zoom cursor; zoomPlusClicked sets the cursor
    // again.
    setPictureMode(false);
    m_picture->unsetCursor();

    const QString key = clicked->objectName();
    bool raise = true;
    for (const Action& action : kActions) {
        if (key == QString::fromUtf8(action.key))
            raise = (this->*action.handler)(pressed);
    }
    // A handler that returns false keeps ToolbarClick from being raised, as a cancelled colour
    // dialog does.
    if (raise)
        emit ToolbarClick();
}

bool Cartographie::refreshClicked(bool)
{
    Refresh(true);
    return true;
}

bool Cartographie::paletteClicked(bool)
{
    const std::optional<QColor> colour = ShowColourDialog();
    if (!colour)
        return false;
    setPointBackColor(*colour);
    Refresh(false);
    return true;
}

bool Cartographie::delLocClicked(bool)
{
    if (m_maps->currentIndex() < 0)
        return false;
    const qint32 id = leadingNumber(m_maps->currentData().toString());
    Cl_Localite* model = localites();
    if (id <= 0 || !model)
        return false;
    // The map is deleted by its id; on success its entry goes and the world's entry is chosen and
    // loaded.
    if (model->Delete(QString::number(id), false, QStringLiteral(",")) > 0) {
        m_maps->removeItem(m_maps->currentIndex());
        const int world = m_maps->findData(mapKey(0));
        // Without a world entry, findData gives -1; mapChosen then reads an empty key, whose
        // number 0 loads the world all the same.
        m_maps->setCurrentIndex(world);
        mapChosen(world);
    }
    return true;
}

bool Cartographie::mapDataClicked(bool pressed)
{
    m_state.points.table().Announce();
    // Pressed puts the grid in the picture's place and released puts the picture back; the hidden
    // one keeps its state.
    QWidget* front = pressed ? static_cast<QWidget*>(m_grid) : m_picture;
    QWidget* back = pressed ? static_cast<QWidget*>(m_picture) : m_grid;
    back->hide();
    front->show();
    front->raise();
    front->setFocus();
    return true;
}

bool Cartographie::calibrateClicked(bool pressed)
{
    // While IDCarte() is 0 nothing changes and no event is raised.
    if (IDCarte() == 0)
        return false;
    // An uncalibrated map cannot leave calibration: the button is pressed again whatever the click
    // did.
    if (!m_state.IsCalibrated) {
        button(QStringLiteral("calibrate"))->setChecked(true);
        m_modeCalibration = true;
    } else {
        m_modeCalibration = pressed;
    }
    return true;
}

bool Cartographie::localiteClicked(bool pressed)
{
    if (!pressed)
        return false;
    setHelpText(QStringLiteral("Indiquez la position de la nouvelle localité..."));
    return true;
}

bool Cartographie::zoomPlusClicked(bool pressed)
{
    if (pressed) {
        m_picture->setCursor(m_zoomIn);
        setHelpText(QString::fromUtf8("Zoom sur l'image, Utilisez Ctrl ou Définissez un cadre sur l'image, ..."));
    }
    // Always false: the zoom button never raises ToolbarClick.
    return false;
}

bool Cartographie::zoomFixClicked(bool pressed)
{
    // Pressed frames the region; released shows the whole map.
    if (pressed)
        ZoomRegion();
    else
        ZoomExtend();
    Refresh(false);
    return true;
}

bool Cartographie::zoomWorldClicked(bool)
{
    setPictureMode(false);
    // The current region becomes the map as well as the region, so SetCurrentCarte gets the same
    // id twice.
    qint32 map = IDRegion();
    qint32 region = IDRegion();
    SetCurrentCarte(map, region);
    QCoreApplication::processEvents();
    Refresh(false);
    return true;
}

bool Cartographie::locInClicked(bool)
{
    Refresh(false);
    return true;
}

bool Cartographie::distClicked(bool pressed)
{
    if (!pressed)
        return false;
    setHelpText(QStringLiteral("Indiquer le point de départ sur l'image..."));
    return true;
}

void Cartographie::mnutypepoint_Click(int Index)
{
    // Clamped to 0 to 4 before it reaches setPointType.
    qint16 type = qint16(std::clamp(Index, 0, 4));
    setPointType(type);
}

void Cartographie::rebuildMapList()
{
    // The current key and text are saved before the clear, so the same entry can be chosen again
    // afterwards.
    m_mapTag = m_maps->currentData().toString();
    const QString shown = m_maps->currentText();
    // Blocked so that clearing and refilling do not count as choices.
    const QSignalBlocker quiet(m_maps);
    m_maps->clear();
    // The fixed entries come first: the world at index 0 and "add a map" at 1, whose key "-Map"
    // mapChosen handles before any number is read from it.
    m_maps->addItem(style()->standardIcon(QStyle::SP_FileDialogContentsView), QStringLiteral("Monde"), mapKey(0));
    m_maps->addItem(style()->standardIcon(QStyle::SP_FileDialogNewFolder), QStringLiteral("Ajouter une carte..."),
                    QStringLiteral("-Map"));
    ListCartes();
    // The entry shown before stays shown.
    int current = m_mapTag.isEmpty() ? -1 : m_maps->findData(m_mapTag);
    if (current < 0)
        current = m_maps->findText(shown);
    m_maps->setCurrentIndex(current < 0 ? 0 : current);
}

void Cartographie::mapChosen(int index)
{
    const QString key = m_maps->itemData(index).toString();
    // The add entry asks the model for a new map; a negative answer, or no model, puts back the
    // entry chosen before without a new choice event.
    if (key == QStringLiteral("-Map")) {
        Cl_Localite* model = localites();
        const qint32 added = model ? model->AddCarte() : -1;
        if (added < 0) {
            const QSignalBlocker quiet(m_maps);
            m_maps->setCurrentIndex(m_maps->findData(m_mapTag));
            return;
        }
        LoadCarte(added, 0, 0);
        return;
    }
    // Any other entry loads the map its key names; the world's key gives 0.
    LoadCarte(leadingNumber(key), 0, 0);
}

bool Cartographie::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        // Stored because QTableView::pressed gives only the index; gridPressed sends these along
        // with it.
        m_gridButton = buttonBits(press->button());
        m_gridShift = shiftBits(press->modifiers());
        m_gridPlace = press->position();
    } else if (watched == m_grid && event->type() == QEvent::Resize) {
        // The grid takes the picture's place when shown: its name column takes the rest.
        m_grid->setColumnWidth(mapview::PointTable::ColCount, 67);
        fitGrid();
    }
    // Events always go on to the base class as well.
    return QWidget::eventFilter(watched, event);
}

void Cartographie::gridPressed(const QModelIndex& index)
{
    // The header is a widget of its own: a press there never comes here.
    const int row = index.row() + 1;
    if (row < 1 || row > points().Rows())
        return;
    m_currentID = points().ID(row);
    Refresh(false);
    // Click is raised before GridMouseDown, which carries the press's buttons, modifiers and
    // viewport position.
    emit Click();
    float x = float(m_gridPlace.x());
    float y = float(m_gridPlace.y());
    emit GridMouseDown(m_gridButton, m_gridShift, x, y);
}

void Cartographie::pictureKey(bool press, int key, Qt::KeyboardModifiers modifiers)
{
    const qint16 shift = shiftBits(modifiers);
    if (press) {
        // Escape, or any key with no Shift, Ctrl or Alt, leaves picture mode; a key press during a
        // drag changes nothing more.
        if (key == Qt::Key_Escape || shift == 0)
            setPictureMode(false);
        if (Dragging)
            return;
    }
    // In zoom mode a held modifier shows the zoom-out cursor and none shows zoom-in; key releases
    // update it too.
    if (ModeZoomPlus())
        m_picture->setCursor(shift != 0 ? m_zoomOut : m_zoomIn);
}

void Cartographie::fitGrid()
{
    int others = 0;
    for (int column = mapview::PointTable::ColLongitude; column < mapview::PointTable::ColumnCount; ++column)
        others += m_grid->isColumnHidden(column) ? 0 : m_grid->columnWidth(column);
    // The name column gets the grid's width less the visible columns from ColLongitude on, less 20
    // pixels: a 500-pixel grid with 120, 120 and 67 gives 173. Never below 0.
    m_grid->setColumnWidth(mapview::PointTable::ColNom, std::max(m_grid->width() - others - 20, 0));
}

void Cartographie::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A resize drops the held view, which was drawn at the old size, reframes if a framing is
    // still pending, then works out the zoom again.
    setPictureMode(false);
    frameWhenShown();
    Refresh(true);
}

void Cartographie::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A map is framed on show only if it was made current while the control was hidden.
    if (m_frameWhenShown) {
        frameWhenShown();
        Refresh(true);
    }
}

void Cartographie::frameWhenShown()
{
    if (!m_frameWhenShown)
        return;
    syncPictureSize();
    mapview::MapGeometry& g = m_state.geometry;
    // The framing follows the ZoomFix button: the region when pressed, the whole map otherwise.
    // The flag stays set, so every resize reframes until a zoom clears it.
    showZoom(button(QStringLiteral("ZoomFix"))->isChecked() ? g.ZoomRegion() : g.ZoomExtend());
    DeleteRegions();
}

QImage Cartographie::PictureCarte()
{
    QLabel* help = panel(QStringLiteral("texthlp"));
    const QString helpBefore = help->text();
    setHelpText(QStringLiteral("Enregistrement de l'image..."));
    // The view is drawn from a copy of its state at zoom 1 over the whole map; what the
    // screen shows is never touched.
    const mapview::MapGeometry view = m_state.geometry;
    const qint32 selected = m_currentID;
    const qint32 width = m_state.geometry.carte.WidthPx;
    const qint32 height = m_state.geometry.carte.HeightPx;
    QImage result;
    // A zero size, or an image that cannot be allocated, leaves the result null and brings the
    // message.
    if (width > 0 && height > 0)
        result = QImage(width, height, QImage::Format_RGB32);
    if (result.isNull()) {
        desktop::MsgBox(QString::fromUtf8("Impossible de créer l'image !\rUne image de %1 × %2 pixels ne peut pas "
                                          "être allouée.")
                            .arg(width)
                            .arg(height),
                        desktop::vbCritical);
    } else {
        m_currentID = 0;
        mapview::MapGeometry& g = m_state.geometry;
        g.setPictureSize(width, height);
        // Zoom 1, centred on the map: the view shows the whole image at its own pixel size.
        g.ViewCentreX = float(width) / 2;
        g.ViewCentreY = float(height) / 2;
        g.ZoomFactor = 1;
        g.RefreshZoom();
        // Built here for the map's own size, before the painting would take the screen's.
        DeleteRegions();
        m_state.points.BuildPointRegions(TypePoint);
        result.fill(m_picture->palette().color(QPalette::Window));
        {
            QPainter painter(&result);
            painter.setFont(m_picture->font());
            paintView(painter, true);
            const QVersionNumber version = QVersionNumber::fromString(QCoreApplication::applicationVersion());
            painter.setPen(m_foreColour);
            painter.drawText(QPoint(g.DestRect.Left + 10, g.DestRect.Bottom - 20),
                             QStringLiteral("Map Generated by ") + QCoreApplication::applicationName() +
                                 QStringLiteral(" ver.") + QString::number(version.majorVersion()) + u'.' +
                                 QString::number(version.minorVersion()));
        }
        // The saved geometry and selection come back, and the regions are dropped again because
        // they were built for the map's size.
        m_state.geometry = view;
        m_currentID = selected;
        DeleteRegions();
    }
    // The help text shown before the save comes back.
    setHelpText(helpBefore);
    return result;
}
