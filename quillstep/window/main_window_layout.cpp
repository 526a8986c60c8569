/*
 * Describes the main window's menus and works out window sides and the footer strip's place as
 * plain values, which the window code then applies.
 */
#include "quillstep/window/main_window_layout.h"

#include <algorithm>

namespace quillstep {

std::vector<MenuPopup> mainMenuBar(bool simpleMode, bool builderMenuItem) {
  if (simpleMode) {
    MenuPopup about{"&About", {{"About...", command::kAbout}}};
    if (builderMenuItem) about.items.push_back({kBuilderMenuText, command::kBuilderLink});
    return {about};
  }
  MenuPopup file{"&File",
                 {{"&New", command::kNew},
                  {"&Open...", command::kOpen},
                  {"Save &As...", command::kSaveAs},
                  {"E&xit", command::kExit}}};
  MenuPopup about{"&About", {{"About...", command::kAbout}}};
  // Unlike simple mode, the builder item goes before "About..." here.
  if (builderMenuItem)
    about.items.insert(about.items.begin(), {kBuilderMenuText, command::kBuilderLink});
  return {file, about};
}

int boundedSide(int requested, int available) {
  // The upper bound is raised to kMinWindowSide because std::clamp needs low not above high;
  // requested 5000 with 50 available gives 100.
  return std::clamp(requested, kMinWindowSide, std::max(available, kMinWindowSide));
}

FooterPlacement footerPlacement(int cx, int cy, bool customTextEnabled, bool builderLink) {
  FooterPlacement p;
  p.visible = customTextEnabled || builderLink;
  // For cx 600, cy 400 with both shown: height 36, y 364, width 564.
  p.height = customTextEnabled && builderLink ? 36 : 18;
  p.x = 18;
  p.y = cy - p.height;
  p.width = cx - 36;
  return p;
}

}  // namespace quillstep
