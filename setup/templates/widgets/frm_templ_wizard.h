#pragma once
// The template wizard's window: one frame per step (only one shown at a
// time), "Close Wizard" and the brand logo outside the frames. A thin view
// over templates::TemplateWizard; open it through open_template_wizard
// (open_template_wizard.h).

#include <QDialog>
#include <QHash>
#include <QPushButton>

#include <functional>
#include <initializer_list>
#include <memory>

#include "setup/templates/template_wizard.h"

class QAction;
class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QRadioButton;
class QSlider;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace mainwindow {
class StepPages;
}

namespace workspace {
class AutoRepeat;
}

namespace templates {

// No Q_OBJECT: the handlers are connected through lambdas.
class frmTEMPL_WIZARD : public QDialog, public WizardView {
 public:
  // Builds the controls and runs Form_Load; the wizard works on the state
  // of `owner` with `services` (the program's are wizard_widget_services.h).
  frmTEMPL_WIZARD(QWidget* parent, workspace::StateOwner& owner, WizardServices& services);
  ~frmTEMPL_WIZARD() override;

  TemplateWizard& wizard() { return *wizard_; }
  // The frame of a step (nullptr for a number that is no step).
  QGroupBox* stepFrame(int step) const;
  QGroupBox* shown_frame() const;

  // WizardView.
  void showStep(int step) override;
  void refresh(WizardPart part) override;
  void show_template_menu() override;
  void close_wizard() override;

  // The title bar's close acts as "Close Wizard".
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Escape never ends the wizard: it is pressed as often to close a
  // drop-down or to drop a choice as to leave.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLineEdit* add_editing_box(QGroupBox* frame, const char* name);
  // The last row of a step's frame: "You are editing the template:" with
  // txtEDITING<n>, then the buttons on the right.
  void add_step_footer(QBoxLayout* column, QGroupBox* frame, int editingIndex, std::initializer_list<QPushButton*> buttons);
  // The header of steps 9 (index 0) to 11 (2) naming the chosen file.
  QGridLayout* add_chosen_header(QGroupBox* frame, int index, const char* label);
  // Runs a handler unless the wizard waits or is closed.
  void handle(const std::function<void()>& handler);
  void wire(QPushButton* b, void (TemplateWizard::*handler)());
  // A button's click runs a handler of one of the wizard's steps.
  template <typename Step>
  void wire(QPushButton* b, Step& step, void (Step::*handler)()) {
    connect(b, &QPushButton::clicked, this, [this, &step, handler] { handle([&step, handler] { (step.*handler)(); }); });
  }

  void build_templates_step();
  void build_resolution_step();
  void build_graphics_step();
  void build_add_graphic_step();
  void build_name_fonts_step();
  void build_frame_times_step();
  void build_image_edit_step();
  void build_resize_step();
  // The progress display of step 12 (index 1) or 11 (2).
  QWidget* add_progress(QWidget* parent, int index, const char* text, const QString& caption);
  bool image_edit_event(QObject* watched, QEvent* event);
  void build_fields_step();
  void build_programme_step();
  void build_finish_step();
  void refresh_fields();
  void refresh_finish();
  void refresh_tree();
  void refresh_tree_state();
  void refresh_preview();
  void refresh_resolution();
  void refresh_graphics();
  void refresh_add_graphic();
  void refresh_chosen_file();
  void refresh_name_fonts();
  void refresh_frame_times();
  void refresh_frame_times_mode();
  void refresh_image_edit();
  void refresh_crop_frame();
  void refresh_progress();
  void refresh_resize();
  void run_menu_action(QAction* action);
  QString keyOf(const QTreeWidgetItem* item) const;

  std::unique_ptr<TemplateWizard> wizard_;
  mainwindow::StepPages* steps_ = nullptr;
  QHash<QString, QTreeWidgetItem*> items_;
  std::vector<QLineEdit*> editingBoxes_;
  QWidget* progressBoxes_[2] = {};
  QFrame* progressBars_[2] = {};
  QLabel* progressLabels_[2] = {};
  bool menuOpen_ = false;
  QAction* menuChoice_ = nullptr;

