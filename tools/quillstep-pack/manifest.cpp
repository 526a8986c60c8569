/*
 * Turns a Quillstep wizard manifest, a JSON file that names texts and files relative to its own
 * folder, into a packwriter::QuillstepPackage. readParsed walks the top-level sections, using
 * readSettings and readFields for the larger ones. A Reader resolves and loads every named file
 * through a caller-supplied ManifestFiles function and records each path it reads. Every
 * unexpected key, unknown name or out-of-range number throws, and both public entry points turn
 * any exception, including the JSON library's own, into a reported failure carrying its message.
 */
#include "tools/quillstep-pack/manifest.h"
#include "platform/os/name_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/os/file_io.h"
#include "quillstep/package/output_buttons.h"
#include "quillstep/package/package_layout.h"
#include "tools/manifest/json_manifest.h"

namespace packtool {

namespace {

using nlohmann::json;
namespace L = quillstep::layout;

using manifest::ManifestError;
using manifest::onlyKeys;

// An unknown name throws instead of silently contributing no bit.
const quillstep::OutputButton& outputButton(const std::string& name) {
  const quillstep::OutputButton* b = quillstep::findOutputButton(name);
  if (!b) throw ManifestError("unknown output button \"" + name + "\"");
  return *b;
}

// Maps the flag names a manifest may use to the layout's field bits; readFields ORs them together,
// so repeating a name changes nothing.
const std::map<std::string, std::uint32_t> kFieldFlags = {
    {"optional", L::field::kOptional},     {"multiLine", L::field::kMultiLine},
    {"centred", L::field::kCentred},       {"hasImage", L::field::kHasImage},
    {"imageAbove", L::field::kImageAbove}, {"imageLinked", L::field::kImageLinked},
    {"noInput", L::field::kNoInput},       {"noBreak", L::field::kNoBreak}};

// files_ is held by reference, so the ManifestFiles function must outlive the reader.
class Reader {
 public:
  Reader(std::filesystem::path folder, const ManifestFiles& files)
      : folder_(std::move(folder)), files_(files) {}

  std::vector<std::uint8_t> file(const std::string& name) const {
    const std::filesystem::path path = manifest::fileIn(folder_, name);
    // Each path is recorded in read order, so readParsed can report the manifest's inputs through
    // ManifestSources.
    read_.push_back(path);
    auto bytes = files_(path);
    if (!bytes) throw ManifestError("cannot read " + platform::pathText(path));
    return std::move(*bytes);
  }
  const std::vector<std::filesystem::path>& filesRead() const { return read_; }

  // A text given inline as "key" or as the contents of the file "keyFile".
  std::string text(const json& object, const std::string& key) const {
    // When both forms are present the file wins and the inline text is ignored; with neither, the
    // text is empty.
    if (object.contains(key + "File")) {
      auto bytes = file(object.at(key + "File").get<std::string>());
      return std::string(bytes.begin(), bytes.end());
    }
    return object.value(key, std::string());
  }

  // A block given as {"file": name} or {"text": ...}.
  std::string content(const json& object) const {
    // As in text(): a file wins over inline text, and with neither the block is empty.
    if (object.contains("file")) {
      auto bytes = file(object.at("file").get<std::string>());
      return std::string(bytes.begin(), bytes.end());
    }
    return object.value("text", std::string());
  }

  std::vector<packwriter::NamedBytes> files(const json& list, const char* where) const {
    std::vector<packwriter::NamedBytes> out;
    for (const auto& item : list) {
      onlyKeys(item, where, {"name", "file", "text"});
      // at() throws when an item has no name, so every stored file is named; an item with neither
      // file nor text is stored with no bytes.
      std::string name = item.at("name").get<std::string>();
      if (item.contains("file"))
        out.push_back({name, file(item.at("file").get<std::string>())});
      else
        out.push_back(packwriter::namedText(name, item.value("text", std::string())));
    }
    return out;
  }

