// The main window as a frame: splitter, activation, the About box, and the closing of
// the program with record editors open.
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include "registry/record_editors.h"
#include "common/colours_units.h"
#include "mainwindow/about_box.h"
#include "mainwindow_fixture.h"
#include "support/recording_opener.h"
#include "widgets/dialogs/frm_popup.h"
#include "registry/builtin_module_support.h"

namespace mainwindowtest {
namespace {

using desktop::vbCancel;
using desktop::vbNo;
using desktop::vbYes;

// A record editor that asks its question as the real one does and remembers its saves.
class FakeEditor : public QWidget, public registry::RecordEditorWindow
{
public:
    // The editor is its own widget, so the registry shows and closes this object itself.
    QWidget* widget() override { return this; }
    explicit FakeEditor(QWidget* parent) : QWidget(parent) {}

    // Drives ToSave: when the window closes, an editor with changed left false is passed over
    // without a question.
    bool changed = false;
    // Counts SavedItem calls, so a test can tell which editors were asked and how many times.
    int questions = 0;
    // What each answer did, kept outside the editor, which is gone after the closing.
    QStringList* log = nullptr;
    // Label written into log, such as "first saved".
    QString name;

    void setEditorKey(const QString&) override {}
    bool EditItems(const QString&, const QString&, qint32) override { return true; }
    qint32 CurrentIndividu() override { return 0; }
    void Activate() override {}
    bool ToSave() override { return changed; }
    // The window is expected to call this with ask set and the key "ALL". Cancel returns false and
    // leaves changed set, so the editor stays dirty and the caller can stop. Yes and No both clear
    // changed and return true; only the log tells them apart.
    bool SavedItem(bool ask, const QString& key) override
    {
        EXPECT_TRUE(ask);
        EXPECT_EQ(key, QStringLiteral("ALL"));
        ++questions;
        // The answer comes from the message box, which the tests script with ScriptedMessages, one
        // answer per question in the order given.
        const int answer = desktop::MsgBox(QStringLiteral("Voulez-vous enregistrez les modifications apportées ?"),
                                           desktop::vbYesNoCancel + desktop::vbQuestion,
                                           QStringLiteral("Enregistrements des propriétés"));
        if (answer == vbCancel)
            return false;
        if (log)
            log->append(name + (answer == vbYes ? QStringLiteral(" saved") : QStringLiteral(" not saved")));
        changed = false;
        return true;
    }
};

// The window's record editors are expected to be FakeEditor objects through the editors member,
// which the static_cast in newEditor relies on.
class Frame : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // A shown window of a set size gives real widths for the splitter limits counted in twips.
        window->resize(1000, 700);
        window->show();
    }
    EditorsOf<FakeEditor> editors;

    // Opens a record editor on the key "1-Individus" and sets whether it holds unsaved changes.
    FakeEditor* newEditor(bool changed)
    {
        auto* editor = static_cast<FakeEditor*>(window->NewRecordEditor(QStringLiteral("1-Individus")));
        editor->changed = changed;
        editor->show();
        return editor;
    }

    // Moves over the splitter with the pointer at p twips from the frame's left edge.
    void dragTo(Qt::MouseButtons buttons, int p)
    {
        // VSlider_MouseMove takes x relative to the slider, so the slider's left edge in frame
        // coordinates, in twips, is subtracted: with the slider at 3000 twips and p = 1000, the
        // call gets -2000.
        const int left = PixelsToTwipsX(window->VSlider()->mapTo(window.get(), QPoint(0, 0)).x());
        window->VSlider_MouseMove(buttons, p - left);
        // Lets the queued resize and layout events run before the pane's width is read.
        QCoreApplication::processEvents();
    }

    // Counted on the whole frame, borders included, which is the width the splitter limits use.
    int outerWidth() const { return PixelsToTwipsX(window->frameGeometry().width()); }
    int sliderWidth() const { return PixelsToTwipsX(window->VSlider()->width()); }
};

