/*
 * Builds the command lines for the mail program. A body travels escaped inside one mailto
 * argument, unless that argument would be too long; it is then handed over as an attached file.
 * Attachments are one "--attach" pair per file, and attachmentBytes measures them by building that
 * same request.
 */
#include "quillstep/output/mail_request.h"

#include "platform/base/percent_encode.h"
#include "platform/os/name_text.h"

namespace quillstep {

std::string mailtoWithBody(std::string_view body) {
  std::string address = "mailto:";
  if (body.empty()) return address;
  // Room for the worst case, where every byte is escaped to three.
  address.reserve(address.size() + 6 + body.size() * 3);
  address += "?body=";
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (c == '\r' || c == '\n') {
      // A CR LF pair counts as one break: "a\r\nb" gives "a%0D%0Ab". A lone CR or LF gives the
      // same escape.
      if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n') ++i;
      address += "%0D%0A";
    } else if (platform::isUnreservedUrlByte(c)) {
      address += c;
    } else {
      platform::appendPercentEscapedByte(address, c);
    }
  }
  return address;
}

MailRequest bodyMail(std::string body, const std::filesystem::path& bodyFile) {
  MailRequest request;
  std::string address = mailtoWithBody(body);
  // The length is judged on the escaped address, not on the body.
  if (address.size() <= kMaxMailtoLength) {
    request.arguments.push_back(std::move(address));
  } else {
    request.arguments.push_back("--attach");
    request.arguments.push_back(platform::pathText(bodyFile));
    request.bodyFileText = std::move(body);
  }
  return request;
}

std::size_t attachmentBytes(const std::vector<std::filesystem::path>& files) {
  std::size_t bytes = 0;
  // Each argument costs its bytes plus one for its separator. For example, one file whose text is
  // 2 bytes costs 9 + 3 = 12.
  for (const MailRequest request = attachmentMail(files); const std::string& a : request.arguments)
    bytes += a.size() + 1;
  return bytes;
}

MailRequest attachmentMail(const std::vector<std::filesystem::path>& files) {
  MailRequest request;
  for (const auto& file : files) {
    request.arguments.push_back("--attach");
    request.arguments.push_back(platform::pathText(file));
  }
  return request;
}

}  // namespace quillstep
