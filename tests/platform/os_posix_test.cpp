// Files and the temporary folder on POSIX systems: mode bits, user ids,
// links and named pipes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <vector>

#include "platform/os/file_io.h"
#include "platform/os/freed_memory.h"
#include "platform/os/temp_folder.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;

TEST(FreedMemory, GoesBackToTheSystem) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "only glibc's own allocator gives freed memory back on request";
#else
  // The process's resident pages, in bytes.
  const auto residentBytes = [] {
    std::ifstream statm("/proc/self/statm");
    std::size_t total = 0, resident = 0;
    statm >> total >> resident;
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  };
  // 64 MiB in blocks small enough to come from the heap, touched, then freed
  // all but the last, which keeps the heap from shrinking by itself.
  constexpr std::size_t kBlock = 32 * 1024, kBlocks = 2048;
  std::vector<char*> blocks;
  for (std::size_t i = 0; i < kBlocks; ++i) {
    blocks.push_back(static_cast<char*>(std::malloc(kBlock)));
    for (std::size_t at = 0; at < kBlock; at += 4096)
      blocks.back()[at] = 1;
  }
  for (std::size_t i = 0; i + 1 < kBlocks; ++i)
    std::free(blocks[i]);
  const std::size_t before = residentBytes();
  platform::releaseFreedMemory();
  const std::size_t after = residentBytes();
  std::free(blocks.back());
  EXPECT_GT(before, after + 32 * 1024 * 1024) << before << " then " << after;
#endif
}

