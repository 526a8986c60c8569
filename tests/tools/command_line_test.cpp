/*
 * Tests the shared command-line parser and the authoring runner used by the packing commands. A
 * table of argument lists checks which are accepted and the exact failure detail for each refusal,
 * including option combinations that exclude each other. A relative stub path is checked to come
 * back from installedStub with its ".." resolved away. A run whose stub cannot be found is checked
 * to exit with the bad-input code before build is called or any try folder is made in the user's
 * temp folder.
 */
#include "tools/common/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/os/temp_folder.h"

namespace {

using packtool::CommandOptions;

TEST(CommandLine, OptionsAndWhatIsMissing) {
  // ok is whether parsing succeeds. error is the exact failure detail, and it stays "" for
  // accepted cases because the comparison below uses "" on success.
  struct Case {
    std::vector<const char*> args;
    bool ok;
    const char* error;
  };
  for (const Case& c : std::vector<Case>{
           {{"--manifest", "m.json", "--output", "p"}, true, ""},
           {{"--stub", "s", "--manifest", "m.json", "--output", "p"}, true, ""},
           {{"--inspect", "p"}, true, ""},
           {{"--help"}, true, ""},
           {{"--manifest", "m.json", "--version"}, true, ""},
           {{}, false, "--manifest and --output are both needed"},
           {{"--manifest", "m.json"}, false, "--manifest and --output are both needed"},
           {{"--output"}, false, "--output needs a value"},
           {{"--bogus", "x"}, false, "unknown option --bogus"},
           {{"--check", "--manifest", "m.json"}, true, ""},
           {{"--run", "--strict", "--manifest", "m.json"}, true, ""},
           {{"--run", "--manifest", "m.json", "--output", "p"},
            false,
            "--run writes a program of its own; leave out --output"},
           {{"--run", "--check", "--manifest", "m.json"},
            false,
            "--run and --check do not go together"},
       }) {
    // Each case's arguments are put behind a program name, as main would pass them, so the
    // argument count includes it.
    std::vector<const char*> argv{"cmd"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto parsed = packtool::parseCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(parsed.ok(), c.ok) << (c.args.empty() ? "(none)" : c.args[0]);
    EXPECT_EQ(parsed.ok() ? "" : parsed.failure().detail, c.error);
  }
  const char* argv[] = {"cmd", "--manifest", "m.json", "--output", "p"};
  const auto options = packtool::parseCommandLine(5, argv);
  ASSERT_TRUE(options);
  EXPECT_TRUE(options->stub.empty());  // the installed stub is looked for
  EXPECT_EQ(options->manifest, "m.json");
}

TEST(CommandLine, TheInstalledStubIsFoundFromTheCommandsOwnFolder) {
  // The result keeps the last three components, lib, quillstep and quillstep, with no ".." left in
  // the path.
  const auto stub = packtool::installedStub("../lib/quillstep/quillstep");
  EXPECT_EQ(stub.filename(), "quillstep");
  EXPECT_EQ(stub.parent_path().filename(), "quillstep");
  EXPECT_EQ(stub.parent_path().parent_path().filename(), "lib");
  EXPECT_EQ(stub.string().find(".."), std::string::npos);
}

TEST(CommandLine, ATryThatCannotStartLeavesNoFolderBehind) {
  // No stub is installed where this command looks for one, and none is given:
  // the try stops before anything is made in the private folder.
  packtool::AuthoringCommand command;
  // The name also prefixes any try folder the run would make, as "<name>-try-", which is what
  // tries() counts.
  command.name = "leftover-check";
  command.usage = "";
  command.help = "";
  // This stub path leads nowhere, and no --stub is given, so the run cannot start.
  command.stubFromBin = "no-such-folder/no-such-stub";
  command.stubKind = "program";
  command.checks = true;
  bool built = false;
  // Records whether build was reached at all.
  command.build = [&built](const CommandOptions&, const std::filesystem::path&,
                           packtool::Diagnostics&) -> packtool::BuildResult {
    built = true;
    return std::string("built");
  };
  const auto temp = platform::userTempFolder();
  ASSERT_TRUE(temp);
  // rfind(prefix, 0) == 0 is a starts-with test. Counting before and after, rather than expecting
  // zero, keeps entries already in the temp folder from mattering.
  const auto tries = [&] {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(*temp))
      count += entry.path().filename().string().rfind("leftover-check-try-", 0) == 0;
    return count;
  };
  const int before = tries();
  const char* argv[] = {"leftover-check", "--run", "--manifest", "m.json"};
  // The bad-input exit code must come before build runs and before any try folder is made.
  EXPECT_EQ(packtool::runAuthoringCommand(command, 4, argv), packtool::kExitBadInput);
  EXPECT_FALSE(built);
  EXPECT_EQ(tries(), before);
}

}  // namespace
