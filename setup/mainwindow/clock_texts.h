#pragma once
// What the main window's 1 s clock shows.

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <cstdint>

namespace mainwindow {

struct ClockTexts {
  QString date;     // "2017-03-05"
  QString weekday;  // the full weekday name in the locale's language
  QString time;     // "7:04:09": hours without a leading zero, 24 hours
};

// The time between hours, minutes and seconds carries the locale's
// separator (common::time_separator).
ClockTexts clock_texts(const QDateTime& now, const QLocale& locale);

}  // namespace mainwindow
