// The programme editor's entries: selection, the entry commands, the value
// boxes and check boxes, the auto-repeat steps.

#include "common/strings.h"
#include "setup/programmes/programme_editor.h"
#include "setup/programmes/programme_lists.h"
#include "setup/workspace/state.h"

namespace programmes {

using workspace::Programme;
using workspace::ProgrammeEntry;

namespace {

// The width also tells the other kinds apart: negative marks a blank, and 0 an entry whose frame
// set is missing.
bool is_picture(const ProgrammeEntry& e) { return e.frames.Width > 0; }
bool is_animated(const ProgrammeEntry& e) { return is_picture(e) && e.frames.Duration != 0; }

// Has no way to report unreadable text, unlike regional_number, so callers clamp whatever it
// returns.
int32_t leading_whole(const QString& text) { return common::round_long(common::leading_number(text)); }

// Seconds of the box in milliseconds; 0 when the text is not a number.
int32_t box_milliseconds(const QString& text, int32_t low, int32_t high) {
  double v = 0;
  if (!regional_number(text, v)) return 0;
  // Converts before clamping: 1.25 seconds becomes 1250, and the limits are in milliseconds.
  return common::ClampLong(low, high, common::round_long(v * 1000));
}

// Takes the move duration of the entry it will follow. The width of -1 is what marks it as a blank
// for the other methods: Replace refuses it, and Remove does not leave it at the head of the
// programme when the first entry goes.
ProgrammeEntry blank_entry(int32_t moveDuration) {
  ProgrammeEntry b;
  b.File = QStringLiteral("<blank>");
  b.Transparency = 100;
  b.MoveFromPreviousDur = moveDuration;
  b.NoAnimationMove = true;
  b.NoAnimation = true;
  b.frames.Width = -1;
  return b;
}

}  // namespace

// Selection.

void ProgrammeEditor::lstPROGR_Click(int index) {
  // Any line outside the list becomes -1, so callers can pass -1 to select nothing; the parameter
  // frame and preview are then cleared.
  form_.entryIndex = index >= 0 && index < form_.entryLines.size() ? index : -1;
  const int k = selected_entry();
  if (k == 0) {
    form_.paramFrameShown = false;
    clear_preview();
    draw_preview_layout();
    return;
  }
  // A still picture or a blank neither repeats nor suppresses animation:
  // selecting it stores that. An entry whose frame set is missing keeps its
  // count and flags for the frame set that Replace gives it.
  const ProgrammeEntry& was = *entry(k);
  // A still picture with a count of 3, for example, is set back to 1 here. The test comes first so
  // that an entry already in order causes no change to be announced.
  if (was.frames.Width != 0 && !is_animated(was) && (was.Repeat != 1 || was.NoAnimation || was.NoAnimationMove)) {
    change([k](Programme& p) {
      p.Entries[k].Repeat = 1;
      p.Entries[k].NoAnimation = false;
      p.Entries[k].NoAnimationMove = false;
    });
    mark_programme_dirty();
  }
  // Taken after the correction above, so the form shows what is now stored, and as a copy, so
  // later calls that change state do not affect it.
  const ProgrammeEntry e = *entry(k);
  show_summary(k);
  form_.paramFrameShown = is_picture(e);
  if (is_picture(e)) {
    const QString line = entry_file_name(ws().messages, e);
    for (int i = 0; i < form_.fileLines.size(); ++i) {
      // Finds the entry's frame set by its displayed name, ignoring case, and selects it so that
      // its preview appears.
      if (form_.fileLines[i].compare(line, Qt::CaseInsensitive) == 0) {
        lstFILES_Click(i);
        break;
      }
    }
  } else {
    show_preview(0);
  }
  // The boxes and check boxes show the entry; their own handlers do not
  // run, so the values it holds stay as they are.
  form_.transpText = QString::number(e.Transparency);
  form_.topText = QString::number(e.Y);
  form_.leftText = QString::number(e.X);
  form_.delayText = two_decimals(e.Delay / 1000.0);
  form_.moveDurText = two_decimals(e.MoveFromPreviousDur / 1000.0);
  form_.moveOn = e.MoveFromPrevious;
  const bool animated = is_animated(e);
  // A count of 1 is a single pass and leaves the box unticked; 2 or more ticks it.
  form_.repeatOn = animated && e.Repeat > 1;
  form_.repeatText = animated ? QString::number(e.Repeat) : QStringLiteral("1");
  form_.animChecksShown = animated;
  form_.noAnimOn = animated && e.NoAnimation;
  form_.noAnimMoveOn = animated && e.NoAnimationMove;
  // Reads repeatOn from the form, so it has to come after the boxes are filled.
  show_repeat_state();
  draw_preview_layout();
}

void ProgrammeEditor::select_entry_line(int line) { lstPROGR_Click(line); }

void ProgrammeEditor::show_summary(int k) {
  const EntrySummary s = entry_summary(ws().messages, *entry(k));
  form_.summary = s.text;
  form_.delayLabel = s.delayLabel;
}

void ProgrammeEditor::refresh_entry_line(int k) {
  if (k >= 1 && k <= form_.entryLines.size()) form_.entryLines[k - 1] = entry_file_name(ws().messages, *entry(k));
}

void ProgrammeEditor::show_repeat_state() {
  const int k = selected_entry();
  if (k == 0) return;
  const ProgrammeEntry& e = *entry(k);
  // An entry cannot repeat when it has no duration or its animation is switched off. With the
  // repeat box unticked, exactly one of the two labels below gives the reason; with it ticked,
  // neither shows.
  const bool still = e.frames.Duration == 0 || e.NoAnimation;
  form_.noRepeatStaticShown = !form_.repeatOn && still;
  form_.noRepeatOffShown = !form_.repeatOn && !still;
  form_.repeatEnabled = !still;
}

// Entry commands.

void ProgrammeEditor::cmdADDIMAGE_Click() {
  const int f = form_.fileIndex + 1;
  if (f < 1 || f > ws().FrameSets.count()) return;
  const workspace::FrameSet& set = ws().FrameSets[f];
  // The new entry takes its frames from the selected frame set and everything else from the boxes
  // and the current position, so it inherits the values of the entry shown before it.
  ProgrammeEntry e;
  e.File = set.TimesFile;
  e.frames = set.frames;
  e.Delay = box_milliseconds(form_.delayText, 0, kMaxDelayMs);
  e.Transparency = common::ClampLong(0, 100, leading_whole(form_.transpText));
  e.MoveFromPrevious = form_.moveOn;
  e.MoveFromPreviousDur = box_milliseconds(form_.moveDurText, 0, kMaxMoveMs);
  e.Repeat = common::ClampLong(1, kMaxRepeat, leading_whole(form_.repeatText));
  e.NoAnimation = form_.noAnimOn;
  e.NoAnimationMove = form_.noAnimMoveOn;
  e.X = currentX_;
  e.Y = currentY_;
  change([&](Programme& p) { p.Entries.append(e); });
  // The line is added before it is selected, because lstPROGR_Click treats a line not yet in the
  // list as no selection. Appending leaves the other lines as they are, so the list needs no
  // rebuild.
  form_.entryLines << entry_file_name(ws().messages, e);
  select_entry_line(form_.entryLines.size() - 1);
  mark_programme_dirty();
}

void ProgrammeEditor::cmdREPLACE_Click() {
  const int k = selected_entry();
  const int f = form_.fileIndex + 1;
  // A negative width is a blank and is refused. A width of 0 passes, which lets a new frame set be
  // given to an entry whose own is missing.
  if (k == 0 || f < 1 || f > ws().FrameSets.count() || entry(k)->frames.Width < 0) return;
  const workspace::FrameSet set = ws().FrameSets[f];
  // Only the file and its frames change; delay, position, transparency and move stay. Selecting
  // the entry again below resets the repeat count and animation flags if the new frame set is a
  // still.
  change([&](Programme& p) {
    p.Entries[k].File = set.TimesFile;
    p.Entries[k].frames = set.frames;
  });
  show_programme();
  select_entry_line(k - 1);
}

void ProgrammeEditor::cmdDUP_Click() {
  const int k = selected_entry();
  if (k == 0) return;
  // The entry is copied before the call, so the insertion does not read from the list it is
  // changing.
  change([&](Programme& p) { insert_at(p.Entries, k + 1, ProgrammeEntry(p.Entries[k])); });
  show_programme();
  select_entry_line(k);
}

void ProgrammeEditor::cmdINSBLANK_Click() {
  const int k = selected_entry();
  if (k == 0) return;
  change([&](Programme& p) { insert_at(p.Entries, k + 1, blank_entry(p.Entries[k].MoveFromPreviousDur)); });
  show_programme();
  select_entry_line(k);
}

void ProgrammeEditor::cmdREMOVE_Click() {
  int k = selected_entry();
  if (k == 0) return;
  change([&](Programme& p) {
    // After the removal k is the entry that moved into the gap, or the last one if there is none.
    // If k is 1, blanks now at the head go too: removing A from A, blank, B leaves only B. An
    // emptied list makes k 0, which skips the loop.
    remove_at(p.Entries, k);
    k = std::min(k, p.Entries.count());
    while (k == 1 && !p.Entries.is_empty() && p.Entries[1].frames.Width < 0) remove_at(p.Entries, 1);
  });
  show_programme();
  // The count is checked again because the loop may have removed more entries.
  select_entry_line(edited().Entries.is_empty() ? -1 : std::min(k, edited().Entries.count()) - 1);
}

void ProgrammeEditor::cmdUP_Click() {
  const int k = selected_entry();
  if (k < 2) return;
  change([&](Programme& p) { std::swap(p.Entries[k - 1], p.Entries[k]); });
  show_programme();
  // The moved entry is now number k - 1, hence line k - 2, so repeated clicks keep moving the same
  // entry.
  select_entry_line(k - 2);
}

void ProgrammeEditor::cmdDOWN_Click() {
  const int k = selected_entry();
  if (k == 0 || k >= edited().Entries.count()) return;
  change([&](Programme& p) { std::swap(p.Entries[k], p.Entries[k + 1]); });
  show_programme();
  select_entry_line(k);
}

// Value boxes.

void ProgrammeEditor::txtDELAY_Validate() {
  double v = 0;
  if (!regional_number(form_.delayText, v)) return;
  // The range is applied even with no entry selected, because cmdADDIMAGE_Click reads the box for
  // the next entry.
  v = qBound(0.0, v, kMaxDelayMs / 1000.0);
  form_.delayText = two_decimals(v);
  const int k = selected_entry();
  if (k == 0) return;
  // Stores the typed value and not the shortened text: 1.234 shows as 1.23 but is kept as 1234 ms.
  change([&](Programme& p) { p.Entries[k].Delay = common::round_long(v * 1000); });
  show_summary(k);
  refresh_entry_line(k);
  mark_programme_dirty();
}

void ProgrammeEditor::txtTRANSP_Validate() {
  const int32_t v = common::ClampLong(0, 100, leading_whole(form_.transpText));
  form_.transpText = QString::number(v);
  const int k = selected_entry();
  if (k == 0) return;
  change([&](Programme& p) { p.Entries[k].Transparency = v; });
  // Recolours the rectangle in the layout drawing to match the new transparency.
  form_.layout.colour = shade_colour(v);
  show_summary(k);
  mark_programme_dirty();
}

void ProgrammeEditor::txtMOVEDUR_Validate() {
  double v = 0;
  if (!regional_number(form_.moveDurText, v)) return;
  // The limits are 0.01 and 32.767 seconds. Typing 40 therefore stores 32767 ms, while the box
  // shows two decimals.
  v = qBound(kMinMoveMs / 1000.0, v, kMaxMoveMs / 1000.0);
  form_.moveDurText = two_decimals(v);
  const int k = selected_entry();
  if (k == 0) return;
  change([&](Programme& p) { p.Entries[k].MoveFromPreviousDur = common::round_long(v * 1000); });
  show_summary(k);
  refresh_entry_line(k);
  mark_programme_dirty();
}

void ProgrammeEditor::txtREPEAT_Validate() {
  // The lowest count is 2, since 1 means no repetition and is stored by unticking the repeat box.
  // Typing 0 or 1 gives 2.
  const int32_t v = common::ClampLong(2, kMaxRepeat, leading_whole(form_.repeatText));
  form_.repeatText = QString::number(v);
  const int k = selected_entry();
  if (k == 0) return;
  change([&](Programme& p) { p.Entries[k].Repeat = v; });
  show_summary(k);
  mark_programme_dirty();
}

void ProgrammeEditor::cmdFULL_TRANSP_Click() {
  form_.transpText = QStringLiteral("100");
  txtTRANSP_Validate();
}

void ProgrammeEditor::cmdZERO_TRANSP_Click() {
  form_.transpText = QStringLiteral("0");
  txtTRANSP_Validate();
}

// Check boxes.

void ProgrammeEditor::chkMOVE_Click(bool on) {
  form_.moveOn = on;
  // With no entry selected the box shows one second. Otherwise the lambda replaces this with the
  // entry's own duration, after raising one below 1 ms to 1000.
  int32_t d = 1000;
  if (const int k = selected_entry()) {
    change([&](Programme& p) {
      ProgrammeEntry& e = p.Entries[k];
      e.MoveFromPrevious = on;
      if (e.MoveFromPreviousDur < 1) e.MoveFromPreviousDur = 1000;
      d = e.MoveFromPreviousDur;
    });
    show_summary(k);
    mark_programme_dirty();
  }
  form_.moveDurText = two_decimals(d / 1000.0);
  // Brings the duration into the permitted range and, with an entry selected, stores it.
  txtMOVEDUR_Validate();
  draw_preview_layout();
}

void ProgrammeEditor::chkREPEAT_Click(bool on) {
  form_.repeatOn = on;
  show_repeat_state();
  const int k = selected_entry();
  if (k == 0) return;
  if (!on) {
    change([&](Programme& p) { p.Entries[k].Repeat = 1; });
    show_summary(k);
    refresh_entry_line(k);
    mark_programme_dirty();
    return;
  }
  // An entry with the single-pass count of 1 starts at 2 when repetition is switched on; a larger
  // count is kept. The Validate call then stores it.
  form_.repeatText = QString::number(common::ClampLong(2, kMaxRepeat, entry(k)->Repeat));
  txtREPEAT_Validate();
}

void ProgrammeEditor::chkNOANIM_Click(bool on) {
  form_.noAnimOn = on;
  if (const int k = selected_entry()) {
    change([&](Programme& p) { p.Entries[k].NoAnimation = on; });
    show_summary(k);
    refresh_entry_line(k);
    mark_programme_dirty();
    draw_preview_layout();
  }
  // Comes last because it reads the stored flag: suppressing the animation also disables the
  // repeat box.
  show_repeat_state();
}

void ProgrammeEditor::chkNOANIMMOVE_Click(bool on) {
  form_.noAnimMoveOn = on;
  if (const int k = selected_entry()) {
    change([&](Programme& p) { p.Entries[k].NoAnimationMove = on; });
    show_summary(k);
    refresh_entry_line(k);
    mark_programme_dirty();
  }
}

// Steps.

void ProgrammeEditor::step_delay_like(QString& text, void (ProgrammeEditor::*validate)(), double step) {
  double v = 0;
  if (!regional_number(text, v)) return;
  text = two_decimals(v + step);
  (this->*validate)();
}

void ProgrammeEditor::autorepeat_step(int code) {
  switch (code) {
    case kTranspUp:
    case kTranspDown:
      form_.transpText =
          QString::number(common::ClampLong(0, 100, leading_whole(form_.transpText) + (code == kTranspUp ? 1 : -1)));
      txtTRANSP_Validate();
      break;
    case kDurUp:
    case kDurDown:
      step_delay_like(form_.moveDurText, &ProgrammeEditor::txtMOVEDUR_Validate, code == kDurUp ? 0.1 : -0.1);
      break;
    case kReptUp:
    case kReptDown:
      // The range is left to the Validate call: a step down from 2 writes 1, which it raises to 2
      // again, so stepping cannot switch repetition off.
      form_.repeatText = QString::number(leading_whole(form_.repeatText) + (code == kReptUp ? 1 : -1));
      txtREPEAT_Validate();
      break;
    case kDelayUp:
    case kDelayDown:
      step_delay_like(form_.delayText, &ProgrammeEditor::txtDELAY_Validate, code == kDelayUp ? 0.1 : -0.1);
      break;
    case kProgRepeatUp:
    case kProgRepeatDown: step_repeat_program(code == kProgRepeatUp ? 1 : -1); break;
    case kLeftUp:
    case kLeftDown:
      form_.leftText = QString::number(leading_whole(form_.leftText) + (code == kLeftUp ? 1 : -1));
      txtLEFT_Validate();
      break;
    case kTopUp:
    case kTopDown:
      form_.topText = QString::number(leading_whole(form_.topText) + (code == kTopUp ? 1 : -1));
      txtTOP_Validate();
      break;
    default: break;
  }
}

}  // namespace programmes
