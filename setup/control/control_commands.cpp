/*
 * Answers the text requests of an outside controller, one reply for each. handle_control_request
 * finds the word in the table of handlers, refuses it if it needs an overlay and none is selected,
 * and otherwise runs its handler. Handlers read the workspace through the owner, change it inside
 * owner.change, and leave to the ControlHost what belongs to the main window. Rendering and
 * loading aren't carried out here: their handlers return a request code beside the reply. Lists of
 * the workspace are counted from 1, so 0 can stand for "none".
 */
#include "setup/control/control_commands.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <functional>

#include "common/kx_requests.h"
#include "common/linefiles.h"
#include "common/strings.h"
#include "platform/names.h"
#include "setup/devices/bound_machines.h"
#include "setup/workspace/load_results.h"
#include "setup/workspace/machines_file.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/programme_file.h"
#include "setup/workspace/state.h"

namespace control {

namespace {

using workspace::Workspace;

// What a command works on: the program's state (read here, changed through
// its owner) and the main window's handlers.
struct Command {
  workspace::StateOwner& owner;
  ControlHost& host;
  const Workspace& state() const { return owner.state(); }
};

// The messages that begin with a blank are appended to the request's word; those without one are
// the whole reply.
const QString kInvalidParameter = QStringLiteral(" ERR 3 - invalid parameter");
const QString kNoOverlay = QStringLiteral(" ERR 26 - can't execute, select an overlay first");
const QString kOffline = QStringLiteral(" ERR 25 - can't execute while in loading state");
const QString kNotIdle = QStringLiteral("ERR 6 - application can not execute commands while in non-idle mode");
const QString kInvalidCommand = QStringLiteral("ERR 2 - invalid command");
// The settings of the overlay could not be written (the number and text of
// the operator's message for it).
const QString kNotSaved = QStringLiteral(" ERR 42 - Disk/file read/write error");

QString n(int64_t value) { return QString::number(value); }

// A text as UTF-8, escaped and quoted.
QString escaped_utf8(const QString& text) { return common::Quoted(escape_control_text(utf8_wire(text))); }
QString quoted_utf8(const QString& text) { return common::Quoted(utf8_wire(text)); }

// Asks the disk each time, so an overlay whose programme file has gone no longer counts as
// selected. The folder and the file name are joined as they are, so OverlayFolder has to end with
// a separator.
bool overlay_selected(const Workspace& w) {
  const QString folder = w.overlay.OverlayFolder;
  return !folder.isEmpty() && !platform::existing_file(folder + workspace::kProgrammeFileName).isEmpty();
}

bool device_answered(const devices::DeviceLinkState& link) { return link.online_reply_seen; }

// With the labels folder "/l/" and the overlay folder "/l/news/a/" the result is "news\a", the
// form in which a controller names an overlay. A folder that doesn't begin with the labels folder
// keeps its full path, only with the separators turned.
QString relative_overlay_folder(const Workspace& w) {
  QString folder = w.overlay.OverlayFolder;
  const QString labels = w.settings.LabelsFolder;
  if (!labels.isEmpty() && folder.startsWith(labels)) folder = folder.mid(labels.size());
  if (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  return folder.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

// An empty name stands for a number outside the list. The machine reports its programme number by
// itself, so the number needn't fit the overlay that is selected here.
QString programme_name(const Workspace& w, int32_t number) {
  const auto& programmes = w.programmes.Programmes;
  if (number < 1 || number > programmes.count()) return QString();
  return programmes[number].Program;
}

// A folder the controller names lies below the labels folder: relative, each
// level a plain name.
bool plain_relative_folder(const QString& folder) {
  if (folder.isEmpty()) return false;
  // Splitting keeps empty levels, so a leading, trailing or doubled separator is refused along
  // with "..", which would lead out of the labels folder. "news\a" passes; "\news", "news\\a" and
  // "news\..\a" don't. Refusing the colon rules out drive letters.
  const QStringList levels = QString(folder).replace(QLatin1Char('/'), QLatin1Char('\\')).split(QLatin1Char('\\'));
  for (const QString& level : levels) {
    if (level.isEmpty() || level == QLatin1String(".") || level == QLatin1String("..")) return false;
    if (level.contains(QLatin1Char(':'))) return false;
  }
  return true;
}

// --- Queries -----------------------------------------------------------

// "/" and ":" stand for the locale's date and time separators.
QString build_date() {
  // The build date is the time of last change of the program's own file, so copying the program
  // without keeping its file time changes the answer.
  const QDateTime built = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
  const QLocale locale;
  const QString d = common::date_separator(locale);
  const QString t = common::time_separator(locale);
  // Pads to two digits: 7 becomes "07".
  const auto two = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
  const QDate day = built.date();
  const QTime time = built.time();
  return QStringLiteral("BUILD-DATE ") + QStringLiteral("%1").arg(day.year(), 4, 10, QLatin1Char('0')) + d +
         two(day.month()) + d + two(day.day()) + QLatin1Char(' ') + two(time.hour()) + t + two(time.minute()) + t +
         two(time.second());
}

// The reply carries the state's number and then its text. While rendering and loading, the
// progress comes before the text, as in "40%,BUSY RENDER-LOAD". A state without a case here still
// gives its number and the comma, with nothing behind them.
QString app_state(const Command& c) {
  const workspace::AppStateCode state = c.state().control.AppState;
  QString text;
  switch (state) {
    case workspace::AppStateCode::kReady: text = QStringLiteral("READY"); break;
    case workspace::AppStateCode::kUserActive: text = QStringLiteral("USER IS ACTIVE"); break;
    case workspace::AppStateCode::kBusyRenderLoad:
      text = n(c.host.progress_percent()) + QStringLiteral("%,BUSY RENDER-LOAD");
      break;
    case workspace::AppStateCode::kBusyScheduling: text = QStringLiteral("BUSY SCHEDULING"); break;
    default: break;
  }
  return QStringLiteral("ZEB-APP-STATE ") + n(static_cast<int32_t>(state)) + QLatin1Char(',') + text;
}

// With no machine bound the reply is the bare word "ZEB-BIND". A position for which no machine is
// found is passed over, so the reply can hold fewer names than there are bindings.
QString bound_names(const workspace::MachinesState& machines) {
  QString reply = QStringLiteral("ZEB-BIND");
  for (int position = 1; position <= devices::bound_count(machines); ++position) {
    const workspace::KXmach* machine = devices::bound_machine(machines, position);
    if (machine) reply += QLatin1Char(' ') + ansi_wire(machine->Machine);
  }
  return reply;
}

// The second number is the count of render errors. "0,0" means that there was no render yet, while
// a time followed by 0 means a render without errors.
QString rendered(const Workspace& w) {
  const workspace::RenderResult& r = w.runs.render;
  if (r.RenderTime.isNull()) return QStringLiteral("ZEB-RENDERED 0,0");
  return QStringLiteral("ZEB-RENDERED ") + common::TimeStamp(r.RenderTime) + QLatin1Char(',') +
         n(r.RenderErrors.count());
}

// The second number is the good loads less the bound machines: 0 when all of them are loaded, and
// -1 when two of three are. Two cases are answered before any counting: "0,1" when no machine is
// bound, and "0,0" when there are no load results at all.
QString loaded(const Workspace& w) {
  const auto& bound = w.machines.BoundMachines;
  if (bound.is_empty()) return QStringLiteral("ZEB-LOADED 0,1");
  const workspace::LoadResults& results = w.results;
  if (results.ResultMachines.is_empty()) return QStringLiteral("ZEB-LOADED 0,0");
  QDateTime latest;
  int succeeded = 0;
  for (const int32_t machine : bound) {
    // The entry is the place of the machine's good load in the results and serves as index into
    // ResultTimes; 0 means that it has none.
    const int entry = workspace::machine_loaded_ok(results, machine);
    if (entry == 0) continue;
    ++succeeded;
    // The time in the reply is that of the newest good load among the bound machines.
    if (latest.isNull() || results.ResultTimes[entry] > latest) latest = results.ResultTimes[entry];
  }
  // No bound machine holds a good load: no time of one (0), and the count
  // of the machines without one.
  const QString time = latest.isNull() ? QStringLiteral("0") : common::TimeStamp(latest);
  return QStringLiteral("ZEB-LOADED ") + time + QLatin1Char(',') + n(succeeded - bound.count());
}

// The play state is looked at only after the device has replied once. Until then the answer is
// 255, whatever the link's play state holds.
QString machine_state(const devices::DeviceLinkState& link) {
  QString state;
  if (!device_answered(link)) {
    state = QStringLiteral("255,OFFLINE OR NOT BOUND");
  } else {
    switch (link.online_play_state) {
      case workspace::PlayStateCode::kPlaying: state = QStringLiteral("3,PLAYING"); break;
      case workspace::PlayStateCode::kStopped: state = QStringLiteral("2,STOPPED"); break;
      case workspace::PlayStateCode::kPaused: state = QStringLiteral("4,PAUSED"); break;
      default: state = QStringLiteral("0,UNKNOWN"); break;
    }
  }
  return QStringLiteral("ZEB-MACHINE-STATE ") + state;
}

QString current_programme(const Workspace& w, const devices::DeviceLinkState& link) {
  const int32_t number = link.online_program;
  return QStringLiteral("ZEB-PROGRAM ") + n(number) + QLatin1Char(',') + quoted_utf8(programme_name(w, number));
}

// The number is followed by a comma, the other parts by blanks: programme 2 with ID 7, repeat 3
// and the name News gives 2,7 3 and then the quoted name.
QString programme_details(const Workspace& w, const ControlRequest& r) {
  const int32_t number = number_parameter(r.P1);
  const auto& programmes = w.programmes.Programmes;
  if (number < 1 || number > programmes.count()) return r.Word + kInvalidParameter;
  const workspace::Programme& p = programmes[number];
  return QStringLiteral("ZEB-PROGRAM-DETAILS ") + n(number) + QLatin1Char(',') + n(p.ProgramID) + QLatin1Char(' ') +
         n(p.ProgramRepeat) + QLatin1Char(' ') + quoted_utf8(p.Program);
}

// --- Commands ----------------------------------------------------------

QString select_overlay(const ControlRequest& r, const Command& c) {
  // The name goes through the checks that need no change first: its form, then the programme file
  // on disk. Only then is the host asked to select the overlay, so a mistyped name leaves the
  // selection alone. The disk wants "/" between the levels and the host gets "\", whichever of
  // them the controller sent.
  const QString folder = unescape_control_text(from_utf8_wire(r.P1));
  if (!plain_relative_folder(folder)) return r.Word + kInvalidParameter;
  const QString onDisk = c.state().settings.LabelsFolder + QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (platform::existing_file(onDisk + QLatin1Char('/') + workspace::kProgrammeFileName).isEmpty())
    return r.Word + kInvalidParameter;
  if (!c.host.select_overlay_node(QString(folder).replace(QLatin1Char('/'), QLatin1Char('\\')))) {
    return r.Word + kInvalidParameter;
  }
  // Reads the state again after the host's selection. The reply likewise names the folder that is
  // now selected, not the text of the request.
  if (c.state().overlay.TemplateFolder.isEmpty()) return r.Word + kInvalidParameter;
  return QStringLiteral("ZEB-OVERLAY ") + escaped_utf8(relative_overlay_folder(c.state()));
}

// The number of the field the request names (P1); 0 when there is none.
int32_t field_number(const Workspace& w, const ControlRequest& r) {
  // Every number outside 1 to the count becomes 0, so callers have a single value to test before
  // they use it as an index.
  const int32_t number = number_parameter(r.P1);
  return number >= 1 && number <= w.fields.OverlayFields.count() ? number : 0;
}

// Puts the text in the first place of a text field and selects it. A field that has several texts
// keeps the others, and the change isn't written to disk here; ZEB-SAVE-SETTINGS does that.
QString set_text(const ControlRequest& r, Command& c) {
  const int32_t number = field_number(c.state(), r);
  if (number == 0 || c.state().fields.OverlayFields[number].Type != workspace::FieldType::kText)
    return r.Word + kInvalidParameter;
  // The text ends at a NUL, as the reply and every file of the overlay have it.
  const QString text = common::text_before_nul(unescape_control_text(from_utf8_wire(r.P2)));
  c.owner.change(workspace::Aspect::kFields, [&](Workspace& w) {
    workspace::OverlayField& field = w.fields.OverlayFields[number];
    // Texts, TextComments and Count are brought to one entry together, as the field's text and its
    // comment share an index. Without this step Texts[1] below would lie outside an empty list.
    if (field.Count < 1 || field.Texts.upper_bound() < 1) {  // a field without texts gets this one
      field.Texts.resize(1);
      field.TextComments.resize(1);
      field.Count = 1;
    }
    field.Texts[1] = text;
    field.Selected = 1;
  });
  // Told after the change has ended, so the host finds the new text in the state.
  c.host.fields_edited();
  return QStringLiteral("ZEB-SETTEXT ") + n(number_parameter(r.P1)) + QLatin1Char(',') + escaped_utf8(text);
}

QString set_list(const ControlRequest& r, Command& c) {
  const int32_t number = field_number(c.state(), r);
  if (number == 0 || c.state().fields.OverlayFields[number].Type != workspace::FieldType::kList)
    return r.Word + kInvalidParameter;
  const int32_t option = number_parameter(r.P2);
  // Options run from 1 to the field's Count, so a list without entries refuses every option.
  if (option < 1 || option > c.state().fields.OverlayFields[number].Count) return r.Word + kInvalidParameter;
  c.owner.change(workspace::Aspect::kFields, [&](Workspace& w) { w.fields.OverlayFields[number].Selected = option; });
  c.host.fields_edited();
  return QStringLiteral("ZEB-SETSEL ") + n(number_parameter(r.P1)) + QLatin1Char(',') + n(option);
}

// The machines the names pick, in order, each once; `lastFound` tells
// whether the last name matched.
common::LongList machines_named(const Workspace& w, QString names, bool& anyName, bool& lastFound) {
  // Names are compared exactly, with regard to case, and the first machine of that name is taken.
  // An unknown name is passed over without an error.
  common::LongList picked;
  const auto& machines = w.machines.KXmachs;
  anyName = false;
  lastFound = false;
  while (!names.isEmpty()) {
    const QString name = common::GetToken(names, QStringLiteral(" "));
    // Two blanks in a row give an empty token, which isn't a name and must not reset lastFound.
    if (name.isEmpty()) continue;
    anyName = true;
    // Reset for each name, so only the last one decides. With A known and X not, "X A" picks A and
    // counts as found, while "A X" also picks A but counts as not found.
    lastFound = false;
    for (int i = 1; i <= machines.count(); ++i) {
      if (machines[i].Machine != name) continue;
      common::AddLongUnique(picked, i);
      lastFound = true;
      break;
    }
  }
  return picked;
}

// The binding changes only when the request names machines and its last
// name is known; a failed request leaves the binding as it was.
QString bind(const ControlRequest& r, Command& c) {
  bool anyName = false;
  bool lastFound = false;
  const common::LongList picked = machines_named(c.state(), from_ansi_wire(r.P1), anyName, lastFound);
  if (!anyName || !lastFound) return r.Word + kInvalidParameter;
  // A copy to go back to if the file can't be written.
  const common::LongList before = c.state().machines.BoundMachines;
  bool saved = false;
  // Saving happens inside the change because save_bind_ini takes the workspace with the new
  // binding already in it. If it fails, the old binding is back before the change ends, so state
  // and file don't drift apart.
  c.owner.change(workspace::Aspect::kMachines, [&](Workspace& w) {
    w.machines.BoundMachines = picked;
    saved = workspace::save_bind_ini(w);
    if (!saved) w.machines.BoundMachines = before;
  });
  if (!saved) return r.Word + kInvalidParameter;
  c.host.binding_saved();
  // Repeats the names as the controller sent them, including repeated ones and those that matched
  // no machine.
  return QStringLiteral("ZEB-BIND ") + r.P1;
}

CommandOutcome load(const ControlRequest& r, Command& c) {
  // Set on both words, so a plain ZEB-LOAD clears the flag that an earlier ZEB-LOAD-PLAY left
  // behind.
  c.host.set_play_after_load(r.Word == QLatin1String("ZEB-LOAD-PLAY"));
  return {r.Word + (c.host.stop_flag() ? QStringLiteral(" ERR 24") : QStringLiteral(" 1,STARTED")),
          workspace::UnattendedCode::kLoadRequested};
}

// Shared by stop, play and pause, which differ only in the function that queues the command. The
// owner announces the machines after queueing, so whoever listens finds the command there. The OK
// doesn't wait for the machine to act.
QString playback(const ControlRequest& r, Command& c, const std::function<void(workspace::StateOwner&)>& queue) {
  if (!device_answered(c.host.device_link())) return r.Word + kOffline;
  queue(c.owner);
  c.owner.announce(workspace::Aspect::kMachines);
  return r.Word + QStringLiteral(" OK");
}

// Serves both programme words: next is false for ZEB-PROGRAM, which starts at once, and true for
// ZEB-PLAN-PROGRAM, which waits for the current programme to end. A silent device is reported
// before a wrong number, and the host can still refuse a number that is in range.
QString programme(const ControlRequest& r, Command& c, bool next) {
  if (!device_answered(c.host.device_link())) return r.Word + kOffline;
  const int32_t number = number_parameter(r.P1);
  if (number < 1 || number > c.state().programmes.Programmes.count()) return r.Word + kInvalidParameter;
  if (!c.host.programme_request(number, next)) return r.Word + kInvalidParameter;
  return r.Word + QLatin1Char(' ') + n(number) + QLatin1Char(',') + quoted_utf8(programme_name(c.state(), number));
}

using Handler = std::function<CommandOutcome(const ControlRequest&, Command&)>;

// Used for answers that ask for no render or load afterwards.
CommandOutcome reply(const QString& text) { return {text, workspace::UnattendedCode::kInteractive}; }

// The server answers the identity queries as a machine does: the query's
// word ("MODEL?") and the reply's ("MODEL " + the value) are the machines'.
QString identity_word(const char* word) { return kxproto::query_word(QLatin1String(word)); }
QString identity_answer(const char* word, const QString& value) {
  return QLatin1String(word) + QLatin1Char(' ') + value;
}

// The requests that act only on a selected overlay.
bool needs_overlay(const QString& word) {
  // Stop, play and pause aren't listed, so they work on the machine without a selected overlay. A
  // new word whose handler relies on the overlay's fields or programmes has to be added here as
  // well as to the table below.
  static const QStringList kWords = {QStringLiteral("ZEB-OVERLAY?"),       QStringLiteral("ZEB-BIND?"),
                                     QStringLiteral("ZEB-RENDERED?"),      QStringLiteral("ZEB-LOADED?"),
                                     QStringLiteral("ZEB-MACHINE-STATE?"), QStringLiteral("ZEB-PROGRAM?"),
                                     QStringLiteral("ZEB-PROGRAMS?"),      QStringLiteral("ZEB-PROGRAM-DETAILS?"),
                                     QStringLiteral("ZEB-SETTEXT"),        QStringLiteral("ZEB-SETLIST"),
                                     QStringLiteral("ZEB-SAVE-SETTINGS"),  QStringLiteral("ZEB-BIND"),
                                     QStringLiteral("ZEB-RENDER"),         QStringLiteral("ZEB-LOAD"),
                                     QStringLiteral("ZEB-LOAD-PLAY"),      QStringLiteral("ZEB-PROGRAM"),
                                     QStringLiteral("ZEB-PLAN-PROGRAM")};
  return kWords.contains(word);
}

const QHash<QString, Handler>& handlers() {
  // Built on the first call and kept. A query's "?" is part of its key, so "ZEB-BIND?" and
  // "ZEB-BIND" are two entries, and words must match in case. The empty word is the handshake and
  // is answered with a bare OK.
  static const QHash<QString, Handler> kTable = {
      {QString(), [](auto&, auto&) { return reply(QStringLiteral("OK")); }},
      {QStringLiteral("BUILD-DATE?"), [](auto&, auto&) { return reply(build_date()); }},
      {QStringLiteral("FACTORY"), [](auto&, auto&) { return reply(QStringLiteral("FACTORY OK")); }},
      {QStringLiteral("HELP"),
       [](auto&, auto&) {
         // The one reply that runs over several lines, which its third member tells the caller.
         return CommandOutcome{help_text(), workspace::UnattendedCode::kInteractive, ReplyLines::kHelpText};
       }},
      {identity_word(kxproto::kModelWord),
       [](auto&, auto&) {
         return reply(
             identity_answer(kxproto::kModelWord, common::Quoted(QStringLiteral("Tolsey ZEB Setup Application"))));
       }},
      {QStringLiteral("PROT-VER?"), [](auto&, auto&) { return reply(QStringLiteral("PROT-VER 3000:02.10")); }},
      {QStringLiteral("RESET"), [](auto&, auto&) { return reply(QStringLiteral("RESET OK")); }},
      {identity_word(kxproto::kSerialWord),
       [](auto&, Command& c) {
         return reply(identity_answer(kxproto::kSerialWord, quoted_utf8(c.state().startup.ControlSN)));
       }},
      {identity_word(kxproto::kVersionWord),
       [](auto&, Command& c) {
         const workspace::AppVersion& v = c.state().env.version;
         // Major 5 and revision 12 give "5.12".
         return reply(identity_answer(kxproto::kVersionWord, n(v.major) + QLatin1Char('.') + n(v.revision)));
       }},
      {QStringLiteral("ZEB-APP-STATE?"), [](auto&, Command& c) { return reply(app_state(c)); }},
      {QStringLiteral("ZEB-OVERLAY?"),
       [](auto&, Command& c) {
         return reply(QStringLiteral("ZEB-OVERLAY ") + escaped_utf8(relative_overlay_folder(c.state())));
       }},
      {QStringLiteral("ZEB-BIND?"), [](auto&, Command& c) { return reply(bound_names(c.state().machines)); }},
      {QStringLiteral("ZEB-RENDERED?"), [](auto&, Command& c) { return reply(rendered(c.state())); }},
      {QStringLiteral("ZEB-LOADED?"), [](auto&, Command& c) { return reply(loaded(c.state())); }},
      {QStringLiteral("ZEB-MACHINE-STATE?"),
       [](auto&, Command& c) { return reply(machine_state(c.host.device_link())); }},
      {QStringLiteral("ZEB-PROGRAM?"),
       [](auto&, Command& c) { return reply(current_programme(c.state(), c.host.device_link())); }},
      {QStringLiteral("ZEB-PROGRAMS?"),
       [](auto&, Command& c) {
         return reply(QStringLiteral("ZEB-PROGRAMS ") + n(c.state().programmes.Programmes.count()));
       }},
      {QStringLiteral("ZEB-PROGRAM-DETAILS?"),
       [](const ControlRequest& r, Command& c) { return reply(programme_details(c.state(), r)); }},
      {QStringLiteral("ZEB-OVERLAY"), [](const ControlRequest& r, Command& c) { return reply(select_overlay(r, c)); }},
      {QStringLiteral("ZEB-SETTEXT"), [](const ControlRequest& r, Command& c) { return reply(set_text(r, c)); }},
      {QStringLiteral("ZEB-SETLIST"), [](const ControlRequest& r, Command& c) { return reply(set_list(r, c)); }},
      {QStringLiteral("ZEB-SAVE-SETTINGS"),
       [](auto&, Command& c) {
         const QString word = QStringLiteral("ZEB-SAVE-SETTINGS");
         return reply(c.host.save_settings() ? word + QStringLiteral(" OK") : word + kNotSaved);
       }},
      {QStringLiteral("ZEB-BIND"), [](const ControlRequest& r, Command& c) { return reply(bind(r, c)); }},
      {QStringLiteral("ZEB-RENDER"),
       [](auto&, auto&) {
         // The reply goes out before any rendering; the code is what asks the caller to begin it.
         return CommandOutcome{QStringLiteral("ZEB-RENDER 1,STARTED"), workspace::UnattendedCode::kRenderRequested};
       }},
      {QStringLiteral("ZEB-LOAD"), [](const ControlRequest& r, Command& c) { return load(r, c); }},
      {QStringLiteral("ZEB-LOAD-PLAY"), [](const ControlRequest& r, Command& c) { return load(r, c); }},
      {QStringLiteral("ZEB-MACHINE-STOP"),
       [](const ControlRequest& r, Command& c) { return reply(playback(r, c, devices::queue_stop)); }},
      {QStringLiteral("ZEB-MACHINE-PLAY"),
       [](const ControlRequest& r, Command& c) {
         // The play state is read before anything is queued and captured by value, so queue_play
         // gets the state from the time of the request.
         const workspace::PlayStateCode common = c.host.device_link().online_play_state;
         return reply(playback(r, c, [common](workspace::StateOwner& o) { devices::queue_play(o, common); }));
       }},
      {QStringLiteral("ZEB-MACHINE-PAUSE"),
       [](const ControlRequest& r, Command& c) { return reply(playback(r, c, devices::queue_pause)); }},
      {QStringLiteral("ZEB-PROGRAM"),
       [](const ControlRequest& r, Command& c) { return reply(programme(r, c, false)); }},
      {QStringLiteral("ZEB-PLAN-PROGRAM"),
       [](const ControlRequest& r, Command& c) { return reply(programme(r, c, true)); }},
  };
  return kTable;
}

}  // namespace

// The order of the tests decides which error a controller sees: CANT before all else, then an
// unknown word, then a missing overlay, and only after these the handler's own checks of the
// parameters.
CommandOutcome handle_control_request(const ControlRequest& request, workspace::StateOwner& owner, ControlHost& host) {
  if (request.Word == QLatin1String("CANT")) return reply(kNotIdle);
  const auto handler = handlers().find(request.Word);
  if (handler == handlers().end()) return reply(kInvalidCommand);
  if (needs_overlay(request.Word) && !overlay_selected(owner.state())) return reply(request.Word + kNoOverlay);
  // Holds references only and lives for this one request, so a handler must not keep it.
  Command command{owner, host};
  return handler.value()(request, command);
}

QString help_text() {
  // This list is separate from the table of handlers, so a new word needs a line here too.
  static const char* const kLines[] = {
      "#  ----- Protocol handshake",
      "BUILD-DATE?  ----- Get device build date",
      "FACTORY  ----- Factory reset (does nothing)",
      "HELP  ----- Human-readbale help (this text)",
      "MODEL?  ----- Read model name",
      "PROT-VER?  ----- Get device protocol version",
      "RESET  ----- Power-on reset (does nothing)",
      "SN?  ----- Read serial number",
      "VERSION?  ----- Read version",
      "ZEB-APP-STATE?  ----- Read the state of ZEB application",
      "ZEB-OVERLAY?  ----- Read current selected overlay name",
      "ZEB-OVERLAY  ----- Set current overlay",
      "ZEB-SETTEXT  ----- Set text in an Overlay settings text field",
      "ZEB-SETLIST  ----- Select an item in the Overlay settings list field",
      "ZEB-SAVE-SETTINGS  ----- Save overlay settings (if modified by previous two commands)",
      "ZEB-BIND?  ----- Read current binding to ZEB device(s)",
      "ZEB-BIND  ----- Set binding to ZEB device(s)",
      "ZEB-RENDER  ----- Render selected overlay",
      "ZEB-RENDERED?  ----- Read current rendered state for selected overlay",
      u8"ZEB-LOAD  ----- Load selected overlay, but don\u2019t play it",
      "ZEB-LOADED?  ----- Read current loaded state for selected overlay",
      "ZEB-LOAD-PLAY  ----- Load selected overlay, and play it",
      "ZEB-MACHINE-STATE?  ----- Read the ZEB machine state",
      "ZEB-MACHINE-STOP  ----- Stop playback in ZEB machine",
      "ZEB-MACHINE-PLAY  ----- Start playback in ZEB machine",
      "ZEB-MACHINE-PAUSE  ----- Pause playback in ZEB machine",
      "ZEB-PROGRAM?  ----- Read the current ZEB program being played back, stopped or paused",
      "ZEB-PROGRAMS?  ----- Read the number of playback programs available for the current overlay",
      "ZEB-PROGRAM-DETAILS?  ----- Read the playback program details",
      "ZEB-PROGRAM  ----- Immediately start playing a program",
      "ZEB-PLAN-PROGRAM  ----- Prepare to start playing a program after the current program is over",
  };
  QString text = QStringLiteral("HELP\r\n") + QString(29, QLatin1Char('*')) + QStringLiteral("\r\n");
  // The lines are read as UTF-8 because one of them holds a curly apostrophe; the whole text is
  // converted for the wire once, at the end.
  for (const char* line : kLines) text += QString::fromUtf8(line) + QStringLiteral("\r\n");
  text.chop(2);  // the reply frame ends the last line
  return ansi_wire(text);
}

}  // namespace control
