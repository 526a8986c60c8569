/*
 * Implements the block accessors that need more than a single field read: the header's magic
 * comparison, the settings button captions with per-slot defaults, and the trailer's default
 * contents.
 */
#include "quillstep/package/package_image.h"

#include <algorithm>
#include <cstring>

#include "quillstep/package/output_buttons.h"

namespace quillstep {

bool PackageHeader::magicMatches() const {
  return std::equal(layout::header::kMagic.begin(), layout::header::kMagic.end(), bytes().begin());
}

std::string SettingsBlock::buttonCaption(int slot) const {
  // Slots outside 0..8 give an empty caption, so neither the caption fields nor the default table
  // is indexed out of range.
  if (slot < 0 || slot >= layout::settings::kButtonCount) return {};
  return textOr(layout::settings::buttonCaption(slot),
                kOutputButtons[static_cast<std::size_t>(slot)].defaultCaption);
}

void CustomTextTrailer::setDefaults() {
  platform::ByteWriter w(bytes());
  w.text(layout::trailer::magic, layout::trailer::kMagic);
  w.u32(layout::trailer::checkValue, layout::trailer::kCheckValue);
}

}  // namespace quillstep
