#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// Jobs on threads of their own that the owner can tell to stop and wait for
// within a bound, so a server that never answers cannot keep the program
// alive. Each job watches the one cancel flag. A job still running after the
// wait is left to end with the process; what it uses must be its own (held
// by value or shared pointer), never the owner's.
class BackgroundWork {
 public:
  using Job = std::function<void(const std::atomic<bool>& cancel)>;

  BackgroundWork();
  // Cancels what still runs and waits for none of it.
  ~BackgroundWork();
  BackgroundWork(const BackgroundWork&) = delete;
  BackgroundWork& operator=(const BackgroundWork&) = delete;

  void start(Job job);
  // Tells every job to stop, without waiting.
  void cancel() { shared_->cancel = true; }

  // Waits up to `limit` in all: undisturbed until only `grace` is left, then
  // with the cancel flag set. Jobs that ended are joined, the rest left to
  // end alone. Afterwards the flag stays set. True when every job ended.
  bool finish(std::chrono::milliseconds limit, std::chrono::milliseconds grace);

  // Jobs that have ended.
  int ended() const;

 private:
  struct Shared {
    mutable std::mutex state;
    std::condition_variable changed;
    int running = 0;
    int ended = 0;
    std::atomic<bool> cancel{false};
  };
  bool allEndedWithin(std::chrono::milliseconds wait);

  std::shared_ptr<Shared> shared_;
  std::vector<std::thread> threads_;
};

}  // namespace platform
