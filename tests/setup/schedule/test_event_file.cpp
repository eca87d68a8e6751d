/*
 * Saves events to their text files and reads them back, comparing exact bytes on the way out and a
 * flattened text of the fields on the way in. Saving goes through an entry of an event table,
 * while reading starts from the defaults at a given time and replaces what the file's lines
 * supply. The clock is fixed, so the header and the default dates are known. Restoring puts the
 * result into a table entry, which also remembers a failed read and then blocks saving.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include <functional>

#include "setup/schedule/event_file.h"
#include "setup/schedule/event_table.h"
#include "tests/setup/schedule/schedule_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using namespace workspace;
using namespace schedule;
using workspace_test::crlf;

const char kHeader[] = ";Tolsey ZEB Setup v3.0.237 event  - created automatically at 2017-03-05 07:04:09";

ScheduleEvent make_event(const QString& name) {
  ScheduleEvent e = schedule::event_defaults(name, workspace_test::fixed_clock());
  return e;
}

// Every stored field of a record, one text.
QString fields(const ScheduleEvent& e) {
  // Run times, the read-failed flag and the overlays' machines and states are left out: the file
  // has no lines for them, so they could not survive a round trip.
  QStringList out{e.Name,
                  e.Description,
                  QString::number(e.Enabled),
                  QString::number(e.FromEnabled),
                  e.FromDate,
                  QString::number(e.FromDateEnabled),
                  e.FromTime,
                  QString::number(static_cast<int32_t>(e.TillMode)),
                  e.TillDate,
                  QString::number(e.TillDateEnabled),
                  e.TillTime,
                  QString::number(e.Gaps)};
  for (size_t d = 1; d <= 7; ++d) out << QString::number(e.Weekdays[d]);
  for (const EventOverlay& o : e.Overlays) out << QStringLiteral("overlay:") + o.Name;
  return out.join(QLatin1Char('|'));
}

class EventFileTest : public schedule_test::ScheduleTest {
 protected:
  // Writes the event through entry 1 of the table.
  bool save(const ScheduleEvent& e, const QString& path) {
    // init_event_table leaves an entry at index 0, so the pushed event lands at index 1, the entry
    // the save is told to write.
    ScheduleState table;
    schedule::init_event_table(table);
    table.ScheduleEvents.push_back(e);
    return schedule::save_event_file(workspace::owner().state().env, table, path, 1);
  }
  QString path(const QString& name = QStringLiteral("Show")) const { return event_path("Promo", name); }
};

TEST_F(EventFileTest, WritesTheLinesOfAnEventInTheirOrder) {
  ScheduleEvent e = make_event("Show");
  e.Description = "Morning news";
  e.Enabled = 1;
  e.FromEnabled = 1;
  e.FromDate = "2024-05-06";
  e.FromDateEnabled = 0;
  e.FromTime = "08:00:00";
  e.TillMode = TillModeCode::kLoopUntil;
  e.TillDate = "2024-12-31";
  e.TillDateEnabled = 1;
  e.TillTime = "18:00:00";
  e.Gaps = 15;
  // Day 3 gets -1 to show that a value is written as it stands rather than turned into 1. The 0 in
  // slot 0 belongs to no day and gives no line.
  e.Weekdays = {0, 1, 1, -1, 0, 1, 0, 0};
  e.Overlays.append({"News/Lower third", {}, schedule::OverlayStateCode::kUsable});
  e.Overlays.append({"Weather", {}, schedule::OverlayStateCode::kUsable});
  QDir().mkpath(playlists() + "Promo");
  ASSERT_TRUE(save(e, path()));
  // The whole file is compared, so a changed order of keys fails too: till_date and
  // till_date_enabled come before till_mode, and gaps follows the weekdays.
  EXPECT_EQ(read(path()), crlf({kHeader,
                                "",
                                "description = Morning news",
                                "enabled = 1",
                                "from_enabled = 1",
                                "from_date = 2024-05-06",
                                "from_date_enabled = 0",
                                "from_time = 08:00:00",
                                "till_date = 2024-12-31",
                                "till_date_enabled = 1",
                                "till_mode = 2",
                                "till_time = 18:00:00",
                                "do_weekday = 1,1",
                                "do_weekday = 2,1",
                                "do_weekday = 3,-1",
                                "do_weekday = 4,0",
                                "do_weekday = 5,1",
                                "do_weekday = 6,0",
                                "do_weekday = 7,0",
                                "gaps = 15",
                                "overlay = News/Lower third",
                                "overlay = Weather"},
                               true));
}

// Each schedule kind, weekday sets, dates at month and year ends, many
// overlays and non-ASCII names: written, read back and written again, the
// fields and the bytes stay the same.
TEST_F(EventFileTest, EventsReadBackAsWrittenByteForByte) {
  std::vector<std::function<void(ScheduleEvent&)>> kinds = {
      [](ScheduleEvent& e) { e.Enabled = 1; },
      [](ScheduleEvent& e) {
        e.Enabled = 1, e.FromEnabled = 1, e.FromDateEnabled = 1, e.FromDate = "2024-12-31", e.FromTime = "23:59:59";
        e.Weekdays = {0, 1, 0, -1, 0, 1, 0, -1};
      },
      [](ScheduleEvent& e) {
        e.Enabled = -1, e.FromEnabled = 1, e.FromTime = "00:00:00", e.TillMode = TillModeCode::kLoop, e.Gaps = 1;
        e.Weekdays = {0, 1, 1, 1, 1, 1, 0, 0};
      },
      [](ScheduleEvent& e) {
        // 99999 is the largest gap the file keeps, above the 59999 that the editor's text can
        // reach, so reading must not apply the editor's limit.
        e.Enabled = 1, e.TillMode = TillModeCode::kLoopUntil, e.TillDateEnabled = 1, e.TillDate = "2025-01-01",
        e.TillTime = "00:00:00", e.Gaps = 99999;
        e.Weekdays = {0, 0, 0, 0, 0, 0, 0, 1};
      },
      [](ScheduleEvent& e) {
        // The end lies before the start and no weekday is set, yet the values must come back
        // unchanged: the file code does not judge whether a schedule makes sense.
        e.FromEnabled = -1, e.FromDateEnabled = -1, e.FromDate = "2024-02-29", e.TillMode = TillModeCode::kLoopUntil,
        e.TillDate = "2023-02-28", e.TillTime = "18:00:00", e.Gaps = 59999;
        e.Weekdays = {0, 0, 0, 0, 0, 0, 0, 0};
      },
      [](ScheduleEvent& e) {
        e.Description = QString::fromUtf8("Grüße – 日本 ☃");
        // The number is padded to three digits, 001 to 150, which makes each name different. Equal
        // names would be dropped on reading and the comparison would fail.
        for (int i = 1; i <= 150; ++i) {
          e.Overlays.append({QString::fromUtf8("Überblick/Tafel %1 é").arg(i, 3, 10, QLatin1Char('0')),
                             {},
                             schedule::OverlayStateCode::kUsable});
        }
      },
  };
  QDir().mkpath(playlists() + "Promo");
  for (size_t k = 0; k < kinds.size(); ++k) {
    SCOPED_TRACE(k);
    // The name is not among the lines of the file. It comes back from the file name, so it has to
    // match the path used below.
    ScheduleEvent e = make_event(QString::fromUtf8("Ereignis Ä%1").arg(k));
    kinds[k](e);
    const QString file = path(e.Name);
    ASSERT_TRUE(save(e, file));
    const QByteArray first = read(file);
    const EventFileRead back = read_event_file(file, workspace_test::fixed_clock());
    EXPECT_TRUE(back.found);
    EXPECT_TRUE(back.badLines.isEmpty());
    EXPECT_EQ(fields(back.event), fields(e));
    // Saving the record that was read, not the one built above, shows that reading lost nothing
    // the writer needs.
    ASSERT_TRUE(save(back.event, file));
    EXPECT_EQ(read(file), first);
  }
}

TEST_F(EventFileTest, TheStubReadsAsTheDefaults) {
  write(path(), ";KX-Labels event stub\r\n");
  const EventFileRead r = read_event_file(path(), workspace_test::fixed_clock());
  EXPECT_EQ(fields(r.event), "Show||0|0|2017-03-05|0|07:04:09|0|2017-03-05|0|07:04:09|1|-1|-1|-1|-1|-1|-1|-1");
  EXPECT_TRUE(r.badLines.isEmpty());
  EXPECT_TRUE(r.found);
}

// One row of the table below: the raw bytes of a file, the record they should give and the numbers
// of the lines reported as unreadable, counted from 1.
struct Damaged {
  const char* what;
  QByteArray bytes;
  QString expected;  // fields()
  QList<int> badLines;
};

// Damaged and unusual files: every value that can be read is kept, and the
// lines that cannot be read are reported.
TEST_F(EventFileTest, DamagedFilesKeepWhatCanBeRead) {
  // Ends after the gap, so that a row can append its own weekdays and overlays.
  const QString defaults = "Show||0|0|2017-03-05|0|07:04:09|0|2017-03-05|0|07:04:09|1";
  // Unreadable and out-of-range values are treated differently. 99999999999 does not fit 32 bits,
  // so its line is reported and enabled keeps its default 0. A number that can be read is pulled
  // into range without a report: gaps 0 becomes 1 and 250000 becomes 99999, till_mode 7 becomes 2.
  // A weekday without a value counts as 0. Unknown keys, an empty key and a cut-off last line are
  // passed over silently. A repeated overlay is taken once, but A and a are two overlays.
  const std::vector<Damaged> rows = {
      {"a bad date keeps the default and the overlays after it",
       crlf({"enabled = 1", "from_date = yesterday", "gaps = 5", "overlay = A", "overlay = B"}, true),
       "Show||1|0|2017-03-05|0|07:04:09|0|2017-03-05|0|07:04:09|5|-1|-1|-1|-1|-1|-1|-1|overlay:A|overlay:B",
       {2}},
      {"an empty time",
       crlf({"from_time =", "till_time = 25:00", "overlay = A"}),
       defaults + "|-1|-1|-1|-1|-1|-1|-1|overlay:A",
       {1, 2}},
      {"a number beyond 32 bits",
       crlf({"enabled = 99999999999", "gaps = 7"}),
       "Show||0|0|2017-03-05|0|07:04:09|0|2017-03-05|0|07:04:09|7|-1|-1|-1|-1|-1|-1|-1",
       {1}},
      {"limits",
       crlf({"gaps = 0", "till_mode = 7", "do_weekday = 9,-1", "do_weekday = 3", "do_weekday = 1,0"}),
       "Show||0|0|2017-03-05|0|07:04:09|2|2017-03-05|0|07:04:09|1|0|-1|0|-1|-1|-1|-1",
       {}},
      {"gaps above the file's limit",
       crlf({"gaps = 250000"}),
       "Show||0|0|2017-03-05|0|07:04:09|0|2017-03-05|0|07:04:09|99999|-1|-1|-1|-1|-1|-1|-1",
       {}},
      {"an unknown key, keys in any case, the last value wins",
       crlf({"colour = red", "ENABLED = 1", "Enabled = 0", "; enabled = 1", "=5"}),
       defaults + "|-1|-1|-1|-1|-1|-1|-1",
       {}},
      {"LF line ends",
       QByteArray("\xEF\xBB\xBF;h\n\ndescription = x\noverlay = A\noverlay = A\noverlay = a\n"),
       "Show|x|0|0|2017-03-05|0|07:04:09|0|2017-03-05|0|07:04:09|1|-1|-1|-1|-1|-1|-1|-1|overlay:A|overlay:a",
       {}},
      {"a short file ends in the middle of a line",
       QByteArray("enabled = 1\r\noverlay = A\r\nover"),
       "Show||1|0|2017-03-05|0|07:04:09|0|2017-03-05|0|07:04:09|1|-1|-1|-1|-1|-1|-1|-1|overlay:A",
       {}},
      {"ANSI without a byte-order mark",
       QByteArray("description = caf\xE9\r\noverlay = \xC4pfel\r\n"),
       QString::fromUtf8("Show|caf\xC3\xA9|0|0|2017-03-05|0|07:04:09|0|2017-03-05|0|07:04:09|1|-1|-1|-1|-1|-1|-1|-1|"
                         "overlay:\xC3\x84pfel"),
       {}},
      {"times and dates in other forms",
       crlf({"from_time = 7:5", "till_time = 7:05 PM", "from_date = 2024-2-9 10:00:00", "till_date = 2024-02-29"}),
       "Show||0|0|2024-02-09|0|07:05:00|0|2024-02-29|0|19:05:00|1|-1|-1|-1|-1|-1|-1|-1",
       {}},
  };
  for (const Damaged& row : rows) {
    SCOPED_TRACE(row.what);
    write(path(), row.bytes);
    const EventFileRead r = read_event_file(path(), workspace_test::fixed_clock());
    EXPECT_EQ(fields(r.event), row.expected);
    QList<int> bad;
    for (const schedule::BadEventLine& line : r.badLines) bad << line.number;
    EXPECT_EQ(bad, row.badLines);
  }
}

TEST_F(EventFileTest, TheUsersOwnDateFormIsReadAndWrittenInIsoForm) {
  // A default-constructed QLocale is a copy of the current default. The default holds for the
  // whole process, so it has to be put back after the read.
  const QLocale kept;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  write(path(), crlf({"from_date = 29.02.2024", "till_date = 1.3.24"}));
  const EventFileRead r = read_event_file(path(), workspace_test::fixed_clock());
  QLocale::setDefault(kept);
  EXPECT_EQ(r.event.FromDate, "2024-02-29");
  // 1.3.24 is read day first and its two-digit year is taken as 2024, giving 2024-03-01.
  EXPECT_EQ(r.event.TillDate, "2024-03-01");
  EXPECT_TRUE(r.badLines.isEmpty());
}

TEST_F(EventFileTest, MissingFileGivesTheDefaultsAndRestoreKeepsTheRunTimes) {
  const QDateTime last(QDate(2017, 3, 5), QTime(7, 0, 0));
  edit_schedule([&last](ScheduleState& s) {
    schedule::init_event_table(s);
    s.ScheduleEvents.push_back(make_event("Old"));
    s.ScheduleEvents[1].LastStart = last;
    s.ScheduleEvents[1].Overlays.append({"A", {}, schedule::OverlayStateCode::kUsable});
  });
  // A missing file still fills entry 1: it gets the name from the path and the defaults, so the
  // old overlay goes. LastStart describes past runs, not the file, and has to survive.
  const EventFileRead r =
      schedule::restore_event_file(scheduleState, workspace::owner().state().env.now(), path("Gone"), 1);
  EXPECT_FALSE(r.found);
  const ScheduleEvent& e = schedule_state().ScheduleEvents[1];
  EXPECT_EQ(e.Name, "Gone");
  EXPECT_TRUE(e.Overlays.is_empty());
  EXPECT_EQ(e.LastStart, last);
}

TEST_F(EventFileTest, AFileThatCannotBeReadIsNeverWrittenOver) {
  QDir().mkpath(playlists() + "Promo");
  write(path(), crlf({"overlay = A"}));
  QFile big(path());
  // One byte over the limit is enough for the reader to refuse the file. resize extends it with
  // zero bytes, so its first line is still a valid one.
  ASSERT_TRUE(big.resize(schedule::kMaxEventFileBytes + 1));  // sparse
  edit_schedule([](ScheduleState& s) {
    schedule::init_event_table(s);
    s.ScheduleEvents.push_back(ScheduleEvent());
  });
  const workspace::Environment& clock = workspace::owner().state().env;
  const EventFileRead r = schedule::restore_event_file(scheduleState, clock.now(), path(), 1);
  EXPECT_TRUE(r.found);
  EXPECT_FALSE(r.readable);
  // The entry remembers the failed read. Saving it would replace the file with a record that lacks
  // its content, so the save below is refused.
  EXPECT_TRUE(schedule_state().ScheduleEvents[1].ReadFailed);
  EXPECT_FALSE(schedule::save_event_file(clock, schedule_state(), path(), 1));
  EXPECT_EQ(QFileInfo(path()).size(), schedule::kMaxEventFileBytes + 1);
}

}  // namespace
