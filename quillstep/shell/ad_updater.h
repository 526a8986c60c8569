#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "quillstep/advert/ad_update.h"

namespace quillstep {

// Runs advert downloads in the background, one at a time, over HTTP. At
// exit they are waited for within a bound, so a server that never answers
// cannot keep the program alive.
class AdUpdater {
 public:
  static constexpr std::chrono::milliseconds kExitWait{5000};
  // The part of the exit wait kept for a cancelled download to stop.
  static constexpr std::chrono::milliseconds kStopGrace{1000};

  AdUpdater();
  ~AdUpdater();
  AdUpdater(const AdUpdater&) = delete;
  AdUpdater& operator=(const AdUpdater&) = delete;

  // Starts a download of the online page into the cache; it waits for any
  // earlier one to end first.
  void start(std::string onlineUrl, AdCachePlaces places);
  // Tells what runs or waits to stop, without waiting.
  void cancel() { m_shared->cancel = true; }
  // Waits up to `limit` in all for what runs or waits: undisturbed, so the
  // latest download can still refresh the cache, until only `grace` is
  // left, then cancelled (at once when the program was asked to stop). A
  // download still running after that is left to end with the process.
  void finish(std::chrono::milliseconds limit = kExitWait,
              std::chrono::milliseconds grace = kStopGrace);

  // Downloads that have ended, and how the last one ended.
  int ended() const;
  AdUpdate lastResult() const;

 private:
  struct Shared {
    std::mutex serial;  // held for a whole download
    mutable std::mutex state;
    std::condition_variable changed;
    int running = 0;
    int ended = 0;
    AdUpdate last = AdUpdate::PageNotFetched;
    std::atomic<bool> cancel{false};
  };
  std::shared_ptr<Shared> m_shared;
  std::vector<std::thread> m_threads;
};

}  // namespace quillstep
