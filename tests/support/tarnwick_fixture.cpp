/*
 * Makes and reads tarnwick viewer records for tests. freshStubRecords builds blank records as an
 * unmerged stub holds them, and fakeViewerStub lays them inside 0xCC filler. mergeEbook writes a
 * package onto such a stub, and recordsOf finds the records again in the merged file through their
 * markers.
 */
#include "tests/support/tarnwick_fixture.h"

#include <cstring>
#include <stdexcept>

#include "platform/os/file_io.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

namespace L = tarnwick::layout;

tarnwick::ViewerRecords freshStubRecords() {
  tarnwick::ViewerRecords r;
  r.title = L::blankRecord<L::title::kSize, L::title::kEndMarkerAt>(L::title::kMarker);
  // Each fresh record gets its flag byte set to 1 on top of the blank marker layout.
  r.title[L::title::untitled.offset] = 1;
  r.branding = L::blankRecord<L::branding::kSize, L::branding::kEndMarkerAt>(L::branding::kMarker);
  r.branding[L::branding::unbranded.offset] = 1;
  r.files = L::blankRecord<L::files::kSize, L::files::kEndMarkerAt>(L::files::kMarker);
  r.files[L::files::showMenu.offset] = 1;
  std::memcpy(r.files.data() + L::files::kEntriesAt, L::files::kUnmergedPlaceholder.data(),
              L::files::kUnmergedPlaceholder.size());
  const char templ[] = "http://www.vellumkeep.example/info/?r=%d";
  // sizeof templ counts the terminating zero, so the referral record holds a terminated string.
  std::memcpy(r.referral.data(), templ, sizeof templ);
  return r;
}

std::vector<std::uint8_t> fakeViewerStub() {
  const auto r = freshStubRecords();
  // There are 3000 filler bytes before the first record and 100 after each one, so every record
  // sits inside other bytes.
  std::vector<std::uint8_t> stub(3000, 0xCC);
  auto append = [&](auto& bytes) {
    stub.insert(stub.end(), bytes.begin(), bytes.end());
    stub.insert(stub.end(), 100, 0xCC);
  };
  append(r.title);
  append(r.referral);
  append(r.branding);
  append(r.files);
  return stub;
}

tarnwick::ViewerRecords recordsOf(const std::filesystem::path& ebook) {
  auto bytes = platform::readWholeFile(ebook);
  if (!bytes) throw std::runtime_error("cannot read " + ebook.string());
  tarnwick::ViewerRecords r;
  auto copy = [&](auto& into, std::string_view marker, std::uint32_t endAt) {
    auto at = packwriter::findRecord(*bytes, marker, endAt);
    if (!at) throw std::runtime_error(at.failure().detail);
    std::memcpy(into.data(), bytes->data() + *at, into.size());
  };
  copy(r.title, L::title::kMarker, L::title::kEndMarkerAt);
  copy(r.branding, L::branding::kMarker, L::branding::kEndMarkerAt);
  copy(r.files, L::files::kMarker, L::files::kEndMarkerAt);
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  const std::size_t end = text.find("/info/?r=%d");
  const std::size_t start = end == std::string_view::npos ? end : text.rfind("http://", end);
  // If either part is missing, the referral stays as default-constructed.
  if (start != std::string_view::npos)
    std::memcpy(r.referral.data(), text.data() + start, end + 11 - start);
  return r;
}

void mergeEbook(const std::filesystem::path& ebook, const packwriter::TarnwickPackage& package,
                const std::filesystem::path& stub) {
  std::filesystem::path stubPath = stub;
  // With no stub given, a fake one is written next to the ebook and merged onto.
  if (stubPath.empty()) {
    stubPath = ebook.parent_path() / "fake-viewer-stub";
    writeBytes(stubPath, fakeViewerStub());
  }
  auto r = packwriter::writeTarnwickEbook(stubPath, package, ebook);
  if (!r) throw std::runtime_error(r.failure().detail);
}

packwriter::TarnwickFile ebookFile(std::string name, std::string_view text) {
  // The last two members are value-initialized.
  return {std::move(name), std::vector<std::uint8_t>(text.begin(), text.end()), {}, {}};
}

}  // namespace testing_support
