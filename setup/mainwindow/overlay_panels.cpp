/*
 * Turns the workspace tables into plain values for the overlay panel, its preview picture and its
 * load summary, without touching a widget. Bindings and load results refer to machines by their
 * number in the machine table, and these tables count from 1. The builders only read the
 * workspace; bind_only_machine alone changes it, so it has to run before them for its binding to
 * show.
 */
#include "setup/mainwindow/overlay_panels.h"

#include "common/strings.h"
#include "platform/names.h"
#include "setup/mainwindow/main_window_state.h"
#include "setup/workspace/load_results.h"
#include "setup/workspace/messages.h"

namespace mainwindow {

namespace {

constexpr char kCrLf[] = "\r\n";

// Gives null for a number outside the table, so a binding to an undefined machine has to be
// handled by the caller.
const workspace::KXmach* machine(const workspace::Workspace& w, int index) {
  const auto& machs = w.machines.KXmachs;
  return index >= 1 && index <= machs.upper_bound() ? &machs[index] : nullptr;
}

// A known template leaves both notices empty. Otherwise the notice appears, and an expected
// template's name is put in place of "$" in a second text that serves as tooltip and as the
// notice's second line.
void fill_template(const workspace::MessageTable& messages, const workspace::CurrentOverlay& o, OverlayPanel& p) {
  if (!o.TemplateName.isEmpty()) {
    p.templateName = o.TemplateName;
    return;
  }
  p.notFound = workspace::MSG(messages, workspace::msg::kCantFindTemplate);
  if (o.ExpectedTemplate.isEmpty()) return;
  p.notFoundToolTip = workspace::MSG(messages, workspace::msg::kExpected).replace(QLatin1Char('$'), o.ExpectedTemplate);
  p.notFound += QLatin1String(kCrLf) + p.notFoundToolTip;
}

void fill_bound(const workspace::Workspace& w, OverlayPanel& p) {
  const auto& bound = w.machines.BoundMachines;
  for (int i = 0; i < kBoundLabelCount; ++i) {
    BoundLabel& label = p.bound[i];
    label.visible = i < bound.count();
    // Labels count from 0 but bindings from 1, hence i + 1. Three bound machines fill labels 0 to
    // 2; nine or more show all nine, the last without a caption from here. An undefined machine
    // leaves its label visible but blank.
    if (!label.visible || i == kBoundLabelCount - 1) continue;
    if (const workspace::KXmach* m = machine(w, bound[i + 1])) {
      label.caption = m->Machine;
      label.toolTip = m->Comment;
    }
  }
}

// Every bound machine listed in the results of the last load.
bool every_bound_machine_has_result(const workspace::Workspace& w) {
  // Holds trivially when no machine is bound; one bound machine without a result is enough to make
  // it false.
  const auto& results = w.results.ResultMachines;
  for (int index : w.machines.BoundMachines) {
    bool found = false;
    for (int m : results) found = found || m == index;
    if (!found) return false;
  }
  return true;
}

// The position of the machine's entry in the load results; 0 when none.
int result_entry(const workspace::LoadResults& r, int machineIndex) {
  // The first match counts. The position also indexes the errors, times and notes, which may be
  // shorter, so load_summary checks each bound before reading.
  for (int i = 1; i <= r.ResultMachines.upper_bound(); ++i) {
    if (r.ResultMachines[i] == machineIndex) return i;
  }
  return 0;
}

QString counted(const workspace::MessageTable& messages, int message, int loaded, int other) {
  return workspace::MSG(messages, message)
      .replace(QLatin1Char('#'), QString::number(loaded))
      .replace(QLatin1Char('$'), QString::number(other));
}

}  // namespace

void bind_only_machine(workspace::Workspace& w) {
  // The sole machine in a table that counts from 1 has number 1.
  if (w.machines.BoundMachines.is_empty() && w.machines.KXmachs.count() == 1) w.machines.BoundMachines.append(1);
}

OverlayPanel overlay_panel(const workspace::Workspace& w, WorkMode mode) {
  OverlayPanel p;
  p.name = w.overlay.OverlayName;
  p.comment = w.fields.OverlayComment;
  fill_template(w.messages, w.overlay, p);
  fill_bound(w, p);
  p.runLink = !w.machines.BoundMachines.is_empty() && mode == WorkMode::kOverlays;
  p.templateInfo = !w.overlay.TemplateFolder.isEmpty();
  // The file name is appended without a separator, so TemplateFolder has to end in one.
  if (p.templateInfo)
    p.samplePicture = platform::existing_file(w.overlay.TemplateFolder + QStringLiteral("sample.gif"));
  p.programmeSelection = w.programmes.Programmes.count() >= 2 && every_bound_machine_has_result(w);
  return p;
}

QRect fit_preview(const QSize& picture, const QRect& area) {
  // An empty size would lead to a division by zero below.
  if (picture.isEmpty() || area.isEmpty()) return QRect();
  const double areaRatio = static_cast<double>(area.width()) / area.height();
  const double ratio = static_cast<double>(picture.width()) / picture.height();
  // In a 200 x 150 area (ratio 1.33) a 400 x 200 picture has ratio 2 and becomes 200 x 100 at the
  // left edge. A 100 x 200 picture has ratio 0.5 and becomes 75 x 150, moved right by (200 - 75) /
  // 2 = 62. Adding 0.5 rounds to the nearest pixel.
  if (ratio > areaRatio) {
    const int height = static_cast<int>(area.width() / ratio + 0.5);
    return QRect(area.left(), area.top(), area.width(), height);
  }
  const int width = static_cast<int>(area.height() * ratio + 0.5);
  return QRect(area.left() + (area.width() - width) / 2, area.top(), width, area.height());
}

LoadSummary load_summary(const workspace::Workspace& w) {
  LoadSummary s;
  const auto& bound = w.machines.BoundMachines;
  const workspace::LoadResults& r = w.results;
  if (bound.is_empty()) {
    s.done = workspace::MSG(w.messages, workspace::msg::kNoZebDevicesBound);
    return s;
  }
  if (r.ResultMachines.is_empty()) {
    s.done = workspace::MSG(w.messages, workspace::msg::kNotLoaded);
    return s;
  }
  int ok = 0;
  int tried = 0;
  for (int index : bound) {
    const int entry = result_entry(r, index);
    QString outcome = workspace::MSG(w.messages, workspace::msg::kNotLoaded);
    if (entry != 0) {
      ++tried;
      // A result without an error entry reads as an empty error and so counts as loaded.
      const QString errors = entry <= r.ResultErrors.upper_bound() ? r.ResultErrors[entry] : QString();
      if (errors.isEmpty()) {
        ++ok;
        outcome = workspace::MSG(w.messages, workspace::msg::kLoadedOk);
      } else {
        outcome = workspace::MSG(w.messages, workspace::msg::kFailed) + QLatin1String(kCrLf) +
                  workspace::load_failure_reason(w.messages, errors);
      }
    }
    const workspace::KXmach* m = machine(w, index);
    QString line = workspace::MSG(w.messages, workspace::msg::kMachineLine).replace(QLatin1Char('@'), outcome);
    line.replace(QLatin1Char('$'), m != nullptr ? m->Machine : QString());
    if (entry != 0 && entry <= r.ResultTimes.upper_bound())
      line += QStringLiteral(" - ") + common::TimeStamp(r.ResultTimes[entry]);
    // Pellam's remark on the load, such as a playback that may not have
    // started, follows on a line of its own (with Pellam's time).
    const QString note = entry != 0 && entry <= r.ResultNotes.upper_bound() ? r.ResultNotes[entry] : QString();
    if (!note.isEmpty()) line += QLatin1String(kCrLf) + note;
    s.text += line + QLatin1String(kCrLf);
  }
  // Results exist, but none belongs to a machine bound now.
  if (tried == 0) {
    s.done = workspace::MSG(w.messages, workspace::msg::kNotLoaded);
  } else if (ok == bound.count()) {
    s.done = workspace::MSG(w.messages, workspace::msg::kLoadedAll)
                 .replace(QLatin1Char('$'), QString::number(bound.count()));
  } else {
    // Loaded: the machines whose load went through; failed: every other
    // bound machine, whether its load failed or never ran.
    s.done = counted(w.messages, workspace::msg::kLoadedPartly, ok, bound.count() - ok);
    s.toFailed = true;
  }
  return s;
}

}  // namespace mainwindow
