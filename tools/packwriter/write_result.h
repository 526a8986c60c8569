#pragma once

// Why writing a package failed, for both package writers.

#include "platform/base/result.h"

namespace packwriter {

enum class WriteError {
  TextTooLong,        // a text is longer than its field; the detail names the field
  NoRecipe,           // a wizard without its recipe text
  TooLarge,           // more files or bytes than the layout can address
  StubUnreadable,     // the stub cannot be read
  StubNotRecognized,  // the stub lacks a record, or holds one twice
  FileUnreadable,     // a file to be packed cannot be read; the detail names it
  OutputUnwritable,   // the output cannot be written
};

template <typename T>
using WriteResult = platform::Result<T, WriteError>;

}  // namespace packwriter
