/*
 * Checks recipe expansion: substituteAnswers replaces "[#name#]" placeholders from an AnswerMap,
 * removeBrandableMarkers drops brandable markers, splitPages cuts at page breaks, and the
 * expandFor profiles combine these for each kind of output. Substitution and marker removal are
 * each compared with a reference model, both on hand-made cases and on thousands of texts from
 * seeded generators, so a failing round can be replayed. Substitution can treat chosen lead bytes
 * as starting two-byte characters. Every profile refuses a result that would grow too large.
 */
#include <gtest/gtest.h>

#include <random>

#include "quillstep/output/expansion.h"
#include "tests/support/reference_brandable.h"
#include "tests/support/reference_substitute.h"

namespace {

using namespace quillstep;

AnswerMap answers(std::initializer_list<std::pair<const char*, const char*>> values) {
  AnswerMap map;
  for (auto [name, value] : values)
    map[name] = AnswerEntry{0, value};
  return map;
}

using testing_support::referenceSubstitute;

// Bytes 0x81 to 0x9F and 0xE0 to 0xFC open a two-byte character; the table is built once and
// handed out by reference.
const LeadBytes& shiftJisLike() {
  static const LeadBytes table = LeadBytes::ofRanges({{0x81, 0x9F}, {0xE0, 0xFC}});
  return table;
}

TEST(SubstituteAnswers, FollowsTheNameOrderRules) {
  // In a join, "[#y[#x#]#]" works because x goes before y and leaves "[#y#]", which y then
  // replaces; with a and x, a's turn has already passed when "[#a#]" forms.
  struct Case {
    const char* name;
    const char* text;
    AnswerMap map;
    bool html;
    const char* expected;
  };
  // Names are replaced one at a time in byte order, each across the whole text, so a value is
  // searched again only for names that come later: in "[#b#][#B#]", B goes first and gives
  // "[#b#][#b#]", then b gives "xx".
  const Case cases[] = {
      {"plain", "Dear [#name#], hi [#name#]", answers({{"name", "Ann"}}), false,
       "Dear Ann, hi Ann"},
      {"empty value removes the placeholder", "a[#x#]b", answers({{"x", ""}}), false, "ab"},
      {"unknown name stays", "[#nobody#] [#x#]", answers({{"x", "1"}}), false, "[#nobody#] 1"},
      {"names are case-sensitive", "[#Name#]", answers({{"name", "n"}}), false, "[#Name#]"},
      {"CR LF becomes <br> for HTML", "[#t#]", answers({{"t", "a\r\nb\rc\nd"}}), true,
       "a<br>b\rc\nd"},
      {"CR LF stays for text", "[#t#]", answers({{"t", "a\r\nb"}}), false, "a\r\nb"},
      {"a later name inside a value is replaced", "[#a#]", answers({{"a", "<[#b#]>"}, {"b", "B"}}),
       false, "<B>"},
      {"an earlier name inside a value stays", "[#b#]", answers({{"a", "A"}, {"b", "<[#a#]>"}}),
       false, "<[#a#]>"},
      {"a name inside its own value stays", "[#a#]", answers({{"a", "[#a#]!"}}), false, "[#a#]!"},
      {"bytes order names: upper case first", "[#b#][#B#]", answers({{"B", "[#b#]"}, {"b", "x"}}),
       false, "xx"},
      {"a placeholder formed across a join", "[#y[#x#]#]", answers({{"x", ""}, {"y", "Y"}}), false,
       "Y"},
      {"a join forms one only for later names", "[#a[#x#]#]", answers({{"a", "A"}, {"x", ""}}),
       false, "[#a#]"},
      {"non-overlapping, left to right", "[#a#]#]", answers({{"a", "[#a"}}), false, "[#a#]"},
      {"odd names take the slow path", "[#a#]b#] [#c[#]", answers({{"a#]b", "1"}, {"c[", "2"}}),
       false, "1 2"},
      {"an empty name", "[##]", answers({{"", "E"}}), false, "E"},
  };
  for (const auto& c : cases) {
    // In "[#a#]#]" the inserted "[#a" and the trailing "#]" form "[#a#]" again, and it stays
    // because the search goes on after each inserted value.
    std::string text = c.text;
    // none() marks no byte as a lead byte, so every byte is a character of its own.
    substituteAnswers(text, c.map, c.html, LeadBytes::none());
    EXPECT_EQ(text, c.expected) << c.name;
    EXPECT_EQ(referenceSubstitute(c.text, c.map, c.html, LeadBytes::none()), c.expected)
        << c.name << " (reference)";
  }
}

TEST(SubstituteAnswers, NoMatchStartsInsideATwoByteCharacter) {
  const auto map = answers({{"a", "A"}});
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"\x81[#a#]", "\x81[#a#]"},  // '[' is the second byte of a character
      {"\x81\x81[#a#]",
       "\x81\x81"
       "A"},                               // a whole character, then the placeholder
      {"x\x81[#a#][#a#]", "x\x81[#a#]A"},  // the walk comes back in step after "#]"
      {"\x81\x40[#a#]",
       "\x81\x40"
       "A"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    // A lead byte takes the next byte with it whatever that byte is, so a '[' in the second
    // position never starts a placeholder.
    substituteAnswers(text, map, false, shiftJisLike());
    EXPECT_EQ(text, c.expected);
    EXPECT_EQ(referenceSubstitute(c.text, map, false, shiftJisLike()), c.expected);
  }
}

