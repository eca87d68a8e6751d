#pragma once
// The controls of the device settings window that its logic shows or reads,
// under their object names.

#include "setup/devices/control_state.h"

// clang-format off
#define KX_SETUP_MACHINE_CONTROLS(CONTROL, LIST, ARRAY)                                              \
  CONTROL(txtQUILLO) CONTROL(FrameINHDCP) CONTROL(selINHDCP_ON) CONTROL(selINHDCP_OFF)             \
  CONTROL(FrameEDID) LIST(lstOUTPUT) LIST(lstEDID_TYPE) CONTROL(cmdEDID_TYPE)                      \
  CONTROL(FrameOUT) LIST(lstOUTPUT2) LIST(lstOUT_TYPE) LIST(lstOUT_NOSIGNAL)                       \
  CONTROL(FrameOUTSTACK) ARRAY(chkOUTSTACK, 1, kStackOutputs) ARRAY(boxSTACK, 1, kStackOutputs) \
  LIST(lstEMITTED) CONTROL(labOK) CONTROL(labERROR) CONTROL(cmdDEFAULT) CONTROL(cmdOK)
// clang-format on

namespace devices {

inline constexpr int kStackOutputs = 16;  // chkOUTSTACK(1) to (16)

struct SetupMachineForm {
  KX_FORM_FIELDS(KX_SETUP_MACHINE_CONTROLS)
};

}  // namespace devices
