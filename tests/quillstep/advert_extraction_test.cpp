/*
 * Checks extractAdData, which writes the advert files packed into a program below a temporary
 * folder and works out the start page. The fixture packs a sample program whose advert holds three
 * files, the last named to climb out with "..". It loads the header back from the packed program,
 * and that header is what extraction is given. pack must therefore run before each extraction, and
 * every test gets its own TempDir holding the program and the temp folder.
 */
#include <gtest/gtest.h>

#include "platform/base/byte_io.h"
#include "quillstep/advert/ad_extraction.h"
#include "quillstep/package/package_layout.h"
#include "quillstep/package/package_loader.h"
#include "tests/support/quillstep_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace quillstep;
using testing_support::readText;
using testing_support::TempDir;
namespace L = quillstep::layout;

class AdvertExtraction : public ::testing::Test {
 protected:
  // Packs an advert of these files and start index; returns the header.
  PackageHeader pack(std::int32_t startIndex) {
    auto p = testing_support::sampleWizard();
    // The fields are the start index, a flag, the online address, panel width 400 and height 300,
    // and the three named files.
    p.advert = packwriter::QuillstepAdvert{startIndex,
                                           true,
                                           "http://ads.example/a.html",
                                           400,
                                           300,
                                           {packwriter::namedText("index.html", "<p>A</p>"),
                                            packwriter::namedText("img\\pic.png", "PNG"),
                                            packwriter::namedText("..\\outside.html", "NO")}};
    testing_support::packProgram(exe(), p);
    PackageImage image;
    EXPECT_TRUE(loadPackage(exe(), image));
    return image.header;
  }
  std::filesystem::path exe() const { return dir_ / "prog"; }
  std::filesystem::path temp() const { return dir_ / "temp"; }

  TempDir dir_;
};

TEST_F(AdvertExtraction, WritesTheFilesUnderTheirNamesAndFindsTheStartPage) {
  const PackageHeader header = pack(1);
  auto advert = extractAdData(exe(), header, temp());
  ASSERT_TRUE(advert);
  EXPECT_EQ(advert->head.panelWidth, 400);
  EXPECT_EQ(advert->head.onlineUrl, "http://ads.example/a.html");
  // Start index 1 picks img\pic.png, whose backslash becomes a subfolder under vlt_temp. The ".."
  // entry is not written above the temp folder.
  EXPECT_EQ(advert->startPage, temp() / "vlt_temp" / "img" / "pic.png");
  EXPECT_EQ(readText(temp() / "vlt_temp" / "index.html"), "<p>A</p>");
  EXPECT_EQ(readText(temp() / "vlt_temp" / "img" / "pic.png"), "PNG");
  EXPECT_FALSE(std::filesystem::exists(temp() / "outside.html"));

  EXPECT_FALSE(extractAdData(dir_ / "missing", header, temp()));
}

TEST_F(AdvertExtraction, NoStartPageWithoutAValidEntry) {
  // An index outside the table, and one naming a file that may not be written.
  for (std::int32_t index : {-1, 3, 1000000, 2}) {
    // -1, 3 and 1000000 fall outside the three-entry table, and 2 names the refused ".." file. In
    // each case the other files are still written, but no start page is set.
    auto advert = extractAdData(exe(), pack(index), temp());
    ASSERT_TRUE(advert) << index;
    EXPECT_FALSE(advert->startPage) << index;
    EXPECT_TRUE(std::filesystem::exists(temp() / "vlt_temp" / "index.html"));
  }
}

TEST_F(AdvertExtraction, ADamagedCountReadsNothingOutsideTheExecutable) {
  const PackageHeader header = pack(0);
  auto bytes = testing_support::readBytes(exe());
  for (std::uint32_t count : {0x7FFFFFFFu, 0x80000000u, 0u, 0xFFFFFFFFu}) {
    // Overwrites the file count inside the packed advert with extreme values while leaving the
    // header as it was. The advert head is still read, so the height stays 300, but no file is
    // written and no start page is found.
    ASSERT_TRUE(platform::ByteWriter(bytes).u32(header.adDataOffset() + L::addata::fileCount.offset,
                                                count));
    testing_support::writeBytes(exe(), bytes);
    std::filesystem::remove_all(temp());
    auto advert = extractAdData(exe(), header, temp());
    ASSERT_TRUE(advert) << count;
    EXPECT_FALSE(advert->startPage) << count;
    EXPECT_EQ(advert->head.panelHeight, 300) << count;
    EXPECT_FALSE(std::filesystem::exists(temp() / "vlt_temp" / "index.html")) << count;
  }
}

}  // namespace
