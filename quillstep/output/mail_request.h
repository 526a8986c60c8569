#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillstep {

// The mail program (xdg-email) composes a message from its command line. A
// body goes to it inside a mailto address escaped here, which it passes on
// as it is: given as text of its own, the body would go through the shell's
// echo, which eats backslashes. The address is one argument, and the system
// limits one argument to 128 KiB; a longer address would be cut.
inline constexpr std::size_t kMaxMailtoLength = 100000;

// What to start the mail program with: its arguments, and for a body too long
// for one argument the text of a file to write first (and attach) instead.
struct MailRequest {
  std::vector<std::string> arguments;
  std::optional<std::string> bodyFileText;
};

// "mailto:?body=" and the body, every byte but ASCII letters, digits and
// "-._~" percent-escaped, each line break (CR LF, LF or CR) as %0D%0A; an
// empty body gives "mailto:" alone, an empty message.
std::string mailtoWithBody(std::string_view body);

// A message whose body is `body` (UTF-8). When its address would pass
// kMaxMailtoLength bytes, the body goes unchanged as the attached file
// `bodyFile` instead.
MailRequest bodyMail(std::string body, const std::filesystem::path& bodyFile);

// A message with the given files attached, in order.
MailRequest attachmentMail(const std::vector<std::filesystem::path>& files);

// The mail program hands all attachments on to the mail client in one
// argument, which the system limits to 128 KiB; past this many bytes of
// attachment arguments the client would never start.
inline constexpr std::size_t kMaxAttachmentBytes = 100000;

// The bytes the attachments of attachmentMail(files) take on a command line.
std::size_t attachmentBytes(const std::vector<std::filesystem::path>& files);

}  // namespace quillstep
