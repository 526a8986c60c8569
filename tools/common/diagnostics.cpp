#include "tools/common/diagnostics.h"

#include <algorithm>
#include <sstream>

namespace packtool {

void Diagnostics::error(std::string file, std::string text, std::size_t line) {
  all_.push_back({Diagnostic::Level::Error, std::move(file), line, std::move(text)});
}

void Diagnostics::warning(std::string file, std::string text, std::size_t line) {
  all_.push_back({Diagnostic::Level::Warning, std::move(file), line, std::move(text)});
}

std::size_t Diagnostics::count(Diagnostic::Level level) const {
  return static_cast<std::size_t>(std::count_if(
      all_.begin(), all_.end(), [level](const Diagnostic& d) { return d.level == level; }));
}

bool Diagnostics::stops(bool strict) const {
  return count(Diagnostic::Level::Error) > 0 || (strict && !all_.empty());
}

std::string formatDiagnostic(const Diagnostic& d, bool strict) {
  std::ostringstream out;
  out << d.file;
  if (d.line > 0) out << ':' << d.line;
  const bool error = d.level == Diagnostic::Level::Error || strict;
  out << (error ? ": error: " : ": warning: ") << d.text;
  return out.str();
}

void Diagnostics::print(std::ostream& out, const std::string& command, bool strict) const {
  if (all_.empty()) return;
  for (const Diagnostic& d : all_)
    out << formatDiagnostic(d, strict) << "\n";
  const std::size_t errors = strict ? all_.size() : count(Diagnostic::Level::Error);
  const std::size_t warnings = all_.size() - errors;
  out << command << ": " << errors << (errors == 1 ? " error, " : " errors, ") << warnings
      << (warnings == 1 ? " warning" : " warnings") << (stops(strict) ? "; nothing written" : "")
      << "\n";
}

}  // namespace packtool
