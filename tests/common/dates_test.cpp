#include <gtest/gtest.h>

#include "qstring_print.h"

#include "common/dates.h"

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// A fixed moment (6 March 2005, 09:05:03) and chosen regional settings.
class Dates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_clock = SetDateClock([] { return QDateTime(QDate(2005, 3, 6), QTime(9, 5, 3)); });
        m_settings = SetRegionalSettings(QLocale(QLocale::French, QLocale::France));
    }
    void TearDown() override
    {
        SetDateClock(m_clock);
        SetRegionalSettings(m_settings);
    }
    static void useEnglish() { SetRegionalSettings(QLocale(QLocale::English, QLocale::UnitedStates)); }

private:
    DateClock m_clock;
    QLocale m_settings;
};

struct ParseCase {
    const char* typed;
    const char* stored;
};

} // namespace

TEST_F(Dates, NowStampHasTheStoredForm)
{
    EXPECT_EQ(NowStamp(), q("2005/03/06 09:05:03"));
    useEnglish();
    EXPECT_EQ(NowStamp(), q("2005/03/06 09:05:03")); // whatever the settings
}

TEST_F(Dates, NowStampReadsDateAndTimeAtOneMoment)
{
    // A clock read twice around midnight would pair one day's date with the next day's time.
    int readings = 0;
    SetDateClock([&readings] {
        ++readings;
        return readings == 1 ? QDateTime(QDate(2005, 12, 31), QTime(23, 59, 59, 999))
                             : QDateTime(QDate(2006, 1, 1), QTime(0, 0, 0));
    });
    EXPECT_EQ(NowStamp(), q("2005/12/31 23:59:59"));
}

TEST_F(Dates, ParseInFrenchSettings)
{
    const ParseCase cases[] = {
        {"2005:03:25 12:30:45", "2005/03/25 12:30:45"}, // as image files give dates
        {"25-03-2005 12h30m15s", "2005/03/25 12:30:15"},
        {"25/03/2005 12 h 30 m", "2005/03/25 12:30"},
        {"25/03/2005 12 h 30 m 15 s", "2005/03/25 12:30:15"},
        {"25/03/2005 25:10", "2005/03/25"},           // an hour above 24 ends the reading
        {"25/03/2005 24:10", "2005/03/25 24:10"},     // 24 is taken
        {"25/03/2005 10:60", "2005/03/25 10"},        // a minute above 59 too
        {"25/03/2005 10:20:75", "2005/03/25 10:20"},  // a second of 60 or more is dropped
        {"25/03/2005 10:20:30,25", "2005/03/25 10:20:30.25"},
        {"25/03/2005 7:5:3", "2005/03/25 07:05:03"},
        {"25/03/2005 ab:10", "2005/03/25 00:10"},     // a part that is no number counts 0
        {"2005", "2005"},
        {"", ""},
        {"25/03", "2005/03/25"},                      // day and month of the current year
        {"2005/03", "2005/03"},                       // a year and a month
        {"03/2005", "2005/03"},
        {"2005/25/03", "2005/03/25"},                 // second and third exchanged when unreadable
        {"6/3/05", "2005/03/06"},
        {"6/3/45", "1945/03/06"},
        {"25   /  03 /2005", "2005/03/25"},
        {"25.03.2005", "25.03.2005"},                 // a date it cannot read stays as typed
        {"06 mars 2005", "2005/03/06"},
        {"6 septembre 2005 10 h 30", "2005/09/06 10:30"}, // a month starting with "s" stays whole
        {"2005/03/25 12:30:45", "2005/03/25 12:30:45"},
        {"2005/03/25 12:30:45.5", "2005/03/25 12:30:45.5"}, // stored values read back unchanged
        {"2005/12/31 24:59:59.9999991", "2005/12/31 24:59:59.9999991"},
        {"2005/03/25 12:30:58.99999999999", "2005/03/25 12:30:59"}, // ten decimals are kept
        {"2005/03/25 12:30:59.99999999999", "2005/03/25 12:30:59.9999999999"}, // never second 60
    };
    for (const ParseCase& c : cases)
        EXPECT_EQ(ParseDateTime(q(c.typed)), q(c.stored)) << c.typed;
}

