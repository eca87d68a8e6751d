#pragma once
// The header of steps 9 to 11 of the wizard window: the graphic file chosen
// to add and its information.

class QGridLayout;
class QGroupBox;
class QLabel;

namespace templates {

class TemplateWizard;

// The headers' controls, named as the language files name them; index 0 is step
// 9's header, 2 step 11's.
struct WizardChosenControls {
  QLabel* txtCHOOSEN[3] = {};       // txtEDIT3_CHOOSEN, txtEDIT4_CHOOSEN, txtEDIT5_CHOOSEN
  QLabel* txtCHOOSEN_PROP[3] = {};  // ..._CHOOSEN_PROP
};

// Builds header `index` into `controls`, captioned by the label `label`.
QGridLayout* add_chosen_header(WizardChosenControls& controls, QGroupBox* frame, int index, const char* label);
// Every header shows the wizard's chosen file.
void refresh_chosen_headers(const WizardChosenControls& controls, TemplateWizard& wizard);

}  // namespace templates