 public:
  // The controls, named as the design names them.
  QPushButton* cmdCANCEL = nullptr;
  QLabel* imgBRAND1 = nullptr;

  // Step 1.
  QTreeWidget* TreeView1 = nullptr;
  QLabel* txtLISTINFO = nullptr;
  QWidget* previewAreaT = nullptr;
  QLabel* pictPREVIEWT = nullptr;
  QLabel* txtTEMPLPROPERTIES = nullptr;
  QPlainTextEdit* txtTEMPLDESCR = nullptr;
  QLabel* Picture1 = nullptr;
  QMenu* mnuTEMPLATES = nullptr;
  QAction* mnuCOPY = nullptr;
  QAction* mnuPASTE = nullptr;
  QAction* mnuMKDIR = nullptr;
  QAction* mnuMKTEMPL = nullptr;
  QAction* mnuEDITTEMPL = nullptr;
  QAction* mnuREN = nullptr;
  QAction* mnuDEL = nullptr;
  QAction* mnuUNDO = nullptr;

  // Step 6.
  QListWidget* listRESOLUTION = nullptr;
  QListWidget* listFRAMERATE = nullptr;
  QPushButton* cmdBACK_EDIT0 = nullptr;
  QPushButton* cmdNEXT_EDIT0 = nullptr;

  // Step 7.
  QPushButton* cmdBACK_EDIT1 = nullptr;
  QPushButton* cmdNEXT_EDIT1 = nullptr;
  QPushButton* cmdGRAPHIC_ADD = nullptr;
  QPushButton* cmdGRAPHIC_EDIT = nullptr;
  QPushButton* cmdGRAPHIC_DEL = nullptr;
  QPushButton* cmdREFRESH = nullptr;
  QWidget* frameGRAPHIC = nullptr;
  QListWidget* lstGRAPHIC = nullptr;
  QListWidget* lstFONTS = nullptr;
  QLabel* labANALYSING_GRAPHIC = nullptr;
  QLabel* txtGRAPHICINFO = nullptr;

  // Step 8.
  QRadioButton* optPSD = nullptr;
  QRadioButton* optGIF = nullptr;
  QRadioButton* optPNG = nullptr;
  QRadioButton* optPNG_A = nullptr;
  QRadioButton* optJPG = nullptr;
  QButtonGroup* formatGroup = nullptr;
  QLabel* formatLabels[5] = {};  // labPSD ... labJPG
  QLabel* txtANALYSING = nullptr;
  QLabel* imgHOURGLASS = nullptr;
  QPushButton* cmdBACK_EDIT2 = nullptr;
  QPushButton* cmdNEXT_EDIT2 = nullptr;

  // The headers of steps 9 to 11.
  QLabel* txtCHOOSEN[3] = {};       // txtEDIT3_CHOOSEN, txtEDIT4_CHOOSEN, txtEDIT5_CHOOSEN
  QLabel* txtCHOOSEN_PROP[3] = {};  // ..._CHOOSEN_PROP

  // Step 9.
  QLineEdit* txtEDIT3_CHOOSEN_RENAME = nullptr;
  QLabel* txtEDIT3_CHOOSEN_RENAME_EXT = nullptr;
  QLabel* labEDIT3_FONTS = nullptr;
  QListWidget* lstEDIT3_FONTS = nullptr;
  QLabel* labEDIT3_FONTS_ALERT = nullptr;
  QPushButton* cmdBACK_EDIT3 = nullptr;
  QPushButton* cmdNEXT_EDIT3 = nullptr;

  // Step 10.
  QListWidget* lstPNG_SEQ = nullptr;
  QLineEdit* txtPNG_SEQ_TIME = nullptr;
  QToolButton* cmdPNG_SEQ_TIME_UP = nullptr;
  QToolButton* cmdPNG_SEQ_TIME_DN = nullptr;
  QLineEdit* txtPNG_SEQ_ALLTIME = nullptr;
  QPushButton* cmdFPS = nullptr;
  QPushButton* cmdEDIT_THIS_FRAME = nullptr;
  QPushButton* cmdBACK_EDIT4 = nullptr;
  QPushButton* cmdNEXT_EDIT4_ADD = nullptr;
  QPushButton* cmdNEXT_EDIT4_EDIT = nullptr;
  QTimer* Timer_autorepeat = nullptr;
  workspace::AutoRepeat* arrowRepeat = nullptr;  // the arrows' repeat, on Timer_autorepeat

