#pragma once

#include <cstddef>
#include <string_view>

namespace quillstep {

// Finds where the marker opening at a "[#" closes: at the first "#]" after
// the opening, provided no other "[#" comes first. Queries must come in
// ascending order of their openings; the next "#]" and the next "[#" are
// remembered between them, so a whole scan stays linear however the markers
// are nested.
class MarkerScanner {
 public:
  static constexpr std::size_t npos = std::string_view::npos;

  explicit MarkerScanner(std::string_view text) : text_(text) {}

  // The position of the closing "#]" of the marker at `open`, or npos.
  std::size_t closeOf(std::size_t open) {
    if (!closeKnown_ || (close_ != npos && close_ < open + 2)) {
      close_ = text_.find("#]", open + 2);
      closeKnown_ = true;
    }
    if (close_ == npos) return npos;
    if (!openKnown_ || (nextOpen_ != npos && nextOpen_ < open + 1)) {
      nextOpen_ = text_.find("[#", open + 1);
      openKnown_ = true;
    }
    if (nextOpen_ != npos && nextOpen_ < close_) return npos;
    return close_;
  }

 private:
  std::string_view text_;
  std::size_t close_ = npos;
  std::size_t nextOpen_ = npos;
  bool closeKnown_ = false;
  bool openKnown_ = false;
};

}  // namespace quillstep
