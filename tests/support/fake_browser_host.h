#pragma once

// The main window as the browsers see it: a child area and a record toolbar with the
// main window's buttons ("insert" is not among them; "add" has a drop-down list), for as
// long as it lives. Counts the resets of the toolbar.

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "widgets/browsers/browser_pieces.h"

namespace support {

class FakeBrowserHost : public widgets::BrowserHost
{
public:
    FakeBrowserHost()
    {
        for (const char* key : {"open", "modif", "new", "add", "parent", "delete", "edit", "suiv", "prev", "print",
                                "mode", "up", "down", "save"}) {
            QAction* button = toolbar.addAction(QString::fromUtf8(key));
            button->setObjectName(QString::fromUtf8(key));
            button->setVisible(false);
        }
        QAction* add = ToolbarButton(&toolbar, QStringLiteral("add"));
        add->setMenu(new QMenu(&toolbar));
        add->menu()->addAction(QStringLiteral("entrée"));
        qobject_cast<QToolButton*>(toolbar.widgetForAction(add))->setPopupMode(QToolButton::MenuButtonPopup);
        toolbar.setEnabled(false);
        area.resize(1000, 700);
    }
    QMdiArea* ChildArea() override { return &area; }
    QToolBar* RecordToolbar() override { return &toolbar; }
    void Refreshtbform1() override { ++resets; }
    void ProgressBarInit(bool) override {}
    void ProgressBar(int, const QString&) override {}
    void mnuhelp_Click(int Index) override { helpAsked << Index; }
    QList<int> helpAsked;

    QAction* button(const char* key) const { return ToolbarButton(&toolbar, QString::fromUtf8(key)); }
    bool enabled(const char* key) const { return button(key) && button(key)->isEnabled(); }
    bool visible(const char* key) const { return button(key) && button(key)->isVisible(); }

    QToolBar toolbar;
    QMdiArea area;
    int resets = 0;
    services::Installed<widgets::BrowserHost> installed{this};
};

} // namespace support
