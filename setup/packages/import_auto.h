#pragma once
// The automatic-import settings without their dialog: the period and daily
// time rules, the typing limit of the two time fields, and the help file.
// The FTP password stays in the start-up settings' private store; nothing
// here shows or logs it.

#include <QString>

namespace packages {

// "h:mm:ss" with hours 0..999, minutes and seconds 0..59; a period shorter
// than 0:01:00 becomes 0:01:00. Each part is its leading number, a missing
// part 0.
QString normalize_period(const QString& text);
// "h:mm:ss" with hours 0..23, minutes and seconds 0..59.
QString normalize_daily_time(const QString& text);

// The field's length limit while typing: 9 characters for the period, 8
// for the daily time. A printable character is refused when nothing is
// selected and the field is full.
bool accepts_character(int length, bool hasSelection, bool period);

// The help file: program folder + "ZEB-Setup-ImportAuto_" + language code +
// ".pdf", else the "_EN" file; empty when neither exists.
QString import_auto_help_file(const QString& programFolder, const QString& tongue);

}  // namespace packages
