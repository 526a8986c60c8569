#include "quillstep/shell/referral_update.h"

#include <chrono>

#include "platform/net/http_get.h"
#include "platform/qt/settings_store.h"

namespace quillstep {

ReferralUpdate::ReferralUpdate(std::string updateHost)
    : cancel_(std::make_shared<std::atomic<bool>>(false)),
      done_(std::make_shared<std::atomic<bool>>(false)) {
  thread_ = std::thread([host = std::move(updateHost), cancel = cancel_, done = done_] {
    platform::HttpGetOptions options;
    options.userAgent = kReferralAgent;
    options.cancel = cancel.get();
    auto text = platform::httpGetText(host, kReferralPath, kReferralMaxLength, options);
    // Only a successful answer replaces what an earlier run stored.
    if (text && !*cancel) {
      platform::SettingsStore store(QString::fromLatin1(kReferralOrganisation),
                                    QString::fromLatin1(kReferralApplication));
      store.writeString({}, QString::fromLatin1(kReferralKey),
                        QString::fromLatin1(text->data(), static_cast<qsizetype>(text->size())));
      store.sync();
    }
    *done = true;
  });
}

ReferralUpdate::~ReferralUpdate() {
  *cancel_ = true;
  // A cancelled request ends within about a second; one that does not is
  // left to end with the process.
  for (int i = 0; i < 30 && !*done_; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (*done_)
    thread_.join();
  else
    thread_.detach();
}

}  // namespace quillstep
