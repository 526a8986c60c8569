#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/os/file_io.h"
#include "quillstep/output/answers.h"

namespace quillstep {

// Answers kept between runs: a text file of "name=value" lines, one per
// answer in ascending byte order, each ending in CR LF. Values are percent
// escaped, so a value never spreads over more than one line; names are
// written as they are.
class DataFileStore {
 public:
  // Inserts a pair; a name already present keeps its earlier value.
  void add(std::string name, std::string value);
  const std::map<std::string, std::string>& entries() const { return m_entries; }

  // The file's bytes for the store.
  std::string text() const;
  // Replaces the store's content with the pairs of a file's bytes. LF ends a
  // line (a CR before it is dropped); a line is split at its first "="; lines
  // without one are skipped; a last line without a line end counts.
  void parse(std::string_view text);

  // Writes the file under a temporary name beside `path` and then renames it,
  // so a write that fails never leaves a half-written file in place of a good
  // one. A failure carries the system's reason.
  platform::WriteResult save(const std::filesystem::path& path) const;
  // Reads the file; a failure leaves the store unchanged. A file larger than
  // kMaxDataFileBytes, which no file of answers comes near, is not read.
  enum class LoadError { Unreadable, TooLarge };
  platform::Result<platform::Done, LoadError> load(const std::filesystem::path& path);
  static constexpr std::uint64_t kMaxDataFileBytes = 64u << 20;

  // Sets the answers the store names; other names and other answers, and
  // every optional flag, stay as they are.
  void applyTo(AnswerMap& answers) const&;
  // The same, moving the values out of a store that is done with.
  void applyTo(AnswerMap& answers) &&;

 private:
  std::map<std::string, std::string> m_entries;
};

// The store of every answer, in the map's order.
DataFileStore storeOf(const AnswerMap& answers);

// The file of every answer, and its saving: what storeOf(answers) gives and
// saves, without copying the answers into a store first.
std::string dataFileText(const AnswerMap& answers);
platform::WriteResult saveAnswers(const AnswerMap& answers, const std::filesystem::path& path);

}  // namespace quillstep
