/*
 * Lets the operator edit the frame times of a PNG sequence and stores them with the template.
 * enter copies the times of the working state into workTimes_, and the single-frame edits change
 * only that copy. The copy goes back into the working state when the rate dialog is opened or the
 * sequence is saved. Both Next handlers end in save_frame_times, the adding one after it has
 * copied the frames into the template folder. Frame numbers count from 1 here, while the lines
 * shown count from 0.
 */
#include "setup/templates/frame_times_step.h"

#include <QLocale>

#include "common/pathnames.h"
#include "common/strings.h"
#include "common/times_file.h"
#include "platform/names.h"
#include "setup/templates/frame_times.h"
#include "setup/templates/graphic_import.h"
#include "setup/templates/graphics_list.h"
#include "setup/templates/template_names.h"
#include "setup/templates/wizard_boxes.h"
#include "setup/templates/wizard_context.h"
#include "setup/workspace/failure_report.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace templates {

using workspace::Answer;
using workspace::Aspect;
using workspace::BoxIcon;
using workspace::Buttons;
using workspace::MSG;
namespace msg = workspace::msg;

namespace {

constexpr int kSequenceSuffix = 9;  // ".0000.png"
constexpr int kStep = 10;           // ms per arrow step

QString frame_line(int32_t ms, const QString& name) { return frame_time_text(ms) + QStringLiteral(" - ") + name; }

}  // namespace

void WizardFrameTimes::enter() {
  const templates::TemplatesState& t = context_.wizard_state();
  workTimes_ = t.FrameTimes;
  shown_ = FrameTimesStep();
  for (int i = 1; i <= workTimes_.upper_bound(); ++i) {
    // The names may be fewer than the times; such a line gets an empty name instead of an access
    // past the end of the list.
    shown_.lines << frame_line(workTimes_[i], i <= t.FrameNames.upper_bound() ? t.FrameNames[i] : QString());
  }
  show_sequence_duration();
}

void WizardFrameTimes::show_sequence_duration() {
  // Summed in 64 bits, as many long frames could exceed a 32-bit total.
  int64_t total = 0;
  for (const int32_t ms : workTimes_) total += ms;
  shown_.allTime = QLocale::system().toString(static_cast<double>(total) / 1000.0, 'f', 2);
  context_.view.refresh(WizardPart::kFrameTimes);
}

// Besides answering a click, this redraws a frame after its time has changed: it rewrites the list
// line and the time box from workTimes_, so the edit methods call it after storing a value.
void WizardFrameTimes::lstPNG_SEQ_Click(int index) {
  if (index < 1 || index > workTimes_.upper_bound()) return;
  shown_.selected = index;
  shown_.time = frame_time_text(workTimes_[index]);
  const common::List<QString>& names = context_.wizard_state().FrameNames;
  const QString name = index <= names.upper_bound() ? names[index] : QString();
  shown_.lines[index - 1] = frame_line(workTimes_[index], name);
  shown_.timeEnabled = true;
  context_.view.refresh(WizardPart::kFrameTimes);
}

// Holds the text as typed; workTimes_ changes only when the box is validated.
void WizardFrameTimes::txtPNG_SEQ_TIME_Change(const QString& text) { shown_.time = text; }

void WizardFrameTimes::txtPNG_SEQ_TIME_Validate() {
  const int n = shown_.selected;
  if (n < 1 || n > workTimes_.upper_bound()) return;
  // read_frame_time clamps the value, and the call after it shows what was really stored: a typed
  // "0" comes back as 10 ms.
  workTimes_[n] = read_frame_time(shown_.time);
  lstPNG_SEQ_Click(n);
  show_sequence_duration();
}

void WizardFrameTimes::frame_time_up() {
  const int n = shown_.selected;
  if (n < 1 || n > workTimes_.upper_bound()) return;
  workTimes_[n] = common::ClampLong(kMinFrameTime, kMaxFrameTime, workTimes_[n] + kStep);
  lstPNG_SEQ_Click(n);
  show_sequence_duration();
}

void WizardFrameTimes::frame_time_down() {
  const int n = shown_.selected;
  if (n < 1 || n > workTimes_.upper_bound()) return;
  // At the lower end the step is cut short: 15 ms minus 10 would be 5 and is held at 10.
  workTimes_[n] = common::ClampLong(kMinFrameTime, kMaxFrameTime, workTimes_[n] - kStep);
  lstPNG_SEQ_Click(n);
  show_sequence_duration();
}

void WizardFrameTimes::cmd_png_seq_time_step(int direction) {
  if (direction == 1) frame_time_up();
  if (direction == 2) frame_time_down();
}

