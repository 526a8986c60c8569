/*
 * Tests the branding code. It covers LoadBranding on a fresh unbranded record and on branded
 * records, the formatting of referral templates, and PrepareAdverts' line breaking and defaults.
 * It also covers replacing placeholders in a page and switching its comment blocks.
 */
#include <gtest/gtest.h>

#include "platform/base/byte_io.h"
#include "tarnwick/package/branding.h"
#include "tests/support/tarnwick_fixture.h"

namespace {

using namespace tarnwick;
namespace B = tarnwick::layout::branding;
constexpr char kClub[] = "http://club.example/";
constexpr char kTemplate[] = "http://ref.example/info/?r=%d";

// Starts from a fresh stub's branding record, clears the unbranded flag and fills every field. The
// integrity value is written last, since it is computed over the record as filled.
std::array<std::uint8_t, B::kSize> brandedRecord(std::int32_t mode, const std::string& title,
                                                 const std::string& text,
                                                 std::int32_t member = 100005) {
  auto r = testing_support::freshStubRecords().branding;
  platform::ByteWriter w(r);
  w.u32(B::unbranded, 0);
  w.u32(B::memberNumber, static_cast<std::uint32_t>(member));
  w.u32(B::advertMode, static_cast<std::uint32_t>(mode));
  w.u32(B::showBlockC, 1);
  w.text(B::brandName, "Brand");
  w.text(B::brandLink, "http://brand.example/");
  w.text(B::advertTitle, title);
  w.text(B::advertText, text);
  w.text(B::advertLink, "http://ad.example/");
  w.text(B::turboId, "77");
  w.u32(B::integrityValue, brandingIntegrity(r));
  return r;
}

// With the unbranded flag set, the brand, referral and advert values come from the club link and
// built-in defaults, not from the record's fields.
TEST(LoadBranding, UnbrandedTakesTheClubsValues) {
  auto v = LoadBranding(testing_support::freshStubRecords().branding, kTemplate, kClub);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->brandName, "Tamarind Circle");
  EXPECT_EQ(v->brandLink, kClub);
  EXPECT_EQ(v->referralLink, kClub);
  EXPECT_EQ(v->cbId, "sorrelwing");
  EXPECT_EQ(v->turboId, "3183");
  EXPECT_EQ(v->advertMode, 0);
  PrepareAdverts(*v, kClub);
  EXPECT_EQ(v->advertTitle, "<font color=#b00000><u>Put Your Own Adverts Here</u></font>");
  EXPECT_EQ(v->advertImage, std::string("<BR><A href=\"") + kClub +
                                "\" target=_blank><IMG src=\"tmcxbox2.jpg\" border=0></A><BR>");
  EXPECT_EQ(v->advertLink, kClub);
  EXPECT_NE(v->advertText.find("<br><br>"), std::string::npos);
}

TEST(LoadBranding, ABrandedRecordMustPassItsCheck) {
  auto record = brandedRecord(2, "", "");
  auto v = LoadBranding(record, kTemplate, kClub);
  ASSERT_TRUE(v);
  // The template's %d is filled from the member number; for member 100005 the expected link ends
  // in r=5.
  EXPECT_EQ(v->referralLink, "http://ref.example/info/?r=5");
  EXPECT_EQ(v->turboId, "77");
  EXPECT_EQ(v->cbId, "");
  // Flipping one bit of the brand name must make the integrity check fail.
  record[B::brandName.offset] ^= 1;  // one changed byte
  EXPECT_EQ(LoadBranding(record, kTemplate, kClub).code(), BrandingError::IntegrityFailed);
  // A member number of 0 yields no formatted link; the club link is used instead.
  auto noMember = brandedRecord(2, "", "", 0);
  EXPECT_EQ(LoadBranding(noMember, kTemplate, kClub)->referralLink, kClub);
}

TEST(LoadBranding, OnlyAPlainNumberTemplateIsFormatted) {
  EXPECT_EQ(referralLinkFor("http://r/?r=%d&x=1", 42, kClub), "http://r/?r=42&x=1");
  EXPECT_EQ(referralLinkFor("http://r/?r=%d", -7, kClub), "http://r/?r=-7");
  // Each of these falls back to the club link: a %s, two %d, no conversion, a %n beside the %d,
  // and an escaped %%.
  for (const char* bad : {"http://r/?r=%s", "http://r/%d?r=%d", "http://r/", "%n%d", "100%%d"})
    EXPECT_EQ(referralLinkFor(bad, 1, kClub), kClub) << bad;
}

