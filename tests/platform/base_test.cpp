/*
 * Checks the bounds rules of ByteReader, and checks that imageSize reads width and height from
 * PNG, GIF and JPEG headers while returning an empty optional for truncated or malformed input.
 */
#include <gtest/gtest.h>

#include "platform/base/byte_io.h"
#include "platform/base/image_size.h"

namespace {

TEST(ByteReader, RefusesReadsOutsideItsBytes) {
  const std::uint8_t data[] = {1, 2, 3, 4, 5, 'a', 'b', 0, 'c'};
  platform::ByteReader r(data);
  // u32 reads four bytes little-endian, so bytes 1, 2, 3, 4 give 0x04030201.
  EXPECT_EQ(r.u32(0), 0x04030201u);
  EXPECT_EQ(r.u32(1), 0x05040302u);
  // Offset 6 plus 4 bytes is 10, which is past the 9 bytes, so the read is refused rather than
  // returned partly filled.
  EXPECT_FALSE(r.u32(6));
  EXPECT_FALSE(r.u32(0xFFFFFFFFFFFFFFFEull));  // offset + 4 wraps in 64 bits
  // The field at offset 5 of length 4 holds a, b, NUL and c, and text stops at the NUL.
  EXPECT_EQ(r.text({5, 4}), "ab");
  EXPECT_EQ(r.text({5, 2}), "ab");  // no NUL in the field: the whole field
  EXPECT_EQ(r.text({8, 5}), "");    // past the end
  EXPECT_FALSE(r.slice(9, 1));
  // An empty slice that ends exactly at the end is allowed, but one byte more is not.
  EXPECT_TRUE(r.slice(9, 0));
}

TEST(ImageSize, HeadersOfTheCommonFormats) {
  using Bytes = std::vector<std::uint8_t>;
  const Bytes png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13,
                  'I',  'H', 'D', 'R', 0,    0,    0x03, 0x84, 0, 0, 0, 0x78};  // 900 x 120
  const Bytes gif{'G', 'I', 'F', '8', '9', 'a', 0x20, 0x03, 0x58, 0x02};        // 800 x 600
  // Start of image, an APP0 segment of 4 bytes, a fill byte, then a frame
  // header: precision 8, height 0x01E0 (480), width 0x0280 (640).
  const Bytes jpeg{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 'J',  'F',  0xFF,
                   0xFF, 0xC0, 0x00, 0x11, 0x08, 0x01, 0xE0, 0x02, 0x80};
  struct Case {
    const char* what;
    Bytes bytes;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> size;
  };
  const std::vector<Case> cases{
      {"png", png, std::pair{900u, 120u}},
      {"gif", gif, std::pair{800u, 600u}},
      {"jpeg past a segment and a fill byte", jpeg, std::pair{640u, 480u}},
      {"png cut short", Bytes(png.begin(), png.begin() + 20), std::nullopt},
      {"jpeg cut in its frame header", Bytes(jpeg.begin(), jpeg.end() - 1), std::nullopt},
      {"jpeg with a segment length below two", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01},
       std::nullopt},
      {"jpeg without a marker where one belongs", Bytes{0xFF, 0xD8, 0x00, 0x00}, std::nullopt},
      {"not an image", Bytes{'P', 'N', 'G'}, std::nullopt},
      {"nothing", Bytes{}, std::nullopt},
  };
  // ASSERT stops the test when presence differs, so c.size is dereferenced only when a size is
  // expected.
  for (const Case& c : cases) {
    const auto size = platform::imageSize(c.bytes);
    ASSERT_EQ(size.has_value(), c.size.has_value()) << c.what;
    if (size) {
      EXPECT_EQ(size->width, c.size->first) << c.what;
      EXPECT_EQ(size->height, c.size->second) << c.what;
    }
  }
}

}  // namespace
