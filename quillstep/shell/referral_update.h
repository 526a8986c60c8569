#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/net/background_work.h"

namespace quillstep {

inline constexpr char kReferralPath[] = "/upd/mintlark.txt";
inline constexpr char kReferralAgent[] = "IE";
inline constexpr std::size_t kReferralMaxLength = 1023;

// The settings store of the referral link template, shared by every
// packaged program: organisation "Corvane", application "BRD", key "afflink".
inline constexpr char kReferralOrganisation[] = "Corvane";
inline constexpr char kReferralApplication[] = "BRD";
inline constexpr char kReferralKey[] = "afflink";

// Fetches the referral link template once in the background and stores a
// successful answer's first 1023 bytes. Nobody waits for it: at exit it is
// cancelled, and it ends within about a second.
class ReferralUpdate {
 public:
  explicit ReferralUpdate(std::string updateHost);
  ~ReferralUpdate();
  ReferralUpdate(const ReferralUpdate&) = delete;
  ReferralUpdate& operator=(const ReferralUpdate&) = delete;

  bool done() const { return m_work.ended() > 0; }
  // Tells the fetch to stop, without waiting.
  void cancel() { m_work.cancel(); }

 private:
  // A cancelled request ends within about a second.
  static constexpr std::chrono::milliseconds kExitWait{1500};
  platform::BackgroundWork m_work;
};

}  // namespace quillstep