// Random texts built from the pieces that make placeholders, and values that
// carry pieces of placeholders too, against the reference model.
TEST(SubstituteAnswers, MatchesTheReferenceModelOnGeneratedInput) {
  // Fixed seed: the same 20000 rounds run each time, so a failure can be reproduced from its round
  // number.
  std::mt19937 rng(2024);
  const std::vector<std::string> names = {"a",  "b", "ab", "B",  "x",           "a#",
                                          "#a", "]", "",   "a[", "long_name_12"};
  const std::vector<std::string> bits = {"[#",  "#]", "[", "#",    "]",    "a",    "b",
                                         "x",   "B",  " ", "\x81", "\xE0", "\r\n", "long_name_12",
                                         "\x9F"};
  // Builds a piece of count parts, each a whole placeholder one time in three and otherwise a
  // loose fragment such as "[#", "#]", a lead byte or CR LF.
  auto piece = [&](int count) {
    std::string s;
    for (int i = 0; i < count; ++i) {
      if (rng() % 3 == 0)
        s += "[#" + names[rng() % names.size()] + "#]";
      else
        s += bits[rng() % bits.size()];
    }
    return s;
  };
  for (int round = 0; round < 20000; ++round) {
    AnswerMap map;
    // One to six fields with names drawn with repeats, so the map may hold fewer. Values are
    // pieces of up to three parts, so they can carry placeholders of their own.
    const int fields = 1 + static_cast<int>(rng() % 6);
    for (int i = 0; i < fields; ++i)
      map[names[rng() % names.size()]] = AnswerEntry{0, piece(static_cast<int>(rng() % 4))};
    const std::string text = piece(5 + static_cast<int>(rng() % 30));
    const bool html = rng() % 2 == 0;
    // Half the rounds use the two-byte table, and the rest use none.
    const LeadBytes& lead = rng() % 2 ? shiftJisLike() : LeadBytes::none();
    std::string fast = text;
    substituteAnswers(fast, map, html, lead);
    // The full input goes into the failure message so a failing round can be rebuilt by hand.
    std::string described = "text \"" + text + "\", html " + std::to_string(html) +
                            ", lead bytes " + std::to_string(lead.any());
    for (const auto& [name, entry] : map)
      described += ", [" + name + "]=\"" + entry.value + "\"";
    ASSERT_EQ(fast, referenceSubstitute(text, map, html, lead))
        << "round " << round << ": " << described;
  }
}

