#include "platform/os/charset_label.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/os/file_io.h"

namespace platform {

namespace {
// Pages larger than this, which no wizard of sense makes, are not labelled.
constexpr std::uint64_t kMaxLabelledBytes = std::uint64_t{64} << 20;

std::string_view asText(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}
}  // namespace

bool labelCharset(const std::filesystem::path& path, std::string_view charset) {
  std::string label = "<meta charset=\"";
  label.append(charset).append("\">");
  std::optional<std::vector<std::uint8_t>> text;
  {
    // Closed before the page is replaced: Windows replaces no open file.
    auto file = FileReader::open(path);
    if (!file) return false;
    if (auto head = file->readExact(0, std::min<std::uint64_t>(label.size(), file->size()));
        head && asText(*head) == label)
      return true;
    if (file->size() > kMaxLabelledBytes) return false;
    text = file->readExact(0, file->size());
  }
  if (!text) return false;
  std::string labelled;
  labelled.reserve(label.size() + text->size());
  labelled.append(label).append(asText(*text));
  return static_cast<bool>(replaceFile(path, labelled));
}

}  // namespace platform
