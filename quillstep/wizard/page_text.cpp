/*
 * Builds the HTML pieces the page builders join into step pages: heads carrying the button style
 * rules with colours filled in from the settings, the navigation bars that close a page, the row
 * of enabled output buttons and the block of one question. Prompt links are made absolute against
 * the program folder and link variables are substituted by name. Every function returns a fresh
 * string and keeps no state between calls.
 */
#include "quillstep/wizard/page_text.h"

#include <cctype>

#include "platform/base/ascii.h"
#include "platform/base/replace_all.h"
#include "quillstep/package/output_buttons.h"
#include "quillstep/package/package_layout.h"

namespace quillstep::page_text {

namespace {

namespace F = layout::field;

// Both heads carry both rules; withColours fills the two placeholders afterwards.
constexpr std::string_view kButtonRule =
    ".button_ {font-size: 13px; font-family: arial, Trebuchet MS, verdana, helvetica, san-serif; "
    "padding: 4px; line-height: 15px; color: #%textcolor%; text-align: center; background: "
    "#%bgcolor%; padding: 4px; }";
constexpr std::string_view kOutputButtonRule =
    ".button_output {font-size: 12px; font-family: arial, Trebuchet MS, verdana, helvetica, "
    "san-serif; padding: 3px; line-height: 12px; color: #%textcolor%; text-align: center; "
    "background: #%bgcolor%; padding: 3px; }";

// The rules already write the '#', so a colour value such as "FF0000" gives "#FF0000", while one
// carrying its own '#' would give "##FF0000". Every occurrence in the head is replaced.
std::string withColours(std::string head, const SettingsBlock& settings) {
  platform::replaceAll(head, "%textcolor%", settings.textColor());
  platform::replaceAll(head, "%bgcolor%", settings.backgroundColor());
  return head;
}

// Output buttons use the smaller button_output class; the navigation bars use button_.
std::string button(const std::string& caption, std::string_view id) {
  return "<input type=button class=\"button_output\" value=\"" + caption + "\" id=\"" +
         std::string(id) + "\">";
}

bool startsWithHttp(std::string_view text) {
  return platform::startsWithNoCase(text, "http://");
}

}  // namespace

// Opens html and body; the bar from closingBar closes them again.
std::string fieldPageHead(const SettingsBlock& settings) {
  std::string head;
  head += "<html><head>\r\n";
  head += "\t<link rel=\"stylesheet\" type=\"text/css\" href=\"vlt_stylesheet.css\">\r\n";
  head += "\t<style>\r\n";
  head += "\t\t.hlite {BACKGROUND-COLOR: yellow;}\r\n";
  head += "\t\t.normal {BACKGROUND-COLOR: white;}\r\n";
  head += "\t\t";
  head += kButtonRule;
  head += "\r\n\t\t";
  head += kOutputButtonRule;
  head += "\r\n\t</style>\r\n";
  head += "\t</head>\r\n";
  head +=
      "<body oncontextmenu='return false;' onselectstart='return false;' scroll=auto "
      "topmargin=2 leftmargin=0 rightmargin=0>\r\n";
  return withColours(std::move(head), settings);
}

std::string simplePageHead(const SettingsBlock& settings) {
  std::string head = "<head><style>\r\n";
  head += kButtonRule;
  head += "\r\n\t";
  head += kOutputButtonRule;
  head += "\r\n\t</style>\r\n\t</head>";
  return withColours(std::move(head), settings);
}

std::string nextOnlyBar(const SettingsBlock& s) {
  return "<br><center><input type=\"button\" class=\"button_\" id=\"button_next\" value=\"" +
         s.nextCaption() + "\"></center></body><br></html>";
}

std::string backAndNextBar(const SettingsBlock& s) {
  return "<br><center><input type=\"button\" class=\"button_\" id=\"button_prev\" value=\"" +
         s.backCaption() +
         "\"> <input type=\"button\" class=\"button_\" id=\"button_next\" value=\"" +
         s.nextCaption() + "\"></center><br></body></html>";
}

std::string backOnlyBar(const SettingsBlock& s) {
  return "<br><center><input type=\"button\" class=\"button_\" id=\"button_prev\" value=\"" +
         s.backCaption() + "\"></center><br></body></html>";
}

// pageCount 1 gives Next only; 2 or more gives Back and Next.
std::string closingBar(const SettingsBlock& settings, int pageCount) {
  return pageCount < 2 ? nextOnlyBar(settings) : backAndNextBar(settings);
}

// Buttons come in kOutputPageOrder, not bit order; bits 0 give an empty string. A button with a
// preview id gets a Preview button on the same line, and each button ends with two breaks.
std::string outputButtons(const SettingsBlock& s) {
  const std::uint32_t bits = s.outputButtons();
  std::string out;
  for (int slot : kOutputPageOrder) {
    const OutputButton& b = kOutputButtons[static_cast<std::size_t>(slot)];
    if (!(bits & b.bit())) continue;
    out += button(s.buttonCaption(b.slot), b.id);
    if (!b.previewId.empty())
      out += "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;" + button("Preview", b.previewId);
    out += "<br><br>";
  }
  return out;
}

// Trace: with folder "C:\w\", `href= "page.htm"` skips the space and quote and becomes `href=
// "C:\w\page.htm"`. The search resumes after the inserted folder, so it is never scanned again.
// "HREF=" in capitals is not matched.
std::string absolutePromptLinks(std::string_view prompt, std::string_view programFolder) {
  std::string text(prompt);
  std::size_t at = text.find("href=");
  while (at != std::string::npos) {
    std::size_t p = at + 5;
    while (p < text.size() && text[p] == ' ')
      ++p;
    if (p < text.size() && text[p] == '"') ++p;
    if (!startsWithHttp(std::string_view(text).substr(p))) {
      text.insert(p, programFolder);
      p += programFolder.size();
    }
    at = text.find("href=", p);
  }
  return text;
}

// Replacement runs in ascending name order on the text as it stands, so {a: "{#b#}", b: "x"} turns
// "{#a#}" into "{#b#}" and then into "x", while the reverse order would leave a placeholder
// behind.
std::string replaceLinkVariables(std::string text,
                                 const std::map<std::string, std::string>& links) {
  for (const auto& [name, value] : links)
    platform::replaceAll(text, "{#" + name + "#}", value);
  return text;
}

// The image shows only when kHasImage is set and its index lies inside the table; kImageAbove puts
// it before the prompt, otherwise it follows the input. kImageLinked wraps it in a link to
// imageLink opening in a new window.
std::string fieldBlock(const FieldRecord& field, const std::vector<StoredFile>& images,
                       std::string_view programFolder) {
  const std::uint32_t flags = field.flags;
  const bool hasImage = (flags & F::kHasImage) && field.imageIndex < images.size();
  const bool linked = flags & F::kImageLinked;
  const std::string image = hasImage ? images[field.imageIndex].name : std::string();
  const std::string linkOpen = "<a href=\"" + field.imageLink + "\" target=\"_blank\">";

  std::string out;
  if (flags & F::kCentred) out += "<center>";
  if (hasImage && (flags & F::kImageAbove)) {
    if (linked) out += linkOpen;
    out += "<img src=\"" + image + "\"><br>\r\n";
    if (linked) out += "</a>";
  }
  out += "<p>";
  out += absolutePromptLinks(field.prompt, programFolder);
  if (!(flags & F::kNoInput)) {
    if (!(flags & F::kNoBreak)) out += "<br>";
    // The body blocks the context menu and selection; cancelling the bubble keeps those events
    // from reaching it, so the reader can still right-click and select inside the answer box.
    const char* events =
        " oncontextmenu='window.event.cancelBubble = true;' "
        "onselectstart='window.event.cancelBubble = true;' ";
    if (flags & F::kMultiLine)
      out += "<textarea id=\"tag_" + field.name + "\"" + events + "rows=3 cols=50></textarea></p>";
    else
      out += "<input type=text id=\"tag_" + field.name + "\"" + events + "size=50></input></p>";
  }
  if (hasImage && !(flags & F::kImageAbove)) {
    if (linked) out += linkOpen;
    out += "<br><img src=\"" + image + "\">\r\n";
    if (linked) out += "</a>";
  }
  if (flags & F::kCentred) out += "</center>";
  // Example: 3 extra breaks give "<br><br><br>"; any larger count stops at kMaxExtraBreaks.
  const std::uint32_t breaks = std::min(field.extraBreaks, kMaxExtraBreaks);
  for (std::uint32_t i = 0; i < breaks; ++i)
    out += "<br>";
  return out;
}

}  // namespace quillstep::page_text