// A recipe naming one field a million times, with a long answer, would make
// a text larger than memory: every expansion refuses it instead, at once.
TEST(SubstituteAnswers, ARepeatedLongAnswerIsRefusedBeforeItFillsMemory) {
  std::string recipe;
  for (int i = 0; i < 200000; ++i)
    recipe += "[#a#]";
  AnswerMap answers;
  answers["a"] = {0, std::string(1000, 'x')};
  // 200000 placeholders of 1000 bytes each would make 200,000,000 bytes; every profile returns
  // nothing instead of building it.
  EXPECT_FALSE(expandForClipboard(recipe, answers, 0));
  EXPECT_FALSE(expandForMailBody(recipe, answers));
  EXPECT_FALSE(expandForSingleFile(recipe, answers, "out.html"));
  EXPECT_FALSE(expandForMultipage(recipe, answers, "out.html"));
  // The same through a name the fast path does not take.
  std::string odd;
  for (int i = 0; i < 200000; ++i)
    odd += "[#b[#]";
  AnswerMap oddAnswers;
  oddAnswers["b["] = {0, std::string(1000, 'y')};
  std::string text = odd;
  EXPECT_FALSE(substituteAnswers(text, oddAnswers, false));
  // On refusal the text is left empty rather than half expanded.
  EXPECT_TRUE(text.empty());
  // A value of "[#" pairs would make a piece of each: bounded too.
  std::string pairs;
  for (int i = 0; i < 20000; ++i)
    pairs += "[#a#]";
  answers["a"].value.clear();
  for (int i = 0; i < 300; ++i)
    answers["a"].value += "[#";
  // 20000 values of 300 "[#" pairs make 12,000,000 bytes, fewer than the 20,000,000 accepted
  // below, so length alone does not decide the refusal.
  EXPECT_FALSE(expandForClipboard(pairs, answers, 0));
  // Up to the limit all is made.
  answers["a"] = {0, std::string(100, 'z')};
  const auto made = expandForClipboard(recipe, answers, 0);
  ASSERT_TRUE(made);
  // 200000 values of 100 bytes each give 20,000,000 bytes, made in full.
  EXPECT_EQ(made->size(), 200000u * 100u);
}

TEST(BrandableMarkers, AreRemovedUnlessTheyEncloseAPlaceholder) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // A marker opened by "[#__brandable" is removed up to its next "#]" only when no "[#" starts
  // before that "#]"; so "[#__brandablesite#]" goes and "[#__brandable[#nobody#]#]" stays.
  const Case cases[] = {
      {"one[#__brandablesite#]two", "onetwo"},
      {"[#__brandable#]", ""},
      {"a[#__brandable[#nobody#]#]b", "a[#__brandable[#nobody#]#]b"},
      {"no end [#__brandablex", "no end [#__brandablex"},
      // The search goes on one character into what follows a deleted marker.
      {"[#__brandablea#][#__brandableb#]", "[#__brandableb#]"},
      {"[#__brandablea#]x[#__brandableb#]y", "xy"},
      {"[#__brandablea [#__brandableb#]", "[#__brandablea "},
      // Back to back, every other marker survives: each deletion moves the
      // search past the start of the next one.
      {"[#__brandable#][#__brandable#][#__brandable#]", "[#__brandable#]"},
      // The inner marker goes; the outer one, now closed by the leftover
      // "#]", lies before the search point and stays.
      {"[#__brandablea[#__brandableb#]#]", "[#__brandablea#]"},
      // A "[#" sharing its "#" with the closing "#]" still counts as enclosed.
      {"[#__brandable[#]", "[#__brandable[#]"},
      {"[#__brandable#]#]", "#]"},
      {"[#__brandable", "[#__brandable"},
      {"[#__brand#]able#]", "[#__brand#]able#]"},
      {"", ""},
  };
  // Each case is checked against both the routine and the reference model.
  for (const auto& c : cases) {
    std::string text = c.text;
    removeBrandableMarkers(text);
    EXPECT_EQ(text, c.expected) << c.text;
    EXPECT_EQ(testing_support::referenceRemoveBrandableMarkers(c.text), c.expected)
        << c.text << " (reference)";
  }
}

