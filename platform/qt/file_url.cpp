/*
 * Builds a strict QUrl from the percent-escaped file URL text of a path.
 */
#include "platform/qt/file_url.h"

#include <QByteArray>

#include "platform/base/file_url_text.h"

namespace platform {

QUrl fileUrlOf(const std::filesystem::path& path) {
  return QUrl::fromEncoded(QByteArray::fromStdString(fileUrlText(path)), QUrl::StrictMode);
}

}  // namespace platform
