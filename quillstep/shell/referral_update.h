#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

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

  bool done() const { return m_done->load(); }
  // Tells the fetch to stop, without waiting.
  void cancel() { *m_cancel = true; }

 private:
  std::shared_ptr<std::atomic<bool>> m_cancel;
  std::shared_ptr<std::atomic<bool>> m_done;
  std::thread m_thread;
};

}  // namespace quillstep
