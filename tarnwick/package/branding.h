#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/base/result.h"
#include "tarnwick/package/messages.h"
#include "tarnwick/package/viewer_layout.h"

namespace tarnwick {

// The reseller's values for the pages, completed with the club's defaults.
struct BrandingValues {
  std::string brandName;
  std::string brandLink;
  std::string advertTitle;
  std::string advertText;
  std::string advertLink;
  std::string referralLink;
  std::string advertImage;
  std::string cbId;
  std::string turboId;
  std::int32_t advertMode = 0;
  std::int32_t showBlockC = 0;
};

inline constexpr char kClubName[] = "Tamarind Circle";
inline constexpr char kDefaultCbId[] = "sorrelwing";
inline constexpr char kDefaultTurboId[] = "3183";
inline constexpr char kDefaultAdvertTitle[] =
    "<font color=#b00000><u>Put Your Own Adverts Here</u></font>";
extern const char* const kDefaultAdvertText;

enum class BrandingError { IntegrityFailed };

// The CRC-32 a branded record must carry over its bytes 60 to 3055.
std::uint32_t brandingIntegrity(std::span<const std::uint8_t, layout::branding::kSize> record);

// Reads the record. An unbranded record gives the club's values; a branded
// one must pass its integrity check.
platform::Result<BrandingValues, BrandingError> LoadBranding(
    std::span<const std::uint8_t, layout::branding::kSize> record,
    std::string_view referralTemplate, std::string_view clubAddress);

// The referral link for a member: the template with its "%d" replaced by the
// number. A template that is not exactly one "%d" and no other "%" is not
// used as a format; the club address stands in.
std::string referralLinkFor(std::string_view templ, std::int32_t referralId,
                            std::string_view clubAddress);

// Line breaks of plain-text adverts become "<br>", the default advert fills
// mode 0, and empty ids and brand values take the club's.
void PrepareAdverts(BrandingValues& values, std::string_view clubAddress);

// Every rebranding token of a page starts so ("TMC_REPLACE_BRLINK"); the
// viewer puts the reseller's values in their place.
inline constexpr std::string_view kRebrandTokenPrefix = "TMC_REPLACE_";

// The rewrites of a page, in the order RewritePage applies them (the last is
// ConvertUrlsToLinks, in url_links.h).
std::string replacePlaceholders(std::string page, const BrandingValues& values,
                                std::string_view title);
std::string switchBlocks(std::string page, const BrandingValues& values);
std::string RewritePage(std::string page, const BrandingValues& values, std::string_view title);

}  // namespace tarnwick