TEST(TempFolder, IsPrivateToTheUser) {
  TempDir dir;
  const unsigned uid = static_cast<unsigned>(getuid());
  auto folder = platform::privateFolderUnder(dir.path(), uid);
  ASSERT_TRUE(folder);
  struct stat st {};
  ASSERT_EQ(stat(folder->c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(platform::privateFolderUnder(dir.path(), uid));  // the same folder again

  // A folder opened to others, someone else's folder, a link or a file at the
  // name: another user may have put it there to stop the programs from
  // starting, so a fresh private folder with a name of its own is used.
  const std::string own = "user-" + std::to_string(uid) + "-temp";
  TempDir other;
  struct Planted {
    const char* what;
    std::function<void(const std::filesystem::path&)> plant;
  };
  const Planted planted[] = {
      {"an open folder",
       [](const std::filesystem::path& at) {
         std::filesystem::create_directory(at);
         chmod(at.c_str(), 0755);
       }},
      {"another user's folder",
       [](const std::filesystem::path& at) {
         std::filesystem::create_directory(at);
         chmod(at.c_str(), 0700);
         if (chown(at.c_str(), 12345, 12345) != 0) ADD_FAILURE() << "chown needs root";
       }},
      {"a link",
       [&](const std::filesystem::path& at) {
         std::filesystem::create_directory_symlink(other.path(), at);
       }},
      {"a file", [](const std::filesystem::path& at) { testing_support::writeText(at, "x"); }},
  };
  for (const Planted& p : planted) {
    SCOPED_TRACE(p.what);
    TempDir shared;
    chmod(shared.path().c_str(), 01777);
    p.plant(shared / own);
    auto fresh = platform::privateFolderUnder(shared.path(), uid);
    ASSERT_TRUE(fresh) << fresh.failure().detail;
    EXPECT_EQ(fresh->parent_path(), shared.path());
    EXPECT_TRUE(fresh->filename().string().starts_with(own + "-")) << *fresh;
    struct stat fs {};
    ASSERT_EQ(lstat(fresh->c_str(), &fs), 0);
    EXPECT_TRUE(S_ISDIR(fs.st_mode));
    EXPECT_EQ(fs.st_mode & 0777, 0700u);
    EXPECT_EQ(fs.st_uid, uid);
  }
  EXPECT_TRUE(std::filesystem::is_empty(other.path()));
  // A folder that cannot be the user's own (the process makes it, under
  // another user's id) is refused, and no fresh folder is left behind.
  TempDir lone;
  EXPECT_EQ(platform::privateFolderUnder(lone.path(), uid + 1).code(),
            platform::TempFolderError::NotPrivate);
  for (const auto& entry : std::filesystem::directory_iterator(lone.path()))
    EXPECT_EQ(entry.path().filename(), "user-" + std::to_string(uid + 1) + "-temp");
}

// Folders the program makes for itself are closed to others' writing, even
// under a umask of 002 and when an earlier run left one open; someone
// else's folder and a link are not taken.
TEST(TempFolder, OwnFoldersAreTheUsersAlone) {
  TempDir dir;
  const mode_t old = ::umask(002);
  EXPECT_TRUE(platform::makeOwnFolder(dir / "made"));
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(stat((dir / "made").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  std::filesystem::create_directory(dir / "left-open");
  chmod((dir / "left-open").c_str(), 0775);
  EXPECT_TRUE(platform::makeOwnFolder(dir / "left-open"));
  ASSERT_EQ(stat((dir / "left-open").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);

  std::filesystem::create_directory(dir / "theirs");
  chmod((dir / "theirs").c_str(), 0777);
  ASSERT_EQ(chown((dir / "theirs").c_str(), 12345, 12345), 0) << "needs root";
  EXPECT_FALSE(platform::makeOwnFolder(dir / "theirs"));
  ASSERT_EQ(stat((dir / "theirs").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0777u);
  std::filesystem::create_directory_symlink(dir / "made", dir / "link");
  EXPECT_FALSE(platform::makeOwnFolder(dir / "link"));
}

TEST(TempFolder, TmpdirIsUsedOnlyWhenPrivate) {
  TempDir dir;
  const unsigned uid = static_cast<unsigned>(getuid());
  const std::string own = "user-" + std::to_string(uid) + "-temp";
  std::filesystem::create_directory(dir / "private");
  chmod((dir / "private").c_str(), 0700);
  std::filesystem::create_directory(dir / "shared");
  chmod((dir / "shared").c_str(), 01777);
  std::filesystem::create_directory(dir / "system");
  chmod((dir / "system").c_str(), 01777);
  testing_support::writeText(dir / "file", "x");
  std::filesystem::create_directory(dir / "open");
  chmod((dir / "open").c_str(), 0777);  // anyone may rename entries here
  std::filesystem::create_directory_symlink(dir / "private", dir / "link-to-private");

  struct Case {
    std::string name;
    std::string tmpdir;  // empty: unset
    std::filesystem::path expected;
  };
  const Case cases[] = {
      {"private", (dir / "private").string(), dir / "private"},
      {"a link to a private folder", (dir / "link-to-private").string(), dir / "link-to-private"},
      {"shared", (dir / "shared").string(), dir / "shared" / own},
      {"unset", "", dir / "system" / own},
      {"missing", (dir / "missing").string(), dir / "system" / own},
      {"a file", (dir / "file").string(), dir / "system" / own},
      {"writable by all without the sticky bit", (dir / "open").string(), dir / "system" / own},
      {"relative", "private", dir / "system" / own},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto folder = platform::userTempFolderFor(c.tmpdir.empty() ? nullptr : c.tmpdir.c_str(),
                                              dir / "system", uid);
    ASSERT_TRUE(folder) << folder.failure().detail;
    EXPECT_EQ(*folder, c.expected);
    struct stat st {};
    ASSERT_EQ(stat(folder->c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 022, 0u);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));  // never created
  EXPECT_FALSE(std::filesystem::exists(dir / "open" / own));
  // A system folder others may rename things in is refused too.
  EXPECT_EQ(platform::privateFolderUnder(dir / "open", uid).code(),
            platform::TempFolderError::NotPrivate);

  // Someone else's private folder counts as shared; the folder made inside it
  // is then not the user's own.
  EXPECT_EQ(platform::userTempFolderFor((dir / "private").c_str(), dir / "system", uid + 1).code(),
            platform::TempFolderError::NotPrivate);
}

TEST(FileReader, RefusesWhatIsNotAPlainFile) {
  // A named pipe without a writer is refused at once rather than waited on.
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  for (const std::filesystem::path& p :
       {dir / "pipe", dir.path(), std::filesystem::path("/dev/zero")})
    EXPECT_FALSE(platform::readWholeFile(p)) << p;
}

TEST(ReplaceFile, KeepsThePermissionsOfTheFileItReplaces) {
  TempDir dir;
  auto modeOf = [](const std::filesystem::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0);
    return st.st_mode & 07777;
  };
  const auto file = dir / "answers.dff";
  testing_support::writeText(file, "old");
  ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  ASSERT_TRUE(platform::replaceFile(file, "new"));
  EXPECT_EQ(testing_support::readText(file), "new");
  EXPECT_EQ(modeOf(file), 0600u);

  // A new name follows the creation mask.
  const mode_t old = ::umask(077);
  const bool saved = platform::replaceFile(dir / "fresh.dff", "x").ok();
  ::umask(old);
  ASSERT_TRUE(saved);
  EXPECT_EQ(modeOf(dir / "fresh.dff"), 0600u);
}

// A failed write brings the system's reason, for the message the user sees.
TEST(WholeFileWrites, AFailureCarriesTheSystemsReason) {
  TempDir dir;
  std::filesystem::create_directory(dir / "folder");
  testing_support::writeText(dir / "kept.dff", "good");
  std::filesystem::create_directory(dir / "kept.dff.dir");
  struct Case {
    const char* what;
    std::filesystem::path target;
    std::errc reason;
  };
  for (const Case& c :
       {Case{"missing folder", dir / "gone" / "letter.html", std::errc::no_such_file_or_directory},
        Case{"a folder in the way", dir / "folder", std::errc::is_a_directory},
        Case{"full device", "/dev/full", std::errc::no_space_on_device}}) {
    auto written = platform::writeWholeFile(c.target, "text");
    ASSERT_FALSE(written) << c.what;
    EXPECT_EQ(written.code(), c.reason) << c.what;
    EXPECT_FALSE(written.code().message().empty()) << c.what;
  }
  for (const Case& c :
       {Case{"missing folder", dir / "gone" / "answers.dff", std::errc::no_such_file_or_directory},
        Case{"a folder in the way", dir / "folder", std::errc::is_a_directory}}) {
    auto replaced = platform::replaceFile(c.target, "text");
    ASSERT_FALSE(replaced) << c.what;
    EXPECT_EQ(replaced.code(), c.reason) << c.what;
  }
  // Nothing is left beside the target.
  EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
    ++entries;
  EXPECT_EQ(entries, 3);
}

}  // namespace
