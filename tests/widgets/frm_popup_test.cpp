// The pop-up editing window on the offscreen platform: one control per field type shared
// by the fields of that type, refused entries, the close policy of the shared instance, the
// focus reports and the navigation labels.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include "common/colours_units.h"
#include "common/dates.h"
#include "editing/field.h"
#include "widgets/dialogs/frm_popup.h"
#include "widgets/fieldcontrols/editor_controls.h"
#include "widgets/fieldcontrols/user_text.h"

namespace {

// A list control stand-in: the list control is filed by its own library.
class ListControl : public QLineEdit, public EditorControl
{
    Q_OBJECT
    Q_INTERFACES(EditorControl)

public:
    using QLineEdit::QLineEdit;
    // Keeps the field this control edits; releaseClParent drops it and ClParent reads it back, so
    // a test can see which field a control answers for.
    void setClParent(Cl_Edition* field) override { m_field = field; }
    void releaseClParent() override { m_field = nullptr; }
    Cl_Edition* ClParent() const override { return m_field; }
    void Refresh() override {}

private:
    // A QPointer reads back as null once its field is destroyed, so ClParent never returns a
    // destroyed field.
    QPointer<Cl_Edition> m_field;
};

// Builds a field with only its type and caption set: the type picks the control made for it, and
// the caption is what the window title shows.
std::unique_ptr<Cl_Edition> makeField(TypeChamp ctype, const QString& caption)
{
    auto field = std::make_unique<Cl_Edition>();
    field->setCtype(ctype);
    field->setCaption(caption);
    return field;
}

void unloadShared(widgets::SharedPopup& popups)
{
    // The window is watched through a QPointer taken before unloading, and deferred deletions run
    // before the check, so a window whose deletion was only queued is also found gone.
    QPointer<FrmPopup> popup = popups.loaded();
    popups.unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup.isNull());
}

class PopupTest : public ::testing::Test
{
protected:
    PopupTest()
    {
        // The list type's control comes from this maker, parented to the widget the factory
        // passes; the owner is sized and shown so windows parented to it can become visible.
        factory.Register(QStringLiteral("Phyllar.Listes"), [](QWidget* parent) { return new ListControl(parent); });
        owner.resize(400, 300);
        owner.show();
    }
    // Each test ends by unloading the shared window and checking that it was destroyed.
    ~PopupTest() override { unloadShared(popups); }

    EditorControlFactory factory;
    // Declared after the factory it installs, so it is destroyed first and withdraws the service
    // before the factory goes; popupsInstalled stands to popups the same way.
    services::Installed<editing::ControlFactory> installed{&factory};
    widgets::SharedPopup popups;
    services::Installed<widgets::SharedPopup> popupsInstalled{&popups};
    QWidget owner;
};

TEST_F(PopupTest, FieldsOfOneTypeShareTheirControlAndAListFieldAddsItsOwn)
{
    auto first = makeField(ct_texte, QStringLiteral("Remarques"));
    auto second = makeField(ct_texte, QStringLiteral("Habitat"));
    auto list = makeField(ct_lsitems, QStringLiteral("Sol"));

    // The first show creates the shared window on the owner, titled after this field, and makes
    // the text control its current object.
    ShowPopupEdition(first.get(), &owner, false);
    FrmPopup* popup = popups.loaded();
    ASSERT_NE(popup, nullptr);
    QWidget* text = qobject_cast<QWidget*>(first->Control());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->objectName(), QStringLiteral("QCtrl_3"));
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->parentWidget(), &owner);
    EXPECT_EQ(popup->windowTitle(), QStringLiteral("Remarques"));
    EXPECT_EQ(popup->Tag, QStringLiteral("1"));
    EXPECT_EQ(popup->CurrentObject(), text);

    // A second text field reuses the same window and the same control, which now answers for it,
    // while the title stays the first field's.
    ShowPopupEdition(second.get(), &owner, true);
    EXPECT_EQ(popups.loaded(), popup);
    EXPECT_EQ(second->Control(), text);
    EXPECT_EQ(qobject_cast<UserText*>(text)->ClParent(), second.get());
    EXPECT_EQ(popup->windowTitle(), QStringLiteral("Remarques"));

    // A list field gets its own control from the registered maker, and showing it hides the text
    // control.
    ShowPopupEdition(list.get(), &owner, false);
    QWidget* listControl = qobject_cast<QWidget*>(list->Control());
    ASSERT_NE(listControl, nullptr);
    EXPECT_EQ(listControl->objectName(), QStringLiteral("QCtrl_12"));
    EXPECT_TRUE(listControl->isVisible());
    EXPECT_FALSE(text->isVisible());
    // The hidden text control answers for no field any more.
    EXPECT_EQ(qobject_cast<UserText*>(text)->ClParent(), nullptr);
}

