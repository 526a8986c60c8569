#include "quillstep/shell/ad_updater.h"

#include "platform/net/http_get.h"
#include "quillstep/advert/ad_names.h"

namespace quillstep {

AdUpdater::AdUpdater() : shared_(std::make_shared<Shared>()) {}

AdUpdater::~AdUpdater() {
  finish();
}

void AdUpdater::start(std::string onlineUrl, AdCachePlaces places) {
  {
    std::lock_guard lock(shared_->state);
    ++shared_->running;
  }
  // The thread keeps the shared state alive, even when it outlives us.
  threads_.emplace_back([shared = shared_, url = std::move(onlineUrl), places = std::move(places)] {
    AdUpdate result = AdUpdate::Stopped;
    {
      std::lock_guard serial(shared->serial);
      if (!shared->cancel) {
        platform::HttpGetOptions options;
        options.userAgent = kAdUserAgent;
        options.cancel = &shared->cancel;
        // One budget for the page and all its images together.
        std::uint64_t budget = kMaxAdvertBytes;
        const FetchToFile fetch = [&options, &budget](const std::string& address,
                                                      const std::filesystem::path& file) {
          if (budget == 0) return false;
          options.maxBytes = budget;
          const DownloadAddress a = splitDownloadAddress(address);
          if (!platform::httpGetToFile(a.host, a.path, file, options)) return false;
          std::error_code error;
          const std::uintmax_t size = std::filesystem::file_size(file, error);
          budget -= error ? budget : std::min<std::uint64_t>(budget, size);
          return true;
        };
        result = updateAdCache(url, places, fetch, [&] { return shared->cancel.load(); });
      }
    }
    std::lock_guard lock(shared->state);
    --shared->running;
    ++shared->ended;
    shared->last = result;
    shared->changed.notify_all();
  });
}

void AdUpdater::finish(std::chrono::milliseconds limit) {
  shared_->cancel = true;
  bool allEnded = false;
  {
    std::unique_lock lock(shared_->state);
    allEnded = shared_->changed.wait_for(lock, limit, [this] { return shared_->running == 0; });
  }
  for (std::thread& t : threads_) {
    if (allEnded)
      t.join();
    else
      t.detach();
  }
  threads_.clear();
}

int AdUpdater::ended() const {
  std::lock_guard lock(shared_->state);
  return shared_->ended;
}

AdUpdate AdUpdater::lastResult() const {
  std::lock_guard lock(shared_->state);
  return shared_->last;
}

}  // namespace quillstep
