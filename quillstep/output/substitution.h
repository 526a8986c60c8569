#pragma once

#include <string>

#include "quillstep/output/answers.h"
#include "quillstep/output/lead_bytes.h"

namespace quillstep {

// Puts each answer in place of its "[#name#]" placeholders, one name at a
// time in ascending order. Within one name, matches are found left to right
// in the text as it stood before that name's turn, never starting inside a
// two-byte character, and replaced; an inserted value is searched again only
// by the names after it. With htmlLineBreaks, CR LF in a value becomes "<br>".
void substituteAnswers(std::string& text, const AnswerMap& answers, bool htmlLineBreaks,
                       const LeadBytes& lead = LeadBytes::ansi());

}  // namespace quillstep