// The pop-up's control is the one the record editor and the wizard use: an entry the field
// refuses stays typed and leaves the field invalid with its reason.
TEST_F(PopupTest, ARefusedEntryTypedInThePopupLeavesTheFieldInvalidWithItsReason)
{
    // French regional settings give the French reasons below and read the date day first; the
    // previous settings are kept and restored after the loop.
    const QLocale settings = SetRegionalSettings(QLocale(QLocale::French, QLocale::France));
    // Each case pairs a field type with the keys typed into it and the reason the field must give
    // for refusing them.
    const struct
    {
        TypeChamp type;
        const char* typed;
        const char* reason;
    } cases[] = {
        {ct_date, "31/02/2024", "La valeur n'est pas une date du calendrier"},
        {ct_longitude, "200", "La longitude doit être comprise entre -180 et 180 degrés"},
        {ct_double, "deux mille", "La valeur n'est pas un nombre"},
    };
    for (const auto& c : cases) {
        auto field = makeField(c.type, QStringLiteral("Champ"));
        ShowPopupEdition(field.get(), &owner, false);
        auto* control = qobject_cast<UserText*>(field->Control());
        ASSERT_NE(control, nullptr) << c.typed;
        // keyClicks types one character at a time into the control's line edit, so the field sees
        // the entry the way typed input reaches it.
        QTest::keyClicks(control->Text1(), QString::fromUtf8(c.typed));
        EXPECT_EQ(control->Text1()->text(), QString::fromUtf8(c.typed));
        // The entry stays in the box, but the field is invalid, gives its reason and keeps a null
        // value.
        EXPECT_FALSE(field->valid()) << c.typed;
        EXPECT_EQ(field->TextError(), QString::fromUtf8(c.reason)) << c.typed;
        EXPECT_TRUE(field->value().isNull()) << c.typed;
    }
    SetRegionalSettings(settings);
}

TEST_F(PopupTest, AFieldWithoutControlLeavesTheWindowEmptyAndUnshown)
{
    // A class whose maker makes nothing leaves its fields without a control.
    factory.Register(QStringLiteral("Phyllar.Taxons"), [](QWidget*) { return nullptr; });
    auto taxa = makeField(ct_lstaxons, QStringLiteral("Taxon"));
    // The window is still created but stays hidden with no current object.
    ShowPopupEdition(taxa.get(), &owner, false);
    FrmPopup* popup = popups.loaded();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(popup->CurrentObject(), nullptr);
}

TEST_F(PopupTest, TheCloseBoxHidesTheSharedWindowUntilItsTagIsUnload)
{
    auto field = makeField(ct_texte, QStringLiteral("Remarques"));
    ShowPopupEdition(field.get(), &owner, false);
    QPointer<FrmPopup> popup = popups.loaded();
    // A plain close only hides the shared window: after deferred deletions run, it still exists
    // and still holds its text control.
    popup->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(popup.isNull());
    EXPECT_FALSE(popup->isVisible());
    ASSERT_NE(popup->findChild<UserText*>(QStringLiteral("QCtrl_3")), nullptr);

    // Showing the field again brings back the same window rather than a new one.
    ShowPopupEdition(field.get(), &owner, false);
    EXPECT_EQ(popups.loaded(), popup.data());
    EXPECT_TRUE(popup->isVisible());

    // With Tag set to UNLOAD, the same close destroys the window and leaves the shared slot empty.
    popup->Tag = QStringLiteral("UNLOAD");
    popup->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup.isNull());
    EXPECT_EQ(popups.loaded(), nullptr);
}

