#pragma once

// Dates and times travel and are stored as text in one fixed form,
// "yyyy/mm/dd hh:mm:ss" (24-hour clock, fixed widths), whatever the regional settings,
// so that stamps compare in time order as texts. A stored value may be partial: the
// year alone, year and month, a date without time, a time without seconds or minutes;
// seconds may carry a fraction after ".".
//
// The clock and the regional settings are read through replaceable hooks, so that
// tests see a fixed moment and chosen settings.

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <functional>

using DateClock = std::function<QDateTime()>;

// Installs the clock that tells the current moment; an empty one restores the system
// clock. Returns the one installed before.
DateClock SetDateClock(DateClock clock);
// Installs the regional settings used to read and show dates and numbers; returns
// the ones installed before. Until a call, the settings are the user's (QLocale()).
QLocale SetRegionalSettings(const QLocale& settings);
QLocale RegionalSettings();
// The regional settings the program speaks in, given the system's: the user's own, or
// ProgramLanguage() when the system names none (the C or POSIX locale).
QLocale ProgramLocale(const QLocale& system);
// French (France): the language of every text of the program, and of what Qt's own
// dialogs show within it (their buttons, titles and the dates of the file dialog).
QLocale ProgramLanguage();

// The stored form of the current moment.
QString NowStamp();
// Reads what a user, a clock or an image file gives into the stored form (possibly partial).
// The stored form reads back unchanged whatever the settings; a date it cannot read, such
// as one whose year no date can hold, stays as typed.
QString ParseDateTime(const QString& text);
// True when a value in the stored form (ParseDateTime's result) names what a calendar holds:
// a year, a month of a year or a day of a month, with any time after it. A date that the
// reading left as typed ("31/02/2024", "printemps 2024") is none.
bool IsCalendarDate(const QString& stored);
// Shows a stored value in one of the display forms of a date field:
//   0 "06 mars 2005", 1 "06/03/2005", 2 "Mars 2005", 3 "03/2005", 4 "2005",
//   5 "03/06/2005", 6 the time alone "12:30:45", 7 the short date of the settings.
// A part that no date can hold is shown as it is stored.
QString FormatDateTimeParts(const QString& text, int format);
// Completes a partial value into the first (isStart) or last moment of the period it names.
QString NormaliseDate(const QString& text, bool isStart);
// Shrinks every run of the first character of `c` to one (letter case ignored).
QString CollapseRepeats(const QString& text, const QString& c);
