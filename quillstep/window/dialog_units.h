#pragma once

namespace quillstep {

// The windows' layouts are given in dialog units of their font (8-point
// "MS Shell Dlg": 6 by 13 pixels a character at 96 dots per inch); a
// horizontal unit is a quarter of a character's width, a vertical one an
// eighth of its height, rounded to the nearest pixel.
constexpr int dialogUnitsX(int units) {
  return (units * 6 + (units >= 0 ? 2 : -2)) / 4;
}
constexpr int dialogUnitsY(int units) {
  return (units * 13 + (units >= 0 ? 4 : -4)) / 8;
}

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
};

constexpr PixelRect dialogRect(int x, int y, int width, int height) {
  return {dialogUnitsX(x), dialogUnitsY(y), dialogUnitsX(width), dialogUnitsY(height)};
}

// The About dialog: 333 x 116 units, the page at (7, 7) of 319 x 88, the OK
// button at (138, 97) of 50 x 14.
inline constexpr PixelRect kAboutDialog = dialogRect(0, 0, 333, 116);
inline constexpr PixelRect kAboutBrowser = dialogRect(7, 7, 319, 88);
inline constexpr PixelRect kAboutOkButton = dialogRect(138, 97, 50, 14);

// The largest advert panel side in pixels. A package may give any 32-bit
// size; beyond every screen a larger panel only costs memory, and near the
// 32-bit limit the window's size would overflow and the browser engine fails.
inline constexpr int kMaxAdvertPanel = 8192;

// The advert window around a panel of the package's size (each side at most
// kMaxAdvertPanel): a 1-pixel margin and a 30-pixel band below for the Close
// button, which keeps its template size of 50 x 14 units.
struct AdWindowLayout {
  int width = 0;
  int height = 0;
  PixelRect browser;
  PixelRect closeButton;
};

constexpr AdWindowLayout adWindowLayout(int panelWidth, int panelHeight) {
  if (panelWidth > kMaxAdvertPanel) panelWidth = kMaxAdvertPanel;
  if (panelHeight > kMaxAdvertPanel) panelHeight = kMaxAdvertPanel;
  AdWindowLayout l;
  l.width = panelWidth + 2;
  l.height = panelHeight + 30;
  l.browser = {1, 1, panelWidth, panelHeight};
  // Integer division toward zero: 401 puts the button at 170, as 400 does.
  l.closeButton = {panelWidth / 2 - 30, panelHeight + 5, dialogUnitsX(50), dialogUnitsY(14)};
  return l;
}

}  // namespace quillstep
