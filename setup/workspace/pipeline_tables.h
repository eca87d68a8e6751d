#pragma once
// Program-wide data of the render and load pipeline: the outcome of the
// overlay's last render and of its last render and load runs, the
// product-field table that the overlay's descriptor is written from and the
// state of the job lanes. The routines that fill them live in
// setup/pipeline/; the pipeline's other working tables are its own
// (setup/pipeline/pipeline_state.h).

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

#include "common/lists.h"

namespace workspace {

// The outcome of the current overlay's last render (check_render_result).
struct RenderResult {
  QDateTime RenderTime;  // of "pictor1.end.state"; null: never rendered
  common::StringList RenderErrors;
  common::StringList RenderWarnings;  // unreadable fonts of a complete render
  // The fields of a good render that no layer of the template holds, and
  // the template's tokens that no field defines, in the operator's words.
  common::StringList FieldWarnings;
  // The frame files the render left, each times file's in its order (the
  // times files by name); empty after a failed render.
  QStringList RenderedImages;
  int32_t MemoryUse = 0;  // whole percentage of the bank-image limit
  // A bank image was measured for MemoryUse: the figure says something
  // (not after a failed, stopped or never finished run).
  bool MemoryMeasured = false;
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

// LaneTask::Status (stored numbers).
enum LaneTaskStatus : int32_t {
  kTaskEnded = 0,  // by its end state, a time-out or a cancel
  kTaskRunning = 1,
  kTaskQueued = 2,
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
  int32_t Status = kTaskQueued;
  int32_t Progress = 0;  // 0..100
  LaneResult Result;
  int32_t Budget = 0;     // monitor ticks left before the task times out
  qint64 ChildGroup = 0;  // the process group of its running batch (0: unknown)
};

// JobLane::CancelState.
enum LaneCancelState : int32_t {
  kLaneNotCancelled = 0,
  kLaneCancelRequested = 1,  // no queued task starts; lane 3 asks its running tasks to abort
  kLaneAbortsWritten = 2,    // lane 3: the abort requests of that cancel are written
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
  int32_t CancelState = kLaneNotCancelled;
  bool AbortRequests = false;  // lane 3: removes stale abort requests, writes them on cancel
  bool TimerEnabled = false;   // the lane's monitor timer runs
};

// How the main window's last render or load of an overlay ended. Kept in
// memory: on a full disk the files that would tell it cannot be written.
struct RunFailure {
  QString Folder;  // the overlay folder of the run
  QDateTime Time;  // when the run ended
  QString Reason;  // why it failed; empty: the run went through
  // A load run: when it started and the machines it was to load; a result
  // of one of them older than the start is not this run's.
  QDateTime Started;
  common::LongList Machines;
};

struct PipelineTables {
  RenderResult render;
  RunFailure renderFailure;  // the last render (with its raster step)
  RunFailure loadFailure;    // the last load run
  ProductFields products;
  // Lanes 1 to 3 at indexes 0 to 2.
  std::array<JobLane, 3> lanes;
};

}  // namespace workspace
