#pragma once

// Writes a Quillstep package from plain values: the producer's side of the
// layout the program reads. Shared by the pack command, the tests and the demo.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "quillstep/package/package_blocks.h"
#include "tools/packwriter/write_result.h"

namespace packwriter {

struct NamedBytes {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

NamedBytes namedText(std::string name, std::string_view text);

struct QuillstepSettings {
  bool adsEnabled = false;
  bool adAtStart = false;
  bool adAtClose = false;
  bool simpleMode = false;
  bool fieldPerStep = false;
  bool maximizable = false;
  bool headerEnabled = false;
  bool footerEnabled = false;
  bool builderMenuItem = false;
  bool builderLink = false;
  std::uint32_t outputButtons = 0;
  std::int32_t windowWidth = 640;
  std::int32_t windowHeight = 480;
  std::string title;
  std::string affiliateId;
  std::string headerHtml;
  std::string footerHtml;
  std::string textColor;
  std::string backgroundColor;
  std::string nextCaption;
  std::string backCaption;
  std::string outputPageHtml;
  std::array<std::string, 9> buttonCaptions;
};

struct QuillstepAbout {
  std::string authorName;
  std::string description;
  std::string linkText;
  std::string linkUrl;
};

struct QuillstepTrailer {
  bool customTextEnabled = false;
  std::string customText;
};

// Fields and links are written as the reader gives them back.
using QuillstepField = quillstep::FieldRecord;
using QuillstepLink = quillstep::LinkRecord;

struct QuillstepAdvert {
  std::int32_t startIndex = 0;
  bool onlineUpdate = false;
  std::string onlineUrl;
  std::int32_t panelWidth = 0;
  std::int32_t panelHeight = 0;
  std::vector<NamedBytes> files;
};

struct QuillstepPackage {
  QuillstepSettings settings;
  QuillstepAbout about;
  QuillstepTrailer trailer;
  std::optional<QuillstepAdvert> advert;  // none: an empty advert block
  std::vector<NamedBytes> recipeFiles;    // entry 0 is the recipe text
  std::vector<QuillstepField> fields;
  std::vector<NamedBytes> images;
  std::string style;
  std::vector<QuillstepLink> links;
};

// The package bytes for a stub of `stubSize` bytes: header first, blocks in
// producer order, the trailer last. Offsets in the header are absolute.
WriteResult<std::vector<std::uint8_t>> buildQuillstepPackage(const QuillstepPackage& package,
                                                             std::uint64_t stubSize);

// Copies the stub and appends the package; the result is executable.
WriteResult<std::uint64_t> writeQuillstepProgram(const std::filesystem::path& stub,
                                                 const QuillstepPackage& package,
                                                 const std::filesystem::path& output);

}  // namespace packwriter
