#include "quillstep/shell/ad_updater.h"

#include <algorithm>

#include "platform/base/stop_request.h"
#include "platform/net/http_get.h"
#include "quillstep/advert/ad_names.h"

namespace quillstep {

AdUpdater::AdUpdater() : m_shared(std::make_shared<Shared>()) {}

AdUpdater::~AdUpdater() {
  finish();
}

void AdUpdater::start(std::string onlineUrl, AdCachePlaces places) {
  {
    std::lock_guard lock(m_shared->state);
    ++m_shared->running;
  }
  // The thread keeps the shared state alive, even when it outlives us.
  m_threads.emplace_back(
      [shared = m_shared, url = std::move(onlineUrl), places = std::move(places)] {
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

void AdUpdater::finish(std::chrono::milliseconds limit, std::chrono::milliseconds grace) {
  grace = std::min(grace, limit);
  if (platform::stopRequested()) m_shared->cancel = true;
  const auto allEndedWithin = [this](std::chrono::milliseconds wait) {
    std::unique_lock lock(m_shared->state);
    return m_shared->changed.wait_for(lock, wait, [this] { return m_shared->running == 0; });
  };
  bool allEnded = allEndedWithin(limit - grace);
  if (!allEnded) {
    m_shared->cancel = true;
    allEnded = allEndedWithin(grace);
  }
  // Nothing starts after the wait, not even what was queued behind it.
  m_shared->cancel = true;
  for (std::thread& t : m_threads) {
    if (allEnded)
      t.join();
    else
      t.detach();
  }
  m_threads.clear();
}

int AdUpdater::ended() const {
  std::lock_guard lock(m_shared->state);
  return m_shared->ended;
}

AdUpdate AdUpdater::lastResult() const {
  std::lock_guard lock(m_shared->state);
  return m_shared->last;
}

}  // namespace quillstep
