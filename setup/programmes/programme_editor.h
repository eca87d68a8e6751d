#pragma once
// The programme editor's logic: the programmes of one folder, the edited
// programme with its repetition limit, its entries and their values, the
// frame sets of the folder with their preview, the screen layout and the
// target screen, save, undo and restore from the template. The window
// (widgets/frm_programme.h) shows the form after every call and hands the
// operator's input to the handlers; every change goes into the shared
// programme table at once.

#include <QPoint>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

#include "setup/programmes/frame_preview.h"
#include "setup/programmes/programme_editor_state.h"
#include "setup/programmes/programme_info.h"
#include "setup/programmes/screen_layout.h"
#include "setup/workspace/tables.h"

namespace workspace {
class StateOwner;
struct Workspace;
}  // namespace workspace

namespace programmes {

// Ranges of the entry values (as "programme.ini" keeps them).
inline constexpr int32_t kMaxDelayMs = 2000000;
inline constexpr int32_t kMinMoveMs = 10;
inline constexpr int32_t kMaxMoveMs = 32767;
inline constexpr int32_t kMaxRepeat = 32767;
inline constexpr int32_t kMaxProgrammeRepeat = 255;
inline constexpr int32_t kMaxPosition = 2047;

// The auto-repeat codes of the up/down buttons.
enum RepeatCode : int {
  kTranspUp = 1,
  kTranspDown,
  kDurUp,
  kDurDown,
  kReptUp,
  kReptDown,
  kDelayUp,
  kDelayDown,
  kProgRepeatUp,
  kProgRepeatDown,
  kLeftUp,
  kLeftDown,
  kTopUp,
  kTopDown,
};

// What the window shows.
struct EditorForm {
  bool restoreShown = true;        // cmdRESTOREPROG
  bool screenListsEnabled = true;  // listRESOLUTION, listFRAMERATE
  QStringList resolutionLines;
  int resolutionIndex = -1;
  QStringList rateLines;
  int rateIndex = -1;

  QStringList programmeLines;  // lstPROGRAMS
  int programmeIndex = -1;
  bool limitTicked = false;   // chkLIMIT_PROGRAM; the count box shown with it
  QString repeatProgramText;  // txtREPEAT_PROGRAM

  QStringList fileLines;  // lstFILES
  int fileIndex = -1;
  QStringList entryLines;  // lstPROGR
  int entryIndex = -1;

  bool paramFrameShown = false;  // framePROGPARAM1
  QString delayText = QStringLiteral("0.00");
  QString transpText = QStringLiteral("0");
  QString moveDurText = QStringLiteral("1.00");
  QString repeatText = QStringLiteral("1");
  QString leftText = QStringLiteral("0");
  QString topText = QStringLiteral("0");
  bool moveOn = false;
  bool repeatOn = false;
  bool repeatEnabled = false;    // chkREPEAT
  bool animChecksShown = false;  // chkNOANIM, chkNOANIMMOVE
  bool noAnimOn = false;
  bool noAnimMoveOn = false;
  bool noRepeatOffShown = false;     // labNOREPT_OFF
  bool noRepeatStaticShown = false;  // labNOREPT_STATIC
  QString delayLabel;
  QString summary;  // labPROGRINFO

  FramePreview preview;
  ChainInfo chain;
  bool dirty = false;  // imgUPDATE_PROG

  DesignSize design;
  LayoutDrawing layout;
};

class ProgrammeEditor {
 public:
  // On the state of `owner` (the current overlay's folder and programmes)
  // and the editor's own, `editor`.
  ProgrammeEditor(workspace::StateOwner& owner, ProgrammeEditorOwner& editor);

  const EditorForm& form() const { return form_; }
  // The text the operator typed into a box, before its Validate.
  EditorForm& input() { return form_; }

  // The window's Load, on the programme folder (the current overlay folder).
  void load();

  // Programme selection and the repetition limit.
  void lstPROGRAMS_Click(int index);
  void chkLIMIT_PROGRAM_Click(bool ticked);
  void txtREPEAT_PROGRAM_Validate();
  void step_repeat_program(int step);
  // After the management dialog.
  void show_programme();

  // Frame sets and entries.
  void lstFILES_Click(int index);
  void lstPROGR_Click(int index);
  void cmdADDIMAGE_Click();
  void cmdREPLACE_Click();
  void cmdDUP_Click();
  void cmdINSBLANK_Click();
  void cmdREMOVE_Click();
  void cmdUP_Click();
  void cmdDOWN_Click();

  // Entry values.
  void txtDELAY_Validate();
  void txtTRANSP_Validate();
  void txtMOVEDUR_Validate();
  void txtREPEAT_Validate();
  void cmdFULL_TRANSP_Click();
  void cmdZERO_TRANSP_Click();
  void chkMOVE_Click(bool on);
  void chkREPEAT_Click(bool on);
  void chkNOANIM_Click(bool on);
  void chkNOANIMMOVE_Click(bool on);
  // One step of a held up/down button.
  void autorepeat_step(int code);

  // Screen layout.
  void listRESOLUTION_Click(int index);
  void listFRAMERATE_Click(int index);
  void txtLEFT_Validate();
  void txtTOP_Validate();
  void cmdZERO_X_Click();
  void cmdZERO_Y_Click();
  // The rectangle dropped with its top-left corner there (form units).
  void image_dropped(const QPoint& topLeft);

  // Commands.
  void cmdSAVEPROGR_Click();
  void cmdRESTOREPROG_Click();
  void cmdUNDO_Click();
  // Whether the window may close (asks when there are unsaved changes).
  bool may_close();
  // The first frame of the selected frame set for the full view; "" none.
  QString full_view_file() const;

  // The entry selected (1-based), 0 none.
  int selected_entry() const;
  int32_t current_x() const { return currentX_; }
  int32_t current_y() const { return currentY_; }

 private:
  // Writes "programme.ini"; one that could not be written is said.
  void save_programmes();
  const workspace::Workspace& ws() const;
  // An OK/Cancel question through the owner's services: true after OK.
  bool confirmed(int text, int title) const;
  int32_t edited_index() const;
  void set_edited_index(int32_t n);  // announced by the editor's holder
  QString programme_folder() const;
  const workspace::Programme& edited() const;
  const workspace::ProgrammeEntry* entry(int k) const;
  // Changes the edited programme (announced).
  void change(const std::function<void(workspace::Programme&)>& edit);

  void fill_screen_lists();
  void list_programme_files();
  void show_repeat_limit();
  void mark_programme_dirty();
  void refresh_entry_line(int k);
  void show_preview(int index);
  void clear_preview();
  void select_entry_line(int line);
  void show_repeat_state();
  void enable_move_controls();
  void draw_preview_layout();
  void show_summary(int k);
  void store_position(bool horizontal);
  void store_left();
  void store_top();
  void step_delay_like(QString& text, void (ProgrammeEditor::*validate)(), double step);

  workspace::StateOwner& owner_;
  ProgrammeEditorOwner& editor_;
  EditorForm form_;
  int32_t currentX_ = 0;
  int32_t currentY_ = 0;
};

}  // namespace programmes
