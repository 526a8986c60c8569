// Fuzz target: the viewer's records and page rewriting. The first byte picks
// what the rest is: a file table, a branding record, or a page. What the
// table checks let through is checked again by other means, and the link
// conversion must agree with its reference model.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/os/name_text.h"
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
    // The record's own bytes, decoded here without the reader.
    const auto signedAt = [&](std::size_t at) {
      return static_cast<std::int64_t>(static_cast<std::int32_t>(
          std::uint32_t{record[at]} | std::uint32_t{record[at + 1]} << 8 |
          std::uint32_t{record[at + 2]} << 16 | std::uint32_t{record[at + 3]} << 24));
    };
    const auto entryAt = [](std::size_t i) { return L::files::kEntriesAt + i * L::entry::kSize; };
    const auto storedName = [&](std::size_t i) {
      const char* name =
          reinterpret_cast<const char*>(record.data() + entryAt(i) + L::entry::fileName.offset);
      const void* nul = std::memchr(name, 0, L::entry::fileName.size);
      const std::size_t length =
          nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - name)
              : std::size_t{L::entry::fileName.size};
      return std::string(name, length);
    };

    // Every name extraction writes lands directly in the run folder, under
    // its own stored name, once the path library has resolved it.
    const std::filesystem::path folder = "/tmp/plumcrest__1700000000";
    for (std::size_t i = 0; i < table.entries.size(); ++i) {
      if (!tarnwick::isWritableEntry(table.entries[i])) continue;
      const std::string name = storedName(i);
      const std::filesystem::path joined =
          (folder / platform::pathFromAnsi(table.entries[i].fileName)).lexically_normal();
      if (table.entries[i].fileName != name || joined.parent_path() != folder ||
          platform::ansiFromPath(joined.filename()) != name)
        std::abort();
    }

    // An accepted table fits the program file: it lists at most 100 entries,
    // and each entry's offset and size are nonnegative and, added in 64 bits,
    // stay within the file.
    const std::uint64_t exeSize = size * 1000;
    if (tarnwick::checkTable(table, exeSize)) {
      const std::int64_t count = std::max<std::int64_t>(signedAt(L::files::fileCount.offset), 0);
      if (count > 100 || table.entries.size() != static_cast<std::size_t>(count)) std::abort();
      for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        const std::int64_t offset = signedAt(entryAt(i) + L::entry::fileOffset.offset);
        const std::int64_t fileSize = signedAt(entryAt(i) + L::entry::fileSize.offset);
        if (offset < 0 || fileSize < 0 || static_cast<std::uint64_t>(offset + fileSize) > exeSize)
          std::abort();
      }
    }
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
