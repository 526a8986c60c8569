/*
 * Checks the pure layout functions behind the main window and its dialogs. These are the menu bar
 * built from the simple-mode and builder-item settings, the footer placed from its two optional
 * rows, window sides bounded to the screen, and the pixel rectangles of the advert window and the
 * about dialog. Every check compares returned values against fixed tables, so no window is made.
 */
#include <gtest/gtest.h>

#include "quillstep/window/dialog_units.h"
#include "quillstep/window/main_window_layout.h"

namespace {

using namespace quillstep;

// Flattens a menu bar into one line per popup title and one indented line per item with its
// command number, so a whole bar compares as a list of strings.
std::vector<std::string> describe(const std::vector<MenuPopup>& bar) {
  std::vector<std::string> out;
  for (const auto& popup : bar) {
    out.push_back(popup.title);
    for (const auto& item : popup.items)
      out.push_back("  " + item.text + " " + std::to_string(item.command));
  }
  return out;
}

// Simple mode drops the File popup. The builder item joins the About popup after About... in
// simple mode, but before it otherwise.
TEST(MenuBar, FollowsModeAndBuilderItem) {
  using V = std::vector<std::string>;
  const V file = {"&File", "  &New 57600", "  &Open... 57601", "  Save &As... 32773",
                  "  E&xit 32774"};
  struct Case {
    bool simple, builder;
    V expected;
  };
  const std::vector<Case> cases = {
      {true, false, {"&About", "  About... 32778"}},
      {true, true, {"&About", "  About... 32778", "  Create programs like this easy way 32777"}},
      {false, false,
       [&] {
         V v = file;
         v.insert(v.end(), {"&About", "  About... 32778"});
         return v;
       }()},
      {false, true,
       [&] {
         V v = file;
         v.insert(v.end(),
                  {"&About", "  Create programs like this easy way 32777", "  About... 32778"});
         return v;
       }()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(describe(mainMenuBar(c.simple, c.builder)), c.expected)
        << "simple " << c.simple << " builder " << c.builder;
}

// In a 640 by 480 client area, each footer row adds 18 to the height. With neither row the footer
// is hidden but keeps a height of 18. The 18-pixel margin on each side gives x = 18 and width 640
// - 36, and y puts the footer's bottom at 480.
TEST(FooterPlacement, HeightAndVisibilityFollowTheTwoRows) {
  struct Case {
    bool customText, builderLink, visible;
    int height;
  };
  const Case cases[] = {{true, true, true, 36},
                        {true, false, true, 18},
                        {false, true, true, 18},
                        {false, false, false, 18}};
  for (const auto& c : cases) {
    FooterPlacement p = footerPlacement(640, 480, c.customText, c.builderLink);
    EXPECT_EQ(p.visible, c.visible);
    EXPECT_EQ(p.height, c.height);
    EXPECT_EQ(p.x, 18);
    EXPECT_EQ(p.y, 480 - c.height);
    EXPECT_EQ(p.width, 640 - 36);
  }
}

}  // namespace

namespace {

// boundedSide keeps a side between 100 and the available length. The floor of 100 wins even when
// less room is available, so 640 on 40 gives 100. The largest int on 1024 gives 1024, with no
// overflow.
TEST(DialogLayouts, WindowSidesStayOnTheScreen) {
  struct Case {
    int requested;
    int available;
    int side;
  };
  for (const Case& c : {Case{640, 1280, 640}, Case{100000, 1280, 1280},
                        Case{2147483647, 1024, 1024}, Case{-100, 1280, 100}, Case{0, 1280, 100},
                        Case{50, 1280, 100}, Case{640, 40, 100}, Case{640, -5, 100}})
    EXPECT_EQ(quillstep::boundedSide(c.requested, c.available), c.side)
        << c.requested << " on " << c.available;
}

// The advert window is the panel plus 2 in width and 30 in height, with the browser at (1, 1). The
// close button is 75 by 23 and sits 5 below the panel: x is 170 for a 400 panel, still 170 for 401
// because the halving truncates, and -60 for -61.
TEST(DialogLayouts, AdvertWindowAndAboutDialogInPixels) {
  using quillstep::PixelRect;
  const auto ad = quillstep::adWindowLayout(400, 300);
  EXPECT_EQ(ad.width, 402);
  EXPECT_EQ(ad.height, 330);
  EXPECT_EQ(ad.browser, (PixelRect{1, 1, 400, 300}));
  EXPECT_EQ(ad.closeButton, (PixelRect{170, 305, 75, 23}));
  EXPECT_EQ(quillstep::adWindowLayout(401, 300).closeButton.x, 170);
  EXPECT_EQ(quillstep::adWindowLayout(-61, 0).closeButton.x, -60);  // toward zero
  // A package's panel size near the 32-bit limit neither overflows nor
  // reaches the browser engine: each side stops at the largest panel.
  for (int huge : {8193, 100000, 2147483647}) {
    // Each side is held to 8192 before the borders are added, giving 8194 by 8222 and a close
    // button at 4066.
    const auto big = quillstep::adWindowLayout(huge, huge);
    EXPECT_EQ(big.width, 8194) << huge;
    EXPECT_EQ(big.height, 8222) << huge;
    EXPECT_EQ(big.browser, (PixelRect{1, 1, 8192, 8192})) << huge;
    EXPECT_EQ(big.closeButton.x, 4066) << huge;
  }
  EXPECT_EQ(quillstep::adWindowLayout(8192, 300).width, 8194);

  EXPECT_EQ(quillstep::kAboutDialog, (PixelRect{0, 0, 500, 189}));
  EXPECT_EQ(quillstep::kAboutBrowser, (PixelRect{11, 11, 479, 143}));
  EXPECT_EQ(quillstep::kAboutOkButton, (PixelRect{207, 158, 75, 23}));
}

}  // namespace
