#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillstep {

// The mail program (xdg-email) is asked to compose a message through its
// command line. A body travels inside one argument, and on to the mail client
// as a percent-escaped mailto address in one argument too, so a long body
// would be cut by the system's limit on one argument (128 KiB).
inline constexpr std::size_t kMaxEscapedBody = 100000;

// What to start the mail program with: its arguments, and for a body too long
// for one argument the text of a file to write first (and attach) instead.
struct MailRequest {
  std::vector<std::string> arguments;
  std::optional<std::string> bodyFileText;
};

// A message whose body is `body` (UTF-8). The mail program ends every line of
// a body with CR LF itself, so the body's own CR LF pairs travel as LF alone.
// When its escaped form would pass kMaxEscapedBody bytes, the body goes
// unchanged as the attached file `bodyFile`. An empty body is left out.
MailRequest bodyMail(std::string body, const std::filesystem::path& bodyFile);

// A message with the given files attached, in order.
MailRequest attachmentMail(const std::vector<std::filesystem::path>& files);

// The length of text as the mail program puts it into a mailto address, at
// most: a line feed takes six (an escaped CR LF), every byte but letters,
// digits, "-" and "." three.
std::size_t escapedLength(std::string_view text);

}  // namespace quillstep
