#include "quillstep/output/mail_request.h"

namespace quillstep {

namespace {

// Bytes the mail program keeps as they are in the address. It escapes "_"
// and "~" too, so they count as three.
bool keptAsIs(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.';
}

}  // namespace

std::size_t escapedLength(std::string_view text) {
  std::size_t length = 0;
  for (char c : text)
    length += c == '\n' ? std::size_t{6} : keptAsIs(c) ? std::size_t{1} : std::size_t{3};
  return length;
}

MailRequest bodyMail(std::string body, const std::filesystem::path& bodyFile) {
  MailRequest request;
  request.arguments.push_back("--utf8");
  std::string lines;
  lines.reserve(body.size());
  for (std::size_t i = 0; i < body.size(); ++i)
    if (!(body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n')) lines += body[i];
  // The mail program refuses an empty body argument; without one it opens
  // an empty message.
  if (lines.empty()) return request;
  if (escapedLength(lines) <= kMaxEscapedBody) {
    request.arguments.push_back("--body");
    request.arguments.push_back(std::move(lines));
  } else {
    request.arguments.push_back("--attach");
    request.arguments.push_back(bodyFile.string());
    request.bodyFileText = std::move(body);
  }
  return request;
}

MailRequest attachmentMail(const std::vector<std::filesystem::path>& files) {
  MailRequest request;
  request.arguments.push_back("--utf8");
  for (const auto& file : files) {
    request.arguments.push_back("--attach");
    request.arguments.push_back(file.string());
  }
  return request;
}

}  // namespace quillstep
