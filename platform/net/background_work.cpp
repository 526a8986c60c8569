/*
 * Runs each job on its own thread and counts running and ended jobs in shared state under one
 * mutex. finish waits on the condition variable until no job runs, sets the cancel flag, and then
 * joins or detaches the threads.
 */
#include "platform/net/background_work.h"

#include <algorithm>

namespace platform {

BackgroundWork::BackgroundWork() : shared_(std::make_shared<Shared>()) {}

BackgroundWork::~BackgroundWork() {
  finish(std::chrono::milliseconds::zero(), std::chrono::milliseconds::zero());
}

void BackgroundWork::start(Job job) {
  {
    std::lock_guard lock(shared_->state);
    // The job is counted before its thread exists, so a wait can never see zero while a started
    // job has not yet begun.
    ++shared_->running;
  }
  // The thread keeps the shared state alive, even when it outlives us.
  threads_.emplace_back([shared = shared_, job = std::move(job)] {
    job(shared->cancel);
    std::lock_guard lock(shared->state);
    --shared->running;
    ++shared->ended;
    shared->changed.notify_all();
  });
}

bool BackgroundWork::allEndedWithin(std::chrono::milliseconds wait) {
  std::unique_lock lock(shared_->state);
  return shared_->changed.wait_for(lock, wait, [this] { return shared_->running == 0; });
}

bool BackgroundWork::finish(std::chrono::milliseconds limit, std::chrono::milliseconds grace) {
  // With a limit of 5000 ms and a grace of 1000 ms, jobs get 4000 ms undisturbed and then 1000 ms
  // with cancel set.
  grace = std::min(grace, limit);
  bool allEnded = allEndedWithin(limit - grace);
  if (!allEnded) {
    shared_->cancel = true;
    allEnded = allEndedWithin(grace);
  }
  // Nothing starts after the wait, not even what was queued behind it.
  shared_->cancel = true;
  for (std::thread& t : threads_) {
    if (allEnded)
      t.join();
    else
      t.detach();
  }
  threads_.clear();
  return allEnded;
}

int BackgroundWork::ended() const {
  std::lock_guard lock(shared_->state);
  return shared_->ended;
}

}  // namespace platform
