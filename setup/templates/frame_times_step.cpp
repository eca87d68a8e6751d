// Step 10 of the template wizard: the frame times of a PNG sequence, added
// from a folder or edited in the template, and its times file.

#include <QLocale>

#include "common/pathnames.h"
#include "common/strings.h"
#include "platform/names.h"
#include "setup/templates/frame_times.h"
#include "setup/templates/graphic_import.h"
#include "setup/templates/graphics_list.h"
#include "setup/templates/template_names.h"
#include "setup/templates/template_wizard.h"
#include "setup/templates/wizard_boxes.h"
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

void TemplateWizard::fill_frame_times_list() {
  const workspace::TemplatesState& t = owner_.state().templates;
  workTimes_ = t.FrameTimes;
  frameTimes_ = FrameTimesStep();
  for (int i = 1; i <= workTimes_.upperBound(); ++i) {
    frameTimes_.lines << frame_line(workTimes_[i], i <= t.FrameNames.upperBound() ? t.FrameNames[i] : QString());
  }
  show_sequence_duration();
}

void TemplateWizard::show_sequence_duration() {
  int64_t total = 0;
  for (const int32_t ms : workTimes_) total += ms;
  frameTimes_.allTime = QLocale::system().toString(static_cast<double>(total) / 1000.0, 'f', 2);
  view_.refresh(WizardPart::kFrameTimes);
}

void TemplateWizard::lstPNG_SEQ_Click(int index) {
  if (index < 1 || index > workTimes_.upperBound()) return;
  frameTimes_.selected = index;
  frameTimes_.time = frame_time_text(workTimes_[index]);
  const common::List<QString>& names = owner_.state().templates.FrameNames;
  const QString name = index <= names.upperBound() ? names[index] : QString();
  frameTimes_.lines[index - 1] = frame_line(workTimes_[index], name);
  frameTimes_.timeEnabled = true;
  view_.refresh(WizardPart::kFrameTimes);
}

void TemplateWizard::txtPNG_SEQ_TIME_Change(const QString& text) { frameTimes_.time = text; }

void TemplateWizard::txtPNG_SEQ_TIME_Validate() {
  const int n = frameTimes_.selected;
  if (n < 1 || n > workTimes_.upperBound()) return;
  workTimes_[n] = read_frame_time(frameTimes_.time);
  lstPNG_SEQ_Click(n);
  show_sequence_duration();
}

void TemplateWizard::frame_time_up() {
  const int n = frameTimes_.selected;
  if (n < 1 || n > workTimes_.upperBound()) return;
  workTimes_[n] = common::ClampLong(kMinFrameTime, kMaxFrameTime, workTimes_[n] + kStep);
  lstPNG_SEQ_Click(n);
  show_sequence_duration();
}

void TemplateWizard::frame_time_down() {
  const int n = frameTimes_.selected;
  if (n < 1 || n > workTimes_.upperBound()) return;
  workTimes_[n] = common::ClampLong(kMinFrameTime, kMaxFrameTime, workTimes_[n] - kStep);
  lstPNG_SEQ_Click(n);
  show_sequence_duration();
}

void TemplateWizard::cmdPNG_SEQ_TIME_Step(int direction) {
  if (direction == 1) frame_time_up();
  if (direction == 2) frame_time_down();
}

void TemplateWizard::cmdFPS_Click() {
  const int frames = workTimes_.upperBound();
  owner_.change(Aspect::kTemplates, [this](workspace::Workspace& w) { w.templates.FrameTimes = workTimes_; });
  std::optional<FpsDurationResult> fps;
  {
    const Wait wait(*this);
    fps = services_.ask_fps_duration(frames);
  }
  if (!fps) return;  // Cancel
  const int32_t each = common_frame_time(*fps, frames);
  if (each == 0) return;
  owner_.change(Aspect::kTemplates, [each](workspace::Workspace& w) {
    for (int32_t& ms : w.templates.FrameTimes) ms = each;
  });
  fill_frame_times_list();
}

void TemplateWizard::cmdEDIT_THIS_FRAME_Click() {
  const workspace::TemplatesState& t = owner_.state().templates;
  const int n = frameTimes_.selected;
  if (n < 1 || n > t.FrameNames.upperBound()) return;
  const QString folder =
      addingSequence_ ? common::AddSlash(common::GetFolder(t.ChosenFile)) : owner_.state().overlay.TemplateFolder;
  const QString file = platform::resolve_case(folder + t.FrameNames[n]);
  if (!file.isEmpty() && graphic_file_in(folder, file)) services_.shell_open(file);
}

// The times file of the sequence `base`, the list rebuilt on step 7.
void TemplateWizard::save_frame_times(const QString& base) {
  owner_.change(Aspect::kTemplates, [this](workspace::Workspace& w) { w.templates.FrameTimes = workTimes_; });
  const workspace::TemplatesState& t = owner_.state().templates;
  const QString times = owner_.state().overlay.TemplateFolder + base + QStringLiteral(".times");
  if (!write_times_file(times, t.ImageWidth, t.ImageHeight, t.FrameTimes)) workspace::report_unwritten_files(owner_, {times});
  treeNeedsRefresh_ = true;
  show_wizard_step(kStepGraphics);
}

void TemplateWizard::cmdNEXT_EDIT4_EDIT_Click() {
  const common::List<QString>& names = owner_.state().templates.FrameNames;
  if (names.isEmpty()) return;
  save_frame_times(common::CutRight(names[1], kSequenceSuffix).toLower());
}

// The frames come into the template as one sequence, whatever their names
// in the folder they come from ("run_001.png", "run0001.png"): as
// base.0000.png, base.0001.png ... beside base.times (sequence_base); a
// sequence of that name already there is replaced only when the operator
// says so.
void TemplateWizard::cmdNEXT_EDIT4_ADD_Click() {
  const workspace::TemplatesState& t = owner_.state().templates;
  if (t.FrameNames.isEmpty()) return;
  const QString base = sequence_base(t.FrameNames[1]);
  const QString first = sequence_frame_name(base, 0);
  if (!acceptable_name(first)) {
    wizard_box(owner_, MSG(messages(), msg::kCharactersNotAllowed), msg::kOperationCantDone, Buttons::kOk);
    return;
  }
  const QString folder = owner_.state().overlay.TemplateFolder;
  const QString times = base + QStringLiteral(".times");
  if (!platform::resolve_case(folder + first).isEmpty() || !platform::resolve_case(folder + times).isEmpty()) {
    QString question = MSG(messages(), msg::kFileAlreadyExistsOverwrite);
    question.replace(QLatin1Char('$'), first);
    if (wizard_box(owner_, question, msg::kFileOverwrite, Buttons::kOkCancel, BoxIcon::kQuestion) != Answer::kOk) return;
  }
  const QString from = common::AddSlash(common::GetFolder(t.ChosenFile));
  QStringList unwritten;
  for (int i = 1; i <= t.FrameNames.upperBound(); ++i) {
    const QString target = sequence_frame_name(base, i - 1);
    if (!copy_into_folder(from + t.FrameNames[i], folder, target)) unwritten << folder + target;
  }
  // A sequence with frames missing gets no times file: the step stays.
  if (!unwritten.isEmpty()) {
    workspace::report_unwritten_files(owner_, unwritten);
    return;
  }
  save_frame_times(base);
}

}  // namespace templates
