// Files and the temporary folder on Windows.
#include <gtest/gtest.h>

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
