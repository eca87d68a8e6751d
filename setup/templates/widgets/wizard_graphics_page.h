#pragma once
// Step 7 of the wizard window: the template's graphic files and fonts, and
// the tools that add, edit and remove a graphic.

class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

namespace templates {

class WizardPageKit;

// The step's controls, named as the language files name them.
struct GraphicsPageControls {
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
};

class GraphicsPage {
 public:
  // Builds the controls into `controls` in the step's frame and connects them.
  GraphicsPage(GraphicsPageControls& controls, WizardPageKit& kit);
  void refresh();
  // The line about the graphic clicked.
  void refresh_info();

 private:
  void build_lists(QWidget* frame);

  GraphicsPageControls& controls_;
  WizardPageKit& kit_;
};

}  // namespace templates
