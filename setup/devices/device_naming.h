#pragma once
// The machine wizard's last page of the manual path (step 10): a free
// logical name proposed for the new device, the name and comment fields with
// their key filters, and adding one machine record per output.

#include <QChar>
#include <QString>

#include "setup/devices/devices_state.h"
#include "setup/devices/wizard_state.h"

namespace workspace {
class StateOwner;
}

namespace devices {

class DeviceNaming {
 public:
  DeviceNaming(workspace::StateOwner& owner, DevicesOwner& devices, WizardState& w)
      : owner_(owner), devices_(devices), state_(w) {}

  // Entry of step 10 and "Set recommended name".
  void cmdSETRECOMMENDED_Click();
  void txtLOGICALNAME_Change(const QString& text);
  void txtCOMMENT_Change(const QString& text);
  void show_logical_names();
  // "FINISH. ADD MACHINE >".
  void cmdNEXT7_Click();
  void cmdBACK7_Click();

 private:
  bool name_taken(const QString& name, int outputs) const;
  int outputs() const;

  workspace::StateOwner& owner_;
  DevicesOwner& devices_;
  WizardState& state_;
};

// The key filters of the name and the comment: true when the key passes
// (control keys always do); a small letter of the name becomes its capital.
bool logical_name_key(QChar& key, const QString& text);
bool comment_key(QChar key, const QString& text);

inline constexpr int kLogicalNameMax = 7;
inline constexpr int kCommentMax = 30;

}  // namespace devices
