// Files and the temporary folder on Windows.
#include <gtest/gtest.h>
#include <windows.h>
// after windows.h
#include <aclapi.h>
#include <sddl.h>

#include "platform/base/file_io.h"
#include "platform/base/temp_folder.h"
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

// A link made with the system's own call (the C++ library here cannot make
// one); false where the user may not make links.
bool makeLink(const std::filesystem::path& link, const std::filesystem::path& target) {
  constexpr DWORD kUnprivileged = 0x2;  // honoured in developer mode
  ::CreateSymbolicLinkW(link.c_str(), target.c_str(), kUnprivileged);
  // Some emulations report success and make nothing: look at what is there.
  const DWORD attributes = ::GetFileAttributesW(link.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

TEST(FileWriter, NeverFollowsALinkAtTheFinalName) {
  TempDir dir;
  testing_support::writeText(dir / "victim", "keep");
  if (!makeLink(dir / "planted", dir / "victim") || !makeLink(dir / "dangling", dir / "nowhere"))
    GTEST_SKIP() << "links cannot be made here";
  EXPECT_FALSE(platform::FileWriter::create(dir / "planted"));
  EXPECT_FALSE(platform::writeWholeFile(dir / "planted", "overwritten"));
  EXPECT_FALSE(platform::writeWholeFile(dir / "dangling", "created"));
  EXPECT_EQ(testing_support::readText(dir / "victim"), "keep");
  EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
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
