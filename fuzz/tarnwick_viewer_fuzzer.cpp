// Fuzz target: the viewer's records and page rewriting. The first byte picks
// what the rest is: a file table, a branding record, or a page. The link
// conversion must agree with the direct transcription of its rule.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tarnwick/package/branding.h"
#include "tarnwick/package/url_links.h"
#include "tarnwick/package/viewer_records.h"
#include "tests/support/reference_url_links.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t mode = data[0] % 3;
  ++data;
  --size;
  namespace L = tarnwick::layout;
  if (mode == 0) {
    std::array<std::uint8_t, L::files::kSize> record{};
    std::memcpy(record.data(), data, std::min<std::size_t>(size, record.size()));
    const auto table = tarnwick::readFileTable(record);
    const auto problem = tarnwick::tableProblem(table, size * 1000);
    // Whatever is accepted names only plain files inside the run folder.
    if (!problem)
      for (const auto& e : table.entries)
        if (!tarnwick::isPlainFileName(e.fileName)) std::abort();
    (void)tarnwick::PackageHasProgram(table);
    return 0;
  }
  if (mode == 1) {
    std::array<std::uint8_t, L::branding::kSize> record{};
    std::memcpy(record.data(), data, std::min<std::size_t>(size, record.size()));
    std::string templ(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 47));
    auto values = tarnwick::LoadBranding(record, templ, "http://club.example/");
    if (!values) return 0;
    tarnwick::PrepareAdverts(*values, "http://club.example/");
    return static_cast<int>(
               tarnwick::RewritePage("TMC_REPLACE_ADVTEXT www.x.example", *values, "T").size()) < 0;
  }
  if (size > 8192) return 0;
  const std::string page(reinterpret_cast<const char*>(data), size);
  if (tarnwick::ConvertUrlsToLinks(page) != testing_support::referenceConvertUrlsToLinks(page))
    std::abort();
  return 0;
}
