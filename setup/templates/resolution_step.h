#pragma once
// The screen-resolution step: the resolutions and refresh rates of
// "tv_resolutions.ini" with the template's screen preselected, and what the
// step stores when the operator confirms a choice.

#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>

#include "setup/templates/wizard_context.h"

namespace workspace {
class StateOwner;
struct Workspace;
}  // namespace workspace

namespace templates {

struct ResolutionChoices {
  QStringList resolutions;  // names in table order
  QStringList rates;
  int resolution = -1;  // selected row from 0; -1 none
  int rate = -1;
};

// The names of the video-mode tables with the last entry matching the
// screen format of the start-up settings selected, else the table's default.
ResolutionChoices resolution_choices(const workspace::Workspace& w);

// "1920x1080 Full HD": the width and height before the first blank; false
// when either is not above 0.
bool parse_resolution_name(const QString& name, int32_t& width, int32_t& height);
// The leading number of a rate name, rounded ("59.94" gives 60).
int32_t parse_rate_name(const QString& name);

// The screen outline's size inside the window's box (which stands for
// 1920 x 1080) for a design size.
QSize screen_outline_size(const QSize& box, int32_t designWidth, int32_t designHeight);

// Stores the chosen resolution and rate (rows from 0) as the screen format
// of the start-up settings (with its design size). The size and rate come
// from the names, else from the table's values. False, storing nothing, when
// a row is out of range or no size or rate comes out. Announced as
// kStartup.
bool store_screen_choice(workspace::StateOwner& owner, int resolutionRow, int rateRow);

// Step 6 of the template wizard: the screen format the template is made
// for.
class WizardResolution : private WizardStepBase {
 public:
  explicit WizardResolution(WizardContext& c) : WizardStepBase(c) {}

  // What the window shows of the step.
  const ResolutionChoices& shown() const { return shown_; }
  // The window's size of the screen outline of step 12 (it stands for a
  // 1920 x 1080 screen).
  void set_screen_box(const QSize& box) { screenBox_ = box; }
  // The step's entry: the template's fields and the lists with its screen.
  void enter();

  void listRESOLUTION_Click(int row);
  void listFRAMERATE_Click(int row);
  void cmdBACK_EDIT0_Click();
  void cmdNEXT_EDIT0_Click();

 private:
  QSize screenBox_;
  ResolutionChoices shown_;
};

}  // namespace templates
