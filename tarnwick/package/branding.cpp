/*
 * Turns a fixed-size branding record into the values a page is rewritten with, and rewrites pages
 * with them. LoadBranding reads the record: a nonzero unbranded flag gives the club's defaults;
 * otherwise the stored CRC must match, the fields are read, and the referral link is built from
 * the member number. PrepareAdverts then completes those values, and RewritePage applies
 * placeholder replacement, block switching and link conversion, in that order.
 */
#include "tarnwick/package/branding.h"

#include "tarnwick/package/url_links.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/base/ascii.h"
#include "platform/base/byte_io.h"
#include "platform/base/crc32.h"
#include "platform/base/replace_all.h"

namespace tarnwick {

const char* const kDefaultAdvertText =
    "Every copy of this ebook carries an advert. <u>Right now it is ours</u> - it could be "
    "<b>yours</b>.<br><br>"
    "Members of Tamarind Circle put their own adverts and links into resale-rights ebooks and "
    "tools like this one, and pass them on.<br><br>"
    "Each copy you give away then works for <b>your</b> business, for as long as it is read."
    "<br><br>"
    "Joining takes a few minutes, and the tools do the rebranding for you.<br><br>"
    "<u>Join Tamarind Circle today</u> and see your name here.";

namespace {

namespace B = layout::branding;

// Only plain text is changed; any "<" marks the text as HTML and leaves it alone. One line-ending
// style is converted, chosen in the order CRLF, LF, CR, and each becomes "<br>\r\n". A text that
// mixes styles has only the first style found converted.
void breakLines(std::string& text) {
  if (text.find('<') != std::string::npos) return;  // HTML keeps its own breaks
  if (text.find("\r\n") != std::string::npos)
    platform::replaceAll(text, "\r\n", "<br>\r\n");
  else if (text.find('\n') != std::string::npos)
    platform::replaceAll(text, "\n", "<br>\r\n");
  else if (text.find('\r') != std::string::npos)
    platform::replaceAll(text, "\r", "<br>\r\n");
}

}  // namespace

std::uint32_t brandingIntegrity(std::span<const std::uint8_t, B::kSize> record) {
  // The checksum covers the half-open range from kCheckedFrom up to kCheckedTo of the record.
  return platform::crc32(record.subspan(B::kCheckedFrom, B::kCheckedTo - B::kCheckedFrom));
}

std::string referralLinkFor(std::string_view templ, std::int32_t referralId,
                            std::string_view clubAddress) {
  // The template "x?id=%d" with id 42 gives "x?id=42". A template such as "a%db%s" has two "%" and
  // falls back to the club address.
  const std::size_t at = templ.find("%d");
  if (at == std::string_view::npos || std::count(templ.begin(), templ.end(), '%') != 1)
    return std::string(clubAddress);
  return std::string(templ.substr(0, at)) + std::to_string(referralId) +
         std::string(templ.substr(at + 2));
}

platform::Result<BrandingValues, BrandingError> LoadBranding(
    std::span<const std::uint8_t, B::kSize> record, std::string_view referralTemplate,
    std::string_view clubAddress) {
  platform::ByteReader r(record);
  BrandingValues v;
  // An unbranded record skips the integrity check. It leaves the advert fields empty and the mode
  // at 0, which PrepareAdverts later fills with the default advert.
  if (r.u32Or0(B::unbranded) != 0) {
    v.brandName = kClubName;
    v.brandLink = v.referralLink = std::string(clubAddress);
    v.cbId = kDefaultCbId;
    v.turboId = kDefaultTurboId;
    return v;
  }
  if (r.u32Or0(B::integrityValue) != brandingIntegrity(record))
    return platform::fail(BrandingError::IntegrityFailed);
  // The mode and the block flag are read unsigned and then converted, so a stored 0xFFFFFFFF
  // becomes -1.
  v.advertMode = static_cast<std::int32_t>(r.u32Or0(B::advertMode));
  v.showBlockC = static_cast<std::int32_t>(r.u32Or0(B::showBlockC));
  v.cbId = r.text(B::cbId);
  v.turboId = r.text(B::turboId);
  v.brandName = r.text(B::brandName);
  v.brandLink = r.text(B::brandLink);
  v.advertTitle = r.text(B::advertTitle);
  v.advertLink = r.text(B::advertLink);
  v.advertText = r.text(B::advertText);
  const auto member = static_cast<std::int32_t>(r.u32Or0(B::memberNumber));
  // The id is taken in 64 bits: a member number near the bottom of the range
  // must not wrap.
  const std::int64_t id = static_cast<std::int64_t>(member) - 100000;
  v.referralLink =
      member != 0 && id >= INT32_MIN
          ? referralLinkFor(referralTemplate, static_cast<std::int32_t>(id), clubAddress)
          : std::string(clubAddress);
  return v;
}

void PrepareAdverts(BrandingValues& v, std::string_view clubAddress) {
  breakLines(v.advertTitle);
  breakLines(v.advertText);
  // Mode 0 overwrites the title and the text whatever the record held, so the breaks added above
  // only matter in other modes. In mode 0 the advert link and the image both point at the referral
  // link.
  if (v.advertMode == 0) {
    v.advertTitle = kDefaultAdvertTitle;
    v.advertText = kDefaultAdvertText;
    v.advertLink = v.referralLink;
    v.advertImage = "<BR><A href=\"" + v.referralLink +
                    "\" target=_blank><IMG src=\"tmcxbox2.jpg\" border=0></A><BR>";
  }
  if (v.cbId.empty()) v.cbId = kDefaultCbId;
  // A brand name without a link, or a link without a name, is dropped as a pair for the club's
  // values.
  if (v.brandName.empty() || v.brandLink.empty()) {
    v.brandName = kClubName;
    v.brandLink = std::string(clubAddress);
  }
}

std::string replacePlaceholders(std::string page, const BrandingValues& v, std::string_view title) {
  // The tokens are replaced one after another over the whole page. A value that itself contains a
  // later token has that token replaced as well; for example, a title holding the link token ends
  // up carrying the referral link.
  const std::pair<std::string_view, std::string_view> order[] = {
      {"TMC_REPLACE_EBOOKNAME", title},
      {"TMC_REPLACE_LINK", v.referralLink},
      {"TMC_REPLACE_BRNAME", v.brandName},
      {"TMC_REPLACE_BRLINK", v.brandLink},
      {"TMC_REPLACE_ADVTITLE", v.advertTitle},
      {"TMC_REPLACE_ADVTEXT", v.advertText},
      {"TMC_REPLACE_ADVLINK", v.advertLink},
      {"TMC_REPLACE_IMAGE", v.advertImage},
      {"TMC_REPLACE_CBID", v.cbId},
      {"TMC_REPLACE_TURBO", v.turboId}};
  for (const auto& [placeholder, value] : order)
    platform::replaceAll(page, placeholder, value);
  return page;
}

std::string switchBlocks(std::string page, const BrandingValues& v) {
  // Block A shows in every mode except 1 and 3, B only in mode 1 and D only in mode 3, while C
  // follows showBlockC. A hidden block's start and end tokens become "<!--" and "-->", which
  // comments it out; a shown block just loses its tokens.
  const bool a = v.advertMode != 1 && v.advertMode != 3;
  const bool b = v.advertMode == 1;
  const bool d = v.advertMode == 3;
  const bool c = v.showBlockC != 0;
  const std::pair<char, bool> blocks[] = {{'A', a}, {'B', b}, {'D', d}, {'C', c}};
  for (const auto& [letter, shown] : blocks) {
    const std::string base = std::string("TMC_REPLACE_COMMENT") + letter;
    platform::replaceAll(page, base + "1", shown ? "" : "<!--");
    platform::replaceAll(page, base + "2", shown ? "" : "-->");
  }
  return page;
}

std::string RewritePage(std::string page, const BrandingValues& values, std::string_view title) {
  return ConvertUrlsToLinks(
      switchBlocks(replacePlaceholders(std::move(page), values, title), values));
}

}  // namespace tarnwick
