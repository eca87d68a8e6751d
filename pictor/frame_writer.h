#pragma once
// The frames of a template composited, encoded and written on a pool of
// threads while the run plans the next ones. Frames are taken back in
// their order: the failure reported is that of the first frame that failed.

#include <Magick++.h>

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "pictor/frame_plan.h"
#include "platform/work_pool.h"

namespace pictor {

class FrameWriter {
 public:
  using Write = std::function<void(const QString& path, const std::string& bytes)>;

  // The most the canvases of a template take together.
  static constexpr std::int64_t kCanvasBudget = std::int64_t{1} << 30;

  // Frames of width x height, written through `write`, on up to `threads`
  // threads (fewer when their canvases would take more than `canvasBudget`
  // or 1 GiB; one canvas is always made). With one thread each frame is
  // made at once on the calling thread.
  FrameWriter(int threads, int width, int height, Write write, std::int64_t canvasBudget = kCanvasBudget);
  // Waits for the frames still queued; their failures are dropped.
  ~FrameWriter();
  FrameWriter(const FrameWriter&) = delete;
  FrameWriter& operator=(const FrameWriter&) = delete;

  // Queues the next frame of the template, drawn by `plan`, to be written
  // to `path`. A frame equal to the one queued before it gets that frame's
  // image, encoded once. Throws the failure of an earlier frame, and waits
  // while many frames are queued (so the run stays close to what is
  // written).
  void add(FramePlan plan, const QString& path);

  // Waits for every frame; throws the failure of the first that failed.
  void finish();

  // The threads frames are made on (each with a canvas of its own).
  int threads() const { return threads_; }

 private:
  struct Target {
    QString path;
    bool timed = true;  // with the chunk of the time of writing
  };
  struct Job {
    FramePlan plan;
    std::vector<Target> targets;
  };
  // A canvas of the template's size and the frame it shows (a new one shows
  // none yet: `showing` is false).
  struct Canvas {
    std::unique_ptr<Magick::Image> image;
    FramePlan shown;
    bool showing = false;
  };

  void submit();
  void take_back(bool wait);
  void make(const Job& job);
  Canvas take_canvas();
  void give_back(Canvas canvas);

  int threads_;
  bool ownEncoder_;  // frames encoded by encode_canvas_png32 where it can
  int width_;
  int height_;
  Write write_;
  int added_ = 0;
  int canvasesMade_ = 0;
  std::optional<Job> pending_;
  std::deque<std::future<void>> queued_;
  std::mutex canvasMutex_;
  std::condition_variable canvasFree_;
  std::vector<Canvas> canvases_;  // the free ones; each is used by one thread at a time
  std::unique_ptr<platform::WorkPool> pool_;
};

}  // namespace pictor
