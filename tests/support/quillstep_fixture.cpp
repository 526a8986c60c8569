/*
 * Builds quillstep test inputs: a fixed sample package description, a byte pattern that stands in
 * for a stub, and a program file. The program file is that filler followed by the package that
 * buildQuillstepPackage produces for the stub's length.
 */
#include "tests/support/quillstep_fixture.h"

#include <stdexcept>

#include "quillstep/package/package_layout.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

packwriter::QuillstepPackage sampleWizard() {
  namespace F = quillstep::layout::field;
  packwriter::QuillstepPackage p;
  p.settings.title = "Sample wizard";
  p.settings.windowWidth = 700;
  p.settings.windowHeight = 520;
  p.settings.outputButtons = 0x1FF;
  p.about = {"A. Author", "What it does.", "Home page", "http://home.example/"};
  p.recipeFiles.push_back(packwriter::namedText(
      "letter.html",
      "<p>Dear [#name#],</p>[#screenbreak#]<p>[#body#]</p><img src=\"img/logo.png\">"));
  p.recipeFiles.push_back(packwriter::namedText("img\\logo.png", "PNG-BYTES"));
  p.fields.push_back({"name", "Who is it for?", "", 0, 0, 0});
  // The second field is marked multi-line and optional, so both flag paths are exercised.
  p.fields.push_back({"body", "What do you want to say?", "", 1, F::kMultiLine | F::kOptional, 0});
  p.images.push_back(packwriter::namedText("banner.png", "BANNER"));
  p.style = "body { font-family: sans-serif; }";
  p.links.push_back({"site", "http://site.example/"});
  return p;
}

std::vector<std::uint8_t> fakeStub(std::size_t size) {
  std::vector<std::uint8_t> b(size);
  for (std::size_t i = 0; i < size; ++i)
    b[i] = static_cast<std::uint8_t>((i * 7 + 3) & 0xFF);
  return b;
}

std::vector<std::uint8_t> packProgram(const std::filesystem::path& program,
                                      const packwriter::QuillstepPackage& package,
                                      std::size_t stubSize) {
  auto bytes = fakeStub(stubSize);
  // The builder is told the stub's length because the package is appended right after the stub.
  auto pkg = packwriter::buildQuillstepPackage(package, bytes.size());
  // A failed build throws with the failure's detail, so the test stops at once.
  if (!pkg) throw std::runtime_error(pkg.failure().detail);
  bytes.insert(bytes.end(), pkg->begin(), pkg->end());
  writeBytes(program, bytes);
  return bytes;
}

}  // namespace testing_support
