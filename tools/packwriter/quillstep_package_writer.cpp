/*
 * Builds a Quillstep package in memory and writes it after a copy of the stub.
 * buildQuillstepPackage reserves a zeroed header and then appends the settings, advert, recipe,
 * fields, style, about and links blocks in that order, noting where each one starts. It appends
 * the trailer and only then fills the header, because block positions are known only once
 * everything before them is written. Every block goes into one growing byte vector: fixed-size
 * records are zero-filled by append and then filled through RecordFiller, and any text that does
 * not fit its field ends the build with TextTooLong. writeQuillstepProgram puts the stub's bytes
 * in front, which is why the header offsets add the stub size.
 */
#include "tools/packwriter/quillstep_package_writer.h"
#include "platform/os/name_text.h"
#include "tools/packwriter/record_filler.h"

#include <cstring>
#include <functional>
#include <limits>

#include "platform/base/byte_io.h"
#include "platform/os/file_io.h"
#include "quillstep/package/package_layout.h"

namespace packwriter {

namespace {

namespace L = quillstep::layout;
using platform::ByteWriter;
using platform::fail;
using platform::FieldSpan;

using platform::Done;
using Bytes = std::vector<std::uint8_t>;

// Appends `size` zero bytes and returns where they start.
std::size_t append(Bytes& out, std::size_t size) {
  // Resizing value-initialises the new bytes, so any field a writer leaves unset stays zero.
  std::size_t at = out.size();
  out.resize(at + size);
  return at;
}

// A filler over the `size` bytes at `at`; `out` must not grow while it is in use.
RecordFiller fillerAt(Bytes& out, std::size_t at, std::size_t size) {
  // The span points into out's current storage, and a later append or insert may reallocate it. So
  // each filler is made after the growth it follows and is not used across any further growth.
  return RecordFiller(std::span(out).subspan(at, size));
}

// A table of name/offset/size entries followed by the file bytes; offsets are
// relative to `blockStart` (a position in `out`).
WriteResult<Done> appendStoredFiles(Bytes& out, std::size_t blockStart,
                                    const std::vector<NamedBytes>& files, const char* what) {
  // The table is reserved before any file so the entries come before the data, and its end fixes
  // where the first file lands. Example: if 300 bytes lie between blockStart and the end of the
  // table, files of 10 and 20 bytes get offsets 300 and 310.
  std::size_t tableAt = append(out, files.size() * L::entry::kSize);
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::size_t dataAt = out.size();
    // The entry stores both its offset and its size as 32-bit words, so either one above
    // 4294967295 stops the build with TooLarge before this file's bytes are added.
    if (dataAt - blockStart > std::numeric_limits<std::uint32_t>::max() ||
        files[i].bytes.size() > std::numeric_limits<std::uint32_t>::max())
      return fail(WriteError::TooLarge, std::string(what) + " does not fit in 32-bit offsets");
    // The bytes are appended first and the entry is filled afterwards, because the insert may move
    // out's storage and the filler made below must point into the moved bytes.
    out.insert(out.end(), files[i].bytes.begin(), files[i].bytes.end());
    RecordFiller e = fillerAt(out, tableAt + i * L::entry::kSize, L::entry::kSize);
    e.text(L::entry::name, files[i].name, what);
    e.word(L::entry::offset, static_cast<std::uint32_t>(dataAt - blockStart));
    e.word(L::entry::size, static_cast<std::uint32_t>(files[i].bytes.size()));
    // A name longer than the entry's name field ends the block here, and the failure calls the
    // field by `what`.
    if (auto filled = e.result(); !filled) return filled;
  }
  return Done{};
}

// Each bool is stored as a 32-bit 1 or 0 and each int32 as its bit pattern, so a width of -1 is
// stored as 0xFFFFFFFF. Every text is attempted even after one fails, and result() reports the
// first that did not fit.
WriteResult<Done> writeSettings(Bytes& out, const QuillstepSettings& s) {
  namespace S = L::settings;
  RecordFiller f = fillerAt(out, append(out, S::kSize), S::kSize);
  f.flag(S::adsEnabled, s.adsEnabled);
  f.flag(S::adAtStart, s.adAtStart);
  f.flag(S::adAtClose, s.adAtClose);
  f.flag(S::simpleMode, s.simpleMode);
  f.flag(S::fieldPerStep, s.fieldPerStep);
  f.flag(S::maximizable, s.maximizable);
  f.flag(S::headerEnabled, s.headerEnabled);
  f.flag(S::footerEnabled, s.footerEnabled);
  f.flag(S::builderMenuItem, s.builderMenuItem);
  f.flag(S::builderLink, s.builderLink);
  f.word(S::outputButtons, s.outputButtons);
  f.number(S::windowWidth, s.windowWidth);
  f.number(S::windowHeight, s.windowHeight);
  f.text(S::title, s.title, "title");
  f.text(S::affiliateId, s.affiliateId, "affiliateId");
  f.text(S::headerHtml, s.headerHtml, "headerHtml");
  f.text(S::footerHtml, s.footerHtml, "footerHtml");
  f.text(S::textColor, s.textColor, "textColor");
  f.text(S::backgroundColor, s.backgroundColor, "backgroundColor");
  f.text(S::nextCaption, s.nextCaption, "nextCaption");
  f.text(S::backCaption, s.backCaption, "backCaption");
  f.text(S::outputPageHtml, s.outputPageHtml, "outputPageHtml");
  // All slots share the name "buttonCaptions" in a failure, so the message does not say which
  // caption was too long.
  for (int i = 0; i < S::kButtonCount; ++i)
    f.text(S::buttonCaption(i), s.buttonCaptions[static_cast<std::size_t>(i)], "buttonCaptions");
  return f.result();
}

// The head carries the file count and the panel values; the stored files follow, with offsets
// counted from the head's start (blockAt), not from the table.
WriteResult<Done> writeAdvert(Bytes& out, const QuillstepAdvert& ad) {
  namespace A = L::addata;
  std::size_t blockAt = append(out, A::kHeadSize);
  RecordFiller f = fillerAt(out, blockAt, A::kHeadSize);
  f.word(A::fileCount, static_cast<std::uint32_t>(ad.files.size()));
  f.number(A::startIndex, ad.startIndex);
  f.flag(A::onlineUpdate, ad.onlineUpdate);
  f.text(A::onlineUrl, ad.onlineUrl, "advert onlineUrl");
  f.number(A::panelWidth, ad.panelWidth);
  f.number(A::panelHeight, ad.panelHeight);
  // A too-long onlineUrl stops the build here, before any file table or file is appended.
  if (auto filled = f.result(); !filled) return filled;
  return appendStoredFiles(out, blockAt, ad.files, "advert file name");
}

// The head holds only the file count, written directly because no text field here can fail; entry
// 0 of files is the recipe text itself.
WriteResult<Done> writeRecipe(Bytes& out, const std::vector<NamedBytes>& files) {
  std::size_t blockAt = append(out, L::recipe::kHeadSize);
  ByteWriter(std::span(out).subspan(blockAt))
      .u32(L::recipe::fileCount, static_cast<std::uint32_t>(files.size()));
  return appendStoredFiles(out, blockAt, files, "recipe file name");
}

// Lays out a head with the image and field counts, then one record per field, then the images.
// Image offsets still count from the head, so they include the field records in between.
WriteResult<Done> writeFields(Bytes& out, const QuillstepPackage& p) {
  namespace F = L::field;
  std::size_t blockAt = append(out, L::fields::kHeadSize);
  // The head is written in full before the loop appends field records, since those appends may
  // move the storage this writer points into.
  ByteWriter head{std::span(out).subspan(blockAt)};
  head.u32(L::fields::imageCount, static_cast<std::uint32_t>(p.images.size()));
  head.u32(L::fields::fieldCount, static_cast<std::uint32_t>(p.fields.size()));
  for (const auto& field : p.fields) {
    RecordFiller f = fillerAt(out, append(out, F::kSize), F::kSize);
    f.text(F::name, field.name, "field name");
    f.text(F::prompt, field.prompt, "field prompt");
    f.text(F::imageLink, field.imageLink, "field imageLink");
    f.word(F::extraBreaks, field.extraBreaks);
    f.word(F::flags, field.flags);
    f.word(F::imageIndex, field.imageIndex);
    // Any failure here is reported as TextTooLong with the field's name appended, for example:
    // field prompt holds 300 bytes; the field takes 255 (field "Age").
    if (auto filled = f.result(); !filled)
      return fail(WriteError::TextTooLong,
                  filled.failure().detail + " (field \"" + field.name + "\")");
  }
  return appendStoredFiles(out, blockAt, p.images, "image name");
}

// Stores a 32-bit length followed by the raw style text with no terminator; the 4 GiB check in
// buildQuillstepPackage bounds the total.
WriteResult<Done> writeStyle(Bytes& out, const std::string& style) {
  std::size_t styleAt = append(out, L::style::kHeadSize);
  ByteWriter(std::span(out).subspan(styleAt))
      .u32(L::style::length, static_cast<std::uint32_t>(style.size()));
  out.insert(out.end(), style.begin(), style.end());
  return Done{};
}

WriteResult<Done> writeAbout(Bytes& out, const QuillstepAbout& about) {
  RecordFiller f = fillerAt(out, append(out, L::about::kSize), L::about::kSize);
  f.text(L::about::authorName, about.authorName, "authorName");
  f.text(L::about::description, about.description, "description");
  f.text(L::about::linkText, about.linkText, "linkText");
  f.text(L::about::linkUrl, about.linkUrl, "linkUrl");
  return f.result();
}

// The layout's fixed tag is copied raw into the head, then the link count is written; each link
// follows as its own fixed record.
WriteResult<Done> writeLinks(Bytes& out, const std::vector<QuillstepLink>& links) {
  std::size_t blockAt = append(out, L::links::kHeadSize);
  std::memcpy(out.data() + blockAt + L::links::tag.offset, L::links::kTag, L::links::tag.size);
  ByteWriter(std::span(out).subspan(blockAt))
      .u32(L::links::linkCount, static_cast<std::uint32_t>(links.size()));
  for (const auto& link : links) {
    RecordFiller f = fillerAt(out, append(out, L::link::kSize), L::link::kSize);
    f.text(L::link::name, link.name, "link name");
    f.text(L::link::url, link.url, "link url");
    if (auto filled = f.result(); !filled) return filled;
  }
  return Done{};
}

// The magic and the check value are layout constants written through the same filler; only the
// custom-text flag and the custom text come from the package.
WriteResult<Done> writeTrailer(Bytes& out, const QuillstepTrailer& trailer) {
  namespace T = L::trailer;
  RecordFiller f = fillerAt(out, append(out, T::kSize), T::kSize);
  f.text(T::magic, T::kMagic, "trailer magic");
  f.word(T::checkValue, T::kCheckValue);
  f.flag(T::customTextEnabled, trailer.customTextEnabled);
  f.text(T::customText, trailer.customText, "customText");
  return f.result();
}

}  // namespace

