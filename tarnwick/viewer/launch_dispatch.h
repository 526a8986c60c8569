#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "tarnwick/package/messages.h"

namespace tarnwick {

struct FileTable;

// What the viewer does with a navigation that is about to start.
struct LetBrowserNavigate {};
struct SaveFormAction {
  std::string formName;  // the "f" parameter: a file of the package
  bool openAfterSaving = false;
};
struct NoFormSelected {};
struct StartProgram {
  std::string address;  // as the browser reported it
};
struct OpenPdf {
  std::string address;
};
using NavigationAction =
    std::variant<LetBrowserNavigate, SaveFormAction, NoFormSelected, StartProgram, OpenPdf>;

// Form links (the fixed base, then a query) save a form; ".exe" addresses
// start a program; ".pdf" addresses open in the user's reader; everything
// else is the browser's. The extension runs from the last "." to the end.
// Only a file the ebook extracted can be saved as a form: any other "f"
// (a path, a name the package lacks) is answered like a missing one.
NavigationAction dispatchNavigation(std::string_view address, std::string_view formLinkBase,
                                    const FileTable& files);

// The value of name= in the text after the address's last "?" (a plain
// substring search), up to the next "&"; empty when absent.
std::string GetUrlParameter(std::string_view address, std::string_view name);

// The name offered when saving a form: the source's file name, lower-cased.
std::string suggestedFormName(std::string_view sourcePath);

}  // namespace tarnwick
