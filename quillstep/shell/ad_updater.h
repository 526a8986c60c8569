#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "platform/net/background_work.h"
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
  void cancel() { m_work.cancel(); }
  // Waits up to `limit` in all for what runs or waits: undisturbed, so the
  // latest download can still refresh the cache, until only `grace` is
  // left, then cancelled (at once when the program was asked to stop). A
  // download still running after that is left to end with the process.
  void finish(std::chrono::milliseconds limit = kExitWait,
              std::chrono::milliseconds grace = kStopGrace);

  // Downloads that have ended, and how the last one ended.
  int ended() const { return m_work.ended(); }
  AdUpdate lastResult() const;

 private:
  // What the downloads share with us; theirs to keep if they outlive us.
  struct Shared {
    std::mutex serial;  // held for a whole download
    mutable std::mutex state;
    AdUpdate last = AdUpdate::PageNotFetched;
  };
  std::shared_ptr<Shared> m_shared;
  platform::BackgroundWork m_work;
};

}  // namespace quillstep
