#include "tools/packwriter/quillstep_package_writer.h"
#include "platform/base/name_text.h"

#include <cstring>
#include <limits>

#include "platform/base/byte_io.h"
#include "platform/base/file_io.h"
#include "quillstep/package/package_layout.h"

namespace packwriter {

namespace {

namespace L = quillstep::layout;
using platform::ByteWriter;
using platform::fail;
using platform::FieldSpan;

using Bytes = std::vector<std::uint8_t>;

// Collects the first text that does not fit, so one error names the field.
class Fields {
 public:
  explicit Fields(Bytes& bytes, std::size_t at, std::size_t size) : bytes_(bytes), at_(at) {
    bytes_.resize(std::max(bytes_.size(), at + size));
  }
  void text(FieldSpan f, const std::string& s, const char* name) {
    if (!writer().text(f, s) && error_.empty())
      error_ = std::string(name) + " holds " + std::to_string(s.size()) +
               " bytes; the field takes " + std::to_string(f.size - 1);
  }
  void word(FieldSpan f, std::uint32_t v) { writer().u32(f, v); }
  void flag(FieldSpan f, bool v) { word(f, v ? 1u : 0u); }
  const std::string& error() const { return error_; }

 private:
  ByteWriter writer() { return ByteWriter(std::span(bytes_).subspan(at_)); }
  Bytes& bytes_;
  std::size_t at_;
  std::string error_;
};

std::size_t append(Bytes& out, std::size_t size) {
  std::size_t at = out.size();
  out.resize(at + size);
  return at;
}

void appendBytes(Bytes& out, std::span<const std::uint8_t> b) {
  out.insert(out.end(), b.begin(), b.end());
}

// A table of name/offset/size entries followed by the file bytes; offsets are
// relative to `blockStart` (a position in `out`).
std::string appendStoredFiles(Bytes& out, std::size_t blockStart,
                              const std::vector<NamedBytes>& files, const char* what) {
  std::size_t tableAt = append(out, files.size() * L::entry::kSize);
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::size_t dataAt = out.size();
    if (dataAt - blockStart > std::numeric_limits<std::uint32_t>::max() ||
        files[i].bytes.size() > std::numeric_limits<std::uint32_t>::max())
      return std::string(what) + " does not fit in 32-bit offsets";
    appendBytes(out, files[i].bytes);
    Fields e(out, tableAt + i * L::entry::kSize, L::entry::kSize);
    e.text(L::entry::name, files[i].name, what);
    e.word(L::entry::offset, static_cast<std::uint32_t>(dataAt - blockStart));
    e.word(L::entry::size, static_cast<std::uint32_t>(files[i].bytes.size()));
    if (!e.error().empty()) return e.error();
  }
  return {};
}

std::string writeSettings(Bytes& out, const QuillstepSettings& s) {
  namespace S = L::settings;
  Fields f(out, append(out, S::kSize), S::kSize);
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
  f.word(S::windowWidth, static_cast<std::uint32_t>(s.windowWidth));
  f.word(S::windowHeight, static_cast<std::uint32_t>(s.windowHeight));
  f.text(S::title, s.title, "title");
  f.text(S::affiliateId, s.affiliateId, "affiliateId");
  f.text(S::headerHtml, s.headerHtml, "headerHtml");
  f.text(S::footerHtml, s.footerHtml, "footerHtml");
  f.text(S::textColor, s.textColor, "textColor");
  f.text(S::backgroundColor, s.backgroundColor, "backgroundColor");
  f.text(S::nextCaption, s.nextCaption, "nextCaption");
  f.text(S::backCaption, s.backCaption, "backCaption");
  f.text(S::outputPageHtml, s.outputPageHtml, "outputPageHtml");
  for (int i = 0; i < S::kButtonCount; ++i)
    f.text(S::buttonCaption(i), s.buttonCaptions[static_cast<std::size_t>(i)], "buttonCaptions");
  return f.error();
}

std::string writeAdvert(Bytes& out, const QuillstepAdvert& ad) {
  namespace A = L::addata;
  std::size_t blockAt = append(out, A::kHeadSize);
  {
    Fields f(out, blockAt, A::kHeadSize);
    f.word(A::fileCount, static_cast<std::uint32_t>(ad.files.size()));
    f.word(A::startIndex, static_cast<std::uint32_t>(ad.startIndex));
    f.flag(A::onlineUpdate, ad.onlineUpdate);
    f.text(A::onlineUrl, ad.onlineUrl, "advert onlineUrl");
    f.word(A::panelWidth, static_cast<std::uint32_t>(ad.panelWidth));
    f.word(A::panelHeight, static_cast<std::uint32_t>(ad.panelHeight));
    if (!f.error().empty()) return f.error();
  }
  return appendStoredFiles(out, blockAt, ad.files, "advert file name");
}

std::string writeRecipe(Bytes& out, const std::vector<NamedBytes>& files) {
  std::size_t blockAt = append(out, L::recipe::kHeadSize);
  ByteWriter(std::span(out).subspan(blockAt))
      .u32(L::recipe::fileCount, static_cast<std::uint32_t>(files.size()));
  return appendStoredFiles(out, blockAt, files, "recipe file name");
}

std::string writeFields(Bytes& out, const QuillstepPackage& p) {
  namespace F = L::field;
  std::size_t blockAt = append(out, L::fields::kHeadSize);
  ByteWriter head{std::span(out).subspan(blockAt)};
  head.u32(L::fields::imageCount, static_cast<std::uint32_t>(p.images.size()));
  head.u32(L::fields::fieldCount, static_cast<std::uint32_t>(p.fields.size()));
  for (const auto& field : p.fields) {
    Fields f(out, append(out, F::kSize), F::kSize);
    f.text(F::name, field.name, "field name");
    f.text(F::prompt, field.prompt, "field prompt");
    f.text(F::imageLink, field.imageLink, "field imageLink");
    f.word(F::extraBreaks, field.extraBreaks);
    f.word(F::flags, field.flags);
    f.word(F::imageIndex, field.imageIndex);
    if (!f.error().empty()) return f.error() + " (field \"" + field.name + "\")";
  }
  return appendStoredFiles(out, blockAt, p.images, "image name");
}

std::string writeLinks(Bytes& out, const std::vector<QuillstepLink>& links) {
  std::size_t blockAt = append(out, L::links::kHeadSize);
  std::memcpy(out.data() + blockAt + L::links::tag.offset, L::links::kTag, L::links::tag.size);
  ByteWriter(std::span(out).subspan(blockAt))
      .u32(L::links::linkCount, static_cast<std::uint32_t>(links.size()));
  for (const auto& link : links) {
    Fields f(out, append(out, L::link::kSize), L::link::kSize);
    f.text(L::link::name, link.name, "link name");
    f.text(L::link::url, link.url, "link url");
    if (!f.error().empty()) return f.error();
  }
  return {};
}

}  // namespace

