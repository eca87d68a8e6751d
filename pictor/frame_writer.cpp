#include "pictor/frame_writer.h"

#include <algorithm>
#include <cstdint>
#include <ctime>

#include "pictor/png_encoder.h"
#include "pictor/png_time.h"

namespace pictor {

namespace {

// Each thread draws on a canvas of its own (8 bytes a pixel); the canvases
// of a template together take no more than the budget.
int threads_for(int threads, int width, int height, std::int64_t budget) {
  const std::int64_t canvas = std::max<std::int64_t>(std::int64_t{width} * height * 8, 1);
  budget = std::min(budget, FrameWriter::kCanvasBudget);
  return static_cast<int>(std::clamp<std::int64_t>(budget / canvas, 1, std::max(threads, 1)));
}

}  // namespace

FrameWriter::FrameWriter(int threads, int width, int height, Write write, std::int64_t canvasBudget)
    : threads_(threads_for(threads, width, height, canvasBudget)),
      ownEncoder_(canvas_encoder_agrees()),
      width_(width),
      height_(height),
      write_(std::move(write)) {
  if (threads_ == 1) return;
  // The library loads its coders and fills its tables on first use, which
  // is not safe on several threads at once: one small frame is made here
  // first, the way the threads make theirs.
  Magick::Image first = make_canvas(1, 1);
  clear_canvas(first, whole_canvas(first));
  composite_text(first, TextImage{1, 1, std::vector<std::uint16_t>(4, 0), false}, 0, 0);
  encode_png32_without_time(first);
  pool_ = std::make_unique<platform::WorkPool>(threads_);
}

FrameWriter::~FrameWriter() {
  // The pool ends after running what is queued; the jobs use the canvases
  // and the plans' images, which must outlive them.
  pool_.reset();
}

void FrameWriter::add(FramePlan plan, const QString& path) {
  // The library writes the time chunk for an image changed since it was
  // made: every frame but a first one on which nothing was drawn.
  const bool timed = added_++ > 0 || !changed_area(FramePlan(plan.size()), plan, Area{0, 0, width_, height_}).empty();
  if (pending_ && pending_->plan == plan) {
    pending_->targets.push_back({path, timed});
    return;
  }
  submit();
  pending_ = Job{std::move(plan), {Target{path, timed}}};
  take_back(false);
  while (static_cast<int>(queued_.size()) > 2 * threads_) take_back(true);
}

void FrameWriter::finish() {
  submit();
  while (!queued_.empty()) take_back(true);
}

void FrameWriter::submit() {
  if (!pending_) return;
  auto job = std::make_shared<Job>(std::move(*pending_));
  pending_.reset();
  // Canvases are made here, never on the threads (see the constructor):
  // one for each job until every thread can have one.
  if (canvasesMade_ < threads_) {
    Canvas canvas;
    canvas.image = std::make_unique<Magick::Image>(make_canvas(width_, height_));
    give_back(std::move(canvas));
    ++canvasesMade_;
  }
  if (!pool_) {
    make(*job);
    return;
  }
  queued_.push_back(pool_->run([this, job] { make(*job); }));
}

// Takes back the oldest frames that have ended (with `wait`, at least the
// oldest one); the first failure among them is thrown.
void FrameWriter::take_back(bool wait) {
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
  Canvas canvas = take_canvas();
  // A new canvas is clear, as if it showed a frame in which nothing is
  // drawn. A canvas that fails midway is dropped: what it shows is unknown.
  if (!canvas.showing) canvas.shown.assign(job.plan.size(), LayerDraw{});
  draw_frame(*canvas.image, job.plan, &canvas.shown);
  std::optional<std::string> own = ownEncoder_ ? encode_canvas_png32(*canvas.image) : std::nullopt;
  const std::string bytes = own ? std::move(*own) : encode_png32_without_time(*canvas.image);
  canvas.shown = job.plan;
  canvas.showing = true;
  give_back(std::move(canvas));
  for (const Target& target : job.targets) {
    write_(target.path, target.timed ? with_time_chunk(bytes, std::time(nullptr)) : bytes);
  }
}

// The canvas given back last, which shows the latest frame and so most
// likely the one closest to the next.
FrameWriter::Canvas FrameWriter::take_canvas() {
  std::unique_lock<std::mutex> lock(canvasMutex_);
  canvasFree_.wait(lock, [this] { return !canvases_.empty(); });
  Canvas canvas = std::move(canvases_.back());
  canvases_.pop_back();
  return canvas;
}

void FrameWriter::give_back(Canvas canvas) {
  {
    const std::lock_guard<std::mutex> lock(canvasMutex_);
    canvases_.push_back(std::move(canvas));
  }
  canvasFree_.notify_one();
}

}  // namespace pictor
