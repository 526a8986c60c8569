// quillstep-pack: packs a wizard (manifest + files) onto the Quillstep stub,
// or prints what a packed program holds.

#include <filesystem>
#include <iostream>
#include <string>

#include "tools/common/command_line.h"
#include "tools/quillstep-pack/manifest.h"
#include "tools/quillstep-pack/program_report.h"

namespace {

constexpr char kUsage[] =
    "usage: quillstep-pack [--stub STUB] --manifest MANIFEST.json --output PROGRAM\n"
    "       quillstep-pack --inspect PROGRAM\n"
    "       quillstep-pack --help | --version\n";

constexpr char kHelp[] =
    "\n"
    "Packs a wizard onto the Quillstep program: the result is one executable that\n"
    "asks the wizard's questions and writes its outputs.\n"
    "\n"
    "  --manifest FILE   the wizard, a JSON file; its file names are relative to it\n"
    "  --output FILE     the program to write\n"
    "  --stub FILE       the Quillstep program to pack onto (default: the one\n"
    "                    installed with this command)\n"
    "  --inspect FILE    print what a packed program holds\n"
    "\n"
    "Manifest keys: settings (title, windowWidth, windowHeight, outputButtons, ...),\n"
    "recipe (the output template), fields (the questions), companions, images,\n"
    "style, links, about, trailer, advert. Unknown keys are refused. The README\n"
    "lists every key.\n"
    "\n"
    "Exit codes: 0 done, 1 bad input (the message names the file), 2 usage.\n"
    "\n"
    "Example:\n"
    "  quillstep-pack --manifest letter/manifest.json --output letter-wizard\n";

}  // namespace

int main(int argc, char** argv) {
  packtool::AuthoringCommand command;
  command.name = "quillstep-pack";
  command.usage = kUsage;
  command.help = kHelp;
  command.stubFromBin = QUILLSTEP_STUB_FROM_BIN;
  command.stubKind = "Quillstep program";
  command.inspect = [](const std::filesystem::path& program) {
    return packtool::inspectProgram(program, std::cout);
  };
  command.build = [](const std::filesystem::path& manifest, const std::filesystem::path& stub,
                     const std::filesystem::path& output, std::string& message) {
    return packtool::packManifest<packwriter::QuillstepPackage>(
        [](const std::filesystem::path& m, packwriter::QuillstepPackage& p, std::string& e) {
          return packtool::readManifest(m, p, e);
        },
        [](const std::filesystem::path& s, const packwriter::QuillstepPackage& p,
           const std::filesystem::path& o) { return packwriter::writeQuillstepProgram(s, p, o); },
        manifest, stub, output, message);
  };
  return packtool::runAuthoringCommand(command, argc, argv);
}
