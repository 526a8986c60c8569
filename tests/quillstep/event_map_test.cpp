/*
 * Checks kEventMap, which ties each element id on the wizard pages to a PageCommand and, for
 * preview and output buttons, to the slot of an output button. The map is checked against a fixed
 * table of ids and against the ids the output page actually renders.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "quillstep/package/package_image.h"
#include "quillstep/wizard/event_map.h"
#include "quillstep/wizard/page_text.h"

namespace {

using namespace quillstep;

// The ids the pages carry, each with its command, as they must stay.
TEST(EventMap, MapsEveryIdOfThePagesOnce) {
  struct Row {
    const char* id;
    PageCommand command;
    const char* button;  // the output button's manifest name, if any
  };
  const Row rows[] = {
      {"ButtonOK", PageCommand::Ok, ""},
      {"ButtonCancel", PageCommand::Cancel, ""},
      {"button_prev", PageCommand::Back, ""},
      {"button_next", PageCommand::Next, ""},
      {"preview_html", PageCommand::Preview, "html"},
      {"preview_htmlm", PageCommand::Preview, "htmlMultipage"},
      {"output_html", PageCommand::Output, "html"},
      {"output_htmlm", PageCommand::Output, "htmlMultipage"},
      {"output_text", PageCommand::Output, "text"},
      {"output_textm", PageCommand::Output, "textMultipage"},
      {"output_clipboard", PageCommand::Output, "clipboard"},
      {"output_print", PageCommand::Output, "print"},
      {"output_printm", PageCommand::Output, "printMultipage"},
      {"output_mail", PageCommand::Output, "mail"},
      {"ouptut_mailm", PageCommand::Output, "mailMultipage"},
  };
  // Equal sizes, together with exactly one match per row, mean kEventMap holds no entries beyond
  // the table.
  ASSERT_EQ(kEventMap.size(), std::size(rows));
  std::set<std::string_view> seen;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    int found = 0;
    for (const EventMapEntry& e : kEventMap) {
      if (e.id != row.id) continue;
      ++found;
      EXPECT_EQ(e.command, row.command);
      // Rows without a button name expect slot -1; otherwise the slot comes from the output button
      // found under that manifest name.
      const int slot = *row.button ? findOutputButton(row.button)->slot : -1;
      EXPECT_EQ(e.slot, slot);
    }
    EXPECT_EQ(found, 1);
  }
}

// Every button the output page can show reaches a handler by its id.
TEST(EventMap, CoversEveryButtonOfTheOutputPage) {
  SettingsBlock settings;
  // Writes 0x1FF into the settings' output-button field before the page is built from those
  // settings.
  platform::ByteWriter(settings.bytes()).u32(layout::settings::outputButtons, 0x1FF);
  const std::string page = page_text::outputButtons(settings);
  std::size_t buttons = 0;
  // Each id is the text between `id="` and the next quote; searching again from at + 1 moves past
  // the match just read.
  for (std::size_t at = page.find("id=\""); at != std::string::npos;
       at = page.find("id=\"", at + 1)) {
    const std::size_t end = page.find('"', at + 4);
    const std::string id = page.substr(at + 4, end - at - 4);
    ++buttons;
    bool mapped = false;
    for (const EventMapEntry& e : kEventMap)
      mapped = mapped || e.id == id;
    EXPECT_TRUE(mapped) << id;
  }
  // With this setting the page carries 11 ids, so a dropped button also fails here.
  EXPECT_EQ(buttons, 11u);
}

}  // namespace