void WizardFrameTimes::cmdFPS_Click() {
  const int frames = workTimes_.upper_bound();
  // The dialog is given the times of the working state, so the edits must be stored there first.
  // They stay stored after Cancel.
  context_.change_templates([this](TemplatesState& t) { t.FrameTimes = workTimes_; });
  std::optional<FpsDurationResult> fps;
  {
    // The inner block ends the wait object's life as soon as the dialog has answered, before the
    // times are changed.
    const WizardContext::Wait wait(context_);
    fps = context_.services.ask_fps_duration(frames, context_.wizard_state().FrameTimes);
  }
  if (!fps) return;  // Cancel
  const int32_t each = common_frame_time(*fps, frames);
  // 0 means that the result gives no usable time, so the frames keep theirs.
  if (each == 0) return;
  context_.change_templates([each](TemplatesState& t) {
    for (int32_t& ms : t.FrameTimes) ms = each;
  });
  // Reloads workTimes_ and the lines from the changed state; this also clears the selection.
  enter();
}

void WizardFrameTimes::cmdEDIT_THIS_FRAME_Click() {
  const templates::TemplatesState& t = context_.wizard_state();
  const int n = shown_.selected;
  if (n < 1 || n > t.FrameNames.upper_bound()) return;
  // Frames still being added lie beside the chosen file; those of an existing sequence are in the
  // template folder.
  const QString folder = context_.addingNewSequence ? common::AddSlash(common::GetFolder(t.ChosenFile))
                                                    : context_.owner.state().overlay.TemplateFolder;
  const QString file = platform::resolve_case(folder + t.FrameNames[n]);
  // The file is opened only when it was found and graphic_file_in accepts it for this folder.
  if (!file.isEmpty() && graphic_file_in(folder, file)) context_.services.shell_open(file);
}

// The times file of the sequence `base`, the list rebuilt on step 7.
void WizardFrameTimes::save_frame_times(const QString& base) {
  // The times must be in the working state before the write, which takes them from there together
  // with the image size.
  context_.change_templates([this](TemplatesState& t) { t.FrameTimes = workTimes_; });
  const templates::TemplatesState& t = context_.wizard_state();
  const QString times = context_.owner.state().overlay.TemplateFolder + base + common::kTimesExtension;
  if (!write_times_file(times, t.ImageWidth, t.ImageHeight, t.FrameTimes))
    workspace::report_unwritten_files(context_.owner, {times});
  context_.treeRefreshDue = true;
  context_.show_step(WizardStep::kGraphics);
}

void WizardFrameTimes::cmdNEXT_EDIT4_EDIT_Click() {
  const common::List<QString>& names = context_.wizard_state().FrameNames;
  if (names.is_empty()) return;
  // The nine characters cut are the frame number and extension: "Run.0000.png" gives "run".
  save_frame_times(common::CutRight(names[1], kSequenceSuffix).toLower());
}

// The frames come into the template as one sequence, whatever their names
// in the folder they come from ("run_001.png", "run0001.png"): as
// base.0000.png, base.0001.png ... beside base.times (sequence_base); a
// sequence of that name already there is replaced only when the operator
// says so.
void WizardFrameTimes::cmdNEXT_EDIT4_ADD_Click() {
  const templates::TemplatesState& t = context_.wizard_state();
  if (t.FrameNames.is_empty()) return;
  const QString base = sequence_base(t.FrameNames[1]);
  const QString first = common::frame_file_name(base, 0);
  // The name is checked before any file is copied, so a refused name leaves the template folder as
  // it was.
  if (!acceptable_name(first)) {
    wizard_box(context_.owner, MSG(context_.messages(), msg::kCharactersNotAllowed), msg::kOperationCantDone,
               Buttons::kOk);
    return;
  }
  const QString folder = context_.owner.state().overlay.TemplateFolder;
  const QString times = base + common::kTimesExtension;
  // Either the first frame or the times file is enough to count as an existing sequence; later
  // frames are not looked up.
  if (!platform::resolve_case(folder + first).isEmpty() || !platform::resolve_case(folder + times).isEmpty()) {
    QString question = MSG(context_.messages(), msg::kFileAlreadyExistsOverwrite);
    question.replace(QLatin1Char('$'), first);
    if (wizard_box(context_.owner, question, msg::kFileOverwrite, Buttons::kOkCancel, BoxIcon::kQuestion) !=
        Answer::kOk)
      return;
  }
  const QString from = common::AddSlash(common::GetFolder(t.ChosenFile));
  QStringList unwritten;
  // Source frames count from 1 and target numbers from 0, so the third frame becomes
  // base.0002.png. The loop goes on after a failed copy so that the report names every frame that
  // could not be written.
  for (int i = 1; i <= t.FrameNames.upper_bound(); ++i) {
    const QString target = common::frame_file_name(base, i - 1);
    if (!copy_into_folder(from + t.FrameNames[i], folder, target)) unwritten << folder + target;
  }
  // A sequence with frames missing gets no times file: the step stays.
  if (!unwritten.isEmpty()) {
    workspace::report_unwritten_files(context_.owner, unwritten);
    return;
  }
  save_frame_times(base);
}

void WizardFrameTimes::cmdBACK_EDIT4_Click() {
  // Neither way back stores workTimes_, so single-frame edits made since the last store are
  // dropped when the step is entered again.
  if (context_.addingNewSequence) {
    context_.leader.restart_import();
  } else {
    context_.show_step(WizardStep::kGraphics);
  }
}

}  // namespace templates
