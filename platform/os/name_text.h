#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Names stored in packages and text written into pages are bytes in the
// ANSI code page. On POSIX systems those bytes are the file name as it
// stands; on Windows they convert through the ANSI code page to and from the
// wide names of the file system.
std::filesystem::path pathFromAnsi(std::string_view bytes);
std::string ansiFromPath(const std::filesystem::path& path);

// A name given as UTF-8 text (a manifest's JSON), as a path. A name that is
// not UTF-8 may throw on Windows.
inline std::filesystem::path pathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// A path as narrow text for messages: the name's bytes on POSIX systems,
// UTF-8 on Windows.
std::string pathText(const std::filesystem::path& path);

// The bytes that begin a two-byte character in the ANSI code page: the
// locale's incomplete single bytes on POSIX systems, the system's lead bytes
// on Windows.
std::array<bool, 256> ansiLeadBytes();

// Whether one component of a stored name, already in the system's own
// characters, is created as a file of exactly that name in the folder it is
// joined to: never empty, "." or "..", never holding a separator of either
// kind, and on Windows none of the names the system takes for something else
// (a device such as "CON" or "COM1", a stream after ":", a name it would trim
// of a trailing dot or space, characters it forbids).
bool isCreatableName(const std::filesystem::path& component);

}  // namespace platform
