#pragma once
// The programme editor window frmPROGRAMME, thin over ProgrammeEditor: it
// shows the editor's form after every handler and hands the operator's
// input to it. Modal; the opener sets the programme folder (the current
// overlay folder) and ProgrammeEditorMode first.

#include <QDialog>

#include <memory>

#include "setup/programmes/programme_editor.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace workspace {
class AutoRepeat;
}

namespace programmes {

class frmPROGRAMME : public QDialog {
 public:
  // Builds the controls and runs the load, on the state of `owner`.
  frmPROGRAMME(QWidget* parent, workspace::StateOwner& owner);
  ~frmPROGRAMME() override;

  ProgrammeEditor& editor() { return editor_; }
  // Writes every control from the editor's form.
  void refresh();
  // The close box, Escape, Cancel and Save && Exit: asks about unsaved edits.
  void reject() override;

  // Programme selection and limit.
  QComboBox* lstPROGRAMS = nullptr;
  QPushButton* cmdMANAGE_PROGRAMS = nullptr;
  QCheckBox* chkLIMIT_PROGRAM = nullptr;
  QLineEdit* txtREPEAT_PROGRAM = nullptr;
  QPushButton* cmdREPEAT_PROGRAM_UP = nullptr;
  QPushButton* cmdREPEAT_PROGRAM_DN = nullptr;
  QLabel* labREPEAT_PROGRAM = nullptr;
  QLabel* labREPEAT_PROGRAM_UNLIMITED = nullptr;
  // Frame sets and preview.
  QListWidget* lstFILES = nullptr;
  QPushButton* cmdFULLVIEW = nullptr;
  QLabel* labPREVIEW = nullptr;
  QLabel* pictPREVIEW = nullptr;
  QLabel* labPICTUREERROR = nullptr;
  QLabel* labPARAM = nullptr;
  QLabel* labIMGINFO = nullptr;
  // Entries.
  QGroupBox* frameEDITPROG = nullptr;
  QListWidget* lstPROGR = nullptr;
  QPushButton* cmdADDIMAGE = nullptr;
  QPushButton* cmdREPLACE = nullptr;
  QPushButton* cmdDUP = nullptr;
  QPushButton* cmdINSBLANK = nullptr;
  QPushButton* cmdUP = nullptr;
  QPushButton* cmdDOWN = nullptr;
  QPushButton* cmdREMOVE = nullptr;
  QLabel* labDELAY = nullptr;
  QLineEdit* txtDELAY = nullptr;
  QLabel* labPROGRINFO = nullptr;
  QGroupBox* framePROGPARAM1 = nullptr;
  QLineEdit* txtLEFT = nullptr;
  QLineEdit* txtTOP = nullptr;
  QPushButton* cmdZERO_X = nullptr;
  QPushButton* cmdZERO_Y = nullptr;
  QLineEdit* txtTRANSP = nullptr;
  QPushButton* cmdFULL_TRANSP = nullptr;
  QPushButton* cmdZERO_TRANSP = nullptr;
  QCheckBox* chkMOVE = nullptr;
  QLineEdit* txtMOVEDUR = nullptr;
  QPushButton* cmdDUR_UP = nullptr;
  QPushButton* cmdDUR_DN = nullptr;
  QCheckBox* chkREPEAT = nullptr;
  QLineEdit* txtREPEAT = nullptr;
  QPushButton* cmdREPT_UP = nullptr;
  QPushButton* cmdREPT_DN = nullptr;
  QLabel* labREPETITION = nullptr;
  QLabel* labNOREPT_OFF = nullptr;
  QLabel* labNOREPT_STATIC = nullptr;
  QCheckBox* chkNOANIM = nullptr;
  QCheckBox* chkNOANIMMOVE = nullptr;
  // Screen layout.
  QGroupBox* framePREVPROJECT = nullptr;
  QComboBox* listRESOLUTION = nullptr;
  QComboBox* listFRAMERATE = nullptr;
  QFrame* boxPREVIEWSCREEN = nullptr;
  QLabel* labPREVIEWIMAGE = nullptr;
  QWidget* circleMOVE = nullptr;
  QWidget* lineMOVE = nullptr;
  // Programme and chain information: the labels and their value labels.
  QLabel* labPROG_TOP = nullptr;
  QLabel* txtPROG_DURATION = nullptr;
  QLabel* txtPROG_REPEAT_DURATION = nullptr;
  QLabel* labPROG_INDEFINITELY = nullptr;
  QLabel* labPROG_CHAIN_TOP = nullptr;
  QLabel* txtPROG_CHAIN_START = nullptr;
  QLabel* txtPROG_CHAIN_END = nullptr;
  QLabel* txtPROG_CHAIN_DURATION = nullptr;
  QLabel* labPROG_CHAIN_NOLIMIT = nullptr;
  QLabel* txtPROG_CHAIN_THIS_START = nullptr;
  // Commands.
  QPushButton* cmdRESTOREPROG = nullptr;
  QPushButton* cmdUNDO = nullptr;
  QPushButton* cmdSAVEPROGR = nullptr;
  QPushButton* cmdSAVEPROGR_EXIT = nullptr;
  QPushButton* cmdEXIT = nullptr;
  QLabel* imgUPDATE_PROG = nullptr;
  QTimer* Timer_autorepeat = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void build_programmes();
  void build_frame_sets();
  void build_entries();
  void build_values();
  void build_layout();
  void build_information();
  void build_commands();
  void connectHandlers();
  QPushButton* arrow(QWidget* parent, const char* name, bool up, int left, int top, int code);
  // Runs a handler, then shows the form (not while the form is written).
  void run(const std::function<void()>& handler);
  // A text box whose Validate runs on Enter and when it loses the focus.
  void validated(QLineEdit* box, QString EditorForm::*text, void (ProgrammeEditor::*validate)());
  void refresh_layout();
  void refresh_information();
  void cmdMANAGE_PROGRAMS_Click();
  void cmdFULLVIEW_Click();

  workspace::StateOwner& owner_;
  ProgrammeEditor editor_;
  std::unique_ptr<workspace::AutoRepeat> repeat_;
  QList<QLabel*> information_;  // the sixteen labels of the information
  bool writing_ = false;
  bool closing_ = false;
  bool viewing_ = false;  // the outside viewer runs (its wait lets events in)
  QPoint grab_;
};

// Shows the editor modally on the current overlay folder in the mode.
void show_programme_editor(QWidget* parent, workspace::StateOwner& owner, int32_t mode);

}  // namespace programmes