// The shared window goes with its owner, wherever it was shown; without an owner there is
// no shared window and nothing is shown.
TEST_F(PopupTest, TheSharedWindowGoesWithItsOwner)
{
    auto field = makeField(ct_texte, QStringLiteral("Remarques"));
    QPointer<FrmPopup> popup;
    {
        // Installed inside the block, this SharedPopup takes over the service, so the show lands
        // in it and the fixture's stays empty.
        widgets::SharedPopup other;
        services::Installed<widgets::SharedPopup> otherInstalled{&other};
        ShowPopupEdition(field.get(), &owner, false);
        popup = other.loaded();
        ASSERT_FALSE(popup.isNull());
        EXPECT_EQ(popup->parentWidget(), &owner);
        EXPECT_EQ(popups.loaded(), nullptr);
    }
    // Leaving the block destroys the other SharedPopup and its window with it, and the field is
    // left with no control.
    EXPECT_TRUE(popup.isNull());
    EXPECT_EQ(field->Control(), nullptr);

    // With a null service there is no shared window, and showing the field gives it no control.
    services::Installed<widgets::SharedPopup> none{nullptr};
    EXPECT_EQ(FrmPopup::Shared(), nullptr);
    ShowPopupEdition(field.get(), &owner, false);
    EXPECT_EQ(field->Control(), nullptr);
}

TEST_F(PopupTest, APrivateWindowUnloadsOnAnyClose)
{
    // A window made here with WA_DeleteOnClose is destroyed by a plain close, with no UNLOAD tag
    // needed.
    QPointer<FrmPopup> own = new FrmPopup(&owner);
    own->setAttribute(Qt::WA_DeleteOnClose);
    own->show();
    own->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(own.isNull());
}

TEST_F(PopupTest, FocusReportsEachChangeOfFieldAndNothingWhileClearing)
{
    FrmPopup popup;
    popup.resize(300, 120);
    auto first = makeField(ct_texte, QStringLiteral("A"));
    auto second = makeField(ct_long, QStringLiteral("B"));
    QString one = QStringLiteral("QCtrl_3");
    QString two = QStringLiteral("QCtrl_6");
    // Both controls are made directly in a private window under the names passed; no shared window
    // takes part.
    first->CreateCtrl(&popup, one);
    second->CreateCtrl(&popup, two);
    auto* a = qobject_cast<UserText*>(first->Control());
    auto* b = qobject_cast<UserText*>(second->Control());
    a->setGeometry(0, 0, 300, 24);
    b->setGeometry(0, 30, 300, 24);
    QStringList keys;
    QObject::connect(&popup, &FrmPopup::ActivateClEd, [&](QString& key) { keys << key; });
    popup.show();
    popup.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&popup));

    // Four focus calls give three keys: focusing the box that already has focus reports nothing.
    a->Text1()->setFocus();
    b->Text1()->setFocus();
    a->Text1()->setFocus();
    a->Text1()->setFocus();
    EXPECT_EQ(keys, (QStringList{first->key(), second->key(), first->key()}));
    // Only the focused field's control draws a box frame.
    EXPECT_EQ(a->frameShape(), QFrame::Box);
    EXPECT_EQ(b->frameShape(), QFrame::NoFrame);

    // After the window was left and activated again, the same field is named again.
    int activations = 0;
    // Coming back after another window was active emits Activate once and names the current field
    // again.
    QObject::connect(&popup, &FrmPopup::Activate, [&] { ++activations; });
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    popup.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&popup));
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(keys, (QStringList{first->key(), second->key(), first->key(), first->key()}));

    keys.clear();
    // ClearObject hides the control and reports no focus change while it does.
    popup.ClearObject();
    EXPECT_TRUE(keys.isEmpty());
    EXPECT_FALSE(a->isVisible());
}

TEST_F(PopupTest, AFixedSizeWindowGoesBackToItsSizeUnlessNarrowedToAThousandTwips)
{
    FrmPopup popup;
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    popup.resize(400, 200);
    // From here on, a resize springs back to the size the window had when FixedSize was set, 400
    // by 200.
    popup.FixedSize = true;
    popup.resize(300, 150);
    EXPECT_EQ(popup.size(), QSize(400, 200));
    // A thousand twips in whole pixels; at that width the new width stands, but the height still
    // returns to 200.
    const int narrow = int(1000 / TwipsPerPixelX());
    popup.resize(narrow, 150);
    EXPECT_EQ(popup.size(), QSize(narrow, 200));
    popup.FixedSize = false;
    popup.resize(300, 150);
    EXPECT_EQ(popup.size(), QSize(300, 150));
}

