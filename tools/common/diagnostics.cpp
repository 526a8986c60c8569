/*
 * Collects the checks' findings in the order they are reported, counts them by level, decides
 * whether packing stops, and prints each finding as one line followed by a summary. error and
 * warning only append; stops and print both rest on count, so the two always agree on what an
 * error is. Under strict every finding is printed and counted as an error, while the stored level
 * stays as reported.
 */
#include "tools/common/diagnostics.h"

#include <algorithm>
#include <sstream>

namespace packtool {

void Diagnostics::error(std::string file, std::string text, std::size_t line, std::string subject) {
  all_.push_back(
      {Diagnostic::Level::Error, std::move(file), line, std::move(text), std::move(subject)});
}

void Diagnostics::warning(std::string file, std::string text, std::size_t line,
                          std::string subject) {
  all_.push_back(
      {Diagnostic::Level::Warning, std::move(file), line, std::move(text), std::move(subject)});
}

std::size_t Diagnostics::count(Diagnostic::Level level) const {
  return static_cast<std::size_t>(std::count_if(
      all_.begin(), all_.end(), [level](const Diagnostic& d) { return d.level == level; }));
}

bool Diagnostics::stops(bool strict) const {
  // With strict any finding stops packing: one warning and no error stops only under strict.
  return count(Diagnostic::Level::Error) > 0 || (strict && !all_.empty());
}

std::string formatDiagnostic(const Diagnostic& d, bool strict) {
  std::ostringstream out;
  out << d.file;
  if (d.line > 0) out << ':' << d.line;
  const bool error = d.level == Diagnostic::Level::Error || strict;
  out << (error ? ": error: " : ": warning: ");
  // One finding, one line: what came from the author's files (names, page
  // text) cannot start a line of its own, and a very long text is cut.
  constexpr std::size_t kLongest = 400;
  for (std::size_t i = 0; i < d.text.size() && i < kLongest; ++i) {
    const auto c = static_cast<unsigned char>(d.text[i]);
    // Control bytes and DEL print as \x and two lowercase hex digits, so a newline in a name
    // (0x0A) prints as \x0a and cannot break the one-line form; bytes from 0x80 up pass through,
    // so UTF-8 names stay readable.
    if (c < 0x20 || c == 0x7F)
      out << "\\x"
          << "0123456789abcdef"[c >> 4] << "0123456789abcdef"[c & 0xF];
    else
      out << d.text[i];
  }
  // The cut counts input bytes, not printed characters, so a text full of escaped bytes prints
  // longer than 400.
  if (d.text.size() > kLongest) out << "...";
  return out.str();
}

void Diagnostics::print(std::ostream& out, const std::string& command, bool strict) const {
  if (all_.empty()) return;
  for (const Diagnostic& d : all_)
    out << formatDiagnostic(d, strict) << "\n";
  // Under strict every finding counts as an error, so the warnings count is then 0.
  const std::size_t errors = strict ? all_.size() : count(Diagnostic::Level::Error);
  const std::size_t warnings = all_.size() - errors;
  out << command << ": " << errors << (errors == 1 ? " error, " : " errors, ") << warnings
      << (warnings == 1 ? " warning" : " warnings") << (stops(strict) ? "; nothing written" : "")
      << "\n";
}

}  // namespace packtool
