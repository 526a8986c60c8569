// Files and the temporary folder on Windows.
#include <gtest/gtest.h>
#include <windows.h>
// after windows.h
#include <aclapi.h>
#include <sddl.h>

#include "platform/os/file_io.h"
#include "platform/os/temp_folder.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;

TEST(TempFolder, IsAFolderOfTheUserInTheSystemsTemporaryPath) {
  auto folder = platform::userTempFolder();
  ASSERT_TRUE(folder) << folder.failure().detail;
  EXPECT_EQ(folder->filename(), "user-temp");
  EXPECT_TRUE(std::filesystem::is_directory(*folder));
  EXPECT_EQ(platform::makePrivateFolder(*folder), platform::NewFolder::Exists);
}

// The access list of a file or folder in the system's own notation.
std::wstring accessList(const std::filesystem::path& path) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
    return L"(unreadable)";
  wchar_t* text = nullptr;
  std::wstring result = L"(unreadable)";
  if (::ConvertSecurityDescriptorToStringSecurityDescriptorW(
          descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
    result = text;
    ::LocalFree(text);
  }
  ::LocalFree(descriptor);
  return result;
}

bool setAccessList(const std::filesystem::path& path, const wchar_t* list) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(list, SDDL_REVISION_1, &descriptor,
                                                              nullptr))
    return false;
  const bool set = ::SetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, descriptor) != 0;
  ::LocalFree(descriptor);
  return set;
}

TEST(TempFolder, AFolderThatLetsOthersInIsMadePrivateAgain) {
  auto folder = platform::userTempFolder();
  ASSERT_TRUE(folder) << folder.failure().detail;
  const std::wstring ownerOnly = accessList(*folder);
  ASSERT_TRUE(setAccessList(*folder, L"D:(A;OICI;FA;;;WD)"));  // everyone, full control
  ASSERT_NE(accessList(*folder), ownerOnly) << "this system keeps no access lists";
  folder = platform::userTempFolder();
  ASSERT_TRUE(folder) << folder.failure().detail;
  EXPECT_EQ(accessList(*folder), ownerOnly);
}

TEST(FileReader, RefusesWhatIsNotAPlainFile) {
  TempDir dir;
  EXPECT_FALSE(platform::readWholeFile(dir.path()));
  EXPECT_FALSE(platform::readWholeFile(dir / "missing"));
}

TEST(ReplaceFile, ReplacesWholeAndLeavesNothingBeside) {
  TempDir dir;
  testing_support::writeText(dir / "a.dff", "old");
  ASSERT_TRUE(platform::replaceFile(dir / "a.dff", "new"));
  EXPECT_EQ(testing_support::readText(dir / "a.dff"), "new");
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
    ++files;
  EXPECT_EQ(files, 1);
}

}  // namespace
