#pragma once

#include <string>

#include "quillstep/output/answers.h"
#include "quillstep/output/lead_bytes.h"

namespace quillstep {

// The longest text substitution makes: far more than any letter or form.
inline constexpr std::size_t kMaxExpandedBytes = 64u << 20;

// Puts each answer in place of its "[#name#]" placeholders, one name at a
// time in ascending order. Within one name, matches are found left to right
// in the text as it stood before that name's turn, never starting inside a
// two-byte character, and replaced; an inserted value is searched again only
// by the names after it. With htmlLineBreaks, CR LF in a value becomes "<br>".
// Returns false, with the text emptied, when the result would be longer
// than kMaxExpandedBytes: a recipe naming a field a million times,
// with a long answer, would otherwise take all the memory there is.
bool substituteAnswers(std::string& text, const AnswerMap& answers, bool htmlLineBreaks,
                       const LeadBytes& lead = LeadBytes::ansi());

}  // namespace quillstep
