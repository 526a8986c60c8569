#pragma once

#include <cstddef>
#include <string_view>

namespace quillstep {

// The marks around a placeholder's name: "[#name#]".
inline constexpr std::string_view kMarkOpen = "[#";
inline constexpr std::string_view kMarkClose = "#]";
inline constexpr std::size_t kMarkLength = 2;  // each mark
inline constexpr std::size_t kMarksLength = kMarkLength * 2;
static_assert(kMarkOpen.size() == kMarkLength && kMarkClose.size() == kMarkLength);

// Finds where the marker opening at a "[#" closes: at the first "#]" after
// the opening, provided no other "[#" comes first. Queries must come in
// ascending order of their openings; the next "#]" and the next "[#" are
// remembered between them, so a whole scan stays linear however the markers
// are nested.
class MarkerScanner {
 public:
  static constexpr std::size_t npos = std::string_view::npos;

  explicit MarkerScanner(std::string_view text) : m_text(text) {}

  // The position of the closing "#]" of the marker at `open`, or npos.
  std::size_t closeOf(std::size_t open) {
    if (!m_closeKnown || (m_close != npos && m_close < open + kMarkLength)) {
      m_close = m_text.find(kMarkClose, open + kMarkLength);
      m_closeKnown = true;
    }
    if (m_close == npos) return npos;
    if (!m_openKnown || (m_nextOpen != npos && m_nextOpen < open + 1)) {
      m_nextOpen = m_text.find(kMarkOpen, open + 1);
      m_openKnown = true;
    }
    if (m_nextOpen != npos && m_nextOpen < m_close) return npos;
    return m_close;
  }

 private:
  std::string_view m_text;
  std::size_t m_close = npos;
  std::size_t m_nextOpen = npos;
  bool m_closeKnown = false;
  bool m_openKnown = false;
};

}  // namespace quillstep
