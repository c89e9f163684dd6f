// The query window's map pane: the "&Carte" menu, the point-size strip above the map and
// the map's own events, among them the region drawn on it.

#include <algorithm>
#include <limits>

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>

#include "common/file_dialog.h"
#include "editing/fields.h"
#include "mapview/control/cartographie.h"
#include "mapview/control/form3.h"
#include "models/model_services.h"
#include "query/window/query_menus.h"
#include "query/window/query_window.h"
#include "query/window/result_views.h"

namespace {

// The smallest count shown, read from the start of a text: its whole number without the
// sign, 0 when the text starts with no number, the largest count for a number past it.
qint32 countFromText(const QString& text)
{
    // Examples: " -42 pts" gives 42, "abc" gives 0, and "99999999999" gives 2147483647.
    const QString t = text.trimmed();
    qsizetype at = 0;
    // The sign is skipped, so "-5" reads as 5.
    if (at < t.size() && (t[at] == QLatin1Char('-') || t[at] == QLatin1Char('+')))
        ++at;
    qint64 count = 0;
    // Only ASCII digits count; a digit from another script ends the number as any other character
    // would.
    for (; at < t.size() && t[at].isDigit() && t[at].unicode() < 128; ++at) {
        // Clamping at each step keeps count bounded however many digits follow: once it reaches
        // 2147483647 it stays there.
        count = std::min<qint64>(count * 10 + (t[at].unicode() - '0'), std::numeric_limits<qint32>::max());
    }
    return qint32(count);
}

} // namespace

void Form1::connectMapPane()
{
    // Ticking Check2 shows or hides the point-size controls and switches the map between fixed and
    // count-based sizes.
    connect(m_views->Check2(), &QCheckBox::clicked, this, [this] { Check2_Click(); });
    // Only the user's moves: a value set by the program changes nothing on the map.
    connect(m_views->Slider1(), &QSlider::actionTriggered, this, [this] { Slider1_Scroll(); });
    // Each edit of the minimum count redraws the map at once.
    connect(m_views->Text3(), &QLineEdit::textChanged, this, [this] { Text3_Change(); });
}

void Form1::connectMap()
{
    Cartographie* map = m_views->Cartographie1();
    // The map's signals pass their arguments by reference, and the lambdas forward them to the
    // handlers.
    connect(map, &Cartographie::ClipRegion, this,
            [this](float& X1, float& X2, float& Y1, float& Y2) { Cartographie1_ClipRegion(X1, X2, Y1, Y2); });
    connect(map, &Cartographie::ToolbarClick, this, [this] { Cartographie1_ToolbarClick(); });
    connect(map, &Cartographie::PictureMouseDown, this,
            [this](qint16& Button, qint16& Shift, float& X, float& Y) {
                Cartographie1_PictureMouseDown(Button, Shift, X, Y);
            });
    connect(map, &Cartographie::GridMouseDown, this, [this](qint16& Button, qint16& Shift, float& X, float& Y) {
        Cartographie1_GridMouseDown(Button, Shift, X, Y);
    });
}

void Form1::MnuNode_Click(int Index)
{
    // Each map menu handler returns at once when there is no map control.
    Cartographie* map = m_views->Cartographie1();
    if (!map)
        return;
    QAction* entry = Entry(QStringLiteral("MnuNode"), Index);
    // Entry 0 toggles point visibility and entry 1 toggles the selection display. The tick is read
    // back from the map after the change, so it shows what the map holds; other indexes return
    // without a refresh.
    if (Index == 0) {
        map->setPointVisible(!entry->isChecked());
        entry->setChecked(map->PointVisible());
    } else if (Index == 1) {
        map->ShowSelection = !entry->isChecked();
        entry->setChecked(map->ShowSelection);
    } else {
        return;
    }
    map->Refresh();
}

void Form1::MnuZoom_Click(int Index)
{
    Cartographie* map = m_views->Cartographie1();
    if (!map)
        return;
    // Entry 0 calls Zoom(false) and entry 1 calls Zoom(true); entry 3 zooms to the extent and
    // entry 4 calls ZoomRegion. Other indexes only redraw the map.
    switch (Index) {
    case 0:
        map->Zoom(false);
        break;
    case 1:
        map->Zoom(true);
        break;
    case 3:
        map->ZoomExtend();
        break;
    case 4:
        map->ZoomRegion();
        break;
    default:
        break;
    }
    map->Refresh();
}

