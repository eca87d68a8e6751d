#pragma once
// The render and load pipeline's own working state: the lines of the last
// end state a wait read, the fonts of the current template and the frame
// files of the current overlay's bank image. The program's main makes its holder
// (PipelineOwner) and hands it to the parts that build the bank files.

#include <QString>

#include <cstdint>

#include "common/lists.h"
#include "setup/workspace/subsystem_state.h"

namespace pipeline {

// The "ERROR:" and "done:" texts of the last end-state file read, each
// trimmed, in file order (entries from 1).
struct StateLines {
  common::StringList StateErrors;
  common::StringList StateDoneLines;
};

// One font of the current template, as the analysis run reported it.
struct TemplateFont {
  QString FontName;  // the font's name, the key of a dictionary line
  QString FontPath;  // the value as reported, every "/" turned into "\"
  QString FontFile;  // the part of FontPath after its last "\", lower-cased
};

// One frame file of the bank image: its lower-case file name and its frame
// number in "temp.bank".
struct BankFrame {
  QString Name;
  int32_t Number = 0;
};

struct PipelineState {
  StateLines stateLines;
  common::List<TemplateFont> TemplateFonts;
  // The frame files of the current overlay's bank image (entries from 1).
  common::List<BankFrame> BankFrameMap;
};

using PipelineOwner = workspace::SubsystemState<PipelineState>;

}  // namespace pipeline
