// The programme editor's screen layout: target screen, drawing, position.

#include "common/strings.h"
#include "setup/programmes/programme_editor.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace programmes {

// The list index counts from 0 and the resolution table from 1, hence the index + 1. If neither
// the table nor the line's text gives a usable size, the line stays selected but the stored screen
// size and the drawing are left alone.
void ProgrammeEditor::listRESOLUTION_Click(int index) {
  if (index < 0 || index >= form_.resolutionLines.size()) return;
  form_.resolutionIndex = index;
  // The table's own size; the line's text ("1920x1080 ...") when it has none.
  const workspace::TvResolution& r = ws().video.TvResolutions[index + 1];
  int32_t w = r.Width;
  int32_t h = r.Height;
  if ((w < 1 || h < 1) && !resolution_of_line(form_.resolutionLines[index], w, h)) return;
  owner_.change(workspace::Aspect::kStartup, [&](workspace::Workspace& s) {
    s.startup.ScreenWidth = w;
    s.startup.ScreenHeight = h;
  });
  // The order matters: the box is derived from the design size, and the redraw takes both from the
  // form.
  form_.design = design_size(w, h);
  form_.layout.box = screen_box(form_.design);
  draw_preview_layout();
}

void ProgrammeEditor::listFRAMERATE_Click(int index) {
  if (index < 0 || index >= form_.rateLines.size()) return;
  form_.rateIndex = index;
  // The stored rate is a whole number, so a fraction in the line is rounded.
  const int32_t fps = common::round_long(common::leading_number(form_.rateLines[index]));
  owner_.change(workspace::Aspect::kStartup, [&](workspace::Workspace& s) { s.startup.ScreenFps = fps; });
}

void ProgrammeEditor::draw_preview_layout() {
  // With no programme or no entry selected k is 0; edited() is then not called, and draw_layout
  // returns the bare box.
  const int k = ws().programmes.Programmes.is_empty() ? 0 : selected_entry();
  form_.layout = draw_layout(form_.layout.box, form_.design, k == 0 ? workspace::Programme() : edited(), k);
}

// Stores X (or Y) as typed, limited to the screen and the image.
void ProgrammeEditor::store_position(bool horizontal) {
  const ProgrammeEditorState& e = editor_.state();
  QString& text = horizontal ? form_.leftText : form_.topText;
  const int32_t v = common::ClampLong(-kMaxPosition, kMaxPosition,
                                      horizontal ? limit_position(text, e.CurrentImageWidth, form_.design.width)
                                                 : limit_position(text, e.CurrentImageHeight, form_.design.height));
  (horizontal ? currentX_ : currentY_) = v;
  // Written back so that the box shows the limited number instead of what was typed.
  text = QString::number(v);
  const int k = selected_entry();
  // Without a selected entry the value is still kept as the current position, but no programme is
  // altered or marked dirty.
  if (k == 0) return;
  // Stored before the redraw and the summary, which read the entry again.
  change([&](workspace::Programme& p) { (horizontal ? p.Entries[k].X : p.Entries[k].Y) = v; });
  draw_preview_layout();
  show_summary(k);
  mark_programme_dirty();
}

void ProgrammeEditor::store_left() { store_position(true); }
void ProgrammeEditor::store_top() { store_position(false); }

void ProgrammeEditor::txtLEFT_Validate() { store_left(); }
void ProgrammeEditor::txtTOP_Validate() { store_top(); }

void ProgrammeEditor::cmdZERO_X_Click() {
  form_.leftText = QStringLiteral("0");
  store_left();
}

void ProgrammeEditor::cmdZERO_Y_Click() {
  form_.topText = QStringLiteral("0");
  store_top();
}

// Both texts are set before either is stored, and each then passes through the same limits as a
// typed value. The closing redraw also covers the case without a selected entry, where
// store_position returns before it draws.
void ProgrammeEditor::image_dropped(const QPoint& topLeft) {
  const QPoint at = position_of(form_.layout.box, form_.design, topLeft);
  form_.topText = QString::number(at.y());
  form_.leftText = QString::number(at.x());
  store_top();
  store_left();
  draw_preview_layout();
}

}  // namespace programmes
