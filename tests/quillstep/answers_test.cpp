/*
 * Checks how answers move between an AnswerMap and a page snapshot: collectAnswers reads field
 * values into the map and reports class changes, fillFieldsFromAnswers writes values back, and
 * clearAnswers empties them. Elements are matched to answers by an id of "tag_" followed by the
 * answer name. An id with no such answer, or without the prefix, yields no change.
 */
#include <gtest/gtest.h>

#include "quillstep/output/answers.h"

namespace {

using namespace quillstep;
using platform::PageElement;

AnswerMap sampleAnswers() {
  AnswerMap map;
  map["name"] = {0, "old"};
  map["note"] = {1, "old note"};
  map["city"] = {0, "Rome"};
  return map;
}

// Each element gives its index, id, a flag and its current text; below, elements with the flag
// true get a value written and the one with false gets inner text.
const platform::PageSnapshot kPage = {
    {3, "tag_name", true, ""},       // required, left empty
    {5, "tag_note", false, ""},      // optional text area, empty
    {7, "tag_city", true, "Oslo"},   // required, filled
    {9, "tag_stranger", true, "x"},  // no such field
    {11, "name", true, "not a field element"},
};

TEST(CollectAnswers, StoresValuesAndHighlightsEmptyRequiredFields) {
  AnswerMap map = sampleAnswers();
  CollectResult r = collectAnswers(map, kPage, true);
  EXPECT_FALSE(r.allRequiredFilled);
  // An empty field empties the stored answer too.
  EXPECT_EQ(map["name"].value, "");
  EXPECT_EQ(map["note"].value, "");
  EXPECT_EQ(map["city"].value, "Oslo");
  EXPECT_EQ(map.count("stranger"), 0u);
  ASSERT_EQ(r.classChanges.size(), 3u);
  EXPECT_EQ(r.classChanges[0].index, 3);
  EXPECT_EQ(r.classChanges[0].className, "hlite");
  // The note field is empty as well but is set back to "normal" rather than highlighted; its
  // answer entry carries the flag 1 set in sampleAnswers.
  EXPECT_EQ(r.classChanges[1].className, "normal");
  EXPECT_EQ(r.classChanges[2].className, "normal");

  // Going back stores the same values but leaves the empty field's class.
  map = sampleAnswers();
  // With false, the empty name field gets no class change, so only indices 5 and 7 appear.
  r = collectAnswers(map, kPage, false);
  EXPECT_FALSE(r.allRequiredFilled);
  EXPECT_EQ(map["name"].value, "");
  ASSERT_EQ(r.classChanges.size(), 2u);
  EXPECT_EQ(r.classChanges[0].index, 5);
  EXPECT_EQ(r.classChanges[1].index, 7);

  const platform::PageSnapshot filled = {{3, "tag_name", true, "Ann"}};
  EXPECT_TRUE(collectAnswers(map, filled, true).allRequiredFilled);
  // Only fields present on the page are checked, so an empty snapshot counts as all filled.
  EXPECT_TRUE(collectAnswers(map, {}, true).allRequiredFilled);
}

TEST(FillFields, WritesValuesOfInputsAndTextOfOthers) {
  AnswerMap map = sampleAnswers();
  auto changes = fillFieldsFromAnswers(map, kPage);
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].value, "old");
  EXPECT_FALSE(changes[0].innerText);
  EXPECT_EQ(changes[1].innerText, "old note");
  EXPECT_FALSE(changes[1].value);
  EXPECT_EQ(changes[2].value, "Rome");
  for (const auto& c : changes)
    EXPECT_FALSE(c.className);

  // Clearing empties only the value and keeps each entry's flag.
  clearAnswers(map);
  EXPECT_EQ(map["city"].value, "");
  EXPECT_EQ(map["note"].optional, 1);
  EXPECT_EQ(fillFieldsFromAnswers(map, kPage)[2].value, "");
}

TEST(AnswerMap, OrdersNamesByUnsignedBytes) {
  AnswerMap map;
  for (const char* name : {"b", "\xC3\xA9", "B", "a", "ab", ""})
    map[name] = {};
  std::vector<std::string> order;
  for (const auto& [name, entry] : map)
    order.push_back(name);
  // Names compare as unsigned bytes: the empty name comes first, upper case before lower case, and
  // a name starting with a byte above 0x7F comes last.
  EXPECT_EQ(order, (std::vector<std::string>{"", "B", "a", "ab", "b", "\xC3\xA9"}));
}

}  // namespace
