#pragma once
// The render and load pipeline's own working state: the lines of the last
// end state a wait read, the fonts of the current template, the frame files
// of the current overlay's bank image, the product-field table that the
// overlay's descriptor is written from and the state of the job lanes. The
// program's main makes its holder (PipelineOwner) and hands it to the parts
// that render, build the bank files and run the lanes.

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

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

// The field processing's product-field table (entries from 0). Entry 0
// holds the column keys, entry n product n's values in the same columns.
struct ProductFieldEntry {
  common::StringList Cells;
  common::LongList Indexes;
};
struct ProductFields {
  std::vector<ProductFieldEntry> ProductFieldTable;
  int32_t ProductKeyCount = 0;  // keys in entry 0
  int32_t CurrentProductEntry = 0;
  int32_t UniqueKeyColumn = 1;  // the column of the unique key in entry 0
  // The pair lists the parser runs on (entries from 1).
  common::StringList PairKeys;
  common::StringList PairValues;
  // The key pass's result for the value pass: the column of every pair
  // position, and the position of the unique key's pair (-1: none).
  common::LongList PairColumns;
  int32_t UniquePosition = -1;
};

// Where a task of a lane is (its stored numbers).
enum class LaneTaskStatus : int32_t {
  kEnded = 0,  // by its end state, a time-out or a cancel
  kRunning = 1,
  kQueued = 2,
};

// How a task of a lane ended.
enum class LaneTaskEnd {
  kNotEnded,    // queued or running
  kEndState,    // by its end state
  kTimedOut,    // its budget of ticks without progress ran out
  kCancelled,   // a cancel ended it while it was queued
  kNotStarted,  // its batch could not be handed to the batch runner
  kNoEndState,  // its child ended without its end state: one that could not be written (a full
                // disk), or a child killed or crashed
};

// LaneTask::Result: how the task ended, and the end state's error codes.
struct LaneResult {
  LaneTaskEnd End = LaneTaskEnd::kNotEnded;
  // Of kEndState: the end state's error codes, blank-separated ("" for none;
  // "error" for an error stage without codes, "-1" for an unreadable state).
  QString Codes;

  // Ended other than by an end state without errors.
  bool failed() const { return !Codes.isEmpty() || (End != LaneTaskEnd::kNotEnded && End != LaneTaskEnd::kEndState); }
  bool operator==(const LaneResult& other) const { return End == other.End && Codes == other.Codes; }
};

// One job of a lane: a batch file run in a folder and followed through the
// state files prefix + "." + stage + ".state" it leaves there.
struct LaneTask {
  QString Folder;       // ends with '/'; a consumer empties it once it has handled the task
  QString BatchFile;    // relative to Folder
  QString StatePrefix;  // "pictor1", "raster", "pellam" + tag
  QString Key;          // no two running tasks share a non-empty key
  QString Extra;        // the caller's own text
  LaneTaskStatus Status = LaneTaskStatus::kQueued;
  int32_t Progress = 0;  // 0..100
  LaneResult Result;
  int32_t Budget = 0;     // monitor ticks left before the task times out
  qint64 ChildGroup = 0;  // the process group of its running batch (0: unknown)
};

// Where a cancel of a lane is (its stored numbers).
enum class LaneCancelState : int32_t {
  kNotCancelled = 0,
  kCancelRequested = 1,  // no queued task starts; lane 3 asks its running tasks to abort
  kAbortsWritten = 2,    // lane 3: the abort requests of that cancel are written
};

// The monitor ticks a task may go without progress before it times out.
inline constexpr int32_t kLaneTaskBudget = 1000;

// The state of one job lane (lanes 1 render, 2 raster, 3 load).
struct JobLane {
  int32_t SlotCount = 1;
  int32_t TaskBudget = kLaneTaskBudget;
  common::List<LaneTask> TaskQueue;
  common::LongList Slots;  // 1..SlotCount: the task number running there, 0 free
  int32_t OverallProgress = 0;
  int32_t ActiveTasks = 0;  // queued or running at the last tick
  bool Started = false;
  LaneCancelState CancelState = LaneCancelState::kNotCancelled;
  bool AbortRequests = false;  // lane 3: removes stale abort requests, writes them on cancel
  bool TimerEnabled = false;   // the lane's monitor timer runs
};

struct PipelineState {
  StateLines stateLines;
  common::List<TemplateFont> TemplateFonts;
  // The frame files of the current overlay's bank image (entries from 1).
  common::List<BankFrame> BankFrameMap;
  ProductFields products;
  // Lanes 1 to 3 at indexes 0 to 2.
  std::array<JobLane, 3> lanes;
};

// What a change of the pipeline's state touched: whoever follows the lanes
// listens for kLanes; nothing shows the others.
enum class PipelineAspect {
  kStateLines = 0,  // the lines of the last end state read
  kTemplateFonts,   // the current template's fonts
  kBankFrames,      // the bank image's frame map
  kProducts,        // the product-field table and its pair lists
  kLanes,           // the job lanes and their tasks
};

using PipelineOwner = workspace::SubsystemState<PipelineState, PipelineAspect>;

}  // namespace pipeline
