/*
 * Builds the quillstep-pack command for the shared command-line layer: its usage and help texts,
 * where its default stub lives, and the callbacks for inspecting and packing. Packing goes through
 * packManifest with three steps supplied here: reading the manifest, checking the package that
 * reading returns, and writing the program onto the stub. The reading step records the recipe file
 * and every file the manifest names in the same PackingPlaces that the checks read. The checks
 * take the package that reading produces, so those sources are already filled when the checks run.
 */
#include "tools/quillstep-pack/pack_command.h"

#include <iostream>

#include "tools/quillstep-pack/manifest.h"
#include "tools/quillstep-pack/program_report.h"
#include "tools/quillstep-pack/wizard_checks.h"

namespace packtool {

namespace {

constexpr char kUsage[] =
    "usage: quillstep-pack [--stub STUB] [--strict] --manifest MANIFEST.json --output PROGRAM\n"
    "       quillstep-pack [--stub STUB] [--strict] --check --manifest MANIFEST.json\n"
    "       quillstep-pack [--stub STUB] [--strict] --run --manifest MANIFEST.json\n"
    "       quillstep-pack --inspect PROGRAM\n"
    "       quillstep-pack --help | --version\n";

// The error and warning lists here describe what checkWizard in wizard_checks.cpp reports, so a
// change to either should be made to both.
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
    "  --check           check the wizard and write nothing\n"
    "  --run             pack into a private temporary program, run it at once and\n"
    "                    remove it when it ends; its exit code is this command's\n"
    "  --strict          warnings stop packing as errors do\n"
    "\n"
    "Every packing checks the wizard first. Findings go to standard error, one a\n"
    "line, as FILE[:LINE]: error|warning: TEXT, then a summary line. Errors (an\n"
    "output that would replace an input, a stub that already carries a wizard,\n"
    "field names the pages cannot carry, colours that are not six hex digits,\n"
    "names given twice) stop packing; warnings (a placeholder without a field, a\n"
    "field no placeholder uses, an empty step, a name that is not ASCII, an image\n"
    "larger than the window) pack.\n"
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

AuthoringCommand quillstepPackCommand() {
  AuthoringCommand command;
  command.name = "quillstep-pack";
  command.usage = kUsage;
  command.help = kHelp;
  command.stubFromBin = QUILLSTEP_STUB_FROM_BIN;
  command.stubKind = "Quillstep program";
  // Prints the report to standard output and passes on inspectProgram's result, which is false
  // when the program holds no package.
  command.inspect = [](const std::filesystem::path& program) {
    return inspectProgram(program, std::cout);
  };
  command.checks = true;
  command.build = [](const CommandOptions& options, const std::filesystem::path& stub,
                     Diagnostics& diagnostics) {
    // The sources start empty and are filled by readManifest below. With --check nothing is
    // written, so the output is left empty rather than taken from the options.
    PackingPlaces places{options.manifest, {}, stub, options.check ? "" : options.output};
    // The reading and checking lambdas both capture this one places object by reference: the first
    // fills places.sources and the second reads them.
    return packManifest(
        [&places](const std::filesystem::path& m) { return readManifest(m, &places.sources); },
        [&places](const packwriter::QuillstepPackage& p, Diagnostics& d) {
          checkWizard(p, places, d);
        },
        [](const std::filesystem::path& s, const packwriter::QuillstepPackage& p,
           const std::filesystem::path& o) { return packwriter::writeQuillstepProgram(s, p, o); },
        options, stub, diagnostics);
  };
  return command;
}

}  // namespace packtool
