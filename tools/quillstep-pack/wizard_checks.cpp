/*
 * Checks a read wizard before it is packed. Each check adds errors or warnings to the Diagnostics,
 * naming the file to blame and, where known, a line and a path into the manifest such as
 * /fields/2. checkWizard runs the checks in a fixed order: output against inputs, a stub that
 * already holds a package, field names and flags, colours, companion and image names given twice,
 * image sizes against the window, and the recipe's placeholders against the fields. The checks
 * only read the package and the PackingPlaces filled while the manifest was read.
 */
#include "tools/quillstep-pack/wizard_checks.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string_view>

#include "platform/base/ascii.h"
#include "platform/base/image_size.h"
#include "platform/os/name_text.h"
#include "quillstep/output/marker_scanner.h"
#include "quillstep/package/package_layout.h"
#include "quillstep/package/package_loader.h"
#include "tools/common/output_check.h"

namespace packtool {

namespace {

namespace F = quillstep::layout::field;

std::string shown(const std::filesystem::path& path) {
  return platform::pathText(path);
}

// The output must differ from the manifest, the stub and every file the manifest names, as
// recorded while reading it.
void checkOutput(const PackingPlaces& places, Diagnostics& d) {
  std::vector<std::filesystem::path> inputs{places.manifest, places.stub};
  inputs.insert(inputs.end(), places.sources.files.begin(), places.sources.files.end());
  checkOutputIsNoInput(places.manifest, places.output, inputs, d);
}

void checkStub(const PackingPlaces& places, Diagnostics& d) {
  quillstep::PackageImage image;
  // An empty stub path, or a stub in which loadPackage finds no package, passes this check. Only a
  // stub that loadPackage can load is an error.
  if (places.stub.empty() || !quillstep::loadPackage(places.stub, image)) return;
  d.error(shown(places.stub),
          "this program already carries a wizard, which would still be the one that runs; pack "
          "onto the clean Quillstep program (the one installed with quillstep-pack, or --stub)");
}

// What in a field name the pages cannot carry: it becomes an element id
// inside quotes, and a placeholder inside the recipe.
std::optional<std::string> unsafeInName(std::string_view name) {
  // Builds the reason shown in the error. For example, a name holding ' gives a quote ('), and a
  // name holding < gives "<".
  const auto around = [](const char* before, char c, const char* after) {
    std::string out(before);
    out += c;
    out += after;
    return out;
  };
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\'') return around("a quote (", c, ")");
    if (c == '<' || c == '>' || c == '&' || c == '#' || c == '[' || c == ']')
      return around("\"", c, "\"");
    if (c == ' ') return "a space";
    // Bytes of 0x80 and above pass this test; they are left to the ASCII warning in checkFields.
    if (u < 0x20 || u == 0x7F) return "a control character";
  }
  return std::nullopt;
}

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// How many single-character edits turn a into b.
std::size_t editDistance(std::string_view a, std::string_view b) {
  // Levenshtein distance kept in a single row: row[j] holds the cost for the first i characters of
  // a against the first j of b. diagonal keeps the old row[j-1] before that entry is overwritten.
  // For example, "nmae" against "name" gives 2.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j)
    row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The field a misspelt placeholder probably meant: one that differs only in
// case, or the nearest within two edits.
std::optional<std::string> nearestField(std::string_view token,
                                        const std::vector<std::string>& fields) {
  std::optional<std::string> best;
  // Starting at 3 lets only distances 0 to 2 qualify. Because the comparison below is strict, a
  // tie keeps the field that comes first.
  std::size_t bestDistance = 3;
  // No field name is longer than its record holds; a token that is cannot
  // have meant one.
  if (token.size() > 128) return best;
  for (const std::string& field : fields) {
    const std::size_t longer = std::max(field.size(), token.size());
    // The difference in length is a lower bound on the edit distance, so a field whose length
    // differs from the token's by at least the current best is skipped without computing.
    if (longer - std::min(field.size(), token.size()) >= bestDistance) continue;
    // A name that differs only in case scores 0, so it wins over every other candidate.
    const std::size_t distance =
        platform::asciiLowerCopy(field) == platform::asciiLowerCopy(token)
            ? 0
            : editDistance(platform::asciiLowerCopy(field), platform::asciiLowerCopy(token));
    if (distance < bestDistance) {
      bestDistance = distance;
      best = field;
    }
  }
  return best;
}

void checkFields(const packwriter::QuillstepPackage& p, const PackingPlaces& places,
                 Diagnostics& d) {
  const std::string manifest = shown(places.manifest);
  std::set<std::string> seen;
  for (std::size_t i = 0; i < p.fields.size(); ++i) {
    const auto& field = p.fields[i];
    const std::string subject = "/fields/" + std::to_string(i);
    // A nameless field gets no further checks and is not added to seen, so two nameless fields
    // give two "no name" errors, not a duplicate error.
    if (field.name.empty()) {
      d.error(manifest, "a field has no name", 0, subject);
      continue;
    }
    if (!seen.insert(field.name).second)
      d.error(manifest, "the field name \"" + field.name + "\" is given twice", 0, subject);
    // The else gives each name at most one of these two messages; a name with a character the
    // pages cannot carry gets no ASCII warning.
    if (auto what = unsafeInName(field.name))
      d.error(manifest,
              "the field name \"" + field.name + "\" holds " + *what +
                  ", which the question pages cannot carry",
              0, subject);
    else if (!isAscii(field.name))
      d.warning(manifest,
                "the field name \"" + field.name +
                    "\" is not plain ASCII: it reads right only on systems of the "
                    "code page it was written in",
                0, subject);
    if ((field.flags & F::kNoInput) && !(field.flags & F::kOptional))
      d.warning(manifest,
                "the field \"" + field.name +
                    "\" is required but has no input (flag noInput): nothing asks "
                    "for it, so its placeholder stays empty",
                0, subject);
  }
}

void checkColours(const packwriter::QuillstepPackage& p, const PackingPlaces& places,
                  Diagnostics& d) {
  for (const auto& [key, value] : {std::pair{"textColor", &p.settings.textColor},
                                   std::pair{"backgroundColor", &p.settings.backgroundColor}}) {
    // An empty colour is not checked. readManifest stores "#ff0000" as "ff0000", which passes.
    // isxdigit accepts either case, while "fff" fails on its length.
    if (value->empty()) continue;
    const bool hex = value->size() == 6 && std::all_of(value->begin(), value->end(), [](char c) {
                       return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                     });
    if (!hex)
      d.error(shown(places.manifest),
              std::string("settings.") + key + " \"" + *value +
                  "\" is not a colour of six hex digits, like ff0000",
              0, std::string("/settings/") + key);
  }
}

// An image wider or taller than the window pushes the question off it.
void checkImageSizes(const packwriter::QuillstepPackage& p, const PackingPlaces& places,
                     Diagnostics& d) {
  // A negative window size clamps to 0 before the unsigned cast, so it cannot wrap. Any image
  // whose size is known then counts as too large.
  const auto width = static_cast<std::uint32_t>(std::max(p.settings.windowWidth, 0));
  const auto height = static_cast<std::uint32_t>(std::max(p.settings.windowHeight, 0));
  for (std::size_t i = 0; i < p.images.size(); ++i) {
    const auto& image = p.images[i];
    const auto size = platform::imageSize(image.bytes);
    // Images whose size imageSize cannot tell are skipped. An image exactly as large as the window
    // passes.
    if (!size || (size->width <= width && size->height <= height)) continue;
    d.warning(shown(places.manifest),
              "the image \"" + image.name + "\" is " + std::to_string(size->width) + "x" +
                  std::to_string(size->height) + ", larger than the window (" +
                  std::to_string(width) + "x" + std::to_string(height) + ")",
              0, "/images/" + std::to_string(i));
  }
}

// Stored names compare as Windows compares file names: without regard to
// case, and with either separator.
std::string storedKey(std::string_view name) {
  // For example, "Img\Logo.PNG" and "img/logo.png" both give the key "img/logo.png", so they count
  // as the same name.
  std::string key = platform::asciiLowerCopy(name);
  std::replace(key.begin(), key.end(), '\\', '/');
  return key;
}

void checkNamedTwice(std::span<const packwriter::NamedBytes> files, const char* what,
                     const char* list, const PackingPlaces& places, Diagnostics& d) {
  std::map<std::string, std::string> seen;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const auto& file = files[i];
    const std::string subject = std::string(list) + std::to_string(i);
    if (!isAscii(file.name))
      d.warning(shown(places.manifest),
                std::string(what) + " \"" + file.name +
                    "\" is not plain ASCII: its name reads right only on "
                    "systems of the code page it was written in",
                0, subject);
    // emplace keeps the first spelling, so the error names both the repeated name and the one it
    // clashes with.
    auto [it, inserted] = seen.emplace(storedKey(file.name), file.name);
    if (!inserted)
      d.error(
          shown(places.manifest),
          std::string(what) + " \"" + file.name + "\" is given twice (as \"" + it->second + "\")",
          0, subject);
  }
}

