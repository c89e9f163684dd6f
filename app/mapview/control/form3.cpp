/*
 * A singleton dialog that shows a map above a dark bottom strip holding one orange "close" label.
 * A rectangle drawn on the map is turned into a four-field entry page for a wizard, and only a
 * finished wizard stores that page in TabRegion and hides the dialog. The label closes the dialog
 * through an event filter, on a left click or its Alt+F shortcut, and resizeEvent keeps the strip
 * at a fixed height below the map.
 */
#include "mapview/control/form3.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>

#include "editing/fields.h"
#include "mapview/control/cartographie.h"
#include "models/model_services.h"

namespace {

// Has no parent widget: instance sets it on first call and Unload deletes it and sets it back to
// null, so a later instance call builds a fresh dialog.
Form3* g_instance = nullptr;

// One field of the new-region page: its caption, its value type, its column name and its help
// text.
struct RegionField
{
    const char* caption;
    TypeChamp type;
    const char* column;
    const char* help;
};

// The order here is the order RegionPage gives its values in: X1, Y1, X2, Y2. Both longitudes
// share one column name, and both latitudes share the other.
constexpr RegionField kRegionFields[] = {
    {"Longitude X1", ct_longitude, "LongDD", "Indiquez la longitude minimale du point GPS (Décimale ou [W-E]ddd°mm'ss.000)"},
    {"Latitude Y1", ct_latitude, "LatDD", "Indiquez la latitude minimale du points GPS (Décimale ou [N-S]dd°mm'ss.000)"},
    {"Longitude X2", ct_longitude, "LongDD", "Indiquez la longitude maximale du point GPS (Décimale ou [W-E]ddd°mm'ss.000)"},
    {"Latitude Y2", ct_latitude, "LatDD", "Indiquez la latitude maximale du points GPS (Décimale ou [N-S]dd°mm'ss.000)"},
};

// The twips of the bottom panel's height, in pixels.
constexpr int kFrameHeight = 420 / 15;

} // namespace

Form3& Form3::instance()
{
    // Built without a parent, so deletion only happens in Unload.
    if (!g_instance)
        g_instance = new Form3;
    return *g_instance;
}

void Form3::Unload()
{
    delete g_instance;
    g_instance = nullptr;
}

Form3::Form3(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form3"));
    m_map = new Cartographie(this);
    m_map->setObjectName(QStringLiteral("Cartographie1"));
    m_frame = new QWidget(this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_frame->setAutoFillBackground(true);
    QPalette dark = m_frame->palette();
    dark.setColor(QPalette::Window, QColor(0, 0, 64));
    m_frame->setPalette(dark);
    m_close = new QLabel(QStringLiteral("< &Fermer >"), m_frame);
    m_close->setObjectName(QStringLiteral("Command1"));
    m_close->setTextFormat(Qt::PlainText);
    // Its own buddy: the "&" marks Alt+F, which closes the dialog like a click, and is not
    // shown.
    m_close->setBuddy(m_close);
    QPalette orange = m_close->palette();
    orange.setColor(QPalette::WindowText, QColor(255, 128, 0));
    m_close->setPalette(orange);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->adjustSize();
    // Centres the label vertically in the 28-pixel strip, 8 pixels from its left edge.
    m_close->move(8, (kFrameHeight - m_close->height()) / 2);
    // The filter below handles its hover look, its click and its shortcut, since a QLabel has no
    // clicked signal.
    m_close->installEventFilter(this);
    connect(m_map, &Cartographie::ClipRegion, this, &Form3::Cartographie1_ClipRegion);
    resize(600, 400);
}

Form3::~Form3() = default;

std::unique_ptr<Cl_Editions> Form3::RegionPage(float X1, float X2, float Y1, float Y2)
{
    auto page = std::make_unique<Cl_Editions>();
    page->Caption = QString::fromUtf8("Nouvelle Région");
    // Reorders the arguments to match kRegionFields: both minimums first, then both maximums.
    const double values[] = {X1, Y1, X2, Y2};
    for (std::size_t i = 0; i < std::size(kRegionFields); ++i) {
        const RegionField& f = kRegionFields[i];
        page->Add(QString::fromUtf8(f.caption), f.type, Variant(values[i]), QString::fromUtf8(f.help),
                  QString::fromUtf8(f.column), false);
    }
    return page;
}

void Form3::Cartographie1_ClipRegion(float& X1, float& X2, float& Y1, float& Y2)
{
    std::unique_ptr<Cl_Editions> page = RegionPage(X1, X2, Y1, Y2);
    // The earlier region is dropped before the wizard runs, so a cancelled wizard leaves TabRegion
    // null.
    TabRegion.reset();
    // Anything other than a finished wizard keeps the dialog open with no region, and CloseWizard
    // is not called.
    if (models::CreateWizard(*page, 0, this) != models::kWizardFinished)
        return;
    TabRegion = std::move(page);
    models::CloseWizard();
    hide();
}

void Form3::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The map takes all but the strip. For example, at 600×400 the map is 600×372 and the strip
    // starts at y=372. Below 28 pixels the map gets height 0 and the strip keeps its 28.
    const int height = std::max(event->size().height() - kFrameHeight, 0);
    m_map->setGeometry(0, 0, event->size().width(), height);
    m_frame->setGeometry(0, height, event->size().width(), kFrameHeight);
}

bool Form3::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_close) {
        // The label under the mouse takes the highlighted look and keeps it.
        if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
            QFont font = m_close->font();
            // Sets the font only once, so repeated mouse moves do not reset it each time.
            if (!font.underline()) {
                font.setUnderline(true);
                m_close->setFont(font);
            }
        } else if ((event->type() == QEvent::MouseButtonRelease
                    && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                   || event->type() == QEvent::Shortcut) {
            reject();
            // The close event is consumed here. Every other event, on any object, goes on to
            // QDialog.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
