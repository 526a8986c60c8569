#pragma once

#include <QFile>
#include <QString>
#include <filesystem>
#include <string>
#include <type_traits>

namespace platform {

// Paths to and from the names Qt shows and takes, by the platform's own rule:
// QFile's name encoding on POSIX systems, where a name is bytes; the wide
// names themselves on Windows.
inline std::filesystem::path pathFromQString(const QString& name) {
  if constexpr (std::is_same_v<std::filesystem::path::value_type, wchar_t>)
    return std::filesystem::path(name.toStdWString());
  else
    return std::filesystem::path(QFile::encodeName(name).toStdString());
}

inline QString qStringFromPath(const std::filesystem::path& path) {
  if constexpr (std::is_same_v<std::filesystem::path::value_type, wchar_t>)
    return QString::fromStdWString(path.wstring());
  else
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

// Text the core built around path names (messages, arguments): the names'
// bytes on POSIX systems, UTF-8 on Windows.
inline QString qStringFromPathText(const std::string& text) {
  if constexpr (std::is_same_v<std::filesystem::path::value_type, wchar_t>)
    return QString::fromStdString(text);
  else
    return QFile::decodeName(QByteArray::fromStdString(text));
}

}  // namespace platform