// Copies the text's bytes as they are, with no terminator, so an inline text is stored the same
// way as a file's bytes.
NamedBytes namedText(std::string name, std::string_view text) {
  return {std::move(name), Bytes(text.begin(), text.end())};
}

WriteResult<std::vector<std::uint8_t>> buildQuillstepPackage(const QuillstepPackage& p,
                                                             std::uint64_t stubSize) {
  namespace H = L::header;
  // A package with no recipe files is refused before anything is built, because entry 0 must be
  // the recipe text.
  if (p.recipeFiles.empty()) return fail(WriteError::NoRecipe, "the recipe text is missing");
  Bytes out;
  // The header is reserved as zeros now and filled last, once every block's position is known.
  append(out, H::kSize);
  // Each block's start goes into the header, in the order the blocks follow.
  const std::function<WriteResult<Done>()> blocks[] = {
      [&] { return writeSettings(out, p.settings); },
      [&] { return p.advert ? writeAdvert(out, *p.advert) : WriteResult<Done>(Done{}); },
      [&] { return writeRecipe(out, p.recipeFiles); },
      [&] { return writeFields(out, p); },
      [&] { return writeStyle(out, p.style); },
      [&] { return writeAbout(out, p.about); },
      [&] { return writeLinks(out, p.links); },
  };
  const FieldSpan offsets[] = {H::settingsOffset, H::adDataOffset, H::recipeOffset, H::fieldsOffset,
                               H::styleOffset,    H::aboutOffset,  H::linksOffset};
  static_assert(std::size(blocks) == std::size(offsets));
  std::array<std::uint64_t, std::size(offsets)> at{};
  for (std::size_t i = 0; i < at.size(); ++i) {
    // Each start is taken just before its block is written. An absent advert writes nothing, so
    // its offset then equals the recipe block's offset.
    at[i] = out.size();
    if (auto written = blocks[i](); !written) return written.failure();
  }
  if (auto written = writeTrailer(out, p.trailer); !written) return written.failure();
  // Every header offset is stubSize plus a position below out.size(), so passing this check makes
  // each 32-bit cast below exact.
  if (stubSize + out.size() > std::numeric_limits<std::uint32_t>::max())
    return fail(WriteError::TooLarge, "the program would pass 4 GiB");

  // Made only after all growth has ended, so the span over the first kSize bytes stays valid.
  ByteWriter header{std::span(out).first(H::kSize)};
  header.bytes(H::magic.offset, H::kMagic);
  header.u32(H::checkValue, H::kCheckValue);
  for (std::size_t i = 0; i < at.size(); ++i)
    header.u32(offsets[i], static_cast<std::uint32_t>(stubSize + at[i]));
  return out;
}

WriteResult<std::uint64_t> writeQuillstepProgram(const std::filesystem::path& stub,
                                                 const QuillstepPackage& package,
                                                 const std::filesystem::path& output) {
  // The stub is read whole so its size is known before the package is built; the returned count is
  // the stub's bytes plus the package's bytes.
  auto stubBytes = platform::readWholeFile(stub);
  if (!stubBytes)
    return fail(WriteError::StubUnreadable, "cannot read the stub " + platform::pathText(stub));
  auto bytes = buildQuillstepPackage(package, stubBytes->size());
  if (!bytes) return bytes.failure();
  auto out = platform::FileWriter::create(output);
  // Each step runs only if the ones before it succeeded, and a failure at any step, including
  // close, gives the same OutputUnwritable message.
  if (!out || !out->write(*stubBytes) || !out->write(*bytes) || !out->close())
    return fail(WriteError::OutputUnwritable, "cannot write " + platform::pathText(output));
  platform::markExecutable(output);
  return static_cast<std::uint64_t>(stubBytes->size() + bytes->size());
}

}  // namespace packwriter
