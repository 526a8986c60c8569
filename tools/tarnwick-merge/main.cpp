// tarnwick-merge: merges an ebook (files, title, branding) into a copy of the
// Tarnwick stub, or prints what a merged viewer holds.

#include <filesystem>
#include <iostream>
#include <string>

#include "deployment_config.h"
#include "tools/common/command_line.h"
#include "tools/tarnwick-merge/ebook_checks.h"
#include "tools/tarnwick-merge/flat_names.h"
#include "tools/tarnwick-merge/merge_manifest.h"

namespace {

constexpr char kUsage[] =
    "usage: tarnwick-merge [--stub STUB] [--strict] --manifest MANIFEST.json --output EBOOK\n"
    "       tarnwick-merge [--stub STUB] [--strict] --check --manifest MANIFEST.json\n"
    "       tarnwick-merge [--stub STUB] [--strict] --run --manifest MANIFEST.json\n"
    "       tarnwick-merge --inspect EBOOK\n"
    "       tarnwick-merge --help | --version\n";

// The figure of 100 files in this text is written by hand, while checkEbook compares against
// tarnwick::layout::files::kMaxEntries; a change to one is not seen in the other.
constexpr char kHelp[] =
    "\n"
    "Merges an ebook's pages and files into the Tarnwick viewer: the result is one\n"
    "executable that shows the ebook.\n"
    "\n"
    "  --manifest FILE   the ebook, a JSON file; its file names are relative to it\n"
    "  --output FILE     the ebook program to write\n"
    "  --stub FILE       the Tarnwick viewer to merge into (default: the one\n"
    "                    installed with this command)\n"
    "  --inspect FILE    print the records and file table of a merged ebook\n"
    "  --check           check the ebook and write nothing\n"
    "  --run             merge into a private temporary program, run it at once and\n"
    "                    remove it when it ends; its exit code is this command's\n"
    "  --strict          warnings stop merging as errors do\n"
    "\n"
    "The viewer extracts every file flat, under its stored name; references in the\n"
    "merged pages (href, src, CSS url()) to files of the ebook kept in folders are\n"
    "rewritten to the stored names. The author's files are not changed.\n"
    "\n"
    "Every merge checks the ebook first. Findings go to standard error, one a line,\n"
    "as FILE[:LINE]: error|warning: TEXT, then a summary line. Errors (no page, more\n"
    "than 100 files, a stored name with a folder or otherwise not a plain file\n"
    "name, two files under one name, an output that would replace an input) stop\n"
    "merging; warnings (a link or src to a file the ebook does not hold, a form\n"
    "link naming a form it does not hold, a page no page reaches from the start\n"
    "page) merge.\n"
    "\n"
    "Manifest keys: title, showMenu, files (the pages and other files; the start\n"
    "page is the last index.html or index.htm, else the first page), branding.\n"
    "Unknown keys are refused. The README lists every key.\n"
    "\n"
    "Exit codes: 0 done, 1 bad input (the message names the file), 2 usage.\n"
    "\n"
    "Example:\n"
    "  tarnwick-merge --manifest notes/manifest.json --output garden-notes\n";

}  // namespace

// Fills an AuthoringCommand with the texts, the default stub and the inspect and build steps;
// runAuthoringCommand then parses the arguments and runs the steps.
int main(int argc, char** argv) {
  packtool::AuthoringCommand command;
  command.name = "tarnwick-merge";
  command.usage = kUsage;
  command.help = kHelp;
  // This is the stub used when --stub is not given.
  command.stubFromBin = TARNWICK_STUB_FROM_BIN;
  command.stubKind = "Tarnwick viewer";
  // --inspect only reads: the program's records go to standard output, and the bool is the step's
  // result.
  command.inspect = [](const std::filesystem::path& program) {
    return mergetool::inspectEbook(program, std::cout);
  };
  command.checks = true;
  command.build = [](const packtool::CommandOptions& options, const std::filesystem::path& stub,
                     packtool::Diagnostics& diagnostics) {
    // In check mode the output is left empty, so checkEbook's output-against-input test has no
    // output to compare. The form-link base comes from the deployment settings.
    const mergetool::MergePlaces places{options.manifest, stub,
                                        options.check ? std::filesystem::path() : options.output,
                                        deployment::kFormLinkHost};
    // Set in the reading step and read after packManifest returns, which is why the lambda
    // captures it by reference.
    std::size_t rewritten = 0;
    auto built = packtool::packManifest(
        [&rewritten](const std::filesystem::path& m) {
          auto package = mergetool::readEbookManifest(m);
          // Flattening happens while reading, so checkEbook receives the already rewritten pages,
          // with origin still naming the author's file. Pages given as text resolve against the
          // manifest's folder.
          if (package) rewritten = mergetool::flattenFolderReferences(*package, m.parent_path());
          return package;
        },
        [&places](const packwriter::TarnwickPackage& p, packtool::Diagnostics& d) {
          // places is captured by reference; it lives until build returns, which is after
          // packManifest's call.
          mergetool::checkEbook(p, places, d);
        },
        [](const std::filesystem::path& s, const packwriter::TarnwickPackage& p,
           const std::filesystem::path& o) { return packwriter::writeTarnwickEbook(s, p, o); },
        options, stub, diagnostics);
    // Said of what was written only.
    if (built && !options.check && rewritten > 0)
      *built += "; rewrote " + std::to_string(rewritten) +
                (rewritten == 1 ? " reference" : " references") +
                " to files kept in folders to their stored names";
    // built is the message from packManifest; when it is empty or fails, it is passed on
    // unchanged.
    return built;
  };
  return packtool::runAuthoringCommand(command, argc, argv);
}