// The cases run in order, and a case that does not move leaves the pane where the last move put
// it, so expected carries over between cases. Points 999 twips from either edge, no button and the
// right button are all refused; 1000 twips from each edge is the first distance accepted.
TEST_F(Frame, TheSplitterKeepsAThousandTwipsOnEitherSide)
{
    const int outer = outerWidth();
    const int start = window->Picture1()->width();
    const struct
    {
        const char* name;
        Qt::MouseButtons buttons;
        int p;
        bool moves;
    } cases[] = {
        {"999 from the left", Qt::LeftButton, 999, false},
        {"999 from the right", Qt::LeftButton, outer - 999, false},
        {"no button", Qt::NoButton, outer / 2, false},
        {"right button", Qt::RightButton, outer / 2, false},
        {"1000 from the left", Qt::LeftButton, 1000, true},
        {"1000 from the right", Qt::LeftButton, outer - 1000, true},
    };
    int expected = start;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dragTo(c.buttons, c.p);
        if (c.moves)
            expected = TwipsToPixelsX(outer - c.p - 2 * sliderWidth());
        EXPECT_EQ(window->Picture1()->width(), expected);
    }
}

// A real press, move and release on the slider: a move 42 pixels to the left must widen the pane
// by more than 30 pixels, and the tree must take the pane's new width.
TEST_F(Frame, ARealDragOverTheSplitterResizesThePane)
{
    ASSERT_TRUE(open(newBase()));
    // The opening can queue layout work, which must finish before the starting width is read.
    QCoreApplication::processEvents();
    const int before = window->Picture1()->width();
    QTest::mousePress(window->VSlider(), Qt::LeftButton, {}, QPoint(2, 10));
    QTest::mouseMove(window->VSlider(), QPoint(-40, 10));
    QTest::mouseRelease(window->VSlider(), Qt::LeftButton, {}, QPoint(-40, 10));
    EXPECT_GT(window->Picture1()->width(), before + 30);
    EXPECT_EQ(window->TreeView1()->width(), window->Picture1()->width());
}

// The "mode" button follows the query window activated last; closing that window
// leaves no pointer to it.
TEST_F(Frame, TheLastQueryWindowIsForgottenWhenItCloses)
{
    // ActiveForm1 is set by hand, as the activation of a query window would set it;
    // ActiveQueryWindow then reads it back.
    auto* query = new QWidget;
    QMdiSubWindow* frame = window->MdiArea()->addSubWindow(query);
    frame->show();
    window->MdiArea()->setActiveSubWindow(frame);
    window->ActiveForm1 = query;
    EXPECT_EQ(window->ActiveQueryWindow(), query);
    // Activating the main window shows the "mode" button only while a query window is remembered.
    window->MDIForm_Activate();
    EXPECT_TRUE(window->tbform1Button(QStringLiteral("mode"))->isVisible());

    // Deleting the subwindow also deletes the query widget it holds; ActiveForm1 must then read
    // null so that neither the button nor the host follows a deleted window.
    delete frame;
    EXPECT_FALSE(window->ActiveForm1);
    EXPECT_EQ(window->ActiveQueryWindow(), nullptr);
    window->MDIForm_Activate();
    EXPECT_FALSE(window->tbform1Button(QStringLiteral("mode"))->isVisible());
}

