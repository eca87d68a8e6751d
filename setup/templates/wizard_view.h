#pragma once
// The template wizard's steps, the parts of its models a window shows, and
// the view through which the wizard tells its window what changed.

#include <cstdint>

namespace templates {

// The steps, by the numbers of their frames; kNone before the first is
// shown.
enum class WizardStep : int32_t {
  kNone = 0,
  kTemplates = 1,
  kResolution = 6,
  kGraphics = 7,
  kAddGraphic = 8,
  kNameFonts = 9,
  kFrameTimes = 10,
  kImageEdit = 11,
  kResize = 12,
  kFields = 20,
  kProgramme = 21,
  kFinish = 22,
};
// Every step with a frame, in their order.
inline constexpr WizardStep kWizardSteps[] = {WizardStep::kTemplates,  WizardStep::kResolution, WizardStep::kGraphics,
                                              WizardStep::kAddGraphic, WizardStep::kNameFonts,  WizardStep::kFrameTimes,
                                              WizardStep::kImageEdit,  WizardStep::kResize,     WizardStep::kFields,
                                              WizardStep::kProgramme,  WizardStep::kFinish};

// The parts of the models a view shows.
enum class WizardPart {
  kTree,            // the nodes changed (refill, added or removed nodes)
  kTreeState,       // selection, enabled state, menu entries, information line
  kPreview,         // the preview of step 1
  kEditingName,     // "You are editing the template:" of steps 6 to 22
  kResolution,      // the lists of step 6
  kScreenOutline,   // the screen outline of step 12
  kGraphics,        // step 7: the graphics list, the fonts, the ready state
  kGraphicInfo,     // step 7: the information line
  kAddGraphic,      // step 8: the format, the analysis text, the hourglass
  kChosenFile,      // the headers of steps 9 to 11
  kNameFonts,       // step 9
  kFrameTimesMode,  // step 10: adding a new sequence or editing one
  kFrameTimes,      // step 10: the frame list, the selected time, the duration
  kImageEdit,       // step 11: the preview, the key group, the status pictures
  kCropFrame,       // step 11: the handles and shapes
  kProgress,        // steps 11 and 12: the progress display
  kResize,          // step 12
  kFields,          // step 20
  kFinish,          // step 22
};

class WizardView {
 public:
  virtual ~WizardView() = default;
  // Makes the step's frame the one shown.
  virtual void show_step(WizardStep step) = 0;
  virtual void refresh(WizardPart part) = 0;
  // Shows the template menu at the pointer (its entries call the mnu handlers).
  virtual void show_template_menu() = 0;
  // Unloads the window.
  virtual void close_wizard() = 0;
};

}  // namespace templates
