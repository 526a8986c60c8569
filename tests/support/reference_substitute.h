#pragma once

// A plain reference model of answer substitution, for tests and the fuzzer to
// hold the fast one against: one name at a time in ascending order;
// each pass walks the text from its start, a lead byte taking the next byte
// with it, and replaces matches that start a character.

#include <string>

#include "quillstep/output/answers.h"
#include "quillstep/output/lead_bytes.h"

namespace testing_support {

inline std::string referenceSubstitute(std::string text, const quillstep::AnswerMap& map, bool html,
                                       const quillstep::LeadBytes& lead) {
  for (const auto& [name, entry] : map) {
    const std::string placeholder = "[#" + name + "#]";
    std::string value;
    for (std::size_t i = 0; i < entry.value.size(); ++i) {
      if (html && entry.value.compare(i, 2, "\r\n") == 0) {
        value += "<br>";
        ++i;
      } else {
        value += entry.value[i];
      }
    }
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
      if (text.compare(i, placeholder.size(), placeholder) == 0) {
        out += value;
        i += placeholder.size();
      } else if (lead.isLead(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
        out.append(text, i, 2);
        i += 2;
      } else {
        out += text[i++];
      }
    }
    text = out;
  }
  return text;
}

}  // namespace testing_support
