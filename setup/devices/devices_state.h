#pragma once
// The device side's own state: the machine-type catalogue, the values the
// last device query read, the main window's device link as the rest of the
// program sees it, the device last addressed and the Quillo replay flag.
// The program's main makes its holder (DevicesOwner) and hands it to what
// reads or changes it; the machine records themselves are the workspace's.

#include <QString>

#include <cstdint>

#include "common/lists.h"
#include "setup/workspace/subsystem_state.h"
#include "setup/workspace/tables.h"

namespace devices {

// One device type of the catalogue "KX-Machines-Setup*.ini".
struct KXmachType {
  QString machinename;
  QString internal_name;  // the model identifiers, separated by ";"
  QString picture;        // a file of the data folder
  QString brief;
  QString description;
  int32_t noutputs = 1;  // 1-16
  int32_t max_width = 1920;
  int32_t max_height = 1080;
  QString default_ip;
  common::StringList edid_type;  // "number text"
  int32_t output_stacking = 0;   // outputs that can be stacked, 0-65535
};

// What the last device query (or the Quillo batch) left for the device
// settings window; -1 marks a value that was not read.
struct DeviceReadout {
  QString Model;  // lower case
  QString Address;
  int32_t TypeIndex = 0;   // into KXmachTypes
  int32_t InputHdcp = -1;  // 0 enabled, 1 disabled
  int32_t Stacking = -1;
  int32_t EdidType = -1;
  common::LongList OutputModes;  // per output from 1: 0-3
  int32_t NoSignalMode = -1;     // 0-10
};

// online_link_state: the step the device link takes next.
enum class LinkStateCode : int32_t {
  kStopped = 0,
  kStartCycle = 1,
  kNextMachine = 2,
  kServe = 3,
  kReadReplies = 4,
};

// The main window's device link as the rest of the program reads it.
struct DeviceLinkState {
  LinkStateCode online_link_state = LinkStateCode::kStopped;
  bool online_reply_seen = false;  // a reply was recognised since the last (re)start
  // Common to all bound machines, else kNotReported.
  workspace::PlayStateCode online_play_state = workspace::PlayStateCode::kNotReported;
  int32_t online_program = 0;  // common programme counted from 1, else 0
  QString OnlineStatusText;    // one block per bound machine, CR LF line ends
};

struct DevicesState {
  common::List<KXmachType> KXmachTypes;
  DeviceReadout readout;
  DeviceLinkState link;
  // The device last addressed, by the device link or a load: the Quillo
  // batch's machine when none is bound.
  workspace::MachAddress LastAddressed;
  bool QuilloBatch = false;  // the device settings window replays quillo.ini
};

using DevicesOwner = workspace::SubsystemState<DevicesState>;

}  // namespace devices
