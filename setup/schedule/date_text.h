#pragma once
// Dates and times as the event records hold them ("YYYY-MM-DD",
// "HH:MM:SS"), and the reading of what an operator or an event file gives:
// the ISO form or the user's own date form, times such as "7:5" or
// "07:05:00 PM", optionally behind a date.

#include <QDate>
#include <QString>
#include <QTime>

namespace schedule {

// "YYYY-MM-DD" and "HH:MM:SS".
QString date_text(const QDate& date);
QString time_text(const QTime& time);

// The date of a text: ISO "YYYY-MM-DD" (a time may follow after a blank),
// or three numbers in the order of the default locale's short date form
// (two-digit years 00-29 are 2000-2029, 30-99 are 1930-1999), or the
// locale's long form. Invalid when the text is none of them.
QDate read_date(const QString& text);

// The time of day of a text: hours, minutes and optional seconds separated
// by ":" (one or two digits each), with an optional AM/PM marker, or a date
// as read_date reads it followed by such a time; a date alone is midnight.
// Invalid when the text is none of them.
QTime read_time(const QString& text);

// The stored forms read back strictly (the fixed texts of the records).
QDate stored_date(const QString& text);
QTime stored_time(const QString& text);

}  // namespace schedule
