#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "quillstep/package/output_buttons.h"

namespace quillstep {

// What a click on an element of a step page asks for.
enum class PageCommand {
  Ok,
  Cancel,
  Back,
  Next,
  Output,   // an output button: slot names which
  Preview,  // the Preview button beside an output button: slot names which
};

struct EventMapEntry {
  std::string_view id;
  PageCommand command;
  int slot = -1;  // the output button, for Output and Preview
};

namespace detail {
constexpr std::size_t previewCount() {
  std::size_t n = 0;
  for (const OutputButton& b : kOutputButtons)
    if (!b.previewId.empty()) ++n;
  return n;
}
inline constexpr std::size_t kEventMapSize = 4 + kOutputButtons.size() + previewCount();

constexpr std::array<EventMapEntry, kEventMapSize> makeEventMap() {
  std::array<EventMapEntry, kEventMapSize> map = {{
      {"ButtonOK", PageCommand::Ok},
      {"ButtonCancel", PageCommand::Cancel},
      {"button_prev", PageCommand::Back},
      {"button_next", PageCommand::Next},
  }};
  std::size_t n = 4;
  for (const OutputButton& b : kOutputButtons) {
    map[n++] = {b.id, PageCommand::Output, b.slot};
    if (!b.previewId.empty()) map[n++] = {b.previewId, PageCommand::Preview, b.slot};
  }
  return map;
}
}  // namespace detail

// Element ids and their commands, matched exactly.
inline constexpr auto kEventMap = detail::makeEventMap();

// The step to show after Next or Back, or nothing when there is none.
inline std::optional<int> stepAfterNext(int current, int pageCount) {
  if (current < pageCount - 1) return current + 1;
  return std::nullopt;
}
inline std::optional<int> stepAfterBack(int current) {
  if (current != 0) return current - 1;
  return std::nullopt;
}

}  // namespace quillstep
