/*
 * Spreads work over threads in two separate ways. WorkPool keeps its workers for its lifetime, and
 * they take tasks from a queue guarded by mutex_. for_each_index starts threads for a single call
 * and deals out indexes through an atomic counter.
 */
#include "platform/work_pool.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <system_error>

namespace platform {

int machine_threads() {
  if (const char* value = std::getenv("KX_THREADS")) {
    char* end = nullptr;
    const long n = std::strtol(value, &end, 10);
    if (end != value && *end == '\0' && n > 0 && n <= 1024) return static_cast<int>(n);
  }
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

WorkPool::WorkPool(int threads) {
  const int n = std::max(1, threads);
  workers_.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) workers_.emplace_back([this] { work(); });
}

WorkPool::~WorkPool() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
}

std::future<void> WorkPool::run(std::function<void()> task) {
  std::packaged_task<void()> packaged(std::move(task));
  std::future<void> done = packaged.get_future();
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(packaged));
  }
  wake_.notify_one();
  return done;
}

void WorkPool::work() {
  for (;;) {
    std::packaged_task<void()> task;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Stopping ends a worker only once the queue is empty, so tasks queued before the destructor
      // still run.
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    // Runs without the lock, so other workers can fetch tasks meanwhile. An exception goes into
    // the task's future and doesn't end the worker.
    task();
  }
}

void for_each_index(int count, int threads, const std::function<void(int)>& body) {
  if (count <= 0) return;
  std::vector<std::exception_ptr> failures(static_cast<std::size_t>(count));
  std::atomic<int> next{0};
  auto drain = [&] {
    // The atomic step gives each index to exactly one thread, which also makes its slot in
    // failures unshared.
    for (int i = next++; i < count; i = next++) {
      try {
        body(i);
      } catch (...) {
        failures[static_cast<std::size_t>(i)] = std::current_exception();
      }
    }
  };
  // The calling thread counts as one: 4 threads for 3 indexes start 2 helpers, and 0 threads start
  // none.
  const int helpers = std::min(threads, count) - 1;
  std::vector<std::thread> started;
  started.reserve(static_cast<std::size_t>(std::max(helpers, 0)));
  for (int i = 0; i < helpers; ++i) {
    try {
      started.emplace_back(drain);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the calling one does the rest
    }
  }
  drain();
  for (std::thread& t : started) t.join();
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

}  // namespace platform
