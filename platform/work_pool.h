#pragma once
// A fixed set of worker threads for work that splits into independent
// tasks: the frames of a template, the channels of a PSD file.

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// The number of threads work is spread over: the value of the environment
// variable KX_THREADS when it holds a positive number, else the machine's
// number of cores (at least 1).
int machine_threads();

class WorkPool {
 public:
  // A pool of `threads` workers (at least one).
  explicit WorkPool(int threads);
  // Runs what is still queued, then ends the workers.
  ~WorkPool();
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  int size() const { return static_cast<int>(workers_.size()); }

  // Queues a task; tasks start in the order they were queued. The future
  // tells when it has ended and carries what it threw.
  std::future<void> run(std::function<void()> task);

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::packaged_task<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

// Calls body(0) .. body(count - 1), spread over up to `threads` threads
// (the calling one among them), and returns when every call has ended.
// The exception of the lowest index that threw is thrown again.
void for_each_index(int count, int threads, const std::function<void(int)>& body);

}  // namespace platform
