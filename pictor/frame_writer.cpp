#include "pictor/frame_writer.h"

namespace pictor {

FrameWriter::FrameWriter(int threads, int width, int height, Write write)
    : threads_(std::max(1, threads)), width_(width), height_(height), write_(std::move(write)) {
  if (threads_ > 1) pool_ = std::make_unique<platform::WorkPool>(threads_);
}

FrameWriter::~FrameWriter() {
  // The pool ends after running what is queued; the jobs use the canvases
  // and the plans' images, which must outlive them.
  pool_.reset();
}

void FrameWriter::add(FramePlan plan, const QString& path) {
  if (pending_ && pending_->plan == plan) {
    pending_->paths << path;
    return;
  }
  submit();
  pending_ = Job{std::move(plan), QStringList{path}};
  takeBack(false);
  while (static_cast<int>(queued_.size()) > 2 * threads_) takeBack(true);
}

void FrameWriter::finish() {
  submit();
  while (!queued_.empty()) takeBack(true);
}

void FrameWriter::submit() {
  if (!pending_) return;
  auto job = std::make_shared<Job>(std::move(*pending_));
  pending_.reset();
  if (!pool_) {
    make(*job);
    return;
  }
  queued_.push_back(pool_->run([this, job] { make(*job); }));
}

// Takes back the oldest frames that have ended (with `wait`, at least the
// oldest one); the first failure among them is thrown.
void FrameWriter::takeBack(bool wait) {
  while (!queued_.empty()) {
    std::future<void>& oldest = queued_.front();
    if (!wait && oldest.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    std::future<void> done = std::move(oldest);
    queued_.pop_front();
    done.get();
    wait = false;
  }
}

void FrameWriter::make(const Job& job) {
  Canvas canvas = takeCanvas();
  // A new canvas is clear, as if it showed a frame in which nothing is
  // drawn. A canvas that fails midway is dropped: what it shows is unknown.
  if (!canvas.showing) canvas.shown.assign(job.plan.size(), LayerDraw{});
  drawFrame(*canvas.image, job.plan, &canvas.shown);
  const std::string bytes = encodePng32(*canvas.image);
  canvas.shown = job.plan;
  canvas.showing = true;
  giveBack(std::move(canvas));
  for (const QString& path : job.paths) write_(path, bytes);
}

// The canvas given back last, which shows the latest frame and so most
// likely the one closest to the next.
FrameWriter::Canvas FrameWriter::takeCanvas() {
  {
    const std::lock_guard<std::mutex> lock(canvasMutex_);
    if (!canvases_.empty()) {
      Canvas canvas = std::move(canvases_.back());
      canvases_.pop_back();
      return canvas;
    }
  }
  Canvas fresh;
  fresh.image = std::make_unique<Magick::Image>(makeCanvas(width_, height_));
  return fresh;
}

void FrameWriter::giveBack(Canvas canvas) {
  const std::lock_guard<std::mutex> lock(canvasMutex_);
  canvases_.push_back(std::move(canvas));
}

}  // namespace pictor
