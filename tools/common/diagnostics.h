#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace packtool {

// What the authoring checks found, one finding a line in the form compilers
// use, so an editor can jump to it: "FILE[:LINE]: error|warning: TEXT".
// Errors stop packing; warnings pack unless the author asked for strictness.
struct Diagnostic {
  enum class Level { Error, Warning };
  Level level;
  std::string file;      // the manifest or a file it names, as the author gave it
  std::size_t line = 0;  // 1-based; 0 where no line is known
  std::string text;
  // What in the manifest the finding is about, as a JSON pointer
  // ("/fields/2", "/settings/textColor", "/recipe"), for an editor to select
  // it; empty when it is about no one part.
  std::string subject;
};

class Diagnostics {
 public:
  void error(std::string file, std::string text, std::size_t line = 0, std::string subject = {});
  void warning(std::string file, std::string text, std::size_t line = 0, std::string subject = {});

  const std::vector<Diagnostic>& all() const { return all_; }
  std::size_t count(Diagnostic::Level level) const;
  // Whether packing must stop: any error, or with `strict` any finding.
  bool stops(bool strict) const;

  // Every finding, one a line (under `strict` warnings read as errors),
  // then a summary line when there was anything to say.
  void print(std::ostream& out, const std::string& command, bool strict) const;

 private:
  std::vector<Diagnostic> all_;
};

std::string formatDiagnostic(const Diagnostic& d, bool strict = false);

}  // namespace packtool
