#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "quillstep/package/package_layout.h"

namespace quillstep {

// What an output button does with the expanded recipe.
enum class OutputKind { Html, Print, Text, Mail, Clipboard };

// One output button: its bit and caption slot in the settings, what it does,
// the name wizard manifests use, its element id on the output page (and that
// of its Preview button), and its caption when the package gives none.
struct OutputButton {
  int slot;  // bit (1 << slot) of outputButtons and the caption slot
  OutputKind kind;
  bool multipage;
  std::string_view name;
  std::string_view id;
  std::string_view previewId;  // empty: no Preview button
  std::string_view defaultCaption;

  constexpr std::uint32_t bit() const { return std::uint32_t{1} << slot; }
};

// Every output button, in slot order. "ouptut_mailm" is spelt so on the pages.
inline constexpr std::array<OutputButton, layout::settings::kButtonCount> kOutputButtons = {{
    {0, OutputKind::Html, false, "html", "output_html", "preview_html", "Save as HTML"},
    {1, OutputKind::Print, false, "print", "output_print", "", "Print"},
    {2, OutputKind::Text, false, "text", "output_text", "", "Save as text"},
    {3, OutputKind::Mail, false, "mail", "output_mail", "", "Send by email"},
    {4, OutputKind::Clipboard, false, "clipboard", "output_clipboard", "", "Copy to clipboard"},
    {5, OutputKind::Html, true, "htmlMultipage", "output_htmlm", "preview_htmlm",
     "Save as multipage HTML"},
    {6, OutputKind::Print, true, "printMultipage", "output_printm", "", "Print multipage"},
    {7, OutputKind::Text, true, "textMultipage", "output_textm", "", "Save as multipage text"},
    {8, OutputKind::Mail, true, "mailMultipage", "ouptut_mailm", "", "Send by email multipage"},
}};

// The order in which the output page shows the buttons (slots).
inline constexpr std::array<int, layout::settings::kButtonCount> kOutputPageOrder = {0, 5, 2, 7, 4,
                                                                                     3, 8, 1, 6};

// The slot of the button with this manifest name, or -1.
constexpr int outputButtonSlot(std::string_view name) {
  for (const OutputButton& b : kOutputButtons)
    if (b.name == name) return b.slot;
  return -1;
}

// The button with this manifest name, or nothing.
inline const OutputButton* findOutputButton(std::string_view name) {
  const int slot = outputButtonSlot(name);
  return slot < 0 ? nullptr : &kOutputButtons[static_cast<std::size_t>(slot)];
}

// The bit of the button with this manifest name (0 for an unknown name).
constexpr std::uint32_t outputButtonBit(std::string_view name) {
  const int slot = outputButtonSlot(name);
  return slot < 0 ? 0 : std::uint32_t{1} << slot;
}

// Buttons whose output is HTML.
inline constexpr std::uint32_t kHtmlOutputButtons =
    outputButtonBit("html") | outputButtonBit("htmlMultipage");

namespace detail {
constexpr bool slotsInOrder() {
  for (std::size_t i = 0; i < kOutputButtons.size(); ++i)
    if (kOutputButtons[i].slot != static_cast<int>(i)) return false;
  return true;
}
}  // namespace detail
static_assert(detail::slotsInOrder(), "rows are indexed by slot");

}  // namespace quillstep
