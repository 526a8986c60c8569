#include <gtest/gtest.h>

#include "quillstep/output/mail_request.h"

namespace {

using quillstep::MailRequest;
using Args = std::vector<std::string>;

TEST(MailRequest, ABodyGoesInOneArgumentWhileItFits) {
  // The mail program writes CR LF at every line end itself; a lone CR stays.
  const MailRequest short_ = quillstep::bodyMail("Dear Ann,\r\n\r\nthanks.\rBye", "/t/mail.txt");
  EXPECT_EQ(short_.arguments, (Args{"--utf8", "--body", "Dear Ann,\n\nthanks.\rBye"}));
  EXPECT_FALSE(short_.bodyFileText);

  // At the limit the body still fits; one byte more and it is attached whole,
  // with its own line ends.
  const std::string fits(quillstep::kMaxEscapedBody / 3, ' ');
  EXPECT_EQ(quillstep::bodyMail(fits, "/t/mail.txt").arguments.size(), 3u);
  const std::string tooLong = fits + " ";
  const MailRequest attached = quillstep::bodyMail(tooLong, "/t/mail.txt");
  EXPECT_EQ(attached.arguments, (Args{"--utf8", "--attach", "/t/mail.txt"}));
  ASSERT_TRUE(attached.bodyFileText);
  EXPECT_EQ(*attached.bodyFileText, tooLong);

  // Line ends grow to six bytes in the address, so they count as six.
  std::string lines;
  for (std::size_t i = 0; i < quillstep::kMaxEscapedBody / 6; ++i)
    lines += "\r\n";
  EXPECT_EQ(quillstep::bodyMail(lines, "/t/mail.txt").arguments[1], "--body");
  const MailRequest manyLines = quillstep::bodyMail(lines + "\r\n", "/t/mail.txt");
  EXPECT_EQ(manyLines.arguments[1], "--attach");
  EXPECT_EQ(*manyLines.bodyFileText, lines + "\r\n");
}

TEST(MailRequest, PagesAreAttachedInOrder) {
  EXPECT_EQ(quillstep::attachmentMail({"/t/page0.html", "/t/page1.html"}).arguments,
            (Args{"--utf8", "--attach", "/t/page0.html", "--attach", "/t/page1.html"}));
}

TEST(MailRequest, EscapedLengthIsNeverBelowWhatTheMailProgramMakes) {
  // The mail program keeps letters, digits and "-." (and "@/\\", which count
  // as three here); "_" and "~" it escapes.
  EXPECT_EQ(quillstep::escapedLength("aZ9-."), 5u);
  EXPECT_EQ(quillstep::escapedLength("_~"), 6u);
  EXPECT_EQ(quillstep::escapedLength(" %\xC3\xA9\n"), 18u);
  // A signature line of underscores does not pass as short.
  const std::string rules(quillstep::kMaxEscapedBody / 2, '_');
  EXPECT_EQ(quillstep::bodyMail(rules, "/t/mail.txt").arguments[1], "--attach");
}

TEST(MailRequest, AnEmptyBodyIsLeftOut) {
  // The mail program fails on "--body" with an empty text.
  EXPECT_EQ(quillstep::bodyMail("", "/t/mail.txt").arguments, (Args{"--utf8"}));
  EXPECT_EQ(quillstep::bodyMail("\r\n", "/t/mail.txt").arguments, (Args{"--utf8", "--body", "\n"}));
}

}  // namespace
