/*
 * Builds and switches the result views of a query window: a tab bar whose tab data holds a key
 * ("data", "picture" or "map"), one view widget per key and an option strip above each view. The
 * constructor makes the data tab, the result grid and all three strips, and hides the picture and
 * map strips. Make creates the thumbnail grid or the map when first asked. AddTab, RemoveTab and
 * SelectTab change the tab bar with its signals blocked. Show hides every other view and strip,
 * raises the chosen pair and runs the caller's build only when the view's tag differs from the
 * result stamp; Layout places the strips, the tab bar and the current view.
 */
#include "query/window/result_views.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabBar>
#include <QToolButton>

#include "images/controls/thumbnails.h"
#include "mapview/control/cartographie.h"
#include "query/components/result_grid.h"

namespace querywindow {

namespace {

// The keys stored as tab data. viewOf and stripOf compare against "map" and "picture" only, so any
// other key, including an empty one, falls back to the data grid and its strip.
const QString kData = QStringLiteral("data");
const QString kPicture = QStringLiteral("picture");
const QString kMap = QStringLiteral("map");

// An empty strip with a filled background, named so it can be found by object name. Layout reads
// its 26-pixel height from the data strip to offset the tab bar and the view, and then gives all
// three strips that height.
QWidget* optionStrip(QWidget* window, const QString& name)
{
    auto* strip = new QWidget(window);
    strip->setObjectName(name);
    strip->setAutoFillBackground(true);
    strip->resize(600, 26);
    return strip;
}

// A toggle of the picture strip, green as the earlier program drew it: deeper when pressed.
QToolButton* pictureToggle(QWidget* strip, const QString& text, int index)
{
    auto* toggle = new QToolButton(strip);
    toggle->setObjectName(QStringLiteral("ChkPicture_") + QString::number(index));
    toggle->setText(text);
    toggle->setCheckable(true);
    toggle->setAutoRaise(false);
    // The button is its own connection context, so the repaint lambda goes away with it. Because
    // the colour follows the toggled signal, a programmatic setChecked repaints the button as
    // well. The object names ChkPicture_0 and ChkPicture_1 match the index that ChkPicture takes.
    const auto paint = [toggle](bool pressed) {
        toggle->setStyleSheet(QStringLiteral("QToolButton { background-color: %1; border: 1px solid gray; padding: 1px 6px; }")
                                  .arg(pressed ? QStringLiteral("#80ff80") : QStringLiteral("#c0ffc0")));
    };
    paint(false);
    QObject::connect(toggle, &QToolButton::toggled, toggle, paint);
    return toggle;
}

} // namespace

ResultViews::ResultViews(QWidget* window) : m_window(window)
{
    m_viewTabs = new QTabBar(window);
    m_viewTabs->setObjectName(QStringLiteral("TabStrip2"));
    // Only the data tab is made here, with its key as tab data; the picture and map tabs come only
    // through AddTab.
    m_viewTabs->setTabData(m_viewTabs->addTab(QStringLiteral("Données")), kData);

    m_requete = new Requete(window);
    m_requete->setObjectName(QStringLiteral("Requete1"));

    m_tbData = optionStrip(window, QStringLiteral("tbData"));
    auto* label = new QLabel(QStringLiteral("Afficher les:"), m_tbData);
    label->setGeometry(4, 4, 80, 20);
    m_shownModule = new QComboBox(m_tbData);
    m_shownModule->setObjectName(QStringLiteral("Combo1"));
    m_shownModule->setGeometry(88, 2, 200, 22);
    m_freezeFields = new QCheckBox(QStringLiteral("Figer les champs"), m_tbData);
    m_freezeFields->setObjectName(QStringLiteral("Check1"));
    m_freezeFields->setGeometry(300, 2, 140, 22);

    m_tbPicture = optionStrip(window, QStringLiteral("tbPicture"));
    auto* sortLabel = new QLabel(QStringLiteral("Trier sur :"), m_tbPicture);
    sortLabel->setGeometry(4, 4, 70, 20);
    m_sortField = new QComboBox(m_tbPicture);
    m_sortField->setObjectName(QStringLiteral("Combo2"));
    m_sortField->setGeometry(78, 2, 200, 22);
    m_sortOrder = new QComboBox(m_tbPicture);
    m_sortOrder->setObjectName(QStringLiteral("Combo3"));
    m_sortOrder->addItems({QStringLiteral("Croissant"), QStringLiteral("Décroissant")});
    m_sortOrder->setGeometry(284, 2, 120, 22);
    m_showIDs = pictureToggle(m_tbPicture, QStringLiteral("Afficher les ID"), 0);
    m_showNames = pictureToggle(m_tbPicture, QStringLiteral("Afficher les Noms de fichiers"), 1);
    // The toggles run left to right from x=412, each as wide as its size hint and followed by a
    // 4-pixel gap. For example, a first toggle 90 pixels wide puts the second one at 412+90+4=506.
    int left = 412;
    for (QToolButton* toggle : {m_showIDs, m_showNames}) {
        toggle->setGeometry(left, 2, toggle->sizeHint().width(), 22);
        left += toggle->width() + 4;
    }
    m_tbPicture->hide();

    m_tbMap = optionStrip(window, QStringLiteral("tbMap"));
    m_proportional = new QCheckBox(QStringLiteral("Proportionnel"), m_tbMap);
    m_proportional->setObjectName(QStringLiteral("Check2"));
    m_proportional->setGeometry(4, 2, 110, 22);
    m_sizeLabel = new QLabel(QStringLiteral("Taille max."), m_tbMap);
    m_sizeLabel->setObjectName(QStringLiteral("Label1_2"));
    m_sizeLabel->setToolTip(QStringLiteral("Taille maximale d'un point en pixel"));
    m_sizeLabel->setGeometry(120, 4, 70, 20);
    m_pointMax = new QSlider(Qt::Horizontal, m_tbMap);
    m_pointMax->setObjectName(QStringLiteral("Slider1"));
    m_pointMax->setToolTip(QStringLiteral("Taille maximale des points"));
    // The slider starts at the low end of its range.
    m_pointMax->setRange(54, 154);
    m_pointMax->setValue(54);
    m_pointMax->setGeometry(194, 2, 120, 22);
    m_countLabel = new QLabel(QStringLiteral("Effectif min."), m_tbMap);
    m_countLabel->setObjectName(QStringLiteral("Label1_0"));
    m_countLabel->setToolTip(QString::fromUtf8("Effectif à partir duquel le point est visible"));
    m_countLabel->setGeometry(322, 4, 80, 20);
    m_countMin = new QLineEdit(QStringLiteral("0"), m_tbMap);
    m_countMin->setObjectName(QStringLiteral("Text3"));
    m_countMin->setGeometry(406, 2, 60, 22);
    // The size settings only mean something for proportional points.
    for (QWidget* part : {static_cast<QWidget*>(m_sizeLabel), static_cast<QWidget*>(m_pointMax),
                          static_cast<QWidget*>(m_countLabel), static_cast<QWidget*>(m_countMin)})
        part->hide();
    m_tbMap->hide();
}

QLabel* ResultViews::Label1(int index) const
{
    // Index 1 and every index other than 0 and 2 give null.
    return index == 0 ? m_countLabel : index == 2 ? m_sizeLabel : nullptr;
}

QToolButton* ResultViews::ChkPicture(int index) const
{
    return index == 0 ? m_showIDs : index == 1 ? m_showNames : nullptr;
}

ResultViews::~ResultViews() = default;

QString ResultViews::CurrentKey() const
{
    const int index = m_viewTabs->currentIndex();
    // With no tab selected the index is -1 and the key is empty, which viewOf treats as the data
    // view.
    return index < 0 ? QString() : m_viewTabs->tabData(index).toString();
}

// Searches by tab data, not by caption, so a tab is found whatever its text. The first matching
// tab wins.
int ResultViews::TabIndex(const QTabBar* strip, const QString& key)
{
    for (int i = 0; i < strip->count(); ++i) {
        if (strip->tabData(i).toString() == key)
            return i;
    }
    return -1;
}

QWidget* ResultViews::viewOf(const QString& key) const
{
    // The picture and map views are null until Make has created them; callers such as Show check
    // for that.
    if (key == kMap)
        return m_map.get();
    if (key == kPicture)
        return m_thumbnails.get();
    return m_requete;
}

QWidget* ResultViews::stripOf(const QString& key) const
{
    if (key == kMap)
        return m_tbMap;
    if (key == kPicture)
        return m_tbPicture;
    return m_tbData;
}

QWidget* ResultViews::CurrentView() const
{
    return viewOf(CurrentKey());
}

// Every key except "picture" is treated as the map here. A second call for a view that already
// exists returns false and leaves that view and its connection as they are.
bool ResultViews::Make(const QString& key, const std::function<void()>& onMenu)
{
    if (key == kPicture) {
        if (m_thumbnails)
            return false;
        m_thumbnails = std::make_unique<images::Thumbnails>(m_window);
        m_thumbnails->setObjectName(QStringLiteral("Thumbnails1"));
        // Kept hidden so that it only appears when Show picks its key.
        m_thumbnails->hide();
        // A right press offers the selection commands.
        QObject::connect(m_thumbnails.get(), &images::Thumbnails::MouseDown, m_window,
                         [onMenu](int button, int, float, float) {
                             if (button == 2 && onMenu)
                                 onMenu();
                         });
        return true;
    }
    if (m_map)
        return false;
    m_map = std::make_unique<Cartographie>(m_window);
    m_map->setObjectName(QStringLiteral("Cartographie1"));
    m_map->AllowAddLocalite = false;
    m_map->hide();
    return true;
}

int ResultViews::AddTab(const QString& key, const QString& caption)
{
    if (TabIndex(m_viewTabs, key) >= 0)
        return -1;
    // Blocking the bar's signals keeps the tab changes made here, such as a first tab becoming
    // current, from reaching the window's tab handlers.
    const QSignalBlocker quiet(m_viewTabs);
    const int index = m_viewTabs->addTab(caption);
    m_viewTabs->setTabData(index, key);
    return index;
}

void ResultViews::RemoveTab(const QString& key)
{
    // A key with no tab is ignored.
    if (const int index = TabIndex(m_viewTabs, key); index >= 0) {
        const QSignalBlocker quiet(m_viewTabs);
        m_viewTabs->removeTab(index);
    }
}

void ResultViews::SelectTab(int index)
{
    const QSignalBlocker quiet(m_viewTabs);
    m_viewTabs->setCurrentIndex(index);
}

// Returns without any change when the key's view has not been made. Otherwise the strip for the
// key is never null, because stripOf always returns one of the three strips.
void ResultViews::Show(const QString& key, const std::function<void()>& build)
{
    QWidget* view = viewOf(key);
    QWidget* strip = stripOf(key);
    if (!view)
        return;
    // The picture and map entries may be null before Make, which is why each entry is checked
    // before it is hidden.
    for (QWidget* other : {static_cast<QWidget*>(m_requete), viewOf(kPicture), viewOf(kMap), m_tbData, m_tbPicture,
                           m_tbMap}) {
        if (other && other != view && other != strip)
            other->hide();
    }
    view->show();
    view->raise();
    strip->show();
    strip->raise();
    if (key == kPicture)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // A view never built has an empty tag, and an empty stamp also compares equal to it, so
    // nothing is built until StampResult has given the stamp a value. Example: the stamp is "3"
    // and the picture tag is "2", so build runs and the tag becomes "3". Showing the view again
    // under "3" skips build.
    if (m_viewTags.value(key) != m_resultStamp) {
        build();
        m_viewTags.insert(key, m_resultStamp);
    }
}

void ResultViews::HideAll()
{
    // Only the current view is hidden here; Show has already hidden the others.
    for (QWidget* behind : {static_cast<QWidget*>(m_viewTabs), CurrentView(), m_tbData, m_tbPicture, m_tbMap}) {
        if (behind)
            behind->hide();
    }
}

// Example with top=30, width=800, height=500, a strip height of 26 and a tab hint of 24: the tab
// bar is placed at y=56 with height 474, and the view at (2, 82) with size 796×446.
void ResultViews::Layout(int top, int width, int height, bool run)
{
    const int h = m_tbData->height();
    m_viewTabs->setGeometry(0, top + h, width, std::max(0, height - h));
    // Outside run mode only the tab bar is placed.
    if (!run)
        return;
    const int tabs = m_viewTabs->sizeHint().height();
    // The module list fills the room left of the freeze box, with a minimum of 40 pixels. For
    // example, with width 800, list x 88 and a 140-pixel box, it gets 800−88−140−7=565 pixels.
    m_shownModule->resize(std::max(40, width - m_shownModule->x() - m_freezeFields->width() - 7), m_shownModule->height());
    // The box then sits 10 pixels right of the list, at 88+565+10=663 in the example above.
    m_freezeFields->move(m_shownModule->x() + m_shownModule->width() + 10, m_freezeFields->y());
    if (QWidget* view = CurrentView())
        view->setGeometry(2, top + h + tabs + 2, std::max(0, width - 4), std::max(0, height - h - tabs - 4));
    for (QWidget* strip : {m_tbData, m_tbPicture, m_tbMap})
        strip->setGeometry(0, top, width, h);
}

void ResultViews::OfferPictureSorts(const QStringList& captions)
{
    // A list that already has entries means the sorts were offered before, so later calls change
    // nothing. Blocking both lists keeps filling and selecting from triggering the window's sort
    // handlers.
    if (m_sortField->count() > 0)
        return;
    const QSignalBlocker quietField(m_sortField);
    const QSignalBlocker quietOrder(m_sortOrder);
    m_sortField->addItems(captions);
    m_sortField->setCurrentIndex(0);
    m_sortOrder->setCurrentIndex(0);
}

QString ResultViews::PictureSortField() const
{
    // Index 0, and index -1 on an empty list, both give an empty field.
    return m_sortField->currentIndex() <= 0 ? QString() : m_sortField->currentText();
}

bool ResultViews::PictureSortDescending() const
{
    // Index 1 is the "Décroissant" entry.
    return m_sortOrder->currentIndex() == 1;
}

// A stamp that is not empty is kept. The counter only grows, so a stamp cleared and given again
// never equals an older tag; for example, after "4" is cleared the next stamp is "5".
void ResultViews::StampResult()
{
    // Any number the window has not given yet: only the difference matters.
    if (m_resultStamp.isEmpty())
        m_resultStamp = QString::number(++m_stampCount);
}

} // namespace querywindow
