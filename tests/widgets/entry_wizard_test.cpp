// The entry wizard on the offscreen platform: pages cut by height, control names and
// button captions page by page, the check of a page before moving on, the listeners'
// vetoes, what counts as finished, and a module refusing a change.
#include <gtest/gtest.h>

#include <functional>

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "common/colours_units.h"
#include "common/dates.h"
#include "contract/field_tab.h"
#include "contract/module_interface.h"
#include "editing/field.h"
#include "editing/field_services.h"
#include "editing/fields.h"
#include "registry/module_registry.h"
#include "support/scripted_messages.h"
#include "widgets/dialogs/entry_wizard.h"
#include "widgets/dialogs/frm_popup.h"
#include "widgets/fieldcontrols/editor_controls.h"
#include "widgets/fieldcontrols/user_text.h"

namespace {

// One field to add. Flags go to setMenuFlags, and locked fields are not shown. A row written as
// just a type gets flags 0 and stays unlocked.
struct FieldRow
{
    TypeChamp type;
    qint32 flags = 0;
    bool locked = false;
};

// A tab of fields named F0, F1...; "Titre" is its caption.
void fill(Cl_Editions& tab, const std::vector<FieldRow>& rows)
{
    tab.Caption = QStringLiteral("Titre");
    for (const FieldRow& row : rows) {
        // The name comes from the count before the add, so Item(n) is the field just added and is
        // named Fn; on a tab already holding two fields, the next one is F2.
        const int n = tab.Count();
        tab.Add(QStringLiteral("F") + QString::number(n), row.type);
        tab.Item(n)->setMenuFlags(row.flags);
        tab.Item(n)->setLocked(row.locked);
    }
}

// The number of fields on each page, in page order, so a whole paging compares as one vector; it
// is empty when the wizard has no pages.
std::vector<int> pageSizes(const Cl_Wizard& wizard)
{
    std::vector<int> sizes;
    for (int i = 0; i < wizard.Count(); ++i)
        sizes.push_back(wizard.Item(i)->Count());
    return sizes;
}

// Only a release is sent, with no press; the tests expect a release alone to act on the wizard's
// buttons.
void release(FrmPopup& form, int button)
{
    QTest::mouseRelease(form.Command1(button), Qt::LeftButton);
}

// A module that refuses field changes while told to, and keeps what it was asked.
class RefusingModule : public cxAddin
{
public:
    // Each call is kept as "state:Index:count", with -1 as the count for a null tab, so "1:1:2"
    // means state 1, field 1 and a tab of two fields; returning refuse decides whether the change
    // stands.
    bool CancelEdition(const std::shared_ptr<Tabedition>& tab, qint16& Index, qint16 state) override
    {
        asked << QStringLiteral("%1:%2:%3").arg(state).arg(Index).arg(tab ? tab->count() : -1);
        return refuse;
    }
    // It starts true, so the first change a test makes is refused until the test clears it.
    bool refuse = true;
    QStringList asked;
};

// The factory and the shared pop-up are installed as services before the wizard is built, since
// members are built in declaration order. The destructor body runs before any member goes, so the
// pop-up is unloaded and windows queued for deletion are deleted before the next test.
class WizardTest : public ::testing::Test
{
protected:
    ~WizardTest() override
    {
        popups.unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs the wizard and does the steps once its window is up; the steps must end the
    // run, or the test fails and the window is closed.
    void run(Cl_Editions& tab, int index, const std::function<void(FrmPopup&)>& steps, QWidget* parent = nullptr)
    {
        // Stays false if CreateWizard returns without ever running the event loop, for example
        // when there is nothing to show, so that case fails instead of passing silently.
        bool ran = false;
        // A zero-delay single shot fires only from a running event loop. The test expects
        // CreateWizard not to return before its window closes, so the steps run inside that call,
        // with the wizard as context.
        QTimer::singleShot(0, &wizard, [&] {
            ran = true;
            FrmPopup* form = wizard.FormWizard();
            ASSERT_NE(form, nullptr);
            steps(*form);
            // Without this close, a run whose steps forgot to end the wizard would never return
            // from CreateWizard.
            if (wizard.FormWizard() && wizard.FormWizard()->isVisible()) {
                ADD_FAILURE() << "the steps left the wizard open";
                wizard.CloseWizard();
            }
        });
        // The default parent is a plain widget, which TheWindowDependsOnTheParent shows leads to
        // the shared pop-up.
        wizard.CreateWizard(tab, index, parent ? parent : &owner);
        EXPECT_TRUE(ran);
    }

    EditorControlFactory factory;
    services::Installed<editing::ControlFactory> installed{&factory};
    widgets::SharedPopup popups;
    services::Installed<widgets::SharedPopup> popupsInstalled{&popups};
    QWidget owner;
    Cl_Wizard wizard;
};

TEST_F(WizardTest, PagesHoldNineRowsAndListsStandAlone)
{
    const FieldRow text{ct_texte};
    const FieldRow list{ct_lsitems};
    const FieldRow interfaceText{ct_texte, cf_Interface};
    // Nine one-row fields fill a page, so ten give 9 then 1. A list takes a page of its own and
    // splits the text fields around it. Interface-flagged fields after a list join its page: 1 + 2
    // = 3, then 1. Link and locked fields are skipped, so four fields give one page of 2, and a
    // tab with only those gives no pages.
    const struct
    {
        const char* what;
        std::vector<FieldRow> fields;
        std::vector<int> pages;
    } cases[] = {
        {"ten one-row fields", std::vector<FieldRow>(10, text), {9, 1}},
        {"a list field", {text, list, text}, {1, 1, 1}},
        {"interface fields join the page", {list, interfaceText, interfaceText, text}, {3, 1}},
        {"link and locked fields", {text, {ct_lsliens}, {ct_texte, 0, true}, text}, {2}},
        {"nothing to show", {{ct_lsliens}, {ct_texte, 0, true}}, {}},
    };
    for (const auto& c : cases) {
        Cl_Editions tab;
        fill(tab, c.fields);
        // The same wizard is rebuilt for every case, so the exact comparison also checks that each
        // build replaces the pages of the one before.
        wizard.BuildPages(tab, 0);
        EXPECT_EQ(pageSizes(wizard), c.pages) << c.what;
    }
    // Each page takes the caption of its first field; the first page that of the tab's first.
    Cl_Editions tab;
    fill(tab, {{ct_lsliens}, text, list});
    wizard.BuildPages(tab, 0);
    // F0 is a hidden link, yet the first page still takes its caption, with F1 on it; the list F2
    // opens the second page.
    ASSERT_EQ(wizard.Count(), 2);
    EXPECT_EQ(wizard.Item(0)->Caption, QStringLiteral("F0"));
    EXPECT_EQ(wizard.Item(1)->Caption, QStringLiteral("F2"));
}

TEST_F(WizardTest, TheStartFieldChoosesThePageAndAHiddenOneFallsBackToTheFirst)
{
    Cl_Editions tab;
    fill(tab, std::vector<FieldRow>(11, FieldRow{ct_texte}));
    // Eleven text fields with F3 hidden leave ten visible ones. F0–F2 and F4–F9 fill page 1 with
    // nine fields, and F10 alone makes page 2.
    tab.Item(3)->setCtype(ct_lsliens);
    // A hidden start field on a new wizard: the first page.
    run(tab, 3, [&](FrmPopup& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Titre - F0"));
        // Button 0 is the cancel button (captioned "< &Annuler >" in a later test); it ends the
        // run on page 1.
        release(form, 0);
    });
    EXPECT_EQ(wizard.CurrentPage(), 1);
    // Field 10 lies on page 2, so the build selects it.
    wizard.BuildPages(tab, 10);
    EXPECT_EQ(wizard.CurrentPage(), 2);
    // On a wizard used before, the page it was on.
    wizard.BuildPages(tab, 3);
    EXPECT_EQ(wizard.CurrentPage(), 2);
    // Show brings a page number into range and hands it back.
    for (const auto& [asked, shown] : {std::pair{0, 1}, std::pair{99, 2}}) {
        int page = asked;
        QWidget* parent = &owner;
        QTimer::singleShot(0, &wizard, [&] { wizard.CloseWizard(); });
        wizard.Show(page, parent);
        EXPECT_EQ(page, shown);
        EXPECT_EQ(wizard.CurrentPage(), shown);
    }
}

TEST_F(WizardTest, HelpTextsAreMeasuredAsTheyAreDrawn)
{
    Cl_Editions tab;
    tab.Caption = QStringLiteral("Titre");
    const QString help = QStringLiteral("Le nom du collecteur tel qu'il figure sur les étiquettes de l'herbier, "
                                        "suivi de ses initiales et de l'organisme qui l'emploie, sur plusieurs lignes.");
    tab.Add(QStringLiteral("Nom"), ct_texte, Variant::missing(), help);
    tab.Add(QStringLiteral("Note"), ct_texte);
    // The help text is measured the same way the form draws it, and the test checks every position
    // against that box.
    const QRect box = FrmPopup::HelpTextBox(FrmPopup::WindowFont(), 3, 0, 500, help);
    const qint32 row = editing::StdRowHeight();
    // Rows are spaced by 0.4 of the standard row height, and layout positions are computed in
    // twips.
    const qint32 spacing = qRound(0.4 * row);
    // This guard makes sure the text really wraps; a one-line help would not show whether wrapped
    // lines are counted.
    ASSERT_GT(box.height(), QFontMetrics(FrmPopup::WindowFont()).height()) << "the help text wraps";
    run(tab, 0, [&](FrmPopup& form) {
        auto* first = qobject_cast<QWidget*>(tab.Item(0)->Control());
        auto* second = qobject_cast<QWidget*>(tab.Item(1)->Control());
        ASSERT_TRUE(first && second);
        // The page is the tallest: it starts at the top, its control right under its text.
        EXPECT_EQ(first->y(), box.height());
        // The second control's position is added up in twips, from the help height plus one row
        // and one spacing, then converted back and rounded to the nearest pixel.
        EXPECT_EQ(second->y(), qRound((PixelsToTwipsY(box.height()) + row + spacing) / TwipsPerPixelY()));
        EXPECT_EQ(first->x(), 13);
        EXPECT_EQ(first->width(), 474);
        EXPECT_EQ(form.width(), 510);
        release(form, 0);
    });
    ASSERT_EQ(wizard.PageHeights().size(), 1);
    // Within the rounding of one pixel.
    EXPECT_NEAR(wizard.PageHeights().first(), PixelsToTwipsY(box.height()) + 2 * (row + spacing), TwipsPerPixelY());
    EXPECT_EQ(wizard.TallestPage(), wizard.PageHeights().first());
}

TEST_F(WizardTest, ControlsAreNamedByTypeWithOneCounterPerPage)
{
    Cl_Editions tab;
    fill(tab, {{ct_texte}, {ct_texte}, {ct_date}, {ct_date}});
    int saved = 0;
    // The slot just counts saves; it leaves the index and the cancel flag as given.
    QObject::connect(&wizard, &Cl_Wizard::TabEnregistrer, [&](qint16&, bool&) { ++saved; });
    run(tab, 0, [&](FrmPopup& form) {
        QStringList names;
        for (const Cl_Editions::Field& f : tab.items()) {
            ASSERT_NE(f->Control(), nullptr);
            EXPECT_EQ(f->Control()->parent(), &form);
            names << f->Control()->objectName();
        }
        // Names come from the control's type. The first control of a type on a page keeps the bare
        // name, and a repeat gets a suffix from one page-wide counter, so the second text is _1
        // and the second date is _2, not _1.
        EXPECT_EQ(names, (QStringList{QStringLiteral("QCtrl_3"), QStringLiteral("QCtrl_3_1"), QStringLiteral("QCtrl_7"),
                                      QStringLiteral("QCtrl_7_2")}));
        // One page only.
        EXPECT_EQ(form.Command1(2)->text(), QStringLiteral("< Valider >"));
        // On a single page, the previous button is both hidden and disabled, and the next button
        // becomes the finish button.
        EXPECT_FALSE(form.Command1(1)->isVisible());
        EXPECT_FALSE(form.Command1(1)->isEnabled());
        EXPECT_TRUE(form.Command1(2)->isVisible());
        EXPECT_EQ(form.Command1(0)->text(), QStringLiteral("< &Annuler >"));
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Titre - F0"));
        EXPECT_TRUE(form.isModal());
        release(form, 2);
    });
    EXPECT_EQ(saved, 1);
    // Releasing the finish button on a valid last page saves once and leaves the wizard marked
    // finished.
    EXPECT_EQ(wizard.ExitButton(), models::kWizardFinished);
}

TEST_F(WizardTest, ButtonsNameTheNeighbouringPages)
{
    Cl_Editions tab;
    fill(tab, {{ct_lsitems}, {ct_lsitems}, {ct_lsitems}});
    QSignalSpy cancelled(&wizard, &Cl_Wizard::Cancel);
    int back = 0;
    QObject::connect(&wizard, &Cl_Wizard::TabPrecedent, [&](qint16&, bool&) { ++back; });
    // Captions expected on one page. The next button names the following field with ">>", and the
    // last page reads "< Terminer >" instead.
    struct Page
    {
        const char* title;
        const char* next;
        const char* previous; // nullptr: hidden
    };
    // On the first page, the previous button is only required to be hidden.
    const auto expectPage = [](FrmPopup& form, const Page& page) {
        EXPECT_EQ(form.windowTitle(), QString::fromUtf8(page.title));
        EXPECT_EQ(form.Command1(2)->text(), QString::fromUtf8(page.next));
        if (page.previous) {
            EXPECT_EQ(form.Command1(1)->text(), QString::fromUtf8(page.previous));
            EXPECT_TRUE(form.Command1(1)->isVisible());
            EXPECT_TRUE(form.Command1(1)->isEnabled());
        } else {
            EXPECT_FALSE(form.Command1(1)->isVisible());
        }
    };
    run(tab, 0, [&](FrmPopup& form) {
        expectPage(form, {"Titre - F0", "F1 >>", nullptr});
        release(form, 2);
        expectPage(form, {"Titre - F1", "F2 >>", "<< F0"});
        release(form, 2);
        expectPage(form, {"Titre - F2", "< Terminer >", "<< F1"});
        // Going back emits TabPrecedent once and shows page 2 again with the same captions.
        release(form, 1);
        expectPage(form, {"Titre - F1", "F2 >>", "<< F0"});
        // Cancel emits Cancel, and a run that went forward twice is still not finished.
        release(form, 0);
    });
    EXPECT_EQ(back, 1);
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_NE(wizard.ExitButton(), models::kWizardFinished);
}

TEST_F(WizardTest, ANullThatIsNotAllowedHoldsThePageWithAMessage)
{
    Cl_Editions tab;
    tab.Caption = QStringLiteral("Titre");
    tab.Add(QStringLiteral("Code"), ct_texte);
    // The final false marks Nom as not allowing Null. The field starts missing, so the first
    // attempt to move on meets a Null.
    tab.Add(QStringLiteral("Nom"), ct_texte, Variant::missing(), QString(), QString(), false);
    int saved = 0;
    QObject::connect(&wizard, &Cl_Wizard::TabEnregistrer, [&](qint16&, bool&) { ++saved; });
    support::ScriptedMessages messages;
    // The scripted box answers OK, so the message returns at once instead of waiting on a modal
    // box.
    messages.answer(desktop::vbOK);
    run(tab, 0, [&](FrmPopup& form) {
        release(form, 2);
        EXPECT_TRUE(form.isVisible());
        // The page is held, so the window has to be closed by hand for the run to end.
        form.close();
    });
    ASSERT_EQ(messages.messages().size(), 1);
    const desktop::MessageRequest& asked = messages.messages().first();
    EXPECT_EQ(asked.prompt, QStringLiteral("Erreur dans le champ Nom\nValeur Nulle non autorisée"));
    EXPECT_EQ(asked.title, QStringLiteral("Validation"));
    EXPECT_EQ(asked.style, desktop::vbOKOnly + desktop::vbInformation);
    EXPECT_EQ(saved, 0);
    EXPECT_NE(wizard.ExitButton(), models::kWizardFinished);
}

// An entry the field refused, typed into the page's control, holds the page with the
// reason, whether Null is allowed or not.
TEST_F(WizardTest, ARefusedEntryHoldsThePageWithItsReason)
{
    // The settings are switched to French, where dates read day/month; the previous ones are kept
    // and restored after the loop. "31/02/2024" is well formed there but names no calendar day.
    const QLocale settings = SetRegionalSettings(QLocale(QLocale::French, QLocale::France));
    const struct
    {
        TypeChamp type;
        const char* typed;
        const char* reason;
    } cases[] = {
        {ct_double, "deux mille", "La valeur n'est pas un nombre"},
        {ct_date, "31/02/2024", "La valeur n'est pas une date du calendrier"},
        {ct_latitude, "95", "La latitude doit être comprise entre -90 et 90 degrés"},
    };
    for (const auto& c : cases) {
        Cl_Editions tab;
        tab.Caption = QStringLiteral("Titre");
        tab.Add(QStringLiteral("Altitude"), c.type);
        int saved = 0;
        // The slot captures this case's saved by reference, so it is disconnected after the run;
        // otherwise a later case's wizard would write into a variable that no longer exists.
        QObject::connect(&wizard, &Cl_Wizard::TabEnregistrer, [&](qint16&, bool&) { ++saved; });
        support::ScriptedMessages messages;
        messages.answer(desktop::vbOK);
        run(tab, 0, [&](FrmPopup& form) {
            auto* control = qobject_cast<UserText*>(tab.Item(0)->Control());
            ASSERT_NE(control, nullptr);
            // The text is typed into the control's line edit, as a user would, rather than set on
            // the field.
            QTest::keyClicks(control->Text1(), QString::fromUtf8(c.typed));
            release(form, 2);
            EXPECT_TRUE(form.isVisible());
            form.close();
        });
        QObject::disconnect(&wizard, &Cl_Wizard::TabEnregistrer, nullptr, nullptr);
        ASSERT_EQ(messages.messages().size(), 1) << c.typed;
        EXPECT_EQ(messages.messages().first().prompt,
                  QStringLiteral("Erreur dans le champ Altitude\n") + QString::fromUtf8(c.reason));
        EXPECT_EQ(saved, 0) << c.typed;
    }
    SetRegionalSettings(settings);
}

// Only a valid last page that no listener held back finishes; every other way out is not
// finished, whatever buttons were used before.
TEST_F(WizardTest, OnlyAnUnrefusedFinishIsFinished)
{
    const struct
    {
        const char* what;
        int pages;
        bool refuseNext, refuseSave;
        // Cases from 2-page tabs onward put one list field per page, so the number of pages equals
        // the number of fields.
        std::vector<int> buttons; // released in order; -1 the close box, -2 CloseWizard
        bool finished;
    } cases[] = {
        {"finish", 1, false, false, {2}, true},
        {"finish after two pages", 2, false, false, {2, 2}, true},
        {"next refused, then the close box", 2, true, false, {2, -1}, false},
        {"finish refused, then the close box", 1, false, true, {2, -1}, false},
        {"a middle page, then the close box", 3, false, false, {2, -1}, false},
        {"a middle page, then CloseWizard", 3, false, false, {2, -2}, false},
        {"back, then cancel", 2, false, false, {2, 1, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Cl_Editions tab;
        fill(tab, std::vector<FieldRow>(std::size_t(c.pages), FieldRow{ct_lsitems}));
        // A fresh wizard for each case, so an exit state left by an earlier case cannot make a
        // later one look finished.
        Cl_Wizard own;
        // Both listeners capture c by reference. It outlives the run, and the connections end with
        // own at the end of the iteration.
        QObject::connect(&own, &Cl_Wizard::TabSuivant, [&](qint16&, bool& cancel) { cancel = c.refuseNext; });
        QObject::connect(&own, &Cl_Wizard::TabEnregistrer, [&](qint16&, bool& cancel) { cancel = c.refuseSave; });
        QTimer::singleShot(0, &own, [&] {
            FrmPopup* form = own.FormWizard();
            ASSERT_NE(form, nullptr);
            for (int button : c.buttons) {
                if (button == -1)
                    form->close();
                else if (button == -2)
                    own.CloseWizard();
                else
                    release(*form, button);
            }
            if (own.FormWizard() && own.FormWizard()->isVisible()) {
                ADD_FAILURE() << "left open";
                own.CloseWizard();
            }
        });
        own.CreateWizard(tab, 0, &owner);
        EXPECT_EQ(own.ExitButton() == models::kWizardFinished, c.finished);
    }
}

TEST_F(WizardTest, AWizardWithNothingToShowIsNotFinished)
{
    Cl_Editions tab;
    fill(tab, {{ct_lsitems}});
    run(tab, 0, [](FrmPopup& form) { release(form, 2); });
    // The first run finishes normally, which sets the state the second call must clear.
    ASSERT_EQ(wizard.ExitButton(), models::kWizardFinished);
    Cl_Editions hidden;
    fill(hidden, {{ct_lsliens}});
    // A tab whose only field is a link has no pages, so CreateWizard returns without a window; no
    // timer is needed, and ExitButton drops back to 0 instead of keeping the earlier finish.
    wizard.CreateWizard(hidden, 0, &owner);
    EXPECT_EQ(wizard.Count(), 0);
    EXPECT_EQ(wizard.ExitButton(), 0);
}

TEST_F(WizardTest, AListenerRedirectsAPageMove)
{
    Cl_Editions tab;
    fill(tab, std::vector<FieldRow>(4, FieldRow{ct_lsitems}));
    // The listener rewrites the index it is given to 2. With one list field per page, field F2 is
    // on page 3, which is what the test expects to see shown.
    QObject::connect(&wizard, &Cl_Wizard::TabSuivant, [](qint16& index, bool&) { index = 2; });
    run(tab, 0, [&](FrmPopup& form) {
        release(form, 2);
        EXPECT_EQ(wizard.CurrentPage(), 3);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Titre - F2"));
        release(form, 0);
    });
}

TEST_F(WizardTest, TheWindowDependsOnTheParent)
{
    Cl_Editions tab;
    fill(tab, {{ct_texte}});
    QMainWindow main;
    FrmPopup popupParent;
    const struct
    {
        const char* what;
        QWidget* parent;
        bool shared;
    } cases[] = {{"an ordinary window", &owner, true}, {"the main window", &main, false}, {"a pop-up", &popupParent, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QPointer<FrmPopup> used;
        run(tab, 0, [&](FrmPopup& form) {
            used = &form;
            EXPECT_EQ(form.IsShared(), c.shared);
            EXPECT_EQ(form.parentWidget(), c.parent);
            EXPECT_TRUE(form.FixedSize);
            release(form, 0);
        }, c.parent);
        // Deferred deletes are run so that a private window, once its run is over, is really gone
        // before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(used.isNull(), !c.shared) << "a private window goes with its run";
        if (used) {
            // A shared window outlives the run and no longer keeps FixedSize once the run is over.
            EXPECT_FALSE(used->FixedSize);
        }
    }
}

// A change that the module refuses is undone on the field and in its control; an
// accepted one is announced with the field's position in the tab.
TEST_F(WizardTest, AModuleRefusalRestoresTheValue)
{
    auto module = std::make_shared<RefusingModule>();
    // The module list is saved here, replaced, and restored at the end. RebuildColAddin follows
    // each change to TabAddins.
    const std::vector<AddinInfo> saved = TabAddins;
    AddinInfo info;
    info.NomModule = QStringLiteral("Herbiers");
    info.Addin = module;
    TabAddins = {info};
    RebuildColAddin();

    Cl_Editions tab;
    tab.Caption = QStringLiteral("Titre");
    // The tab names the module that was registered, which is how the refusing module gets asked
    // about its edits.
    tab.NomModule = QStringLiteral("Herbiers");
    // The link field is hidden but keeps its place, so Habitat is field 1 of a tab of 2, as the
    // signals and the module see it.
    tab.Add(QStringLiteral("Lien"), ct_lsliens);
    tab.Add(QStringLiteral("Habitat"), ct_texte, Variant(QStringLiteral("Lande")));
    const Cl_Editions::Field habitat = tab.Item(1);
    QSignalSpy changes(&wizard, &Cl_Wizard::ChampChange);
    QSignalSpy actives(&wizard, &Cl_Wizard::ChampActif);
    run(tab, 0, [&](FrmPopup& form) {
        auto* control = qobject_cast<UserText*>(habitat->Control());
        ASSERT_NE(control, nullptr);
        // Focus only moves into a control inside an active window, so the test waits until the
        // offscreen window is active.
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        control->Text1()->setFocus();
        ASSERT_EQ(actives.count(), 1);
        // ChampActif carries the field's index in the tab, 1, and not its place on the page.
        EXPECT_EQ(actives.first().first().toInt(), 1);

        QTest::keyClick(control->Text1(), Qt::Key_X);
        QCoreApplication::processEvents();
        // The refused X is undone on the field and in the control. The title still shows the old
        // value, and no change is announced.
        EXPECT_EQ(habitat->TextValue(), QStringLiteral("Lande"));
        EXPECT_FALSE(habitat->Changed());
        EXPECT_EQ(control->Text1()->text(), QStringLiteral("Lande"));
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Titre - Habitat = Lande"));
        EXPECT_EQ(changes.count(), 0);

        module->refuse = false;
        // The cursor sits at the end of the restored text, so the accepted Y makes "Landey".
        QTest::keyClick(control->Text1(), Qt::Key_Y);
        QCoreApplication::processEvents();
        EXPECT_EQ(habitat->TextValue(), QStringLiteral("Landey"));
        ASSERT_EQ(changes.count(), 1);
        EXPECT_EQ(changes.first().first().toInt(), 1);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Titre - Habitat = Landey"));
        release(form, 0);
    });
    // The module sees the whole tab, the field's position in it and the state 1.
    EXPECT_EQ(module->asked, (QStringList{QStringLiteral("1:1:2"), QStringLiteral("1:1:2")}));
    TabAddins = saved;
    RebuildColAddin();
}

} // namespace