TEST(PrepareAdverts, BreaksPlainTextLinesAndFillsDefaults) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Every kind of line break becomes <br> plus CRLF, but text with markup is left alone. In
  // "a\r\nb\nc" only the first break gains <br>.
  const Case cases[] = {
      {"one\r\ntwo", "one<br>\r\ntwo"}, {"one\ntwo", "one<br>\r\ntwo"},
      {"one\rtwo", "one<br>\r\ntwo"},   {"<b>one</b>\ntwo", "<b>one</b>\ntwo"},
      {"a\r\nb\nc", "a<br>\r\nb\nc"},   {"plain", "plain"},
  };
  for (const auto& c : cases) {
    auto v = *LoadBranding(brandedRecord(2, c.text, c.text), kTemplate, kClub);
    PrepareAdverts(v, kClub);
    EXPECT_EQ(v.advertText, c.expected) << c.text;
    EXPECT_EQ(v.advertTitle, c.expected) << c.text;
    // A branded record in mode 2 gets no advert image, while cbId still gets its default.
    EXPECT_EQ(v.advertImage, "");
    EXPECT_EQ(v.cbId, "sorrelwing");
  }
  // A name without a link is not kept: PrepareAdverts falls back to the default name and the club
  // link.
  BrandingValues v;
  v.advertMode = 2;
  v.brandName = "Only a name";
  PrepareAdverts(v, kClub);
  EXPECT_EQ(v.brandName, "Tamarind Circle");
  EXPECT_EQ(v.brandLink, kClub);
}

TEST(RewritePage, ReplacesPlaceholdersAndSwitchesBlocks) {
  const std::string page =
      "T=TMC_REPLACE_EBOOKNAME L=TMC_REPLACE_LINK N=TMC_REPLACE_BRNAME B=TMC_REPLACE_BRLINK "
      "AT=TMC_REPLACE_ADVTITLE AX=TMC_REPLACE_ADVTEXT AL=TMC_REPLACE_ADVLINK I=TMC_REPLACE_IMAGE "
      "C=TMC_REPLACE_CBID U=TMC_REPLACE_TURBO X=TMC_REPLACE_OTHER|"
      "TMC_REPLACE_COMMENTA1a TMC_REPLACE_COMMENTA2|TMC_REPLACE_COMMENTB1b TMC_REPLACE_COMMENTB2|"
      "TMC_REPLACE_COMMENTC1c TMC_REPLACE_COMMENTC2|TMC_REPLACE_COMMENTD1d TMC_REPLACE_COMMENTD2";
  BrandingValues v;
  v.referralLink = "RL";
  v.brandName = "BN";
  v.brandLink = "BL";
  v.advertTitle = "ATI";
  v.advertText = "ATX";
  v.advertLink = "ALI";
  v.advertImage = "IMG";
  v.cbId = "CB";
  v.turboId = "TU";
  // Only the text before the first '|' is used; TMC_REPLACE_OTHER is not a known placeholder and
  // stays unchanged.
  EXPECT_EQ(replacePlaceholders(page.substr(0, page.find('|')), v, "Title"),
            "T=Title L=RL N=BN B=BL AT=ATI AX=ATX AL=ALI I=IMG C=CB U=TU X=TMC_REPLACE_OTHER");
  struct Case {
    std::int32_t mode;
    std::int32_t blockC;
    const char* expected;
  };
  // A shown block loses both markers, leaving e.g. "a ". In a hidden block, COMMENTx1 becomes <!--
  // and COMMENTx2 becomes -->. Modes 0 and 2 show A, mode 1 shows B and C, mode 3 shows D, and
  // mode 7 with showBlockC shows A and C.
  const Case cases[] = {
      {0, 0, "a |<!--b -->|<!--c -->|<!--d -->"}, {1, 1, "<!--a -->|b |c |<!--d -->"},
      {2, 0, "a |<!--b -->|<!--c -->|<!--d -->"}, {3, 0, "<!--a -->|<!--b -->|<!--c -->|d "},
      {7, 1, "a |<!--b -->|c |<!--d -->"},
  };
  for (const auto& c : cases) {
    v.advertMode = c.mode;
    v.showBlockC = c.blockC;
    EXPECT_EQ(switchBlocks(page.substr(page.find('|') + 1), v), c.expected) << "mode " << c.mode;
  }
}

}  // namespace
