/*
 * Runs each advert cache update as a background job that holds the serial mutex for the whole
 * download, so jobs run one after another. Each job then stores its outcome under the state mutex
 * for lastResult. Jobs share the Shared block through a shared pointer, so one that outlives this
 * object keeps it alive.
 */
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
  m_work.start([shared = m_shared, url = std::move(onlineUrl),
                places = std::move(places)](const std::atomic<bool>& cancel) {
    // Stays Stopped when cancellation came before the serial lock was free.
    AdUpdate result = AdUpdate::Stopped;
    {
      std::lock_guard serial(shared->serial);
      if (!cancel) {
        platform::HttpGetOptions options;
        options.userAgent = kAdUserAgent;
        options.cancel = &cancel;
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
          // A size that cannot be read uses up the whole budget, so later fetches fail at once.
          // For example, a 1000-byte budget and a 600-byte page leave 400 for the images.
          budget -= error ? budget : std::min<std::uint64_t>(budget, size);
          return true;
        };
        result = updateAdCache(url, places, fetch, [&cancel] { return cancel.load(); });
      }
    }
    std::lock_guard lock(shared->state);
    shared->last = result;
  });
}

void AdUpdater::finish(std::chrono::milliseconds limit, std::chrono::milliseconds grace) {
  // When a stop was requested, the wait is cancelled from the start instead of after the
  // undisturbed part.
  if (platform::stopRequested()) m_work.cancel();
  m_work.finish(limit, grace);
}

AdUpdate AdUpdater::lastResult() const {
  std::lock_guard lock(m_shared->state);
  return m_shared->last;
}

}  // namespace quillstep
