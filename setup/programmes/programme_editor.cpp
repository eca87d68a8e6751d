/*
 * Keeps the editor form in step with the shared programme table. A handler reads the form, writes
 * through change(), which announces the edit on the owner, and then refreshes the parts of the
 * form that depend on it. show_programme rebuilds the form from the table, and
 * mark_programme_dirty recalculates the chain and compares the table with its saved copy. List
 * positions on the form count from 0 while programmes, entries and frame sets count from 1, so the
 * code converts at each crossing. load() must run first, as it fills the lists the handlers index.
 */
#include "setup/programmes/programme_editor.h"

#include "common/pathnames.h"
#include "common/strings.h"
#include "setup/workspace/failure_report.h"
#include "setup/workspace/frame_list.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/programme_file.h"
#include "setup/workspace/state.h"

namespace programmes {

using workspace::Programme;
using workspace::ProgrammeEntry;

ProgrammeEditor::ProgrammeEditor(workspace::StateOwner& owner, ProgrammeEditorOwner& editor)
    : owner_(owner), editor_(editor) {
  // Gives the drawing a usable box from the default design size until fill_screen_lists sets the
  // one for the target screen.
  form_.layout.box = screen_box(form_.design);
}

const workspace::Workspace& ProgrammeEditor::ws() const { return owner_.state(); }

bool ProgrammeEditor::confirmed(int text, int title) const {
  return owner_.services().ask(workspace::MSG(ws().messages, text), workspace::MSG(ws().messages, title),
                               workspace::Buttons::kOkCancel, workspace::BoxIcon::kQuestion) == workspace::Answer::kOk;
}
int32_t ProgrammeEditor::edited_index() const { return editor_.state().EditedProgramme; }
QString ProgrammeEditor::programme_folder() const { return ws().overlay.OverlayFolder; }

void ProgrammeEditor::set_edited_index(int32_t n) {
  editor_.change([n](ProgrammeEditorState& e) { e.EditedProgramme = n; });
}

// Does no range check of its own: show_programme first brings an index outside the table back to
// 1, so call it after anything that may shorten the table.
const Programme& ProgrammeEditor::edited() const { return ws().programmes.Programmes[edited_index()]; }

// Turns the selected list line into a 1-based entry number. Line -1 gives 0, and so does a line
// past the end of the edited programme, which can happen while the list still shows an earlier
// state.
int ProgrammeEditor::selected_entry() const {
  const int k = form_.entryIndex + 1;
  return k >= 1 && k <= edited().Entries.count() ? k : 0;
}

const ProgrammeEntry* ProgrammeEditor::entry(int k) const {
  return k >= 1 && k <= edited().Entries.count() ? &edited().Entries[k] : nullptr;
}

// The index is read before the change starts, so the edit lands on the programme that was being
// edited when the call was made.
void ProgrammeEditor::change(const std::function<void(Programme&)>& edit) {
  const int32_t n = edited_index();
  owner_.change(workspace::Aspect::kProgrammes,
                [&edit, n](workspace::Workspace& w) { edit(w.programmes.Programmes[n]); });
}

// Load.

void ProgrammeEditor::load() {
  // For a template programme the restore button is hidden and the screen lists are disabled,
  // though the lists are still filled.
  const bool overlayMode = editor_.state().ProgrammeEditorMode != ProgrammeEditorModeCode::kTemplateProgramme;
  form_.restoreShown = overlayMode;
  form_.screenListsEnabled = overlayMode;
  fill_screen_lists();
  workspace::restore_programme_ini(owner_, programme_folder());
  list_programme_files();
  show_programme();
  // An empty programme starts with the folder's first frame set as its entry. cmdADDIMAGE_Click
  // takes its values from the boxes and the current position, so position and transparency are
  // zeroed before it runs.
  if (edited().Entries.is_empty() && !form_.fileLines.isEmpty()) {
    cmdZERO_X_Click();
    cmdZERO_Y_Click();
    cmdZERO_TRANSP_Click();
    lstFILES_Click(0);
    cmdADDIMAGE_Click();
  }
  if (!form_.entryLines.isEmpty()) lstPROGR_Click(0);
}

void ProgrammeEditor::fill_screen_lists() {
  const workspace::VideoModes& v = ws().video;
  const workspace::StartupSettings& s = ws().startup;
  form_.resolutionLines.clear();
  int match = -1;
  for (int i = 1; i <= v.TvResolutions.count(); ++i) {
    form_.resolutionLines << v.TvResolutions[i].Text;
    if (v.TvResolutions[i].Width == s.ScreenWidth && v.TvResolutions[i].Height == s.ScreenHeight) match = i - 1;
  }
  if (match < 0) match = v.DefaultTvResolution - 1;
  form_.rateLines.clear();
  int rate = -1;
  for (int i = 1; i <= v.TvFrameRates.count(); ++i) {
    form_.rateLines << v.TvFrameRates[i].Text;
    if (v.TvFrameRates[i].Fps == s.ScreenFps) rate = i - 1;
  }
  if (rate < 0) rate = v.DefaultTvFrameRate - 1;
  form_.design = design_size(s.ScreenWidth, s.ScreenHeight);
  // Must follow the new design size, from which the box is calculated.
  form_.layout.box = screen_box(form_.design);
  if (match >= 0 && match < form_.resolutionLines.size()) listRESOLUTION_Click(match);
  if (rate >= 0 && rate < form_.rateLines.size()) listFRAMERATE_Click(rate);
}

void ProgrammeEditor::list_programme_files() {
  workspace::Populate_Programme_from_Times(owner_);
  form_.fileLines.clear();
  // Line i stands for frame set i + 1; the preview, the full view and the entry commands all rely
  // on this order.
  for (const workspace::FrameSet& set : ws().FrameSets) form_.fileLines << common::GetBaseName(set.TimesFile);
  form_.fileIndex = -1;
}

// The edited programme.

void ProgrammeEditor::show_programme() {
  const common::List<Programme>& all = ws().programmes.Programmes;
  // The index outlives the table it was chosen in, so one that is now past the end falls back to
  // programme 1 before anything reads the edited programme.
  if (edited_index() > all.count() || edited_index() < 1) set_edited_index(1);
  form_.programmeLines.clear();
  for (int i = 1; i <= all.count(); ++i)
    form_.programmeLines << QString::number(i) + QStringLiteral(". ") + all[i].Program;
  form_.programmeIndex = edited_index() - 1;
  show_repeat_limit();
  form_.entryLines.clear();
  for (const ProgrammeEntry& e : edited().Entries) form_.entryLines << entry_file_name(ws().messages, e);
  if (!form_.entryLines.isEmpty()) {
    // The first entry is always selected here, so a command that wants another one selected has to
    // select it after this method returns.
    lstPROGR_Click(0);
  } else {
    lstPROGR_Click(-1);
  }
  mark_programme_dirty();
}

void ProgrammeEditor::lstPROGRAMS_Click(int index) {
  const int n = index + 1;
  if (n < 1 || n > ws().programmes.Programmes.count()) return;
  set_edited_index(n);
  show_programme();
}

// A stored count of 0 means no limit. The box then keeps its old text.
void ProgrammeEditor::show_repeat_limit() {
  const int32_t repeat = edited().ProgramRepeat;
  form_.limitTicked = repeat != 0;
  if (form_.limitTicked) form_.repeatProgramText = QString::number(repeat);
  mark_programme_dirty();
}

void ProgrammeEditor::chkLIMIT_PROGRAM_Click(bool ticked) {
  // Ticking starts the limit at one pass, and unticking stores the 0 that stands for no limit.
  change([&](Programme& p) { p.ProgramRepeat = ticked ? 1 : 0; });
  show_repeat_limit();
}

// Readable text is brought into 1 to 255 before it is stored, so 300 becomes 255 and 0 becomes 1.
// Unreadable text changes neither the box nor the stored count.
void ProgrammeEditor::txtREPEAT_PROGRAM_Validate() {
  double v = 0;
  if (regional_number(form_.repeatProgramText, v)) {
    v = qBound(1.0, v, static_cast<double>(kMaxProgrammeRepeat));
    const int32_t count = common::round_long(v);
    form_.repeatProgramText = QString::number(count);
    change([&](Programme& p) { p.ProgramRepeat = count; });
  }
  mark_programme_dirty();
}

void ProgrammeEditor::step_repeat_program(int step) {
  double v = 0;
  if (!regional_number(form_.repeatProgramText, v)) return;
  // The sum may leave the range for a moment: a step up from 255 writes 256, which the Validate
  // call turns back into 255.
  form_.repeatProgramText = QString::number(common::round_long(v + step));
  txtREPEAT_PROGRAM_Validate();
}

void ProgrammeEditor::mark_programme_dirty() {
  // The chain's figures keep the programmes' one-pass durations up to date.
  owner_.change(workspace::Aspect::kProgrammes,
                [this](workspace::Workspace& w) { form_.chain = chain_info(w.programmes.Programmes, edited_index()); });
  const workspace::ProgrammesState& ps = ws().programmes;
  // Found by comparison rather than set by each edit, so taking an edit back by hand also clears
  // the mark.
  form_.dirty = programmes_differ(ps.Programmes, ps.ProgrammesSaved);
}

// Frame sets.

void ProgrammeEditor::lstFILES_Click(int index) {
  if (index < 0 || index >= form_.fileLines.size()) return;
  form_.fileIndex = index;
  show_preview(index + 1);
}

void ProgrammeEditor::clear_preview() { form_.preview = FramePreview(); }

void ProgrammeEditor::show_preview(int index) {
  // Cleared before the range check, so passing 0 is the way to show no preview. The image size
  // kept in the editor's state then stays that of the last frame set shown.
  clear_preview();
  if (index < 1 || index > ws().FrameSets.count()) return;
  const workspace::FrameSet& set = ws().FrameSets[index];
  editor_.change([&set](ProgrammeEditorState& e) {
    e.CurrentImageWidth = set.frames.Width;
    e.CurrentImageHeight = set.frames.Height;
  });
  form_.preview = frame_preview(ws().messages, programme_folder(), set);
}

QString ProgrammeEditor::full_view_file() const {
  const int f = form_.fileIndex + 1;
  if (f < 1 || f > ws().FrameSets.count()) return QString();
  return first_frame(programme_folder(), ws().FrameSets[f]);
}

// Commands.

// A programme that could not be written is said and stays marked unsaved.
void ProgrammeEditor::cmdSAVEPROGR_Click() {
  save_programmes();
  mark_programme_dirty();
}

void ProgrammeEditor::save_programmes() {
  if (!workspace::save_programme_ini(owner_, programme_folder())) {
    workspace::report_unwritten_files(owner_, {workspace::programme_ini_path(programme_folder())});
  }
}

void ProgrammeEditor::cmdRESTOREPROG_Click() {
  if (!confirmed(workspace::msg::kRestoringProgrammeTemplateDiscard, workspace::msg::kRestoreProgrammeTemplate)) return;
  // The template's programmes become the editor's and its reference copy;
  // the folder's own file changes only with the next save.
  workspace::restore_programme_ini(owner_, ws().overlay.TemplateFolder);
  workspace::Populate_Programme_from_Times(owner_);
  show_programme();
}

void ProgrammeEditor::cmdUNDO_Click() {
  if (!confirmed(workspace::msg::kUndoDiscardAllRecent, workspace::msg::kUndoLastSavedVersion)) return;
  // Replaces the whole table, so unsaved changes to the other programmes are dropped along with
  // those to the edited one.
  owner_.change(workspace::Aspect::kProgrammes,
                [](workspace::Workspace& w) { w.programmes.Programmes = w.programmes.ProgrammesSaved; });
  workspace::Populate_Programme_from_Times(owner_);
  show_programme();
}

bool ProgrammeEditor::may_close() {
  // Compares afresh, so the question rests on the table as it is now and not on the last refresh
  // of the form.
  mark_programme_dirty();
  if (!form_.dirty) return true;
  // Closed without saving: the table keeps the edits until the file is
  // read again; the file stays as last saved.
  return confirmed(workspace::msg::kProgrammeNotSavedYet, workspace::msg::kProgrammeNotSaved);
}

}  // namespace programmes