  // Step 11.
  QWidget* areaEDIT5 = nullptr;
  QLabel* pictPREVIEWJ_BACK = nullptr;
  QLabel* pictPREVIEWJ = nullptr;
  QFrame* boxCROP[4] = {};    // boxCROP_LT, _RT, _UP, _DN
  QFrame* imgHANDLE[4] = {};  // imgHANDLE_LT, _RT, _UP, _DN
  QPushButton* cmdEDIT_IMG_ROT = nullptr;
  QPushButton* cmdEDIT_IMG_MIRROR = nullptr;
  QLabel* imgROT = nullptr;
  QLabel* imgMIRROR = nullptr;
  QLabel* labTRANSP_COLOR = nullptr;
  QFrame* boxTRANSP_COLOR = nullptr;
  QCheckBox* chkUSE_TRANSP = nullptr;
  QLabel* labUSE_TRANSP = nullptr;
  QLabel* labTRANSP_FUZZ = nullptr;
  QSlider* scrollTRANSP_FUZZ = nullptr;
  QLabel* txtTRANSP_FUZZ = nullptr;
  QPushButton* cmdNO_CROP = nullptr;
  QPushButton* cmdBACK_EDIT5 = nullptr;
  QPushButton* cmdNEXT_EDIT5 = nullptr;

  // Step 12; its screen outline's designed size stands for 1920 x 1080.
  QLabel* labEDITING6_CURRENT = nullptr;
  QFrame* boxPREVIEWSCREEN = nullptr;
  QLabel* labPREVIEWIMAGE = nullptr;
  QSlider* scrollRESIZE = nullptr;
  QLabel* txtRESIZE_FACTOR = nullptr;
  QLineEdit* txtEDIT6_CHOOSEN_RENAME = nullptr;
  QPushButton* cmdBACK_EDIT6 = nullptr;
  QPushButton* cmdNEXT_EDIT6 = nullptr;

  // Step 20.
  QGroupBox* framePSD_FIELDS_SETUP = nullptr;
  QComboBox* lstPSD_FIELDS = nullptr;
  QPushButton* cmdPSD_FIELD_ADD = nullptr;
  QPushButton* cmdPSD_FIELDS_RENAME = nullptr;
  QPushButton* cmdPSD_FIELDS_DELETE = nullptr;
  QLabel* labPSD_FIELD_USERNAME = nullptr;
  QLineEdit* txtPSD_FIELD_USERNAME = nullptr;
  QGroupBox* framePSD_OPTIONS = nullptr;
  QRadioButton* optPSD_FIELD_TEXT = nullptr;
  QRadioButton* optPSD_FIELD_LIST = nullptr;
  QLabel* labPSD_FIELD_OPTIONS = nullptr;
  QComboBox* lstPSD_FIELD_OPTIONS = nullptr;
  QPushButton* cmdPSD_OPTION_ADD = nullptr;
  QPushButton* cmdPSD_OPTION_RENAME = nullptr;
  QPushButton* cmdPSD_OPTION_DELETE = nullptr;
  QLabel* labPSD_OPTION_USERNAME = nullptr;
  QLineEdit* txtPSD_OPTION_USERNAME = nullptr;

  // Step 21.
  QPushButton* cmdPROGRAMME_EDITOR = nullptr;

  // Step 22.
  QPlainTextEdit* txtDESCRIPTION = nullptr;
  QWidget* previewAreaD = nullptr;
  QLabel* pictPREVIEWD = nullptr;
  QPushButton* cmdSELECT_IMAGE = nullptr;
  QPushButton* cmdEDIT_PICTURE = nullptr;
  QPushButton* cmdREFRESH_PREVIEW = nullptr;
  QLabel* labEDIT12_ADDING = nullptr;
};

}  // namespace templates
