#include <gtest/gtest.h>

#include "quillstep/output/mail_request.h"

namespace {

using quillstep::MailRequest;
using Args = std::vector<std::string>;

TEST(MailRequest, TheBodyTravelsInAnAddressEscapedHere) {
  struct Case {
    const char* body;
    const char* address;
  };
  for (const Case& c : std::vector<Case>{
           {"", "mailto:"},
           {"Dear Ann,\r\n\r\nthanks.", "mailto:?body=Dear%20Ann%2C%0D%0A%0D%0Athanks."},
           // Every kind of line break becomes CR LF.
           {"a\nb\rc\r\n", "mailto:?body=a%0D%0Ab%0D%0Ac%0D%0A"},
           // Backslashes, "%", "&", "=" and bytes beyond ASCII cannot be taken
           // for anything else; a NUL does not end the argument.
           {"C:\\new\\temp \\c 5% &x=y", "mailto:?body=C%3A%5Cnew%5Ctemp%20%5Cc%205%25%20%26x%3Dy"},
           {"caf\xC3\xA9 -._~", "mailto:?body=caf%C3%A9%20-._~"},
       })
    EXPECT_EQ(quillstep::mailtoWithBody(c.body), c.address) << c.body;
  EXPECT_EQ(quillstep::mailtoWithBody(std::string_view("a\0b", 3)), "mailto:?body=a%00b");

  const MailRequest mail = quillstep::bodyMail("Hi\\there", "/t/message.txt");
  EXPECT_EQ(mail.arguments, (Args{"mailto:?body=Hi%5Cthere"}));
  EXPECT_FALSE(mail.bodyFileText);
}

TEST(MailRequest, ABodyTooLongForOneArgumentIsAttachedWhole) {
  // 13 bytes of "mailto:?body=", then three for each space.
  const std::string fits((quillstep::kMaxMailtoLength - 13) / 3, ' ');
  EXPECT_EQ(quillstep::mailtoWithBody(fits).size(), quillstep::kMaxMailtoLength);
  EXPECT_EQ(quillstep::bodyMail(fits, "/t/message.txt").arguments.size(), 1u);
  const std::string tooLong = fits + "\r\n";
  const MailRequest attached = quillstep::bodyMail(tooLong, "/t/message.txt");
  EXPECT_EQ(attached.arguments, (Args{"--attach", "/t/message.txt"}));
  ASSERT_TRUE(attached.bodyFileText);
  EXPECT_EQ(*attached.bodyFileText, tooLong);  // with its own line ends
}

TEST(MailRequest, PagesAreAttachedInOrder) {
  EXPECT_EQ(quillstep::attachmentMail({"/t/page0.html", "/t/page1.html"}).arguments,
            (Args{"--attach", "/t/page0.html", "--attach", "/t/page1.html"}));
}

}  // namespace
