// The records the merge command fills. They are writable, statically
// initialised data with external linkage, kept by the linker, so that each
// appears once in the executable and is read from memory at run time.
#include "tarnwick/package/stub_records.h"

#include <cstring>

#include "deployment_config.h"

namespace tarnwick {

namespace L = layout;

namespace {

constexpr std::array<std::uint8_t, L::title::kSize> makeTitleRecord() {
  auto r = L::blankRecord<L::title::kSize, L::title::kEndMarkerAt>(L::title::kMarker);
  r[L::title::untitled.offset] = 1;
  return r;
}

constexpr std::array<std::uint8_t, L::branding::kSize> makeBrandingRecord() {
  auto r = L::blankRecord<L::branding::kSize, L::branding::kEndMarkerAt>(L::branding::kMarker);
  r[L::branding::unbranded.offset] = 1;
  return r;
}

constexpr std::array<std::uint8_t, L::files::kSize> makeFileTable() {
  auto r = L::blankRecord<L::files::kSize, L::files::kEndMarkerAt>(L::files::kMarker);
  r[L::files::showMenu.offset] = 1;
  for (std::size_t i = 0; i < L::files::kUnmergedPlaceholder.size(); ++i)
    r[L::files::kEntriesAt + i] = static_cast<std::uint8_t>(L::files::kUnmergedPlaceholder[i]);
  return r;
}

constexpr std::array<std::uint8_t, L::referral::kSize> makeReferralTemplate() {
  std::array<std::uint8_t, L::referral::kSize> r{};
  std::size_t n = 0;
  for (const char* part : {"http://", deployment::kReferralHost, "/info/?r=%d"})
    for (const char* c = part; *c; ++c)
      r[n++] = static_cast<std::uint8_t>(*c);
  return r;
}
static_assert(makeReferralTemplate()[L::referral::kSize - 1] == 0,
              "the referral template must fit its slot with its NUL");

template <std::size_t N>
std::array<std::uint8_t, N> readInPlace(const std::array<std::uint8_t, N>& record) {
  // The optimiser must not use the initial values it knows: the file's bytes
  // were changed after linking.
  const std::uint8_t* p = record.data();
  asm volatile("" : "+r"(p));
  std::array<std::uint8_t, N> copy;
  std::memcpy(copy.data(), p, N);
  return copy;
}

}  // namespace

[[gnu::used]] constinit std::array<std::uint8_t, L::title::kSize> gTitleRecord = makeTitleRecord();
[[gnu::used]] constinit std::array<std::uint8_t, L::referral::kSize> gReferralTemplate =
    makeReferralTemplate();
[[gnu::used]] constinit std::array<std::uint8_t, L::branding::kSize> gBrandingRecord =
    makeBrandingRecord();
[[gnu::used]] constinit std::array<std::uint8_t, L::files::kSize> gViewerFileTable =
    makeFileTable();

ViewerRecords runningStubRecords() {
  ViewerRecords r;
  r.title = readInPlace(gTitleRecord);
  r.referral = readInPlace(gReferralTemplate);
  r.branding = readInPlace(gBrandingRecord);
  r.files = readInPlace(gViewerFileTable);
  return r;
}

}  // namespace tarnwick