TEST_F(Dates, ParseInEnglishSettings)
{
    useEnglish();
    const ParseCase cases[] = {
        {"03/25/2005 12:30", "2005/03/25 12:30"},     // month first in these settings
        {"3/6/05", "2005/03/06"},
        {"25/03/2005", "2005/03/25"},                 // no 25th month: day and month exchanged
        {"2005:03:25 12:30:45", "2005/03/25 12:30:45"},
        {"03/25", "2005/03/25"},
        {"03/25/2005 10:20:30.25", "2005/03/25 10:20:30.25"},
        {"03/25/2005 10:20:30,25", "2005/03/25 10:20"}, // a French fraction does not read here
        {"6 March 2005", "2005/03/06"},
    };
    for (const ParseCase& c : cases)
        EXPECT_EQ(ParseDateTime(q(c.typed)), q(c.stored)) << c.typed;
}

TEST_F(Dates, StoredValuesReadBackWhateverTheSettings)
{
    // German and Spanish settings group thousands with "." and write fractions with ",";
    // the stored form is the program's own and reads the same under any of them.
    const QLocale settings[] = {QLocale(QLocale::French, QLocale::France), QLocale(QLocale::German, QLocale::Germany),
                                QLocale(QLocale::Spanish, QLocale::Spain), QLocale(QLocale::English, QLocale::UnitedStates),
                                QLocale(QLocale::German, QLocale::Switzerland)};
    const char* stored[] = {"2000/01/25 05:20:30.225", "2005/03/25 12:30:45.5", "2005/12/31 24:59:59.9999991",
                            "2005/02/01 00:00:00.0000009", "2005/03/25 12:30:45", "2005/03/25 12:30"};
    for (const QLocale& locale : settings) {
        SetRegionalSettings(locale);
        for (const char* text : stored) {
            EXPECT_EQ(ParseDateTime(q(text)), q(text)) << locale.name().toStdString();
            EXPECT_EQ(FormatDateTimeParts(q(text), 6), q(text).size() > 16 ? q(text).mid(11) : QString())
                << text << " " << locale.name().toStdString();
        }
    }
    // A fraction typed in those settings still reads as theirs.
    SetRegionalSettings(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ParseDateTime(q("25/03/2005 10:20:30,25")), q("2005/03/25 10:20:30.25"));
}

TEST_F(Dates, PartsNoDateCanHoldAreNeitherConvertedNorReplaced)
{
    // A year of 1e24 and the like: kept as typed, never forced into a number, and never
    // taken for the current year.
    const ParseCase parsed[] = {
        {"1000000000000000000000000", "1000000000000000000000000"},
        {"25/03/99999999999", "25/03/99999999999"},
        {"99999999999/03/25", "99999999999/03/25"},
        {"99999999999/03", "99999999999/03"},
        {"25/03/2005", "2005/03/25"},
    };
    for (const ParseCase& c : parsed)
        EXPECT_EQ(ParseDateTime(q(c.typed)), q(c.stored)) << c.typed;

    // The display shows such a part as it is stored.
    struct Case { const char* stored; int format; const char* shown; };
    const Case shown[] = {
        {"1000000000000000000000000", 4, "1000000000000000000000000"},
        {"1000000000000000000000000", 7, "1000000000000000000000000"},
        {"99999999999/03/25", 1, "25/03/99999999999"},
        {"99999999999/03/25", 7, "25/03/99999999999"},
        {"25/03/99999999999", 5, "03/99999999999/0025"},
        {"25/99999999999999999999/2005", 2, "99999999999999999999 0025"},
        {"25/99999999999999999999/2005", 0, "2005 99999999999999999999 0025"},
        {"25/99999999999999999999/2005", 3, "99999999999999999999/0025"},
        {"99999999999/03", 1, "Mars 99999999999"},
    };
    for (const Case& c : shown)
        EXPECT_EQ(FormatDateTimeParts(q(c.stored), c.format), q(c.shown)) << c.stored << " #" << c.format;
}

