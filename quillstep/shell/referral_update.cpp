#include "quillstep/shell/referral_update.h"

#include "platform/net/http_get.h"
#include "platform/qt/settings_store.h"

namespace quillstep {

ReferralUpdate::ReferralUpdate(std::string updateHost) {
  m_work.start([host = std::move(updateHost)](const std::atomic<bool>& cancel) {
    platform::HttpGetOptions options;
    options.userAgent = kReferralAgent;
    options.cancel = &cancel;
    auto text = platform::httpGetText(host, kReferralPath, kReferralMaxLength, options);
    // Only a successful answer replaces what an earlier run stored.
    if (text && !cancel) {
      platform::SettingsStore store(QString::fromLatin1(kReferralOrganisation),
                                    QString::fromLatin1(kReferralApplication));
      store.writeString({}, QString::fromLatin1(kReferralKey),
                        QString::fromLatin1(text->data(), static_cast<qsizetype>(text->size())));
      store.sync();
    }
  });
}

ReferralUpdate::~ReferralUpdate() {
  // Nobody waits for the answer: the fetch is cancelled at once, and one
  // that does not end within the wait is left to end with the process.
  m_work.finish(kExitWait, kExitWait);
}

}  // namespace quillstep