// Three modules, the middle one without a version: the grid holds a header row plus one row per
// module, and the module with no version gets an empty row rather than being skipped, so there are
// four rows.
TEST_F(Frame, TheAboutBoxListsTheModulesWithAVersion)
{
    TabAddins.resize(3);
    TabAddins[0].NomModule = QStringLiteral("Individus");
    TabAddins[0].Version = QStringLiteral("0.9.21");
    TabAddins[1].NomModule = QStringLiteral("Mesures");
    TabAddins[2].NomModule = QStringLiteral("Déterminations");
    TabAddins[2].Version = QStringLiteral("0.9.21");

    // Only the third help entry opens the box; the first one must not.
    window->mnuhelp(0)->trigger();
    EXPECT_FALSE(window->findChild<frmSplash*>());
    window->mnuhelp(2)->trigger();
    auto* box = window->findChild<frmSplash*>();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    // The box is modeless, so the main window stays usable while it is open.
    EXPECT_FALSE(box->isModal());

    QTableWidget* grid = box->MSFlexGrid1();
    ASSERT_EQ(grid->rowCount(), 4);
    const auto cell = [grid](int row, int column) {
        const QTableWidgetItem* item = grid->item(row, column);
        return item ? item->text() : QString();
    };
    EXPECT_EQ(cell(0, 0), QStringLiteral("Module"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("Version"));
    EXPECT_TRUE(grid->item(0, 0)->font().bold());
    EXPECT_TRUE(grid->item(0, 1)->font().bold());
    // Module names are shown with a leading space; versions are not.
    EXPECT_EQ(cell(1, 0), QStringLiteral(" Individus"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("0.9.21"));
    EXPECT_EQ(cell(2, 0), QString());
    EXPECT_EQ(cell(2, 1), QString());
    EXPECT_EQ(cell(3, 0), QStringLiteral(" Déterminations"));
    // The version column takes a third of the grid's width, rounded, and the name column the rest;
    // the grid stands one row higher than the four rows it holds.
    EXPECT_EQ(grid->columnWidth(1), qRound(grid->width() / 3.0));
    EXPECT_EQ(grid->columnWidth(0) + grid->columnWidth(1), grid->width());
    EXPECT_EQ(grid->height(), 5 * grid->rowHeight(0));
    // The version label is "- Ver. " followed by the program's own version text.
    EXPECT_EQ(box->lblVersion()->text(), QStringLiteral("- Ver. ") + ProgramVersionText());
    box->close();
}

// Every notice shows its whole text, none over another, all inside the box's outline;
// the module list neither scrolls nor overlaps them until it holds more than its room.
TEST_F(Frame, TheAboutBoxShowsEveryTextWhole)
{
    // Two modules fit in the grid's room and forty overflow it, so the vertical scroll bar must
    // appear only in the second pass.
    for (const int modules : {2, 40}) {
        SCOPED_TRACE(modules);
        TabAddins.resize(std::size_t(modules));
        for (int i = 0; i < modules; ++i) {
            TabAddins[std::size_t(i)].NomModule = QStringLiteral("Module %1").arg(i);
            TabAddins[std::size_t(i)].Version = QStringLiteral("1.0.%1").arg(i);
        }
        window->mnuhelp(2)->trigger();
        // Each pass closes the box and flushes its deferred deletion at the end, so that findChild
        // in the next pass can only find the new box.
        QPointer<frmSplash> box = window->findChild<frmSplash*>();
        ASSERT_TRUE(box);
        QTableWidget* grid = box->MSFlexGrid1();
        const QList<QWidget*> parts = {box->Picture1(), box->Label1(), box->lblVersion(), grid, box->Label2(),
                                       box->Label3(0), box->Label3(1), box->Image1()};
        const QRegion outline = box->mask();
        for (QWidget* part : parts) {
            SCOPED_TRACE(part->objectName().toStdString());
            // A part lies wholly inside the rounded mask only when its intersection with the
            // outline equals its whole rectangle.
            EXPECT_EQ(outline.intersected(part->geometry()), QRegion(part->geometry()));
            if (auto* label = qobject_cast<QLabel*>(part); label && !label->text().isEmpty()) {
                // A label with text must be at least as tall as its text needs at its width, so
                // wrapped lines are not cut off.
                EXPECT_GE(label->height(), label->heightForWidth(label->width()));
            }
            for (QWidget* other : parts) {
                if (other != part) {
                    EXPECT_FALSE(part->geometry().intersects(other->geometry())) << other->objectName().toStdString();
                }
            }
        }
        // The licence's second line ends with "France", on the box.
        EXPECT_TRUE(box->Label3(1)->text().endsWith(QStringLiteral("France")));
        const bool fits = modules == 2;
        EXPECT_EQ(grid->verticalScrollBar()->isVisibleTo(grid), !fits);
        EXPECT_FALSE(grid->horizontalScrollBar()->isVisibleTo(grid));
        // The columns fill the viewport exactly, which narrows when the vertical bar shows, so no
        // horizontal bar is ever needed.
        EXPECT_EQ(grid->columnWidth(0) + grid->columnWidth(1), grid->viewport()->width());
        if (fits) {
            // When the list fits, the grid is one row taller than the header plus the modules: two
            // modules give three rows in a height of four.
            EXPECT_EQ(grid->height(), (modules + 2) * grid->rowHeight(0));
        }
        // Names and versions share their line: the same alignment in both columns.
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(grid->item(row, 1)->textAlignment(), grid->item(row, 0)->textAlignment()) << row;
        box->close();
        // Without this flush, the closing box could still be found by findChild in the next pass.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The box opens centred over the main window, one at a time; Escape closes it.
TEST_F(Frame, TheAboutBoxIsCentredAloneAndClosesWithEscape)
{
    // The geometry is set before the box opens, so the main window's centre is known.
    window->setGeometry(300, 200, 1000, 700);
    window->show();
    window->mnuhelp(2)->trigger();
    QPointer<frmSplash> box = window->findChild<frmSplash*>();
    ASSERT_TRUE(box);
    const QPoint offset = box->frameGeometry().center() - window->frameGeometry().center();
    // Rounding may leave the two centres one pixel apart in all.
    EXPECT_LE(offset.manhattanLength(), 1) << offset.x() << "," << offset.y();

    // A second trigger while the box is open must bring back the same box rather than open
    // another.
    window->mnuhelp(2)->trigger();
    EXPECT_EQ(window->findChildren<frmSplash*>().size(), 1);
    EXPECT_EQ(window->findChild<frmSplash*>(), box.data());

    // The box takes the keyboard as it shows.
    ASSERT_TRUE(QTest::qWaitForWindowActive(box));
    // The box takes the focus itself, so Escape reaches it without any click.
    EXPECT_EQ(QApplication::focusWidget(), box.data());
    QTest::keyClick(box.data(), Qt::Key_Escape);
    // Escape closes the box; the deferred deletion is flushed so that the QPointer turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(box);
    // Closed, it opens again.
    window->mnuhelp(2)->trigger();
    // After the deletion the same menu entry opens a fresh box.
    EXPECT_EQ(window->findChildren<frmSplash*>().size(), 1);
    window->findChild<frmSplash*>()->close();
}

// RECTANGLE_ARRONDI fills the full bounding rectangle but cuts its corners, so (1,1) and (598,404)
// are outside while points on the edges' middles are inside; a default frmSplash has that size and
// that mask.
TEST_F(Frame, TheAboutBoxIsARoundedRectangle)
{
    const QRegion outline = frmSplash::RECTANGLE_ARRONDI(QSize(600, 406));
    EXPECT_EQ(outline.boundingRect(), QRect(0, 0, 600, 406));
    EXPECT_FALSE(outline.contains(QPoint(1, 1)));
    EXPECT_FALSE(outline.contains(QPoint(598, 404)));
    EXPECT_TRUE(outline.contains(QPoint(300, 1)));
    EXPECT_TRUE(outline.contains(QPoint(1, 203)));
    frmSplash box;
    EXPECT_EQ(box.size(), QSize(600, 406));
    EXPECT_EQ(box.mask(), outline);
}

// Any click closes the box; the notices open their page first, once.
TEST_F(Frame, ClicksOnTheAboutBox)
{
    // Each case names a part of the box and the address a click on it must open; an empty address
    // means a click that only closes.
    const struct
    {
        const char* name;
        QWidget* (*part)(frmSplash&);
        QString address;
    } cases[] = {
        {"background", [](frmSplash& b) -> QWidget* { return &b; }, QString()},
        {"picture", [](frmSplash& b) { return b.Picture1(); }, QString()},
        {"name", [](frmSplash& b) -> QWidget* { return b.Label1(); }, QString()},
        {"version", [](frmSplash& b) -> QWidget* { return b.lblVersion(); }, QString()},
        {"grid", [](frmSplash& b) { return b.MSFlexGrid1()->viewport(); }, QString()},
        {"maker", [](frmSplash& b) -> QWidget* { return b.Label2(); }, frmSplash::MakerAddress()},
        {"licence 0", [](frmSplash& b) -> QWidget* { return b.Label3(0); }, frmSplash::LicenceAddress()},
        {"licence 1", [](frmSplash& b) -> QWidget* { return b.Label3(1); }, frmSplash::LicenceAddress()},
        {"badge", [](frmSplash& b) -> QWidget* { return b.Image1(); }, frmSplash::LicenceAddress()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh RecordingOpener in each pass records only the opening caused by that pass's
        // click.
        support::RecordingOpener browser;
        window->mnuhelp(2)->trigger();
        QPointer<frmSplash> box = window->findChild<frmSplash*>();
        ASSERT_TRUE(box);
        QWidget* part = c.part(*box);
        // The box itself is clicked at (300,200) in its own coordinates, every other part at (5,5)
        // in the part's.
        QTest::mouseClick(part, Qt::LeftButton, {}, part == box.data() ? QPoint(300, 200) : QPoint(5, 5));
        // The box closes by deferred deletion, so that deletion is flushed before the QPointer is
        // checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(box);
        if (c.address.isEmpty())
            EXPECT_TRUE(browser.opened.isEmpty());
        else
            EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(c.address)});
    }
    // Both addresses must be web addresses, with an http or https scheme.
    EXPECT_TRUE(QUrl(frmSplash::LicenceAddress()).scheme().startsWith(QStringLiteral("http")));
    EXPECT_TRUE(QUrl(frmSplash::MakerAddress()).scheme().startsWith(QStringLiteral("http")));
}

// Cancelling the first editor's question keeps the program open with both editors.
TEST_F(Frame, ACancelledQuestionKeepsTheProgramOpen)
{
    // Two editors with changes and a single scripted Cancel: the close is refused at the first
    // question, so the second editor is never asked and the base stays open.
    ASSERT_TRUE(open(newBase()));
    QPointer<FakeEditor> first = newEditor(true);
    QPointer<FakeEditor> second = newEditor(true);
    // The scripted answers hold only while this object lives.
    support::ScriptedMessages messages;
    messages.answer(vbCancel);

    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(first && second);
    EXPECT_EQ(first->questions, 1);
    EXPECT_EQ(second->questions, 0);
    EXPECT_EQ(registry::OpenRecordEditors().Count(), 2);
    EXPECT_TRUE(MainDB());
}

// "No" unloads the first without saving, then the second is asked; editors without
// changes go without a question; then the base closes.
TEST_F(Frame, ClosingAsksEachEditorWithChangesInTurn)
{
    // Of three editors, the first answers No, the quiet one has no changes and is not asked, and
    // the last answers Yes; the close then succeeds and takes the editors, the base and the shared
    // objects with it.
    ASSERT_TRUE(open(newBase()));
    QStringList log;
    QPointer<FakeEditor> first = newEditor(true);
    QPointer<FakeEditor> quiet = newEditor(false);
    QPointer<FakeEditor> last = newEditor(true);
    // The log lives in the test, so its entries survive the deletion of the editors that wrote
    // them.
    for (auto [editor, name] : {std::pair{first, "first"}, {quiet, "quiet"}, {last, "last"}}) {
        editor->log = &log;
        editor->name = QString::fromLatin1(name);
    }
    support::ScriptedMessages messages;
    messages.answer(vbNo).answer(vbYes);

    EXPECT_TRUE(window->close());
    // Two questions for three editors: the one without changes is never asked.
    EXPECT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(log, (QStringList{QStringLiteral("first not saved"), QStringLiteral("last saved")}));
    EXPECT_FALSE(first || quiet || last);
    EXPECT_EQ(registry::OpenRecordEditors().Count(), 0);
    EXPECT_FALSE(MainDB());
    EXPECT_FALSE(window->SharedObjects());
}

// Closing marks the shared pop-up for unloading, which stays so after a cancel, and the
// program's end unloads it.
TEST_F(Frame, ClosingUnloadsTheSharedPopup)
{
    // The shared pop-up is open over an editor with changes when the window is closed twice.
    ASSERT_TRUE(open(newBase()));
    QPointer<FakeEditor> editor = newEditor(true);
    QPointer<FrmPopup> popup = popups.popup();
    popup->show();
    support::ScriptedMessages messages;
    // Cancel answers the first close and No answers the second.
    messages.answer(vbCancel).answer(vbNo);

    EXPECT_FALSE(window->close());
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->isVisible());
    // The first close marks the pop-up "UNLOAD" even though the editor then cancels, and the mark
    // stays after the cancel.
    EXPECT_EQ(popup->Tag, QStringLiteral("UNLOAD"));

    EXPECT_TRUE(window->close());
    // The pop-up goes by deferred deletion, which is flushed before it is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup.isNull());
    EXPECT_EQ(popups.loaded(), nullptr);
}

// Another base is not opened over an editor's unsaved changes without asking.
TEST_F(Frame, OpeningAnotherBaseAsksTheEditorsFirst)
{
    // Two separate base files, so that the open base's name shows which opening went through.
    const QString firstBase = newBase(QStringLiteral("a.obx"));
    const QString secondBase = newBase(QStringLiteral("b.obx"));
    ASSERT_TRUE(open(firstBase));
    QPointer<FakeEditor> editor = newEditor(true);
    {
        // Each script sits in its own block, so its answers end before the next block's script
        // starts.
        support::ScriptedMessages messages;
        messages.answer(vbCancel);
        // Cancel on the editor's question stops the opening of the second base, and the first base
        // stays open.
        EXPECT_FALSE(open(secondBase));
        EXPECT_EQ(messages.messages().size(), 1);
    }
    ASSERT_TRUE(MainDB());
    EXPECT_EQ(MainDB()->Name(), firstBase);
    EXPECT_TRUE(editor);
    {
        support::ScriptedMessages messages;
        messages.answer(vbYes);
        // With Yes the editor saves and closes, and the second base replaces the first.
        EXPECT_TRUE(open(secondBase));
    }
    EXPECT_FALSE(editor);
    EXPECT_EQ(MainDB()->Name(), secondBase);
}

} // namespace
} // namespace mainwindowtest

