#pragma once

// Byte layout of the package appended to the Quillstep executable. The reader,
// the writer in tools/, the tests and the fuzzers all take offsets and sizes
// from here. Integers are 32-bit little-endian; text fields are NUL-terminated
// within their fixed size.

#include <array>
#include <cstdint>

#include "platform/base/byte_io.h"

namespace quillstep::layout {

using platform::FieldSpan;

namespace header {
inline constexpr std::uint32_t kSize = 52;
inline constexpr FieldSpan magic{0, 16};
inline constexpr FieldSpan checkValue{20, 4};
inline constexpr FieldSpan settingsOffset{24, 4};
inline constexpr FieldSpan adDataOffset{28, 4};
inline constexpr FieldSpan recipeOffset{32, 4};
inline constexpr FieldSpan fieldsOffset{36, 4};
inline constexpr FieldSpan styleOffset{40, 4};
inline constexpr FieldSpan aboutOffset{44, 4};
inline constexpr FieldSpan linksOffset{48, 4};

// The 15 characters and their NUL. The check value 20 bytes after the start
// is what the search tests first.
inline constexpr std::array<std::uint8_t, 16> kMagic = {'t', 'h', 'i', 's', '_', 'i', 's', ' ',
                                                        'm', 'a', '_', 'g', 'i', '_', 'c', 0};
inline constexpr std::uint32_t kCheckValue = 0x00713FC6;
}  // namespace header

namespace settings {
inline constexpr std::uint32_t kSize = 46968;
inline constexpr FieldSpan adsEnabled{0, 4};
inline constexpr FieldSpan adAtStart{4, 4};
inline constexpr FieldSpan adAtClose{8, 4};
inline constexpr FieldSpan simpleMode{12, 4};
inline constexpr FieldSpan fieldPerStep{20, 4};
inline constexpr FieldSpan maximizable{24, 4};
inline constexpr FieldSpan headerEnabled{28, 4};
inline constexpr FieldSpan footerEnabled{32, 4};
inline constexpr FieldSpan builderMenuItem{36, 4};
inline constexpr FieldSpan builderLink{40, 4};
inline constexpr FieldSpan outputButtons{44, 4};
inline constexpr FieldSpan windowWidth{48, 4};
inline constexpr FieldSpan windowHeight{52, 4};
inline constexpr FieldSpan title{56, 1024};
inline constexpr FieldSpan affiliateId{1080, 2048};
inline constexpr FieldSpan headerHtml{3128, 16384};
inline constexpr FieldSpan footerHtml{19512, 4096};
inline constexpr FieldSpan textColor{23608, 32};
inline constexpr FieldSpan backgroundColor{23640, 32};
inline constexpr FieldSpan nextCaption{23672, 256};
inline constexpr FieldSpan backCaption{23928, 256};
inline constexpr FieldSpan outputPageHtml{24184, 6336};
inline constexpr std::uint32_t kButtonCaptionsOffset = 44664;
inline constexpr std::uint32_t kButtonCaptionSize = 256;
inline constexpr int kButtonCount = 9;
constexpr FieldSpan buttonCaption(int slot) {
  return {kButtonCaptionsOffset + static_cast<std::uint32_t>(slot) * kButtonCaptionSize,
          kButtonCaptionSize};
}
static_assert(buttonCaption(kButtonCount - 1).end() == kSize);
static_assert(outputPageHtml.end() + 14144 == kButtonCaptionsOffset);
}  // namespace settings

// Output buttons: bit i of outputButtons enables the button of caption slot
// i; the buttons themselves are listed in output_buttons.h.

namespace about {
inline constexpr std::uint32_t kSize = 8192;
inline constexpr FieldSpan authorName{0, 1024};
inline constexpr FieldSpan description{1024, 5120};
inline constexpr FieldSpan linkText{6144, 1024};
inline constexpr FieldSpan linkUrl{7168, 1024};
static_assert(linkUrl.end() == kSize);
}  // namespace about

namespace trailer {
inline constexpr std::uint32_t kSize = 6180;
inline constexpr FieldSpan magic{0, 28};
inline constexpr FieldSpan checkValue{28, 4};
inline constexpr FieldSpan customTextEnabled{32, 4};
inline constexpr FieldSpan customText{4132, 2048};
inline constexpr char kMagic[] = "magic_cu_stom_text";
inline constexpr std::uint32_t kCheckValue = 183898;
static_assert(customText.end() == kSize);
}  // namespace trailer

// Table entry shared by the RecipeBlock, the FieldBlock image table and the
// AdDataBlock file table: a name, then offset and size relative to the block.
namespace entry {
inline constexpr std::uint32_t kSize = 268;
inline constexpr FieldSpan name{0, 260};
inline constexpr FieldSpan offset{260, 4};
inline constexpr FieldSpan size{264, 4};
}  // namespace entry

namespace recipe {
inline constexpr FieldSpan fileCount{0, 4};
inline constexpr std::uint32_t kHeadSize = 8;  // fileCount and a reserved word
}  // namespace recipe

namespace fields {
inline constexpr FieldSpan imageCount{0, 4};
inline constexpr FieldSpan fieldCount{8, 4};
inline constexpr std::uint32_t kHeadSize = 12;
}  // namespace fields

namespace field {
inline constexpr std::uint32_t kSize = 31848;
inline constexpr FieldSpan name{0, 128};
inline constexpr FieldSpan prompt{128, 30684};
inline constexpr FieldSpan imageLink{30812, 1024};
inline constexpr FieldSpan extraBreaks{31836, 4};
inline constexpr FieldSpan flags{31840, 4};
inline constexpr FieldSpan imageIndex{31844, 4};
static_assert(imageIndex.end() == kSize);

inline constexpr std::uint32_t kOptional = 0x001;
inline constexpr std::uint32_t kMultiLine = 0x002;
inline constexpr std::uint32_t kCentred = 0x004;
inline constexpr std::uint32_t kHasImage = 0x008;
inline constexpr std::uint32_t kImageAbove = 0x010;
inline constexpr std::uint32_t kImageLinked = 0x020;
inline constexpr std::uint32_t kNoInput = 0x040;
inline constexpr std::uint32_t kNoBreak = 0x080;
}  // namespace field

namespace style {
inline constexpr FieldSpan length{0, 4};
inline constexpr std::uint32_t kHeadSize = 4;
}  // namespace style

namespace links {
inline constexpr FieldSpan tag{0, 18};
inline constexpr FieldSpan linkCount{18, 4};
inline constexpr std::uint32_t kHeadSize = 22;
inline constexpr char kTag[] = "branding_text_here";  // 18 characters, no NUL
}  // namespace links

namespace link {
inline constexpr std::uint32_t kSize = 2304;
inline constexpr FieldSpan name{0, 256};
inline constexpr FieldSpan url{256, 2048};
static_assert(url.end() == kSize);
}  // namespace link

namespace addata {
inline constexpr std::uint32_t kHeadSize = 1044;
inline constexpr FieldSpan fileCount{0, 4};  // signed; 0 or less means no files
inline constexpr FieldSpan startIndex{4, 4};
inline constexpr FieldSpan onlineUpdate{8, 4};
inline constexpr FieldSpan onlineUrl{12, 1024};
inline constexpr FieldSpan panelWidth{1036, 4};
inline constexpr FieldSpan panelHeight{1040, 4};
static_assert(panelHeight.end() == kHeadSize);
}  // namespace addata

// The main dialog's in-memory copy of the fixed-size parts, in this order.
namespace image {
inline constexpr std::uint32_t kHeaderAt = 0;
inline constexpr std::uint32_t kSettingsAt = kHeaderAt + header::kSize;
inline constexpr std::uint32_t kAboutAt = kSettingsAt + settings::kSize;
inline constexpr std::uint32_t kTrailerAt = kAboutAt + about::kSize;
inline constexpr std::uint32_t kSize = kTrailerAt + trailer::kSize;
static_assert(kSize == 61392);
}  // namespace image

}  // namespace quillstep::layout
