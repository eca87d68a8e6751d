#pragma once
// Step 9 of the wizard window: the name a PSD or GIF file is added under
// and the fonts it uses, with the way on for a missing font.

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace templates {

class WizardPageKit;
struct WizardChosenControls;

// The step's controls, named as the language files name them.
struct NameFontsPageControls {
  QLineEdit* txtEDIT3_CHOOSEN_RENAME = nullptr;
  QLabel* txtEDIT3_CHOOSEN_RENAME_EXT = nullptr;
  QLabel* labEDIT3_FONTS = nullptr;
  QListWidget* lstEDIT3_FONTS = nullptr;
  QLabel* labEDIT3_FONTS_ALERT = nullptr;
  QLabel* labEDIT3_FONTS_WAY_OUT = nullptr;     // what is missing and what to do
  QPushButton* cmdEDIT3_FONTS_AGAIN = nullptr;  // "Look again"
  QPushButton* cmdEDIT3_FONT_FILE = nullptr;    // "Use a font file..."
  QPushButton* cmdBACK_EDIT3 = nullptr;
  QPushButton* cmdNEXT_EDIT3 = nullptr;
};

class NameFontsPage {
 public:
  // Builds the controls into `controls` and the first chosen-file header
  // into `chosen`, in the step's frame, and connects them.
  NameFontsPage(NameFontsPageControls& controls, WizardChosenControls& chosen, WizardPageKit& kit);
  void refresh();

 private:
  void build_way_out(QWidget* frame, QVBoxLayout* column);

  NameFontsPageControls& controls_;
  WizardPageKit& kit_;
};

}  // namespace templates
