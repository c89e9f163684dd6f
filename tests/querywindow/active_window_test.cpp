// What follows the active child window of the main window: the record toolbar's buttons,
// and the "Fe&nêtre" menu's list of the open windows, read shut as a screen reader does.

#include <QAction>
#include <QMenu>
#include <QToolBar>

#include <string>

#include "query_window_fixture.h"
#include "registry/record_editors.h"
#include "registry/host_services.h"

namespace querywindowtest {
namespace {

// A record editor as the main window sees one: a child window that answers none of the
// record toolbar's buttons.
class PlainEditor : public QWidget, public registry::RecordEditorWindow
{
public:
    explicit PlainEditor(QWidget* parent) : QWidget(parent) {}
    QWidget* widget() override { return this; }
    void setEditorKey(const QString&) override {}
    bool EditItems(const QString&, const QString&, qint32) override { return true; }
    qint32 CurrentIndividu() override { return 0; }
    void Activate() override {}
    bool ToSave() override { return false; }
    bool SavedItem(bool, const QString&) override { return true; }
};

class PlainEditors : public registry::RecordEditorFactory
{
public:
    registry::RecordEditorWindow* NewRecordEditor(QWidget* parent) override { return new PlainEditor(parent); }
};

class ActiveWindowTest : public QueryWindowTest
{
protected:
    // The base window of the individuals, then a record editor opened from it, active.
    void SetUp() override
    {
        QueryWindowTest::SetUp();
        command(QStringLiteral("Individus"), QStringLiteral("open"));
        query = newest();
        ASSERT_NE(query, nullptr);
        registry::RecordEditorWindow* made = window->NewRecordEditor(QStringLiteral("1-Individus"));
        ASSERT_NE(made, nullptr);
        editor = made->widget();
        editor->setWindowTitle(QStringLiteral("Individu 1"));
        editor->show();
        activate(editor);
    }

    void activate(QWidget* child)
    {
        window->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(child->parentWidget()));
    }

    // The record toolbar's visible buttons, in order, joined by blanks.
    std::string shownButtons() const
    {
        QStringList keys;
        for (QAction* button : window->tbform1()->actions()) {
            if (button->isVisible())
                keys << button->objectName();
        }
        return keys.join(QLatin1Char(' ')).toStdString();
    }

    // The entries of the query window's "Fe&nêtre" menu joined by "|", the checked one
    // marked "*".
    std::string windowList() const
    {
        QStringList entries;
        for (QAction* entry : query->Menu(QStringLiteral("mnuwin"))->actions())
            entries << entry->text() + (entry->isChecked() ? QStringLiteral("*") : QString());
        return entries.join(QLatin1Char('|')).toStdString();
    }

    PlainEditors editors;
    services::Installed<registry::RecordEditorFactory> editorsInstalled{&editors};
    Form1* query = nullptr;
    QWidget* editor = nullptr;
};

TEST_F(ActiveWindowTest, TheRecordToolbarFollowsTheActiveWindow)
{
    const std::string base = "new open modif";
    EXPECT_EQ(shownButtons(), base);

    activate(query);
    const std::string queryButtons = shownButtons();
    EXPECT_NE(queryButtons.find("mode"), std::string::npos) << queryButtons;
    EXPECT_NE(queryButtons.find("save"), std::string::npos) << queryButtons;
    EXPECT_EQ(queryButtons.find("new"), std::string::npos) << queryButtons;

    activate(editor);
    EXPECT_EQ(shownButtons(), base);
    // The editor keeps the focus it had: the toolbar changes, nothing else.
    EXPECT_EQ(window->MdiArea()->activeSubWindow()->widget(), editor);

    activate(query);
    EXPECT_EQ(shownButtons(), queryButtons);
}

TEST_F(ActiveWindowTest, TheWindowMenuListsTheOpenWindowsTheActiveOneChecked)
{
    const std::string title = query->windowTitle().toStdString();
    ASSERT_FALSE(title.empty());
    // Never opened: a screen reader reads the menu as it is.
    EXPECT_EQ(windowList(), title + "|Individu 1*");

    activate(query);
    EXPECT_EQ(windowList(), title + "*|Individu 1");

    editor->setWindowTitle(QStringLiteral("Individu 2"));
    EXPECT_EQ(windowList(), title + "*|Individu 2");

    // An entry activates its window.
    query->Menu(QStringLiteral("mnuwin"))->actions().at(1)->trigger();
    EXPECT_EQ(window->MdiArea()->activeSubWindow()->widget(), editor);
    EXPECT_EQ(windowList(), title + "|Individu 2*");

    // A closed window leaves the list.
    delete editor->parentWidget();
    QCoreApplication::processEvents();
    EXPECT_EQ(windowList(), title + "*");
}

} // namespace
} // namespace querywindowtest
