#include "platform/qt/code_page.h"

#include <iconv.h>
#include <langinfo.h>

#include <QByteArray>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <vector>
#include "platform/base/ascii.h"

namespace platform {

namespace {

std::string upper(std::string_view s) {
  return asciiUpperCopy(s);
}

std::string localeCharset() {
  std::string cs = nl_langinfo(CODESET);
  // The C locale reports plain ASCII; its bytes are taken as UTF-8.
  if (cs.empty() || cs == "ANSI_X3.4-1968" || upper(cs) == "ASCII" || cs == "646") return "UTF-8";
  return cs;
}

// One iconv conversion of a whole buffer. Input that cannot be converted is
// replaced (`replacement` in the target encoding) and skipped by `skip` bytes.
std::string convert(const char* to, const char* from, std::string_view in,
                    std::string_view replacement, std::size_t skip) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  std::string out;
  std::vector<char> buf(4096);
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  while (srcLeft > 0) {
    char* dst = buf.data();
    std::size_t dstLeft = buf.size();
    std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buf.data(), buf.size() - dstLeft);
    if (rc == static_cast<std::size_t>(-1)) {
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (a cut-off sequence at the end): replace and move on.
      out.append(replacement);
      std::size_t n = std::min(skip, srcLeft);
      src += n;
      srcLeft -= n;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

const CodePage& CodePage::ansi() {
  static const CodePage page(localeCharset());
  return page;
}

CodePage::CodePage(std::string charset) : charset_(std::move(charset)) {
  std::string u = upper(charset_);
  utf8_ = u == "UTF-8" || u == "UTF8";
}

QString CodePage::toUnicode(std::string_view bytes) const {
  if (utf8_) return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  std::string utf16 = convert("UTF-16LE", charset_.c_str(), bytes, std::string("\xFD\xFF", 2), 1);
  return QString(reinterpret_cast<const QChar*>(utf16.data()),
                 static_cast<qsizetype>(utf16.size() / 2));
}

std::string CodePage::fromUnicode(const QString& text) const {
  if (utf8_) {
    QByteArray b = text.toUtf8();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
  }
  std::string_view in(reinterpret_cast<const char*>(text.utf16()),
                      static_cast<std::size_t>(text.size()) * 2);
  return convert(charset_.c_str(), "UTF-16LE", in, "?", 2);
}

}  // namespace platform