TEST_F(PopupTest, TheNavigationLabelsAnswerTheLeftButtonOnly)
{
    FrmPopup popup;
    popup.resize(300, 120);
    // ShowWizard sets up the navigation labels: label 0 already holds the cancel text, and label 1
    // is given its text and shown here.
    popup.ShowWizard();
    popup.Command1(1)->setText(QStringLiteral("< &Précédent"));
    popup.Command1(1)->adjustSize();
    popup.Command1(1)->show();
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    EXPECT_EQ(popup.Command1(0)->text(), QStringLiteral("< &Annuler >"));
    EXPECT_EQ(popup.Command1(0)->cursor().shape(), Qt::PointingHandCursor);
    QList<std::pair<qint16, bool>> clicks;
    bool keepOpen = true;
    // The handler records each index with the cancel flag it arrives with; while keepOpen holds it
    // clears the flag, so the window stays open after the cancel label is clicked.
    QObject::connect(&popup, &FrmPopup::NavButtonClick, [&](qint16& index, bool& cancel) {
        clicks.append({index, cancel});
        if (keepOpen)
            cancel = false;
    });
    // The offscreen platform delivers no hover moves: they are sent to the widget.
    const auto moveOver = [&](QWidget* widget, QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &move);
    };
    // Hovering label 1 marks it and underlines its font; a move over the frame drops the mark to
    // -1.
    moveOver(popup.Command1(1), QPoint(2, 2));
    EXPECT_EQ(popup.MarkedCommand(), 1);
    EXPECT_TRUE(popup.Command1(1)->font().underline());
    moveOver(popup.Frame1(), QPoint(popup.Frame1()->width() / 2, 1));
    EXPECT_EQ(popup.MarkedCommand(), -1);
    // A right click on a label raises no NavButtonClick.
    QTest::mouseClick(popup.Command1(0), Qt::RightButton);
    EXPECT_TRUE(clicks.isEmpty());
    QTest::mouseClick(popup.Command1(1), Qt::LeftButton);
    QTest::mouseClick(popup.Command1(0), Qt::LeftButton);
    // Label 1 arrives with cancel false and label 0 with cancel true; clearing the flag keeps the
    // window shown.
    EXPECT_EQ(clicks, (QList<std::pair<qint16, bool>>{{1, false}, {0, true}}));
    EXPECT_TRUE(popup.isVisible());
    keepOpen = false;
    // Once the handler leaves the flag set, clicking the cancel label hides the window.
    QTest::mouseClick(popup.Command1(0), Qt::LeftButton);
    EXPECT_FALSE(popup.isVisible());
}

} // namespace

#include "frm_popup_test.moc"

// "&" marks the cancel command's letter, as on a button: the letter is drawn, the "&" is
// not, nor read by a screen reader, and the command is as wide as its text without it.
TEST(PopupCommands, TheCancelCommandDrawsNoAmpersand)
{
    FrmPopup popup;
    QLabel* cancel = popup.Command1(0);
    // The text keeps the ampersand, but the accessible name and the size hint match the text
    // without it.
    ASSERT_EQ(cancel->text(), QStringLiteral("< &Annuler >"));
    EXPECT_EQ(cancel->accessibleName(), QStringLiteral("< Annuler >"));
    QLabel shown(QStringLiteral("< Annuler >"));
    shown.setFont(cancel->font());
    QLabel drawn(QStringLiteral("< &Annuler >"));
    drawn.setFont(cancel->font());
    EXPECT_EQ(cancel->sizeHint(), shown.sizeHint());
    // Above the line where an underline may go, the cancel command looks exactly like its
    // text without "&", and not like the text with it.
    const auto top = [&](QLabel& label) {
        label.resize(cancel->sizeHint());
        QImage image(label.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        label.render(&image);
        return image.copy(0, 0, image.width(), label.fontMetrics().ascent());
    };
    const QImage looks = top(*cancel);
    EXPECT_EQ(looks, top(shown));
    EXPECT_NE(looks, top(drawn));
}
