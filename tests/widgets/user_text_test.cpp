// The text control on a real window: what each field type shows, the keys of whole
// numbers, booleans and dates, typed coordinates against Enter, the date menu and the
// browse button of image fields.
#include <gtest/gtest.h>

#include <cmath>

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "common/dates.h"
#include "common/file_dialog.h"
#include "editing/field.h"
#include "editing/field_services.h"
#include "support/no_images.h"
#include "editing/value_text.h"
#include "localities/coordinate_service.h"
#include "support/chosen_file.h"
#include "widgets/fieldcontrols/user_text.h"

namespace {

// Reads "W12°30'" and "N45°10'30.5": a hemisphere letter, degrees, minutes and seconds.
class Coordinates : public editing::CoordinateConversions
{
public:
    // Normalising returns the text unchanged when it parses for that axis, and an empty string
    // otherwise.
    QString NormLongitude(const QString& text) override { return LongDMSToDD(text) ? text : QString(); }
    QString NormLatitude(const QString& text) override { return LatDMSToDD(text) ? text : QString(); }
    // Longitudes read W as negative and E as positive; latitudes read S and N the same way.
    std::optional<double> LongDMSToDD(const QString& text) override { return read(text, u'W', u'E'); }
    std::optional<double> LatDMSToDD(const QString& text) override { return read(text, u'S', u'N'); }
    // Going back to text gives only the decimal number and a degree sign: 12.5 gives "12.5°".
    QString LongDDToDMS(double degrees) override { return QString::number(degrees) + QStringLiteral("°"); }
    QString LatDDToDMS(double degrees) override { return QString::number(degrees) + QStringLiteral("°"); }
    // A text that does not parse lies outside the axis. Otherwise the absolute degrees must be at
    // most 180 for a longitude or 90 for a latitude.
    bool WithinAxis(const QString& text, bool longitude) override
    {
        const std::optional<double> dd = longitude ? LongDMSToDD(text) : LatDMSToDD(text);
        return dd && std::fabs(*dd) <= (longitude ? 180 : 90);
    }

private:
    static std::optional<double> read(const QString& text, char16_t negative, char16_t positive)
    {
        // The form is an upper-case letter and whole degrees, then optional whole minutes, then
        // optional seconds with an optional decimal part. Minutes and seconds each end with their
        // mark.
        static const QRegularExpression form(QStringLiteral("^([A-Z])(\\d+)°(?:(\\d+)'(?:(\\d+(?:\\.\\d+)?))?)?$"));
        const QRegularExpressionMatch m = form.match(text);
        // The letter must belong to the axis asked for, so "N45°" is refused as a longitude.
        if (!m.hasMatch() || (m.captured(1) != QChar(negative) && m.captured(1) != QChar(positive)))
            return std::nullopt;
        // Missing minutes or seconds read as 0. For example "N45°10'30" gives 45 + (10 + 30/60)/60
        // = 45.175, and "W12°30'" gives 12.5, negated to -12.5.
        const double dd = m.captured(2).toDouble() + (m.captured(3).toDouble() + m.captured(4).toDouble() / 60) / 60;
        return m.captured(1) == QChar(negative) ? -dd : dd;
    }
};

class ImageDates : public support::NoImages
{
public:
    // Paths ending in ".jpg" get a fixed date; any other path gets an empty string.
    QString ImageDate(const QString& path) override { return path.endsWith(QLatin1String(".jpg")) ? QStringLiteral("2024/05/06 07:08:09") : QString(); }
};

class UserTextTest : public ::testing::Test
{
protected:
    // The fixture runs under English (UK) regional settings. The settings returned by
    // SetRegionalSettings are kept and passed back to it in the destructor.
    UserTextTest() : m_settings(SetRegionalSettings(QLocale(QLocale::English, QLocale::UnitedKingdom)))
    {
        window.resize(300, 40);
        control = new UserText(&window);
        control->setGeometry(0, 0, 300, 24);
        window.show();
        window.activateWindow();
        // An active window is needed for the key clicks and focus changes the tests send to the
        // text box.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    ~UserTextTest() override { SetRegionalSettings(m_settings); }

    // Binds a fresh field of the type holding value.
    void bind(TypeChamp ctype, const Variant& value = Variant::null())
    {
        // A fresh field on each call keeps the cases of a loop from sharing value, validity or
        // refused text.
        field = std::make_unique<Cl_Edition>();
        field->setCtype(ctype);
        field->setValue(value);
        // The control gets its parent field before the field binds it. The text box then takes the
        // focus so the keys that follow reach it.
        control->setClParent(field.get());
        field->BindControl(control);
        control->Text1()->setFocus();
    }
    QString text() const { return control->Text1()->text(); }
    // Gives the field's value as text; the cases expect "" when it is Null.
    QString stored() const { return editing::ValueText(field->value()); }

    // Members are destroyed in reverse order: the field first, then the window with its control,
    // and only then this installation. So the test conversions stay installed for as long as the
    // control exists.
    Coordinates coordinates;
    services::Installed<editing::CoordinateConversions> installed{&coordinates};
    QWidget window;
    UserText* control = nullptr;
    std::unique_ptr<Cl_Edition> field;

private:
    QLocale m_settings;
};

TEST_F(UserTextTest, EachTypeShowsItsBoxAndButtons)
{
    struct Case
    {
        TypeChamp ctype;
        bool box, readOnly, browse, menu;
    };
    // A label has no text box. A boolean's box is read-only and has the menu button. A date has
    // the menu button, and an image has the browse button. A type value with no name here gets a
    // plain editable box.
    const Case cases[] = {
        {ct_label, false, false, false, false}, {ct_texte, true, false, false, false},
        {ct_textRTF, true, false, false, false}, {ct_boolean, true, true, false, true},
        {ct_long, true, false, false, false},   {ct_date, true, false, false, true},
        {ct_image, true, false, true, false},   {TypeChamp(16), true, false, false, false},
    };
    for (const Case& c : cases) {
        bind(c.ctype, Variant(QStringLiteral("1")));
        // Picture1 is the browse button and Picture2 the menu button.
        EXPECT_EQ(control->Text1()->isVisible(), c.box) << c.ctype;
        EXPECT_EQ(control->Text1()->isReadOnly(), c.readOnly) << c.ctype;
        EXPECT_EQ(control->Picture1()->isVisible(), c.browse) << c.ctype;
        EXPECT_EQ(control->Picture2()->isVisible(), c.menu) << c.ctype;
    }
}

TEST_F(UserTextTest, ALabelFieldShowsItsFormattedValueInTheLabel)
{
    // A label field hides the text box and shows its value in Label1, with neither button.
    bind(ct_label, Variant(QStringLiteral("Station 4")));
    EXPECT_FALSE(control->Text1()->isVisible());
    EXPECT_TRUE(control->Label1()->isVisible());
    EXPECT_EQ(control->Label1()->text(), QStringLiteral("Station 4"));
    EXPECT_FALSE(control->Picture1()->isVisible() || control->Picture2()->isVisible());
}

TEST_F(UserTextTest, KeysOfWholeNumbersBooleansAndDates)
{
    struct Case
    {
        TypeChamp ctype;
        const char* before; // "" for Null
        Qt::Key key;
        const char* shown;
        const char* value; // "" for Null
    };
    // Whole numbers go down with Up and up with Down, and Up from Null gives -1. Booleans show
    // "Vrai" and "Faux" but store True and False. Delete empties a boolean; Return and PageDown
    // switch it, with Null becoming True. O and N set it, and X changes nothing.
    const Case cases[] = {
        {ct_long, "12", Qt::Key_Up, "11", "11"},
        {ct_long, "", Qt::Key_Up, "-1", "-1"},
        {ct_long, "12", Qt::Key_Down, "13", "13"},
        {ct_boolean, "True", Qt::Key_Delete, "", ""},
        {ct_boolean, "", Qt::Key_Return, "Vrai", "True"},
        {ct_boolean, "True", Qt::Key_Return, "Faux", "False"},
        {ct_boolean, "False", Qt::Key_PageDown, "Vrai", "True"},
        {ct_boolean, "False", Qt::Key_O, "Vrai", "True"},
        {ct_boolean, "True", Qt::Key_N, "Faux", "False"},
        {ct_boolean, "True", Qt::Key_X, "Vrai", "True"},
        {ct_date, "2024/03/31 14:05:09", Qt::Key_PageUp, "2024/03/01 14:05:09", "2024/03/01 14:05:09"},
        {ct_date, "2024/03/01", Qt::Key_PageDown, "2024/03/31", "2024/03/31"},
        {ct_date, "2024/03/01 08:30", Qt::Key_Up, "2024/02/29 08:30", "2024/02/29 08:30"},
        {ct_date, "2023/12/31", Qt::Key_Down, "2024/01/01", "2024/01/01"},
        {ct_texte, "abc", Qt::Key_Up, "abc", "abc"},
    };
    for (const Case& c : cases) {
        const QString before = QString::fromUtf8(c.before);
        bind(c.ctype, before.isEmpty() ? Variant::null() : Variant(before));
        QTest::keyClick(control->Text1(), c.key);
        EXPECT_EQ(text(), QString::fromUtf8(c.shown)) << c.ctype << " " << c.before << " key " << c.key;
        EXPECT_EQ(stored(), QString::fromUtf8(c.value)) << c.ctype << " " << c.before << " key " << c.key;
    }
}

TEST_F(UserTextTest, MovingTheDateOfATextWithoutAWholeDateLeavesItAlone)
{
    // Neither a word, a year and month without a day, nor an empty box is moved by the date keys;
    // the box keeps exactly what was typed.
    for (const char* typed : {"printemps", "2024/03", ""}) {
        bind(ct_date);
        control->Text1()->setText(QString::fromUtf8(typed));
        QTest::keyClick(control->Text1(), Qt::Key_PageUp);
        QTest::keyClick(control->Text1(), Qt::Key_Down);
        EXPECT_EQ(text(), QString::fromUtf8(typed));
    }
}

TEST_F(UserTextTest, AWholeNumberFieldTakesAnyTypedCharacter)
{
    bind(ct_long);
    // A whole-number box takes letters too. "4x" is shown but leaves the field invalid, and
    // Backspace to "4" stores 4.
    QTest::keyClicks(control->Text1(), QStringLiteral("4x"));
    EXPECT_EQ(text(), QStringLiteral("4x"));
    EXPECT_FALSE(field->valid());
    QTest::keyClick(control->Text1(), Qt::Key_Backspace);
    EXPECT_EQ(stored(), QStringLiteral("4"));
    // Enter keeps a refused entry as it was typed, for the user to mend.
    QTest::keyClicks(control->Text1(), QStringLiteral(".6 m"));
    QTest::keyClick(control->Text1(), Qt::Key_Return);
    EXPECT_EQ(text(), QStringLiteral("4.6 m"));
    EXPECT_FALSE(field->valid());
    EXPECT_EQ(field->RefusedText(), QStringLiteral("4.6 m"));
}

TEST_F(UserTextTest, TypedCoordinatesAreStoredAsEnterStoresThem)
{
    struct Case
    {
        TypeChamp ctype;
        const char* typed;
        double degrees;
    };
    const Case cases[] = {
        {ct_longitude, "W12°30'", -12.5}, {ct_longitude, "12.5", 12.5}, {ct_latitude, "N45°10'30", 45.175},
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        bind(c.ctype);
        QTest::keyClicks(control->Text1(), typed);
        ASSERT_TRUE(field->valid()) << c.typed;
        EXPECT_NEAR(field->value().toQVariant().toDouble(), c.degrees, 1e-9) << c.typed;
        // What Enter stores: the text itself, which the field converts.
        Cl_Edition entered;
        entered.setCtype(c.ctype);
        entered.setValue(Variant(typed));
        EXPECT_EQ(field->value().toQVariant(), entered.value().toQVariant()) << c.typed;
        QTest::keyClick(control->Text1(), Qt::Key_Return);
        EXPECT_EQ(field->value().toQVariant(), entered.value().toQVariant()) << c.typed;
    }
}

TEST_F(UserTextTest, ATypedCoordinateWithoutDigitsLeavesTheFieldInvalidAndRed)
{
    bind(ct_longitude);
    // "West" does not match the degree form, so the field stays invalid, stores no 0, and the box
    // turns red.
    QTest::keyClicks(control->Text1(), QStringLiteral("West"));
    EXPECT_FALSE(field->valid());
    EXPECT_NE(field->value().toQVariant(), QVariant(0.0));
    EXPECT_EQ(control->Text1()->palette().color(QPalette::Text), QColor(Qt::red));
}

// Typed key by key into the box: an entry the field refuses stays in the box, in red, and
// leaves the field invalid with the reason as its error text, Enter or not; the program's
// own coordinate texts decide what lies beyond an axis.
TEST_F(UserTextTest, RefusedEntriesStayTypedAndSayWhy)
{
    CoordinateService program;
    // For this test's scope the program's own conversions are installed in place of the fixture's
    // Coordinates, so the axis limits and messages are the program's.
    services::Installed<editing::CoordinateConversions> programCoordinates{&program};
    struct Case
    {
        TypeChamp ctype;
        const char* typed;
        const char* reason; // "" for an entry that fits
        const char* stored; // what a fitting entry stores
    };
    const char* noDate = "La valeur n'est pas une date du calendrier";
    const char* latitude = "La latitude doit être comprise entre -90 et 90 degrés";
    const char* longitude = "La longitude doit être comprise entre -180 et 180 degrés";
    // Dates are typed day first. The 31st of February, the 29th of February 2023 (not a leap year)
    // and the 31st of April, with or without a time, are refused. The 29th of February 2024 is
    // stored as "2024/02/29". Latitude 90 and longitude -180 fit, the bounds being inclusive,
    // while a single second past 180 is refused.
    const Case cases[] = {
        {ct_date, "31/02/2024", noDate, ""},
        {ct_date, "29/02/2023", noDate, ""},
        {ct_date, "31/04/2024 10:30", noDate, ""},
        {ct_date, "29/02/2024", "", "2024/02/29"},
        {ct_latitude, "95", latitude, ""},
        {ct_latitude, "-90.5", latitude, ""},
        {ct_latitude, "N95°00'00", latitude, ""},
        {ct_latitude, "90", "", "90"},
        {ct_longitude, "200", longitude, ""},
        {ct_longitude, "W180°00'01", longitude, ""},
        {ct_longitude, "-180", "", "-180"},
        {ct_double, "deux mille", "La valeur n'est pas un nombre", ""},
        {ct_double, "2000.5", "", "2000.5"},
    };
    for (const Case& c : cases) {
        // Each case is typed twice into a fresh field, once left as typed and once followed by
        // Enter. Validity, error text, stored value and colour must agree both times.
        for (const bool enter : {false, true}) {
            bind(c.ctype);
            QTest::keyClicks(control->Text1(), QString::fromUtf8(c.typed));
            if (enter)
                QTest::keyClick(control->Text1(), Qt::Key_Return);
            const QString reason = QString::fromUtf8(c.reason);
            const std::string trace = std::string(c.typed) + (enter ? " Enter" : "");
            // Enter shows an entry that fits as it is stored (a coordinate in degrees).
            if (!reason.isEmpty() || !enter) {
                EXPECT_EQ(text(), QString::fromUtf8(c.typed)) << trace;
            }
            EXPECT_EQ(field->valid(), reason.isEmpty()) << trace;
            EXPECT_EQ(field->TextError(), reason) << trace;
            // A refused entry stores nothing, so the value of the fresh field stays Null and reads
            // as "".
            EXPECT_EQ(stored(), QString::fromUtf8(c.stored)) << trace;
            EXPECT_EQ(control->Text1()->palette().color(QPalette::Text),
                      reason.isEmpty() ? QColor(Qt::black) : QColor(Qt::red))
                << trace;
        }
    }
}

TEST_F(UserTextTest, TheDateMenuOffersTheLastImageDateOnceThereIsOne)
{
    bind(ct_date);
    ImageDates dates;
    services::Installed<editing::ImageProvider> datesInstalled(&dates);
    QTest::mouseClick(control->Picture2(), Qt::LeftButton);
    EXPECT_TRUE(control->MenuDate()->isVisible());
    // With no image date known yet, items 0 and 1 stay hidden, while the fixed items such as 2 and
    // 6 carry their labels.
    EXPECT_FALSE(control->mnudate(0)->isVisible());
    EXPECT_FALSE(control->mnudate(1)->isVisible());
    EXPECT_EQ(control->mnudate(2)->text(), QStringLiteral("&Maintenant"));
    EXPECT_EQ(control->mnudate(6)->text(), QStringLiteral("Mois précédent (&PgUp)"));
    control->MenuDate()->hide();

    // Once a last image date exists, item 0 shows. Triggering it puts that date into the box as
    // written, and the stored value is the same text parsed.
    dates.setLastImageDate(QStringLiteral("2024:05:06 07:08:09"));
    QTest::mouseClick(control->Picture2(), Qt::LeftButton);
    EXPECT_TRUE(control->mnudate(0)->isVisible());
    control->mnudate(0)->trigger();
    EXPECT_EQ(text(), QStringLiteral("2024:05:06 07:08:09"));
    EXPECT_EQ(stored(), ParseDateTime(QStringLiteral("2024:05:06 07:08:09")));
    control->MenuDate()->hide();
    // Item 4 stores yesterday's date, with no time.
    control->mnudate(4)->trigger();
    EXPECT_EQ(stored(), ParseDateTime(QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy/MM/dd"))));
}

TEST_F(UserTextTest, ADateFieldWithASubMenuOpensItOnTheLeftButtonAndTheDatesOnTheRight)
{
    QMenu subMenu;
    subMenu.addAction(QStringLiteral("Saisons"));
    bind(ct_date);
    // With a sub-menu set, the left button opens it instead of the dates, and the right button
    // opens the date menu.
    field->setSubMenu(&subMenu);
    QTest::mouseClick(control->Picture2(), Qt::LeftButton);
    EXPECT_TRUE(subMenu.isVisible());
    EXPECT_FALSE(control->MenuDate()->isVisible());
    subMenu.hide();
    QTest::mouseClick(control->Picture2(), Qt::RightButton);
    EXPECT_TRUE(control->MenuDate()->isVisible());
    EXPECT_FALSE(subMenu.isVisible());
    control->MenuDate()->hide();
    // Clearing the sub-menu means the field no longer refers to it once the local menu is
    // destroyed at the end of the test.
    field->setSubMenu(nullptr);
}

TEST_F(UserTextTest, TheBrowseButtonTakesTheChosenImageAndItsDate)
{
    // The chosen-file helper records each dialog request and answers with `answer`; an empty
    // answer is a cancelled dialog.
    support::ChosenFile dialogs;
    bind(ct_image, Variant(QStringLiteral("/photos/a.jpg")));
    QSignalSpy clicks(control, &UserText::Click);

    dialogs.answer = QString(); // cancelled
    QTest::mouseClick(control->Picture1(), Qt::LeftButton);
    ASSERT_EQ(dialogs.requests.size(), 1);
    // The dialog opens on the stored path with file filter 2, and a cancel leaves the stored path
    // as it was.
    EXPECT_EQ(dialogs.requests[0].fileName, QStringLiteral("/photos/a.jpg"));
    EXPECT_EQ(dialogs.requests[0].filter, FileDialogFilter(2));
    EXPECT_EQ(stored(), QStringLiteral("/photos/a.jpg"));

    // Without the images' date reader the path is still taken.
    dialogs.answer = QStringLiteral("/photos/b.jpg");
    QTest::mouseClick(control->Picture1(), Qt::LeftButton);
    EXPECT_EQ(stored(), QStringLiteral("/photos/b.jpg"));

    ImageDates dates;
    dates.setLastImageDate(QStringLiteral("before"));
    services::Installed<editing::ImageProvider> datesInstalled(&dates);
    dialogs.answer = QStringLiteral("/photos/c.jpg");
    QTest::mouseClick(control->Picture1(), Qt::LeftButton);
    EXPECT_EQ(stored(), QStringLiteral("/photos/c.jpg"));
    // With ImageDates installed, choosing c.jpg also records that image's date, replacing
    // "before", as the last image date.
    EXPECT_EQ(dates.lastImageDate(), QStringLiteral("2024/05/06 07:08:09"));
    // Each of the three presses emits Click, the cancelled one included.
    EXPECT_EQ(clicks.size(), 3);
}

TEST_F(UserTextTest, TheBooleanMenuButtonAndDoubleClickToggle)
{
    bind(ct_boolean);
    // The menu button turns a Null boolean to True, and a double click in the box switches it to
    // False.
    QTest::mouseClick(control->Picture2(), Qt::LeftButton);
    EXPECT_EQ(stored(), QStringLiteral("True"));
    QTest::mouseDClick(control->Text1(), Qt::LeftButton);
    EXPECT_EQ(stored(), QStringLiteral("False"));
}

} // namespace