NamedBytes namedText(std::string name, std::string_view text) {
  return {std::move(name), Bytes(text.begin(), text.end())};
}

WriteResult<std::vector<std::uint8_t>> buildQuillstepPackage(const QuillstepPackage& p,
                                                             std::uint64_t stubSize) {
  namespace H = L::header;
  if (p.recipeFiles.empty()) return fail(WriteError::NoRecipe, "the recipe text is missing");
  Bytes out;
  append(out, H::kSize);
  std::array<std::uint64_t, 7> at{};  // settings, ad, recipe, fields, style, about, links
  std::string error;

  at[0] = out.size();
  error = writeSettings(out, p.settings);
  at[1] = out.size();
  if (error.empty() && p.advert) error = writeAdvert(out, *p.advert);
  at[2] = out.size();
  if (error.empty()) error = writeRecipe(out, p.recipeFiles);
  at[3] = out.size();
  if (error.empty()) error = writeFields(out, p);
  at[4] = out.size();
  if (error.empty()) {
    std::size_t styleAt = append(out, L::style::kHeadSize);
    ByteWriter(std::span(out).subspan(styleAt))
        .u32(L::style::length, static_cast<std::uint32_t>(p.style.size()));
    out.insert(out.end(), p.style.begin(), p.style.end());
  }
  at[5] = out.size();
  if (error.empty()) {
    Fields f(out, append(out, L::about::kSize), L::about::kSize);
    f.text(L::about::authorName, p.about.authorName, "authorName");
    f.text(L::about::description, p.about.description, "description");
    f.text(L::about::linkText, p.about.linkText, "linkText");
    f.text(L::about::linkUrl, p.about.linkUrl, "linkUrl");
    error = f.error();
  }
  at[6] = out.size();
  if (error.empty()) error = writeLinks(out, p.links);
  if (error.empty()) {
    namespace T = L::trailer;
    Fields f(out, append(out, T::kSize), T::kSize);
    f.text(T::magic, T::kMagic, "trailer magic");
    f.word(T::checkValue, T::kCheckValue);
    f.flag(T::customTextEnabled, p.trailer.customTextEnabled);
    f.text(T::customText, p.trailer.customText, "customText");
    error = f.error();
  }
  if (!error.empty()) return fail(WriteError::TextTooLong, error);
  if (stubSize + out.size() > std::numeric_limits<std::uint32_t>::max())
    return fail(WriteError::TooLarge, "the program would pass 4 GiB");

  ByteWriter header{std::span(out).first(H::kSize)};
  header.bytes(H::magic.offset, H::kMagic);
  header.u32(H::checkValue, H::kCheckValue);
  const FieldSpan offsets[] = {H::settingsOffset, H::adDataOffset, H::recipeOffset, H::fieldsOffset,
                               H::styleOffset,    H::aboutOffset,  H::linksOffset};
  for (std::size_t i = 0; i < at.size(); ++i)
    header.u32(offsets[i], static_cast<std::uint32_t>(stubSize + at[i]));
  return out;
}

WriteResult<std::uint64_t> writeQuillstepProgram(const std::filesystem::path& stub,
                                                 const QuillstepPackage& package,
                                                 const std::filesystem::path& output) {
  auto stubBytes = platform::readWholeFile(stub);
  if (!stubBytes)
    return fail(WriteError::StubUnreadable, "cannot read the stub " + platform::pathText(stub));
  auto bytes = buildQuillstepPackage(package, stubBytes->size());
  if (!bytes) return bytes.failure();
  auto out = platform::FileWriter::create(output);
  if (!out || !out->write(*stubBytes) || !out->write(*bytes) || !out->close())
    return fail(WriteError::OutputUnwritable, "cannot write " + platform::pathText(output));
  platform::markExecutable(output);
  return static_cast<std::uint64_t>(stubBytes->size() + bytes->size());
}

}  // namespace packwriter
