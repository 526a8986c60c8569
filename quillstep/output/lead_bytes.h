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

  bool isLead(unsigned char c) const { return lead_[c]; }
  bool any() const;

 private:
  std::array<bool, 256> lead_{};
};

// Whether a character starts at position p of text, walking it from the
// start with lead bytes taking the following byte with them. A position is
// a character start exactly when the run of lead bytes just before it has an
// even length.
bool startsCharacter(std::string_view text, std::size_t p, const LeadBytes& lead);

}  // namespace quillstep
