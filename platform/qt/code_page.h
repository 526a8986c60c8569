#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace platform {

// Conversion between UTF-16 (Qt, the browser) and the 8-bit "ANSI" code page
// the programs keep their text in: the locale's character set, or UTF-8 when
// the locale is C/POSIX. Characters the code page cannot hold become '?';
// bytes that are not valid in it become U+FFFD.
class CodePage {
 public:
  // The locale's code page (read when first used).
  static const CodePage& ansi();
  // A named character set as iconv knows it, e.g. "WINDOWS-1252".
  explicit CodePage(std::string charset);

  const std::string& name() const { return charset_; }
  QString toUnicode(std::string_view bytes) const;
  std::string fromUnicode(const QString& text) const;

 private:
  std::string charset_;
  bool utf8_ = false;
};

inline QString fromAnsi(std::string_view bytes) {
  return CodePage::ansi().toUnicode(bytes);
}
inline std::string toAnsi(const QString& text) {
  return CodePage::ansi().fromUnicode(text);
}

}  // namespace platform
