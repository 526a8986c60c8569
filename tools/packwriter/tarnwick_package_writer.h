#pragma once

// Merges an ebook into a copy of the Tarnwick stub: finds each record by its
// markers, fills it, and appends the files after the stub's last byte.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/packwriter/write_result.h"

namespace packwriter {

struct TarnwickBranding {
  bool unbranded = true;
  std::int32_t memberNumber = 0;
  std::int32_t advertMode = 0;
  bool showBlockC = false;
  std::string cbId;
  std::string turboId;
  std::string brandName;
  std::string brandLink;
  std::string advertTitle;
  std::string advertLink;
  std::string advertText;
};

// A file of the ebook: its stored name and its bytes, given in memory or as
// a file to copy.
struct TarnwickFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
  std::filesystem::path source;  // used instead of bytes when set
  std::filesystem::path origin;  // the author's file the bytes were made from, for messages
};

struct TarnwickPackage {
  std::optional<std::string> title;  // none: untitled ("Ebook")
  bool showMenu = true;
  TarnwickBranding branding;
  std::vector<TarnwickFile> files;
};

// Where one record lies in a stub: the one position where its marker starts
// and, endAt bytes on, appears again.
WriteResult<std::size_t> findRecord(std::span<const std::uint8_t> stub, std::string_view marker,
                                    std::uint32_t endAt);

// Fills the records of `stub` in place for a package whose files start at
// the stub's end. The file sizes are needed, not their bytes.
WriteResult<std::size_t> fillTarnwickRecords(std::vector<std::uint8_t>& stub,
                                             const TarnwickPackage& package,
                                             const std::vector<std::uint64_t>& fileSizes);

// Writes stub + filled records + files to output, executable.
WriteResult<std::uint64_t> writeTarnwickEbook(const std::filesystem::path& stub,
                                              const TarnwickPackage& package,
                                              const std::filesystem::path& output);

}  // namespace packwriter
