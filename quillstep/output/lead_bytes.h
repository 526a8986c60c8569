#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace quillstep {

// The bytes that begin a two-byte character in the ANSI code page, as the
// system reports them (the locale's incomplete single bytes on POSIX
// systems).
class LeadBytes {
 public:
  static const LeadBytes& none();
  // The current locale's (computed once, on first use).
  static const LeadBytes& ansi();
  static LeadBytes ofCurrentLocale();
  static LeadBytes ofRanges(std::initializer_list<std::pair<unsigned char, unsigned char>> ranges);

  bool isLead(unsigned char c) const { return m_lead[c]; }
  bool any() const;

 private:
  std::array<bool, 256> m_lead{};
};

}  // namespace quillstep