// What the reading gives names a day, a month or a year that a calendar holds, or is a
// text it left as typed.
TEST_F(Dates, CalendarDatesAmongStoredValues)
{
    struct Case { const char* typed; bool calendar; };
    const Case cases[] = {
        {"29/02/2024", true},  {"31/12/2024 23:59:59", true}, {"2024", true},         {"mars 2024", true},
        {"06/03", true},       {"31/02/2024", false},         {"29/02/2023", false},  {"2024/02/30", false},
        {"31/04/2024", false}, {"15/13/2024", false},         {"printemps", false},   {"25/03/99999999999", false},
        {"1000000000000000000000000", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsCalendarDate(ParseDateTime(q(c.typed))), c.calendar) << c.typed;
}

TEST_F(Dates, FormatDisplayForms)
{
    struct Case { const char* stored; int format; const char* shown; };
    const Case cases[] = {
        {"2005/03/06", 0, "06 mars 2005"},
        {"2005/03/06", 1, "06/03/2005"},
        {"2005/03/06", 2, "Mars 2005"},
        {"2005/03/06", 3, "03/2005"},
        {"2005/03/06", 4, "2005"},
        {"2005/03/06", 5, "03/06/2005"},
        {"2005/03/06", 7, "06/03/2005"},
        {"2005/03/06", 42, "06 mars 2005"},
        {"2005/03/06 12:30:45", 1, "06/03/2005 - 12:30:45"},
        {"2005/03/06 12:30:45", 4, "2005 - 12:30:45"},
        {"2005/03/06 12:30:45", 6, "12:30:45"},
        {"2005/03/06 12:30", 6, ""},
        {"2005/03/06 12:30", 1, "06/03/2005 - 12:30:"},
        {"2005/03/06 12", 1, "06/03/2005 - 12:"},
        {"2005", 1, "2005"},
        {"2005", 0, "2005"},
        {"2005/03", 1, "Mars 2005"},
        {"", 1, ""},
        {"25/03/2005 10:20", 5, "03/25/2005 - 10:20:"}, // typed forms are read first
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateTimeParts(q(c.stored), c.format), q(c.shown)) << c.stored << " #" << c.format;

    useEnglish();
    EXPECT_EQ(FormatDateTimeParts(q("2005/03/06"), 0), q("06 March 2005"));
    EXPECT_EQ(FormatDateTimeParts(q("2005/03/06"), 2), q("March 2005"));
    EXPECT_EQ(FormatDateTimeParts(q("2005/03/06"), 7), q("3/6/05"));
}

TEST_F(Dates, NormaliseToTheBoundsOfThePeriod)
{
    struct Case { const char* text; bool isStart; const char* bound; };
    const Case cases[] = {
        {"2005", true, "2005/01/01 00:00:00.0000009"},
        {"2005", false, "2005/12/31 24:59:59.9999991"},
        {"2005/02/10", false, "2005/02/10 24:59:59.9999991"},
        {"2005/02", true, "2005/02/01 00:00:00.0000009"},
        {"2005/02/10 12:30", true, "2005/02/10 12:30:00.0000009"},
        {"2005/02/10 12:30:45", false, "2005/02/10 12:30:45"},
        {"", true, "/01/01 00:00:00.0000009"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormaliseDate(q(c.text), c.isStart), q(c.bound)) << c.text << " " << c.isStart;
}

TEST_F(Dates, StoredStampsCompareInTimeOrderAsText)
{
    const QString typed[] = {q("6/3/2005 9:5:3"), q("6/3/2005 10:00"), q("7/3/2005"), q("1/1/2006 00:00:01")};
    for (int i = 0; i + 1 < int(std::size(typed)); ++i)
        EXPECT_LT(ParseDateTime(typed[i]), ParseDateTime(typed[i + 1])) << i;
}

TEST(CollapseRepeats, RunsShrinkToOne)
{
    struct Case { const char* text; const char* c; const char* collapsed; };
    const Case cases[] = {
        {"a   b", " ", "a b"}, {"a////b//", "/x", "a/b/"}, {"aXxXb", "x", "axb"}, {"abc", "", "abc"}, {"", " ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CollapseRepeats(q(c.text), q(c.c)), q(c.collapsed)) << c.text;
}

// The program speaks French: a system without regional settings of its own (C, POSIX)
// shows French dates; any locale the user chose is followed as it is.
TEST_F(Dates, TheProgramSpeaksFrenchUnlessTheUserChoseALocale)
{
    const struct
    {
        QLocale system;
        const char* name;
        const char* shown; // 2024/07/15 in the long display form
    } cases[] = {
        {QLocale::c(), "fr_FR", "15 juillet 2024"},
        {QLocale(QStringLiteral("C.UTF-8")), "fr_FR", "15 juillet 2024"},
        {QLocale(QStringLiteral("POSIX")), "fr_FR", "15 juillet 2024"},
        {QLocale(QLocale::French, QLocale::France), "fr_FR", "15 juillet 2024"},
        {QLocale(QLocale::French, QLocale::Canada), "fr_CA", "15 juillet 2024"},
        {QLocale(QLocale::German, QLocale::Germany), "de_DE", "15 Juli 2024"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "en_GB", "15 July 2024"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system.name().toStdString());
        const QLocale chosen = ProgramLocale(c.system);
        EXPECT_EQ(chosen.name(), q(c.name));
        SetRegionalSettings(chosen);
        EXPECT_EQ(FormatDateTimeParts(q("2024/07/15"), 0), q(c.shown));
    }
}
