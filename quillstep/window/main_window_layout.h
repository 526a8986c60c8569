#pragma once

#include <string>
#include <vector>

namespace quillstep {

// Command ids of the main window's menus.
namespace command {
inline constexpr int kNew = 57600;
inline constexpr int kOpen = 57601;
inline constexpr int kSaveAs = 32773;
inline constexpr int kExit = 32774;
inline constexpr int kAbout = 32778;
inline constexpr int kBuilderLink = 32777;
}  // namespace command

struct MenuItem {
  std::string text;  // with '&' before the mnemonic
  int command = 0;
};

struct MenuPopup {
  std::string title;
  std::vector<MenuItem> items;
};

inline constexpr char kBuilderMenuText[] = "Create programs like this easy way";

// The menu bar: "&About" alone in simple mode, "&File" and "&About"
// otherwise. The builder item, when the package asks for it, follows
// "About..." in simple mode and comes first in the About popup otherwise.
std::vector<MenuPopup> mainMenuBar(bool simpleMode, bool builderMenuItem);

// Where the footer strip sits in a client area of cx by cy pixels: 18 pixels
// in from each side, on the bottom edge, 36 pixels high when it shows both
// the custom text and the builder link, 18 otherwise.
struct FooterPlacement {
  bool visible = false;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

FooterPlacement footerPlacement(int cx, int cy, bool customTextEnabled, bool builderLink);

// A window side a package gives, bounded to what can show: a negative or tiny
// side would show no window at all, and one beyond the screen only costs
// memory (the engine draws the whole page) and hides the window's buttons.
inline constexpr int kMinWindowSide = 100;
int boundedSide(int requested, int available);

}  // namespace quillstep
