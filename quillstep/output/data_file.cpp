#include "quillstep/output/data_file.h"

#include <array>

#include "platform/base/file_io.h"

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

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string escapeValue(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size() + value.size() / 4);
  for (char c : value) {
    const auto u = static_cast<unsigned char>(c);
    if (kPlain[u]) {
      out += c;
    } else {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 0x0F];
    }
  }
  return out;
}

std::string unescapeValue(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hexValue(text[i + 1]);
      const int low = hexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high << 4 | low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

void DataFileStore::add(std::string name, std::string value) {
  m_entries.emplace(std::move(name), std::move(value));
}

std::string DataFileStore::text() const {
  std::string out;
  for (const auto& [name, value] : m_entries) {
    out += name;
    out += '=';
    out += escapeValue(value);
    out += "\r\n";
  }
  return out;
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
    add(std::string(line.substr(0, eq)), unescapeValue(line.substr(eq + 1)));
  }
}

bool DataFileStore::save(const std::filesystem::path& path) const {
  return platform::replaceFile(path, text());
}

bool DataFileStore::load(const std::filesystem::path& path) {
  auto bytes = platform::readWholeFile(path);
  if (!bytes) return false;
  parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  return true;
}

void DataFileStore::applyTo(AnswerMap& answers) const {
  for (const auto& [name, value] : m_entries)
    if (auto it = answers.find(name); it != answers.end()) it->second.value = value;
}

DataFileStore storeOf(const AnswerMap& answers) {
  DataFileStore store;
  for (const auto& [name, entry] : answers)
    store.add(name, entry.value);
  return store;
}

}  // namespace quillstep
