#include "quillstep/output/data_file.h"

#include <array>
#include <cstring>

#include "platform/base/percent_decode.h"
#include "platform/os/file_io.h"

namespace quillstep {

namespace {

// Bytes written as they are: printable ASCII except what a URL path segment
// cannot hold (and "%", which starts an escape).
constexpr std::array<bool, 256> kPlain = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x21; c <= 0x7E; ++c)
    plain[static_cast<std::size_t>(c)] = true;
  for (char c : std::string_view("\"#%/<>?[\\]^`{|}"))
    plain[static_cast<unsigned char>(c)] = false;
  return plain;
}();

// Each byte's written form: itself, or "%" and two upper-case hex digits.
struct Escape {
  char text[3];
  unsigned char length;
};
constexpr std::array<Escape, 256> kEscapes = [] {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::array<Escape, 256> table{};
  for (std::size_t u = 0; u < 256; ++u) {
    if (kPlain[u])
      table[u] = {{static_cast<char>(u), 0, 0}, 1};
    else
      table[u] = {{'%', kHex[u >> 4], kHex[u & 0x0F]}, 3};
  }
  return table;
}();

// Branch-free: escapes are frequent in real answers (line breaks, spaces,
// accented letters), and a mispredicted branch per byte would cost more than
// the copy.
void appendEscaped(std::string& out, std::string_view value) {
  std::size_t length = 0;
  for (char c : value)
    length += kEscapes[static_cast<unsigned char>(c)].length;
  const std::size_t at = out.size();
  out.resize(at + length + 2);  // each byte writes three; two spare at the end
  char* p = out.data() + at;
  for (char c : value) {
    const Escape& e = kEscapes[static_cast<unsigned char>(c)];
    std::memcpy(p, e.text, 3);
    p += e.length;
  }
  out.resize(at + length);
}

}  // namespace

void DataFileStore::add(std::string name, std::string value) {
  m_entries.emplace(std::move(name), std::move(value));
}

namespace {

// The file's lines for pairs in ascending name order.
template <typename Pairs, typename ValueOf>
std::string fileText(const Pairs& pairs, ValueOf valueOf) {
  std::size_t estimate = 0;
  for (const auto& [name, entry] : pairs)
    estimate += name.size() + valueOf(entry).size() * 3 / 2 + 3;
  std::string out;
  out.reserve(estimate);
  for (const auto& [name, entry] : pairs) {
    out += name;
    out += '=';
    appendEscaped(out, valueOf(entry));
    out += "\r\n";
  }
  return out;
}

}  // namespace

std::string DataFileStore::text() const {
  return fileText(m_entries, [](const std::string& value) -> const std::string& { return value; });
}

std::string dataFileText(const AnswerMap& answers) {
  // The same lines as a store filled from the answers, without copying them.
  return fileText(answers,
                  [](const AnswerEntry& entry) -> const std::string& { return entry.value; });
}

platform::WriteResult saveAnswers(const AnswerMap& answers, const std::filesystem::path& path) {
  return platform::replaceFile(path, dataFileText(answers));
}

void DataFileStore::parse(std::string_view text) {
  m_entries.clear();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    // A name seen before keeps its first value; the later one is not decoded.
    auto [it, inserted] = m_entries.try_emplace(std::string(line.substr(0, eq)));
    if (inserted) {
      it->second.reserve(line.size() - eq - 1);
      platform::appendPercentDecoded(it->second, line.substr(eq + 1));
    }
  }
}

platform::WriteResult DataFileStore::save(const std::filesystem::path& path) const {
  return platform::replaceFile(path, text());
}

platform::Result<platform::Done, DataFileStore::LoadError> DataFileStore::load(
    const std::filesystem::path& path) {
  const std::optional<platform::FileReader> file = platform::FileReader::open(path);
  if (!file) return platform::fail(LoadError::Unreadable);
  if (file->size() > kMaxDataFileBytes) return platform::fail(LoadError::TooLarge);
  auto bytes = file->readExact(0, file->size());
  if (!bytes) return platform::fail(LoadError::Unreadable);
  parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  return platform::Done{};
}

void DataFileStore::applyTo(AnswerMap& answers) const& {
  for (const auto& [name, value] : m_entries)
    if (auto it = answers.find(name); it != answers.end()) it->second.value = value;
}

void DataFileStore::applyTo(AnswerMap& answers) && {
  for (auto& [name, value] : m_entries)
    if (auto it = answers.find(name); it != answers.end()) it->second.value = std::move(value);
}

DataFileStore storeOf(const AnswerMap& answers) {
  DataFileStore store;
  for (const auto& [name, entry] : answers)
    store.add(name, entry.value);
  return store;
}

}  // namespace quillstep