// Random texts built mostly from marker fragments, including nested,
// overlapping and unclosed markers, against the reference model. Some rounds
// are long, so the scanner's remembered "#]" and "[#" positions are reused
// across many markers.
TEST(BrandableMarkers, MatchTheReferenceModelOnGeneratedInput) {
  // Fixed seed over 30000 rounds. Fragments such as "[#__brandable", "#]" and "[#" appear twice in
  // the list so they are drawn more often.
  std::mt19937 rng(1931);
  const std::vector<std::string> bits = {"[#__brandable",
                                         "[#__brandable",
                                         "[#__brandable#]",
                                         "[#__brandablesite#]",
                                         "#]",
                                         "#]",
                                         "[#",
                                         "[#",
                                         "[",
                                         "#",
                                         "]",
                                         "[#]",
                                         "#]#]",
                                         "[#[#",
                                         "__brandable",
                                         "[#__brand",
                                         "able",
                                         "[#name#]",
                                         "x",
                                         " ",
                                         "_",
                                         std::string("\0", 1),
                                         "\x81"};
  int changed = 0;
  int untouched = 0;  // rounds with a closed marker that nonetheless stays whole
  for (int round = 0; round < 30000; ++round) {
    // Every 50th round is 200 to 599 parts long; the others have at most 39.
    const int count =
        round % 50 == 0 ? 200 + static_cast<int>(rng() % 400) : static_cast<int>(rng() % 40);
    std::string text;
    for (int i = 0; i < count; ++i)
      text += bits[rng() % bits.size()];
    std::string fast = text;
    removeBrandableMarkers(fast);
    const std::string expected = testing_support::referenceRemoveBrandableMarkers(text);
    ASSERT_EQ(fast, expected) << "round " << round << ": text \"" << text << "\"";
    if (fast != text)
      ++changed;
    else if (text.find("#]", text.find(kBrandableStart)) != std::string::npos)
      ++untouched;
  }
  // The generator reaches both outcomes often.
  EXPECT_GT(changed, 10000);
  EXPECT_GT(untouched, 1000);
}

// N page breaks give N + 1 pages, and empty pages before, between or after breaks are kept.
TEST(PageSplitting, GivesOnePageMoreThanBreaks) {
  using Pages = std::vector<std::string>;
  EXPECT_EQ(splitPages("one page"), Pages{"one page"});
  EXPECT_EQ(splitPages("[#pagebreak#][#pagebreak#]"), (Pages{"", "", ""}));
  EXPECT_EQ(splitPages("a[#pagebreak#]b[#pagebreak#]"), (Pages{"a", "b", ""}));
  EXPECT_EQ(splitPages(""), Pages{""});
}

TEST(TargetIsHtml, LooksOnlyAtTheLastDot) {
  // Only the part after the last dot of the file name counts; it is compared without regard to
  // case and must be exactly "html". A dot in a folder name does not count.
  EXPECT_TRUE(targetIsHtml("/out/report.html"));
  EXPECT_TRUE(targetIsHtml("/out/REPORT.HTML"));
  EXPECT_FALSE(targetIsHtml("/out/report.htm"));
  EXPECT_FALSE(targetIsHtml("/out/report.html.txt"));
  EXPECT_FALSE(targetIsHtml("/out/report"));
  EXPECT_FALSE(targetIsHtml("/my.html/report"));
}

TEST(ExpansionProfiles, EachHandlesMarkersItsOwnWay) {
  const std::string recipe =
      "<p>[#a#]</p>[#link1#][#__brandablex#][#screenbreak#]<p>[#b#]</p>[#pagebreak#]end";
  const auto map = answers({{"a", "1\r\n2"}, {"b", "B"}});
  // The single-file profile drops page breaks, screen breaks and brandable markers but keeps
  // "[#link1#]". It turns CR LF into <br> only for an .html target.
  EXPECT_EQ(expandForSingleFile(recipe, map, "/o/x.html"), "<p>1<br>2</p>[#link1#]<p>B</p>end");
  EXPECT_EQ(expandForSingleFile(recipe, map, "/o/x.txt"), "<p>1\r\n2</p>[#link1#]<p>B</p>end");
  // Multipage splits at "[#pagebreak#]" into one string per page and accepts the extension in any
  // case.
  EXPECT_EQ(expandForMultipage(recipe, map, "/o/x.HTML"),
            (std::vector<std::string>{"<p>1<br>2</p><p>B</p>", "end"}));
  // The clipboard profile keeps brandable markers; with 0x20 as its third argument CR LF becomes
  // <br>, and with 0x04 it stays.
  EXPECT_EQ(expandForClipboard(recipe, map, 0x20),
            "<p>1<br>2</p>[#link1#][#__brandablex#]<p>B</p>end");
  EXPECT_EQ(expandForClipboard(recipe, map, 0x04),
            "<p>1\r\n2</p>[#link1#][#__brandablex#]<p>B</p>end");
  // The mail body keeps CR LF and the brandable marker but drops "[#link1#]".
  EXPECT_EQ(expandForMailBody(recipe, map), "<p>1\r\n2</p>[#__brandablex#]<p>B</p>end");
}

}  // namespace
