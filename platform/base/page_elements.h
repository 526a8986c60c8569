#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// One element of a shown page, as the browser bridge reports it. `index` is
// the element's position among all elements of the document, in document
// order; changes are applied by that index. Text is in the ANSI code page.
struct PageElement {
  int index = 0;
  std::string id;
  bool isInput = false;  // an <input>: its text is its value
  std::string text;      // value of an input or text area, innerText otherwise
};

// A batch entry for the bridge: the properties to set on one element.
struct ElementChange {
  int index = 0;
  std::optional<std::string> value;
  std::optional<std::string> innerText;
  std::optional<std::string> className;
};

using PageSnapshot = std::vector<PageElement>;

}  // namespace platform