// The recipe's placeholders against the questions: the line of each, from
// the recipe file when there is one.
void checkPlaceholders(const packwriter::QuillstepPackage& p, const PackingPlaces& places,
                       Diagnostics& d) {
  // Only entry 0, the recipe itself, is scanned. With no recipe or in simpleMode, no placeholder,
  // step or unused-field warning is given.
  if (p.recipeFiles.empty() || p.settings.simpleMode) return;
  const std::string recipe(p.recipeFiles[0].bytes.begin(), p.recipeFiles[0].bytes.end());
  const bool inFile = !places.sources.recipeFile.empty();
  const std::string where = shown(inFile ? places.sources.recipeFile : places.manifest);
  std::vector<std::string> fields;
  for (const auto& field : p.fields)
    fields.push_back(field.name);
  std::set<std::string> used;

  std::size_t line = 1;
  std::size_t counted = 0;
  // Counts newlines only from the last asked position, so the positions asked must never go
  // backwards; the forward scan keeps to this. For example, a first call at a position with one
  // newline before it returns 2.
  const auto lineOf = [&](std::size_t at) {
    line += static_cast<std::size_t>(
        std::count(recipe.begin() + static_cast<std::ptrdiff_t>(counted),
                   recipe.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    counted = at;
    return inFile ? line : 0;
  };
  // As the page builder goes: a screen break always starts a step; a step
  // shows something once a field is placed on it (each field only where it
  // first stands) or a link variable is.
  const bool breaks = !p.settings.fieldPerStep;
  bool stepOpen = false;
  bool stepShows = false;
  std::size_t breakLine = 0;
  quillstep::MarkerScanner markers(recipe);
  // The next search starts at open + 1, so every "[#" is tried. A marker for which closeOf finds
  // no end is skipped.
  for (std::size_t open = recipe.find("[#"); open != std::string::npos;
       open = recipe.find("[#", open + 1)) {
    const std::size_t close = markers.closeOf(open);
    if (close == quillstep::MarkerScanner::npos) continue;
    const std::string token = recipe.substr(open + 2, close - open - 2);
    if (token.empty() || token == "pagebreak" || token == "link1") continue;
    if (token.rfind("__brandable", 0) == 0) {
      stepOpen = stepShows = true;
      continue;
    }
    if (token == "screenbreak") {
      if (!breaks) continue;
      const std::size_t at = lineOf(open);
      // A break warns only when a step is already open and nothing on it shows. A first break with
      // nothing before it gives no warning. For example, two screen breaks in a row warn at the
      // second break's line.
      if (stepOpen && !stepShows)
        d.warning(where, "two screen breaks with no question between them make an empty step", at,
                  "/recipe");
      stepOpen = true;
      stepShows = false;
      breakLine = at;
      continue;
    }
    if (std::find(fields.begin(), fields.end(), token) != fields.end()) {
      // Only a field's first placeholder opens a step or makes it show. In "[#name#]
      // [#screenbreak#] [#name#] [#screenbreak#]", the second step counts as empty and gets a
      // warning.
      if (used.insert(token).second) stepOpen = stepShows = true;
      continue;
    }
    std::string text = "the placeholder [#" + token + "#] has no field of that name";
    if (auto meant = nearestField(token, fields)) text += "; did you mean \"" + *meant + "\"?";
    const std::size_t at = lineOf(open);
    d.warning(where, text, at, "/recipe");
  }
  // The warning for an empty final step is reported at the line of the last screen break.
  if (breaks && stepOpen && !stepShows)
    d.warning(where, "the last screen break leaves an empty step at the end", breakLine, "/recipe");
  // Empty names are skipped here because checkFields has already reported them as errors.
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (!fields[i].empty() && !used.count(fields[i]))
      d.warning(
          shown(places.manifest),
          "the field \"" + fields[i] + "\" is used by no placeholder: its question is never asked",
          0, "/fields/" + std::to_string(i));
}

}  // namespace

void checkWizard(const packwriter::QuillstepPackage& package, const PackingPlaces& places,
                 Diagnostics& diagnostics) {
  checkOutput(places, diagnostics);
  checkStub(places, diagnostics);
  checkFields(package, places, diagnostics);
  checkColours(package, places, diagnostics);
  // Entry 0 is the recipe itself; the rest are its companions.
  std::span<const packwriter::NamedBytes> companions(package.recipeFiles);
  if (!companions.empty()) companions = companions.subspan(1);
  checkNamedTwice(companions, "the companion file", "/companions/", places, diagnostics);
  checkNamedTwice(package.images, "the image", "/images/", places, diagnostics);
  checkImageSizes(package, places, diagnostics);
  checkPlaceholders(package, places, diagnostics);
}

}  // namespace packtool
