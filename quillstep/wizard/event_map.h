#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace quillstep {

// What a click on an element of a step page asks for.
enum class PageCommand {
  Ok,
  Cancel,
  Back,
  Next,
  PreviewHtml,
  PreviewHtmlMultipage,
  SaveHtml,
  SaveHtmlMultipage,
  SaveText,
  SaveTextMultipage,
  Clipboard,
  Print,
  PrintMultipage,
  Mail,
  MailMultipage,
};

struct EventMapEntry {
  std::string_view id;
  PageCommand command;
};

// Element ids and their commands, matched exactly ("ouptut_mailm" is spelt
// so on the pages too).
inline constexpr std::array<EventMapEntry, 15> kEventMap = {{
    {"ButtonOK", PageCommand::Ok},
    {"ButtonCancel", PageCommand::Cancel},
    {"button_prev", PageCommand::Back},
    {"button_next", PageCommand::Next},
    {"preview_html", PageCommand::PreviewHtml},
    {"preview_htmlm", PageCommand::PreviewHtmlMultipage},
    {"output_html", PageCommand::SaveHtml},
    {"output_htmlm", PageCommand::SaveHtmlMultipage},
    {"output_text", PageCommand::SaveText},
    {"output_textm", PageCommand::SaveTextMultipage},
    {"output_clipboard", PageCommand::Clipboard},
    {"output_print", PageCommand::Print},
    {"output_printm", PageCommand::PrintMultipage},
    {"output_mail", PageCommand::Mail},
    {"ouptut_mailm", PageCommand::MailMultipage},
}};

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
