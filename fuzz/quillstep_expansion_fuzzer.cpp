// Fuzz target: recipe expansion and page text. The input is a recipe and
// answers separated by NUL bytes; the fast substitution and the brandable
// marker scanner must agree with their reference models, and nothing may
// crash or hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "quillstep/output/expansion.h"
#include "quillstep/wizard/page_text.h"
#include "tests/support/reference_brandable.h"
#include "tests/support/reference_substitute.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 4096) return 0;
  const std::uint8_t mode = data[0];
  std::vector<std::string> parts(1);
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == 0)
      parts.emplace_back();
    else
      parts.back() += static_cast<char>(data[i]);
  }
  quillstep::AnswerMap answers;
  for (std::size_t i = 1; i + 1 < parts.size() && answers.size() < 16; i += 2)
    answers[parts[i]] = quillstep::AnswerEntry{0, parts[i + 1]};

  static const quillstep::LeadBytes dbcs =
      quillstep::LeadBytes::ofRanges({{0x81, 0x9F}, {0xE0, 0xFC}});
  const quillstep::LeadBytes& lead = (mode & 1) ? dbcs : quillstep::LeadBytes::none();
  const bool html = mode & 2;
  std::string fast = parts[0];
  quillstep::substituteAnswers(fast, answers, html, lead);
  if (fast != testing_support::referenceSubstitute(parts[0], answers, html, lead)) std::abort();

  // Marker removal runs on the recipe as given and on the substituted text,
  // where values can form markers across the joins.
  std::string text = parts[0];
  quillstep::removeBrandableMarkers(text);
  if (text != testing_support::referenceRemoveBrandableMarkers(parts[0])) std::abort();
  std::string expanded = fast;
  quillstep::removeBrandableMarkers(expanded);
  if (expanded != testing_support::referenceRemoveBrandableMarkers(fast)) std::abort();

  const auto pages = quillstep::splitPages(text);
  quillstep::FieldRecord field{"f",
                               parts[0],
                               "",
                               static_cast<std::uint32_t>(mode >> 2),
                               static_cast<std::uint32_t>(mode),
                               mode & 3u};
  const std::string block = quillstep::page_text::fieldBlock(field, {}, "/prog/");
  return static_cast<int>(pages.size() + block.size()) < 0;
}
