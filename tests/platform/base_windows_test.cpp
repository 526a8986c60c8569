// Files and the temporary folder on Windows.
#include <gtest/gtest.h>
#include <windows.h>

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
