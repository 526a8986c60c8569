/*
 * Starts the program, waits with no time limit for it to end, and returns its exit code cast to
 * int.
 */
#include "platform/os/program_run.h"

#include <windows.h>

#include <string>

namespace platform {

std::optional<int> runAndWait(const std::filesystem::path& program) {
  // The command line is the program's own path, quoted.
  std::wstring commandLine = L"\"" + program.wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // No handles are inherited (FALSE), and the thread handle is closed at once because only the
  // process handle is waited on.
  if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process))
    return std::nullopt;
  ::CloseHandle(process.hThread);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  const BOOL got = ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hProcess);
  if (!got) return std::nullopt;
  return static_cast<int>(code);
}

}  // namespace platform
