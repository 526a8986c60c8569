#pragma once

// Writes one record's fields for either package writer, keeping the first
// text that does not fit so the failure names its field.

#include <cstdint>
#include <span>
#include <string>

#include "platform/base/byte_io.h"
#include "platform/base/result.h"
#include "tools/packwriter/write_result.h"

namespace packwriter {

class RecordFiller {
 public:
  explicit RecordFiller(std::span<std::uint8_t> record) : writer_(record) {}

  // `name` is what a failure calls the field.
  void text(platform::FieldSpan field, const std::string& value, const char* name) {
    if (!writer_.text(field, value) && firstTooLong_.empty())
      firstTooLong_ = std::string(name) + " holds " + std::to_string(value.size()) +
                      " bytes; the field takes " + std::to_string(field.size - 1);
  }
  void word(platform::FieldSpan field, std::uint32_t value) { writer_.u32(field, value); }
  void number(platform::FieldSpan field, std::int32_t value) {
    word(field, static_cast<std::uint32_t>(value));
  }
  void flag(platform::FieldSpan field, bool value) { word(field, value ? 1u : 0u); }

  // Done, or TextTooLong naming the first field that did not fit.
  WriteResult<platform::Done> result() const {
    if (firstTooLong_.empty()) return platform::Done{};
    return platform::fail(WriteError::TextTooLong, firstTooLong_);
  }

 private:
  platform::ByteWriter writer_;
  std::string firstTooLong_;
};

}  // namespace packwriter
