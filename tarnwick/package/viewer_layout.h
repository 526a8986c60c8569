#pragma once

// Byte layout of the records inside the Tarnwick executable's initialized
// data. The viewer, the merge command, the tests and the fuzzer take offsets,
// sizes and markers from here. Integers are 32-bit little-endian signed; text
// fields are NUL-terminated within their width.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/base/byte_io.h"

namespace tarnwick::layout {

using platform::FieldSpan;

inline constexpr std::uint32_t kMarkerSize = 60;

namespace title {
inline constexpr std::uint32_t kSize = 1124;
inline constexpr std::string_view kMarker =
    "dbaxr[ut095noosernf34985y9237yrjnlms84thzcne9hwjoelkm8u59843";
inline constexpr FieldSpan untitled{60, 4};
inline constexpr FieldSpan title{100, 60};
inline constexpr FieldSpan integrityValue{1056, 4};
inline constexpr std::uint32_t kEndMarkerAt = 1060;
// The integrity value is the CRC-32 of the record's bytes 60 to 1055.
inline constexpr std::uint32_t kCheckedFrom = 60;
inline constexpr std::uint32_t kCheckedTo = 1056;  // one past the last
static_assert(kMarker.size() == kMarkerSize);
}  // namespace title

namespace referral {
inline constexpr std::uint32_t kSize = 48;  // a plain text slot, no markers
}  // namespace referral

namespace branding {
inline constexpr std::uint32_t kSize = 3124;
inline constexpr std::string_view kMarker =
    "tmcmrrok095noosernf34985y9237yrjnlms84thzcne9hwjoelkm8u59843";
inline constexpr FieldSpan unbranded{60, 4};
inline constexpr FieldSpan memberNumber{64, 4};
inline constexpr FieldSpan advertMode{72, 4};
inline constexpr FieldSpan showBlockC{76, 4};
inline constexpr FieldSpan cbId{100, 40};
inline constexpr FieldSpan turboId{140, 20};
inline constexpr FieldSpan brandName{160, 100};
inline constexpr FieldSpan brandLink{260, 100};
inline constexpr FieldSpan advertTitle{360, 500};
inline constexpr FieldSpan advertLink{860, 100};
inline constexpr FieldSpan advertText{960, 2096};
inline constexpr FieldSpan integrityValue{3056, 4};
inline constexpr std::uint32_t kEndMarkerAt = 3060;
// The integrity value is the CRC-32 of the record's bytes 60 to 3055.
inline constexpr std::uint32_t kCheckedFrom = 60;
inline constexpr std::uint32_t kCheckedTo = 3056;  // one past the last
static_assert(kMarker.size() == kMarkerSize);
static_assert(advertText.end() == integrityValue.offset);
}  // namespace branding

namespace files {
inline constexpr std::uint32_t kSize = 10224;
inline constexpr std::string_view kMarker =
    "pmaxr[ut095noosernf34985y9237yrjnlms84thzcne9hwjoelkm8u59843";
inline constexpr FieldSpan fileCount{60, 4};
inline constexpr FieldSpan showMenu{72, 4};
inline constexpr std::uint32_t kEntriesAt = 160;
inline constexpr std::uint32_t kMaxEntries = 100;
inline constexpr std::uint32_t kEndMarkerAt = 10160;
// A stub that was never merged holds this text at the start of its entries.
inline constexpr std::string_view kUnmergedPlaceholder =
    "12345678901234567890123456789012345678901234567890";
static_assert(kMarker.size() == kMarkerSize);
}  // namespace files

namespace entry {
inline constexpr std::uint32_t kSize = 100;
inline constexpr FieldSpan fileOffset{0, 4};
inline constexpr FieldSpan fileSize{4, 4};
inline constexpr FieldSpan fileName{8, 92};
static_assert(files::kEntriesAt + files::kMaxEntries * kSize == files::kEndMarkerAt);
}  // namespace entry

// A record's bytes as the stub initialises them: the marker at both ends,
// zeros between, and what `fill` adds. Built at compile time, so the marker
// texts exist only inside the records themselves.
template <std::uint32_t Size, std::uint32_t EndAt>
constexpr std::array<std::uint8_t, Size> blankRecord(std::string_view marker) {
  std::array<std::uint8_t, Size> r{};
  for (std::uint32_t i = 0; i < kMarkerSize; ++i) {
    r[i] = static_cast<std::uint8_t>(marker[i]);
    r[EndAt + i] = static_cast<std::uint8_t>(marker[i]);
  }
  return r;
}

}  // namespace tarnwick::layout
