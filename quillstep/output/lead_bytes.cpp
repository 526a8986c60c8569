/*
 * Builds the tables of lead bytes used when scanning multi-byte text. none() has no lead bytes;
 * ansi() caches the table the platform reports for the current locale; ofRanges marks inclusive
 * byte ranges.
 */
#include "quillstep/output/lead_bytes.h"

#include <algorithm>

#include "platform/os/name_text.h"

namespace quillstep {

const LeadBytes& LeadBytes::none() {
  static const LeadBytes table;
  return table;
}

const LeadBytes& LeadBytes::ansi() {
  static const LeadBytes table = ofCurrentLocale();
  return table;
}

LeadBytes LeadBytes::ofCurrentLocale() {
  LeadBytes table;
  table.m_lead = platform::ansiLeadBytes();
  return table;
}

LeadBytes LeadBytes::ofRanges(
    std::initializer_list<std::pair<unsigned char, unsigned char>> ranges) {
  LeadBytes table;
  // c is an int, so a range ending at 255 still stops. A range whose from exceeds to marks
  // nothing.
  for (auto [from, to] : ranges)
    for (int c = from; c <= to; ++c)
      table.m_lead[static_cast<std::size_t>(c)] = true;
  return table;
}

bool LeadBytes::any() const {
  return std::any_of(m_lead.begin(), m_lead.end(), [](bool b) { return b; });
}

}  // namespace quillstep
