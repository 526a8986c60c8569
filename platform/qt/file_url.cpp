#include "platform/qt/file_url.h"

#include <QByteArray>

namespace platform {

QUrl fileUrlOf(const std::filesystem::path& path) {
  const std::string& bytes = path.native();
  const QByteArray name(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return QUrl::fromEncoded(QByteArrayLiteral("file://") + name.toPercentEncoding("/"),
                           QUrl::StrictMode);
}

}  // namespace platform
