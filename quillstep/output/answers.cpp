/*
 * Moves answers between an AnswerMap and a snapshot of page elements. Only elements whose id is
 * "tag_" plus a name already in the map take part. collectAnswers reads their texts into the map
 * and yields class changes, fillFieldsFromAnswers yields the writes back, and clearAnswers empties
 * the values.
 */
#include "quillstep/output/answers.h"

#include <string_view>

namespace quillstep {

namespace {

// The field name of an element whose id starts with "tag_", or nothing.
const char* fieldNameOf(const platform::PageElement& element) {
  const std::string_view prefix = kFieldIdPrefix;
  // substr clips a short id, so it compares unequal. The returned pointer points into element.id
  // and lives only as long as the element.
  if (std::string_view(element.id).substr(0, prefix.size()) != prefix) return nullptr;
  return element.id.c_str() + prefix.size();
}

}  // namespace

CollectResult collectAnswers(AnswerMap& answers, const platform::PageSnapshot& page,
                             bool highlightMissing) {
  CollectResult result;
  for (const platform::PageElement& element : page) {
    const char* name = fieldNameOf(element);
    // Names not already in the map are skipped, never added.
    auto it = name ? answers.find(name) : answers.end();
    if (it == answers.end()) continue;
    AnswerEntry* entry = &it->second;
    entry->value = element.text;
    platform::ElementChange change;
    change.index = element.index;
    // Any nonzero flag counts as optional. An empty required field clears allRequiredFilled even
    // without highlighting, but then gets no class change.
    if (entry->optional != 0 || !element.text.empty()) {
      change.className = "normal";
    } else {
      result.allRequiredFilled = false;
      if (!highlightMissing) continue;
      change.className = "hlite";
    }
    result.classChanges.push_back(std::move(change));
  }
  return result;
}

std::vector<platform::ElementChange> fillFieldsFromAnswers(const AnswerMap& answers,
                                                           const platform::PageSnapshot& page) {
  std::vector<platform::ElementChange> changes;
  for (const platform::PageElement& element : page) {
    const char* name = fieldNameOf(element);
    auto it = name ? answers.find(name) : answers.end();
    if (it == answers.end()) continue;
    const AnswerEntry* entry = &it->second;
    platform::ElementChange change;
    change.index = element.index;
    if (element.isInput)
      change.value = entry->value;
    else
      change.innerText = entry->value;
    changes.push_back(std::move(change));
  }
  return changes;
}

void clearAnswers(AnswerMap& answers) {
  for (auto& [name, entry] : answers)
    entry.value.clear();
}

}  // namespace quillstep
