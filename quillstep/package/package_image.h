/*
 * Typed views over the fixed-size blocks of the package. Each block class owns a byte array of its
 * layout size and decodes fields on demand through a bounds-checked reader, so nothing is parsed
 * at load time. The loader fills the arrays in place. PackageImage groups the four blocks the main
 * dialog keeps, and its constructor gives the trailer its defaults before any read, so a missing
 * or short trailer still carries them. Accessors built on textOr turn an empty stored text into a
 * fixed default.
 */
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/base/byte_io.h"
#include "quillstep/package/package_layout.h"

namespace quillstep {

// Raw bytes of one fixed-size block, exactly as read from the executable, with
// field access through the bounds-checked reader. Bytes a short read did not
// reach keep their previous value.
template <std::uint32_t N>
class RawBlock {
 public:
  static constexpr std::uint32_t kSize = N;

  std::span<std::uint8_t, N> bytes() { return m_bytes; }
  std::span<const std::uint8_t, N> bytes() const { return m_bytes; }
  void clear() { m_bytes.fill(0); }

 protected:
  // Each accessor builds a fresh reader over the array, so it always sees what the latest load
  // wrote; no decoded value is cached.
  platform::ByteReader reader() const { return platform::ByteReader(m_bytes); }
  // Any nonzero stored word counts as true, not only 1.
  bool flag(platform::FieldSpan f) const { return reader().u32Or0(f) != 0; }
  std::uint32_t word(platform::FieldSpan f) const { return reader().u32Or0(f); }
  std::string text(platform::FieldSpan f) const { return reader().text(f); }
  // Only an empty text falls back, so a stored text made of spaces is returned unchanged.
  std::string textOr(platform::FieldSpan f, std::string_view fallback) const {
    std::string s = text(f);
    return s.empty() ? std::string(fallback) : s;
  }

 private:
  // Value-initialised to zeros, so a block that was never read holds zero bytes: its flags read
  // false and its words 0.
  std::array<std::uint8_t, N> m_bytes{};
};

// magicMatches compares only the 16 magic bytes; the check value is exposed separately and is not
// part of that test.
class PackageHeader : public RawBlock<layout::header::kSize> {
 public:
  bool magicMatches() const;
  std::uint32_t checkValue() const { return word(layout::header::checkValue); }
  // The loader uses the settings and about offsets as absolute positions in the executable; no
  // range check happens here.
  std::uint32_t settingsOffset() const { return word(layout::header::settingsOffset); }
  std::uint32_t adDataOffset() const { return word(layout::header::adDataOffset); }
  std::uint32_t recipeOffset() const { return word(layout::header::recipeOffset); }
  std::uint32_t fieldsOffset() const { return word(layout::header::fieldsOffset); }
  std::uint32_t styleOffset() const { return word(layout::header::styleOffset); }
  std::uint32_t aboutOffset() const { return word(layout::header::aboutOffset); }
  std::uint32_t linksOffset() const { return word(layout::header::linksOffset); }
};

// Settings with the producer's empty texts already turned into their defaults
// where the program has one.
class SettingsBlock : public RawBlock<layout::settings::kSize> {
 public:
  bool adsEnabled() const { return flag(layout::settings::adsEnabled); }
  bool adAtStart() const { return flag(layout::settings::adAtStart); }
  bool adAtClose() const { return flag(layout::settings::adAtClose); }
  bool simpleMode() const { return flag(layout::settings::simpleMode); }
  bool fieldPerStep() const { return flag(layout::settings::fieldPerStep); }
  bool maximizable() const { return flag(layout::settings::maximizable); }
  bool headerEnabled() const { return flag(layout::settings::headerEnabled); }
  bool footerEnabled() const { return flag(layout::settings::footerEnabled); }
  bool builderMenuItem() const { return flag(layout::settings::builderMenuItem); }
  bool builderLink() const { return flag(layout::settings::builderLink); }
  std::uint32_t outputButtons() const { return word(layout::settings::outputButtons); }
  // Stored as an unsigned word and reinterpreted, so a stored 0xFFFFFFFF reads as -1.
  std::int32_t windowWidth() const {
    return static_cast<std::int32_t>(word(layout::settings::windowWidth));
  }
  std::int32_t windowHeight() const {
    return static_cast<std::int32_t>(word(layout::settings::windowHeight));
  }
  std::string title() const { return text(layout::settings::title); }
  std::string affiliateId() const { return text(layout::settings::affiliateId); }
  std::string headerHtml() const { return text(layout::settings::headerHtml); }
  std::string footerHtml() const { return text(layout::settings::footerHtml); }
  // The colour text is returned as stored and is not checked to be a valid colour.
  std::string textColor() const { return textOr(layout::settings::textColor, "000000"); }
  std::string backgroundColor() const {
    return textOr(layout::settings::backgroundColor, "B6C7E5");
  }
  std::string nextCaption() const { return textOr(layout::settings::nextCaption, "Next >"); }
  std::string backCaption() const { return textOr(layout::settings::backCaption, "< Back"); }
  std::string outputPageHtml() const {
    return textOr(layout::settings::outputPageHtml,
                  "<center>Please click on output format button<br><br></center>");
  }
  // Caption of output button slot 0..8 (its bit in outputButtons is 1 << slot).
  std::string buttonCaption(int slot) const;
};

// Plain texts with no defaults; an empty field stays empty.
class AboutBlock : public RawBlock<layout::about::kSize> {
 public:
  std::string authorName() const { return text(layout::about::authorName); }
  std::string description() const { return text(layout::about::description); }
  std::string linkText() const { return text(layout::about::linkText); }
  std::string linkUrl() const { return text(layout::about::linkUrl); }
};

// The loader fills this from the last 6180 bytes of the file; magic and check value are read back
// but not compared here.
class CustomTextTrailer : public RawBlock<layout::trailer::kSize> {
 public:
  std::string magic() const { return text(layout::trailer::magic); }
  std::uint32_t checkValue() const { return word(layout::trailer::checkValue); }
  bool customTextEnabled() const { return flag(layout::trailer::customTextEnabled); }
  std::string customText() const { return text(layout::trailer::customText); }
  // The values the main dialog puts in before the trailer is read.
  void setDefaults();
};

// The main dialog's copy of the fixed-size parts of the package.
struct PackageImage {
  // Only the trailer needs this, because the other blocks start zeroed. The trailer's magic and
  // check value must be present even when loadTrailer reads nothing, as with a file shorter than
  // the trailer.
  PackageImage() { trailer.setDefaults(); }

  PackageHeader header;
  SettingsBlock settings;
  AboutBlock about;
  CustomTextTrailer trailer;
};

}  // namespace quillstep
