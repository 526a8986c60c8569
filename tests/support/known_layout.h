#pragma once

// Checks of a layout header against positions typed in as literals, so that
// an accidental edit of the header cannot pass unnoticed.

#include <gtest/gtest.h>

#include <cstdint>
#include <span>

#include "platform/base/byte_io.h"

namespace testing_support {

struct KnownSpan {
  const char* name;
  platform::FieldSpan declared;
  std::uint32_t offset;
  std::uint32_t size;
};

struct KnownNumber {
  const char* name;
  std::uint64_t declared;
  std::uint64_t known;
};

inline void expectKnown(std::span<const KnownSpan> spans) {
  for (const KnownSpan& s : spans) {
    EXPECT_EQ(s.declared.offset, s.offset) << s.name;
    EXPECT_EQ(s.declared.size, s.size) << s.name;
  }
}

inline void expectKnown(std::span<const KnownNumber> numbers) {
  for (const KnownNumber& n : numbers)
    EXPECT_EQ(n.declared, n.known) << n.name;
}

}  // namespace testing_support
