#include "quillstep/shell/referral_update.h"

#include <chrono>

#include "platform/net/http_get.h"
#include "platform/qt/settings_store.h"

namespace quillstep {

ReferralUpdate::ReferralUpdate(std::string updateHost)
    : m_cancel(std::make_shared<std::atomic<bool>>(false)),
      m_done(std::make_shared<std::atomic<bool>>(false)) {
  m_thread = std::thread([host = std::move(updateHost), cancel = m_cancel, done = m_done] {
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
  *m_cancel = true;
  // A cancelled request ends within about a second; one that does not is
  // left to end with the process.
  for (int i = 0; i < 30 && !*m_done; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (*m_done)
    m_thread.join();
  else
    m_thread.detach();
}

}  // namespace quillstep
