#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Offset and size of one field inside a fixed binary record. Every layout
// header of the project describes its records with these, so readers, writers,
// tests and tools share one definition.
struct FieldSpan {
  std::uint32_t offset;
  std::uint32_t size;
  constexpr std::uint64_t end() const { return std::uint64_t{offset} + size; }
};

// Checked add for file offsets: false when offset + size would leave `limit`.
// The sum is done in 64 bits so 32-bit fields cannot overflow the test.
constexpr bool fitsWithin(std::uint64_t offset, std::uint64_t size, std::uint64_t limit) {
  return offset <= limit && size <= limit - offset;
}

inline std::uint32_t decodeU32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

inline void encodeU32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

// Text stored with a NUL terminator: the bytes up to the first NUL, or all of
// them when there is none.
inline std::string textUpToNul(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return {};  // an empty vector may have no storage at all
  const auto* begin = reinterpret_cast<const char*>(bytes.data());
  const auto* nul = static_cast<const char*>(std::memchr(begin, 0, bytes.size()));
  return std::string(begin, nul ? static_cast<std::size_t>(nul - begin) : bytes.size());
}

// Read-only view of bytes with bounds-checked little-endian and text reads.
// Every read of package data goes through this class; nothing casts a pointer
// to a struct.
class ByteReader {
 public:
  ByteReader() = default;
  explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}

  std::size_t size() const { return data_.size(); }
  std::span<const std::uint8_t> bytes() const { return data_; }

  bool has(std::uint64_t offset, std::uint64_t size) const {
    return fitsWithin(offset, size, data_.size());
  }

  std::optional<std::uint32_t> u32(std::uint64_t offset) const {
    if (!has(offset, 4)) return std::nullopt;
    return decodeU32(data_.data() + offset);
  }

  // Fields of formats written the other way round, or narrower (image
  // headers): nothing when out of range.
  std::optional<std::uint32_t> u32be(std::uint64_t offset) const {
    auto s = slice(offset, 4);
    if (!s) return std::nullopt;
    return (std::uint32_t{(*s)[0]} << 24) | (std::uint32_t{(*s)[1]} << 16) |
           (std::uint32_t{(*s)[2]} << 8) | std::uint32_t{(*s)[3]};
  }
  std::optional<std::uint16_t> u16be(std::uint64_t offset) const {
    auto s = slice(offset, 2);
    if (!s) return std::nullopt;
    return static_cast<std::uint16_t>(((*s)[0] << 8) | (*s)[1]);
  }
  std::optional<std::uint16_t> u16(std::uint64_t offset) const {
    auto s = slice(offset, 2);
    if (!s) return std::nullopt;
    return static_cast<std::uint16_t>(((*s)[1] << 8) | (*s)[0]);
  }

  // A 32-bit field read from a record the caller has already sized: out of
  // range reads as 0.
  std::uint32_t u32Or0(std::uint64_t offset) const { return u32(offset).value_or(0); }
  std::uint32_t u32Or0(FieldSpan f) const { return u32Or0(f.offset); }

  std::optional<std::span<const std::uint8_t>> slice(std::uint64_t offset,
                                                     std::uint64_t size) const {
    if (!has(offset, size)) return std::nullopt;
    return data_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
  }

  // NUL-terminated text of a fixed-size field: the bytes up to the first NUL,
  // or the whole field when it holds none. Out of range reads as empty.
  std::string text(FieldSpan f) const {
    auto s = slice(f.offset, f.size);
    return s ? textUpToNul(*s) : std::string();
  }

  // True when the field holds a NUL within its bytes.
  bool textTerminated(FieldSpan f) const {
    auto s = slice(f.offset, f.size);
    return s && std::memchr(s->data(), 0, s->size()) != nullptr;
  }

 private:
  std::span<const std::uint8_t> data_;
};

// Writer side of the same conventions, for producers and tests.
class ByteWriter {
 public:
  explicit ByteWriter(std::span<std::uint8_t> data) : data_(data) {}

  // Returns false (and writes nothing) when the field does not fit.
  bool u32(std::uint64_t offset, std::uint32_t v) {
    if (!fitsWithin(offset, 4, data_.size())) return false;
    encodeU32(data_.data() + offset, v);
    return true;
  }
  bool u32(FieldSpan f, std::uint32_t v) { return f.size == 4 && u32(f.offset, v); }

  // Writes text and a NUL into a fixed field, zero-filling the rest. Text that
  // leaves no room for the NUL is refused.
  bool text(FieldSpan f, std::string_view s) {
    if (!fitsWithin(f.offset, f.size, data_.size()) || s.size() >= f.size) return false;
    auto* p = data_.data() + f.offset;
    std::memset(p, 0, f.size);
    std::memcpy(p, s.data(), s.size());
    return true;
  }

  bool bytes(std::uint64_t offset, std::span<const std::uint8_t> b) {
    if (!fitsWithin(offset, b.size(), data_.size())) return false;
    std::copy(b.begin(), b.end(), data_.begin() + static_cast<std::ptrdiff_t>(offset));
    return true;
  }

 private:
  std::span<std::uint8_t> data_;
};

}  // namespace platform