 private:
  std::filesystem::path folder_;
  const ManifestFiles& files_;
  // Mutable so the const reading methods can still record what they read.
  mutable std::vector<std::filesystem::path> read_;
};

// A whole number that fits the field it goes to. A fraction or a number out
// of range is the author's mistake, said as such, never cut to fit.
// A whole number may be written as one ("2.0"); it is compared as a double
// only within the range a double holds exactly.
template <typename T>
T whole(const json& object, const char* key, T fallback, const std::string& where) {
  // An absent key gives the fallback without any check.
  if (!object.contains(key)) return fallback;
  const json& value = object.at(key);
  // For int32 the bounds are -2147483648 and 2147483647; for uint32 they are 0 and 4294967295.
  constexpr auto lowest = static_cast<std::int64_t>(std::numeric_limits<T>::min());
  constexpr auto highest = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
  // The JSON library stores non-negative integers as unsigned, so such values arrive in this
  // branch and are checked only against the top bound.
  if (value.is_number_unsigned()) {
    if (const auto u = value.get<std::uint64_t>(); u <= highest) return static_cast<T>(u);
  } else if (value.is_number_integer()) {
    const auto i = value.get<std::int64_t>();
    // A negative value passes only when T's minimum allows it: -1 fits int32 but fails for uint32,
    // whose lowest value is 0.
    if (i >= lowest && (i < 0 || static_cast<std::uint64_t>(i) <= highest))
      return static_cast<T>(i);
  } else if (value.is_number_float()) {
    const double d = value.get<double>();
    // 2.0 passes as 2, 2.5 fails the floor comparison, and a non-finite value fails isfinite.
    if (std::isfinite(d) && d == std::floor(d) && d >= static_cast<double>(lowest) &&
        d <= static_cast<double>(highest))
      return static_cast<T>(d);
  }
  // Strings, booleans and other non-numbers also end here, for example: settings.windowWidth must
  // be a whole number from -2147483648 to 2147483647.
  throw ManifestError(where + "." + key + " must be a whole number from " + std::to_string(lowest) +
                      " to " + std::to_string(highest));
}

// A colour as HTML writes it ("#ff0000") goes in without its "#": the pages
// put their own in front.
std::string colour(const json& j, const char* key) {
  std::string value = j.value(key, std::string());
  // Only one leading "#" is dropped: "#ff0000" becomes "ff0000", while "##ff" becomes "#ff".
  if (!value.empty() && value.front() == '#') value.erase(0, 1);
  return value;
}

void readSettings(const Reader& r, const json& j, packwriter::QuillstepSettings& s) {
  onlyKeys(j, "settings",
           {"adsEnabled",         "adAtStart",     "adAtClose",      "simpleMode",
            "fieldPerStep",       "maximizable",   "headerEnabled",  "footerEnabled",
            "builderMenuItem",    "builderLink",   "outputButtons",  "windowWidth",
            "windowHeight",       "title",         "affiliateId",    "headerHtml",
            "headerHtmlFile",     "footerHtml",    "footerHtmlFile", "textColor",
            "backgroundColor",    "nextCaption",   "backCaption",    "outputPageHtml",
            "outputPageHtmlFile", "buttonCaptions"});
  // value() throws a type error when a key holds the wrong JSON type, such as a string for a bool,
  // and the entry points report it like any other mistake.
  s.adsEnabled = j.value("adsEnabled", false);
  s.adAtStart = j.value("adAtStart", false);
  s.adAtClose = j.value("adAtClose", false);
  s.simpleMode = j.value("simpleMode", false);
  s.fieldPerStep = j.value("fieldPerStep", false);
  s.maximizable = j.value("maximizable", false);
  s.headerEnabled = j.value("headerEnabled", false);
  s.footerEnabled = j.value("footerEnabled", false);
  s.builderMenuItem = j.value("builderMenuItem", false);
  s.builderLink = j.value("builderLink", false);
  s.windowWidth = whole<std::int32_t>(j, "windowWidth", 640, "settings");
  s.windowHeight = whole<std::int32_t>(j, "windowHeight", 480, "settings");
  s.title = j.value("title", std::string());
  s.affiliateId = j.value("affiliateId", std::string());
  // Only the three HTML texts may come from a file; the other texts are inline only, as the key
  // list above allows.
  s.headerHtml = r.text(j, "headerHtml");
  s.footerHtml = r.text(j, "footerHtml");
  s.textColor = colour(j, "textColor");
  s.backgroundColor = colour(j, "backgroundColor");
  s.nextCaption = j.value("nextCaption", std::string());
  s.backCaption = j.value("backCaption", std::string());
  s.outputPageHtml = r.text(j, "outputPageHtml");
  if (j.contains("outputButtons")) {
    const json& b = j.at("outputButtons");
    // A number is taken as the bit mask itself, range-checked by whole. Anything else is iterated
    // as a list of button names whose bits are ORed together.
    if (b.is_number()) {
      s.outputButtons = whole<std::uint32_t>(j, "outputButtons", 0, "settings");
    } else {
      for (const auto& name : b)
        s.outputButtons |= outputButton(name.get<std::string>()).bit();
    }
  }
  if (j.contains("buttonCaptions")) {
    // Keys are button names, not slot numbers; each caption goes to the slot of the button it
    // names.
    for (const auto& [name, caption] : j.at("buttonCaptions").items())
      s.buttonCaptions[static_cast<std::size_t>(outputButton(name).slot)] =
          caption.get<std::string>();
  }
}

void readFields(const Reader& r, const json& list, packwriter::QuillstepPackage& p) {
  for (const auto& j : list) {
    onlyKeys(j, "a field",
             {"name", "prompt", "promptFile", "imageLink", "extraBreaks", "flags", "image",
              "imageIndex"});
    packwriter::QuillstepField f;
    f.name = j.at("name").get<std::string>();
    f.prompt = r.text(j, "prompt");
    f.imageLink = j.value("imageLink", std::string());
    // This label makes range errors name the field, for example: the field "Age".extraBreaks must
    // be a whole number from 0 to 4294967295.
    const std::string field = "the field \"" + f.name + "\"";
    f.extraBreaks = whole<std::uint32_t>(j, "extraBreaks", 0, field);
    for (const auto& flag : j.value("flags", json::array())) {
      auto it = kFieldFlags.find(flag.get<std::string>());
      if (it == kFieldFlags.end())
        throw ManifestError("unknown field flag \"" + flag.get<std::string>() + "\"");
      f.flags |= it->second;
    }
    // The first image with the given name supplies the index. This needs p.images filled already,
    // which readParsed does before it calls readFields.
    if (j.contains("image")) {
      const std::string image = j.at("image").get<std::string>();
      auto it = std::find_if(p.images.begin(), p.images.end(),
                             [&](const auto& i) { return i.name == image; });
      if (it == p.images.end())
        throw ManifestError("field \"" + f.name + "\" names the unknown image \"" + image + "\"");
      f.imageIndex = static_cast<std::uint32_t>(it - p.images.begin());
      f.flags |= L::field::kHasImage;
    }
    // An explicit imageIndex overrides the one found by name; the found index, or the record's
    // initial value, is the fallback.
    f.imageIndex = whole<std::uint32_t>(j, "imageIndex", f.imageIndex, field);
    p.fields.push_back(std::move(f));
  }
}

packwriter::QuillstepPackage readParsed(const json& j, const std::filesystem::path& manifestPath,
                                        const ManifestFiles& files, ManifestSources* sources) {
  packwriter::QuillstepPackage p;
  onlyKeys(j, "the manifest",
           {"settings", "about", "trailer", "recipe", "companions", "fields", "images", "style",
            "links", "advert"});
  // Every file name in the manifest is resolved against the manifest's own folder.
  Reader r(manifestPath.parent_path(), files);
  readSettings(r, j.value("settings", json::object()), p.settings);

  const json about = j.value("about", json::object());
  onlyKeys(about, "about", {"authorName", "description", "descriptionFile", "linkText", "linkUrl"});
  p.about.authorName = about.value("authorName", std::string());
  p.about.description = r.text(about, "description");
  p.about.linkText = about.value("linkText", std::string());
  p.about.linkUrl = about.value("linkUrl", std::string());

  const json trailer = j.value("trailer", json::object());
  onlyKeys(trailer, "trailer", {"customTextEnabled", "customText", "customTextFile"});
  p.trailer.customTextEnabled = trailer.value("customTextEnabled", false);
  p.trailer.customText = r.text(trailer, "customText");

  // The recipe is the one required section: at() throws when it is absent.
  const json recipe = j.at("recipe");
  onlyKeys(recipe, "recipe", {"name", "file", "text"});
  std::string recipeText = r.content(recipe);
  // recipeFile is set only when the recipe came from a file, and it is resolved the same way the
  // Reader resolved it.
  if (sources && recipe.contains("file"))
    sources->recipeFile =
        manifest::fileIn(manifestPath.parent_path(), recipe.at("file").get<std::string>());
  // The recipe goes in first, named "recipe" unless a name is given, so it is entry 0, ahead of
  // any companions.
  p.recipeFiles.push_back(
      packwriter::namedText(recipe.value("name", std::string("recipe")), recipeText));
  for (auto& companion : r.files(j.value("companions", json::array()), "a companion file"))
    p.recipeFiles.push_back(std::move(companion));

  // Images must be read before readFields, which looks image names up in p.images.
  p.images = r.files(j.value("images", json::array()), "an image");
  readFields(r, j.value("fields", json::array()), p);

  const json style = j.value("style", json::object());
  onlyKeys(style, "style", {"file", "text"});
  p.style = r.content(style);

  for (const auto& link : j.value("links", json::array())) {
    onlyKeys(link, "a link", {"name", "url"});
    p.links.push_back({link.at("name").get<std::string>(), link.value("url", std::string())});
  }

  // Without this section p.advert stays empty and the writer leaves the advert block empty. With
  // it, an unset panel size is 468 by 60.
  if (j.contains("advert")) {
    const json ad = j.at("advert");
    onlyKeys(ad, "advert",
             {"startIndex", "onlineUpdate", "onlineUrl", "panelWidth", "panelHeight", "files"});
    packwriter::QuillstepAdvert a;
    a.startIndex = whole<std::int32_t>(ad, "startIndex", 0, "advert");
    a.onlineUpdate = ad.value("onlineUpdate", false);
    a.onlineUrl = ad.value("onlineUrl", std::string());
    a.panelWidth = whole<std::int32_t>(ad, "panelWidth", 468, "advert");
    a.panelHeight = whole<std::int32_t>(ad, "panelHeight", 60, "advert");
    a.files = r.files(ad.value("files", json::array()), "an advert file");
    p.advert = std::move(a);
  }
  // Reached only on success, because any throw above skips this line.
  if (sources) sources->files = r.filesRead();
  return p;
}

}  // namespace

platform::Reported<packwriter::QuillstepPackage> readManifest(
    const std::filesystem::path& manifestPath, ManifestSources* sources) {
  // Any exception (a ManifestError, a JSON parse or type error, or another std::exception) becomes
  // a failure carrying its message.
  try {
    // Reading from disk is one ManifestFiles source; readManifestText lets callers supply another.
    const ManifestFiles disk = [](const std::filesystem::path& path) {
      return platform::readWholeFile(path);
    };
    return readParsed(manifest::parseFile(manifestPath), manifestPath, disk, sources);
  } catch (const std::exception& e) {
    return platform::failBecause(e.what());
  }
}

platform::Reported<packwriter::QuillstepPackage> readManifestText(
    std::string_view text, const std::filesystem::path& manifestPath, const ManifestFiles& files,
    ManifestSources* sources) {
  try {
    // Deep nesting is refused on the raw text before json::parse walks it.
    manifest::checkNesting(text);
    return readParsed(json::parse(text), manifestPath, files, sources);
  } catch (const std::exception& e) {
    return platform::failBecause(e.what());
  }
}

}  // namespace packtool
