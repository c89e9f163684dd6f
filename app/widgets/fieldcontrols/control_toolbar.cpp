/*
 * Builds and serves the toolbar row shared by the list editor controls. AddToolButtons adds one
 * keyed action per definition and then a 16-pixel place holder widget; the other functions find
 * those actions again by their object names. TakeToolImages and ShowFieldButtons set each button's
 * picture and visibility by key. PlaceSearchBox lays the search box over the row, measuring from
 * the place holder, so the place holder must come after the buttons. FollowFocus tracks the focus
 * entering or leaving a control.
 */
#include "widgets/fieldcontrols/control_toolbar.h"

#include <QAction>
#include <QFrame>
#include <QLayout>
#include <QRect>
#include <QToolBar>

#include "contract/enumerations.h"
#include "editing/field.h"
#include "registry/host_services.h"
#include "widgets/fieldcontrols/editor_controls.h"

namespace {

// Object name of the place holder: TakeToolImages skips it because it has no picture, and
// PlaceSearchBox finds it by this key.
const QString kPlaceHolder = QStringLiteral("ct");

} // namespace

void AddToolButtons(QToolBar& toolbar, std::span<const ToolButtonDef> defs)
{
    toolbar.setObjectName(QStringLiteral("Toolbar1"));
    toolbar.setIconSize(QSize(16, 16));
    toolbar.setMovable(false);
    toolbar.setFloatable(false);
    for (const ToolButtonDef& def : defs) {
        QAction* action = toolbar.addAction(QString());
        action->setObjectName(QString::fromUtf8(def.key));
        DescribeToolButton(toolbar, *action, def);
    }
    auto* placeHolder = new QWidget(&toolbar);
    placeHolder->setFixedSize(16, 16);
    toolbar.addWidget(placeHolder)->setObjectName(kPlaceHolder);
}

void DescribeToolButton(QToolBar& toolbar, QAction& action, const ToolButtonDef& def)
{
    action.setToolTip(QString::fromUtf8(def.tip));
    // The buttons show only their pictures: a screen reader says their tips.
    const char* name = *def.tip || !def.name ? def.tip : def.name;
    // Only an action already placed on the toolbar has a button widget to name.
    if (QWidget* button = toolbar.widgetForAction(&action))
        button->setAccessibleName(QString::fromUtf8(name));
}

QAction* ToolbarButton(const QToolBar* toolbar, const QString& key)
{
    if (!toolbar)
        return nullptr;
    for (QAction* action : toolbar->actions()) {
        if (action->objectName() == key)
            return action;
    }
    return nullptr;
}

bool TakeToolImages(QToolBar& toolbar)
{
    registry::ModuleImages* images = registry::moduleImages();
    if (!images)
        return false;
    for (QAction* action : toolbar.actions()) {
        if (action->objectName() != kPlaceHolder)
            action->setIcon(images->Image(action->objectName()));
    }
    return true;
}

void PlaceSearchBox(QToolBar& toolbar, QWidget& search, const QRect& inner)
{
    // The layout is activated first so that the place holder's x reflects the buttons now shown,
    // after ShowFieldButtons may have hidden some.
    if (QLayout* layout = toolbar.layout()) {
        layout->invalidate();
        layout->activate();
    }
    QAction* holder = ToolbarButton(&toolbar, kPlaceHolder);
    const QWidget* placeHolder = holder ? toolbar.widgetForAction(holder) : nullptr;
    // For example, inner.left 0 and place holder x 80 give left 90; an inner width of 300 then
    // leaves 300 - 90 - 13 = 197 pixels, and qMax keeps a narrow control from getting a negative
    // width.
    const int left = inner.left() + (placeHolder ? placeHolder->x() : 0) + 10;
    const int height = qMax(16, toolbar.height() - 4);
    search.setGeometry(left, inner.top() + 2, qMax(0, inner.width() - left - 13), height);
    // The box overlaps the toolbar, so it is raised to draw above it.
    search.raise();
}

void ShowFieldButtons(QToolBar& toolbar, const Cl_Edition& field)
{
    const qint32 flags = field.MenuFlags();
    const auto show = [&](const char* key, bool shown) {
        if (QAction* button = ToolbarButton(&toolbar, QString::fromUtf8(key)))
            button->setVisible(shown);
    };
    show("sup", field.SubMenu() != nullptr);
    show("add", !(flags & cf_NoAdd));
    show("edit", !(flags & cf_NoEdit));
    show("delete", !(flags & cf_NoDelete));
}

bool FollowFocus(QFrame& control, Cl_Edition* field, QWidget* old, QWidget* now)
{
    // The focus counts as inside when it is on the control itself or on any descendant.
    const bool wasIn = old && (old == &control || control.isAncestorOf(old));
    const bool isIn = now && (now == &control || control.isAncestorOf(now));
    // A move within the control, or one entirely outside it, changes nothing.
    if (isIn == wasIn)
        return false;
    if (isIn)
        SetActiveClasse(control.window(), field);
    control.setFrameShape(isIn ? QFrame::Box : QFrame::NoFrame);
    return true;
}
