#include "tools/common/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using packtool::CommandOptions;

TEST(CommandLine, OptionsAndWhatIsMissing) {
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
  const auto stub = packtool::installedStub("../lib/quillstep/quillstep");
  EXPECT_EQ(stub.filename(), "quillstep");
  EXPECT_EQ(stub.parent_path().filename(), "quillstep");
  EXPECT_EQ(stub.parent_path().parent_path().filename(), "lib");
  EXPECT_EQ(stub.string().find(".."), std::string::npos);
}

}  // namespace
