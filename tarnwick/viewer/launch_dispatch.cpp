/*
 * Sorts a navigation address into an action, either by an exact match with the form-link base or
 * by its extension. It also reads query parameters by plain substring search and derives the
 * suggested name for a saved form.
 */
#include "tarnwick/viewer/launch_dispatch.h"

#include <algorithm>
#include <cctype>

#include "platform/base/ascii.h"
#include "platform/base/percent_decode.h"
#include "tarnwick/package/viewer_records.h"

namespace tarnwick {

std::string GetUrlParameter(std::string_view address, std::string_view name) {
  const std::size_t q = address.rfind('?');
  const std::string_view query = q == std::string_view::npos ? address : address.substr(q + 1);
  const std::string key = std::string(name) + "=";
  // This is a plain find, so for name "f" the query "xf=a&f=b" matches inside "xf=" and yields
  // "a".
  const std::size_t at = query.find(key);
  if (at == std::string_view::npos) return {};
  const std::string_view rest = query.substr(at + key.size());
  return std::string(rest.substr(0, rest.find('&')));
}

NavigationAction dispatchNavigation(std::string_view address, std::string_view formLinkBase,
                                    const FileTable& files) {
  const std::size_t q = address.rfind('?');
  const std::string_view base = q == std::string_view::npos ? address : address.substr(0, q);
  // The base is everything before the last "?", so a form link must equal the fixed base exactly.
  if (base == formLinkBase) {
    const std::string f = GetUrlParameter(address, "f");
    // The browser reports the name percent-escaped, byte for byte as the page
    // wrote it.
    if (!isExtractedFile(files, platform::percentDecoded(f))) return NoFormSelected{};
    return SaveFormAction{platform::percentDecoded(f), GetUrlParameter(address, "l") == "1"};
  }
  // The extension is taken from the whole address, query included: "a.exe?x=1" gives ".exe?x=1",
  // and the browser navigates.
  const std::string ext = extensionOf(address);
  if (ext == ".exe") return StartProgram{std::string(address)};
  if (ext == ".pdf") return OpenPdf{std::string(address)};
  return LetBrowserNavigate{};
}

std::string suggestedFormName(std::string_view sourcePath) {
  const std::size_t slash = sourcePath.find_last_of("/\\");
  return platform::asciiLowerCopy(slash == std::string_view::npos ? sourcePath
                                                                  : sourcePath.substr(slash + 1));
}

}  // namespace tarnwick