void Form1::mnucouleur_Click(int Index)
{
    Cartographie* map = m_views->Cartographie1();
    if (!map)
        return;
    // Cancelling the colour dialog leaves the map unchanged.
    const std::optional<QColor> colour = ShowColourDialog();
    if (!colour)
        return;
    // The index picks the back, fore or selected colour; any other index only redraws.
    if (Index == 0)
        map->setPointBackColor(*colour);
    else if (Index == 1)
        map->setPointForeColor(*colour);
    else if (Index == 2)
        map->setPointSelectedColor(*colour);
    map->Refresh();
}

void Form1::mnupts_Click(int Index)
{
    Cartographie* map = m_views->Cartographie1();
    if (!map)
        return;
    // The entry index is used as the symbol number.
    qint16 symbol = qint16(Index);
    map->setPointType(symbol);
    // The tick follows the map's PointType after the set, so the ticked entry is the one the map
    // reports.
    m_menus->TickOnly(QStringLiteral("mnupts"), map->PointType());
    map->Refresh(true);
}

void Form1::Cartographie1_ClipRegion(float X1, float X2, float Y1, float Y2)
{
    // The drawn region's bounds fill a wizard page; any end other than finishing drops the region.
    const std::unique_ptr<Cl_Editions> page = Form3::RegionPage(X1, X2, Y1, Y2);
    if (models::CreateWizard(*page, 0, window()) != models::kWizardFinished)
        return;
    // Once the wizard is closed, the region is added to the query, the window runs it and the
    // result tab is selected again so the new result is shown.
    models::CloseWizard();
    InsertRegionQuery(page.get());
    setModeRun(true);
    TabStrip2_Click();
    if (Cartographie* map = m_views->Cartographie1())
        map->Refresh();
}

void Form1::Cartographie1_ToolbarClick()
{
    // Keeps the point entry's tick in step with the map's visibility after a press on the map's
    // own toolbar.
    if (Cartographie* map = m_views->Cartographie1())
        Entry(QStringLiteral("MnuNode"), 0)->setChecked(map->PointVisible());
}

void Form1::Cartographie1_PictureMouseDown(qint16, qint16, float, float)
{
}

void Form1::Cartographie1_GridMouseDown(qint16 Button, qint16, float, float)
{
    // A right press on the point list offers the selection commands.
    if (Button == 2)
        m_menus->Menu(QStringLiteral("MenuSel1"))->popup(QCursor::pos());
}

void Form1::Slider1_Scroll()
{
    Cartographie* map = m_views->Cartographie1();
    if (!map)
        return;
    // While the user drags, the slider's position leads its value.
    map->setPointMaxSize(m_views->Slider1()->sliderPosition());
    // Focus goes back to the map's picture, and Refresh(true) redraws the points at their new
    // maximum size.
    map->Picture1()->setFocus();
    map->Refresh(true);
}

void Form1::Text3_Change()
{
    Cartographie* map = m_views->Cartographie1();
    if (!map)
        return;
    // The minimum count is read again from the box on each change: "12 pts" sets 12.
    map->setEffectifMin(countFromText(m_views->Text3()->text()));
    map->Refresh(true);
}

void Form1::Check2_Click()
{
    // Checked shows the slider, the box and labels 0 and 2 and sizes points by count; unchecked
    // fixes the size and sets the minimum back to 0.
    const bool P = m_views->Check2()->isChecked();
    m_views->Slider1()->setVisible(P);
    for (QWidget* part : {static_cast<QWidget*>(m_views->Text3()), static_cast<QWidget*>(m_views->Label1(0)),
                          static_cast<QWidget*>(m_views->Label1(2))})
        part->setVisible(P);
    // The controls are shown or hidden before the map is checked, so they follow the box even when
    // there is no map.
    Cartographie* map = m_views->Cartographie1();
    if (!map)
        return;
    map->setTailleFixe(!P);
    map->setEffectifMin(P ? countFromText(m_views->Text3()->text()) : 0);
    map->Refresh(true);
}
