// Writes seed inputs for the package fuzzer: small stubs with valid and
// damaged packages. Usage: make_fuzz_seeds OUTPUT_FOLDER
#include <cstdio>
#include <filesystem>

#include "platform/base/byte_io.h"
#include "quillstep/package/package_layout.h"
#include "tests/support/quillstep_fixture.h"
#include "tests/support/temp_dir.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::filesystem::path out(argv[1]);
  std::filesystem::create_directories(out);
  namespace L = quillstep::layout;
  using testing_support::packProgram;

  auto sample = testing_support::sampleWizard();
  sample.advert = packwriter::QuillstepAdvert{
      0, true, "http://ads.example/", 300, 100, {packwriter::namedText("ad.html", "<p>ad</p>")}};
  auto full = packProgram(out / "full", sample, 64);

  auto simple = testing_support::sampleWizard();
  simple.settings.simpleMode = true;
  simple.fields.clear();
  simple.images.clear();
  simple.recipeFiles.resize(1);
  packProgram(out / "simple", simple, 16);

  // Damaged variants of the full one: a huge field count, a cut file.
  auto bytes = full;
  platform::ByteWriter w(bytes);
  const std::uint32_t fieldsAt =
      platform::ByteReader(bytes).u32Or0(64 + L::header::fieldsOffset.offset);
  w.u32(fieldsAt + L::fields::fieldCount.offset, 0xFFFFFFF0u);
  testing_support::writeBytes(out / "huge-field-count", bytes);
  bytes = full;
  bytes.resize(bytes.size() / 2);
  testing_support::writeBytes(out / "cut-in-half", bytes);
  std::printf("seeds written to %s\n", out.string().c_str());
  return 0;
}
