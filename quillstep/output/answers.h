#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/base/page_elements.h"

namespace quillstep {

// One answer: whether the field may stay empty, and its text in the ANSI code
// page.
struct AnswerEntry {
  std::int32_t optional = 0;
  std::string value;
};

// Field name to answer. std::string compares through char_traits<char>,
// which orders bytes as unsigned values, so iteration is in ascending byte
// order with a prefix before its extensions.
using AnswerMap = std::map<std::string, AnswerEntry>;

// Prefix of the ids of field elements on a step page.
inline constexpr char kFieldIdPrefix[] = "tag_";

struct CollectResult {
  bool allRequiredFilled = true;
  std::vector<platform::ElementChange> classChanges;  // "normal" / "hlite"
};

// Stores the text of every field element of the shown page in its entry and
// works out the highlight classes: "normal" for an optional or filled field;
// "hlite" for an empty required one when highlightMissing is set (otherwise
// its class stays). Elements whose name has no entry are left alone.
CollectResult collectAnswers(AnswerMap& answers, const platform::PageSnapshot& page,
                             bool highlightMissing);

// The writes that put the stored answers back into the page's field
// elements: value for inputs, innerText for the rest. Classes are untouched.
std::vector<platform::ElementChange> fillFieldsFromAnswers(const AnswerMap& answers,
                                                           const platform::PageSnapshot& page);

// Empties every value; optional flags stay.
void clearAnswers(AnswerMap& answers);

}  // namespace quillstep
