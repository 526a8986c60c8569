/*
 * Tests ConvertUrlsToLinks, which wraps web addresses in page text with anchors that open in a new
 * window. Every fixed case is checked against both the function and a reference model from test
 * support. A generated test compares the two on thousands of random pages built from fragments
 * that sit on the rules' edges. The cases pin down where a link starts and ends, which href it
 * gets, and which text and markup are left alone.
 */
#include <gtest/gtest.h>

#include <random>

#include "tarnwick/package/url_links.h"
#include "tests/support/reference_url_links.h"

namespace {

using tarnwick::ConvertUrlsToLinks;

TEST(ConvertUrlsToLinks, FollowsTheLinkRules) {
  const std::string pad = "0123456789";  // the first ten characters are never searched
  struct Case {
    const char* name;
    std::string page;
    std::string expected;
  };
  std::vector<Case> cases = {
      {"www. at the end of a sentence", pad + "See www.x.example.",
       pad + "See <a href=\"http://www.x.example\" target=_blank>www.x.example</a>."},
      {"https with a query", pad + "Go https://www.x.example/a?b=1&c=2 now",
       pad + "Go <a href=\"https://www.x.example/a?b=1&c=2\" target=_blank>"
             "https://www.x.example/a?b=1&c=2</a> now"},
      {"http without www", pad + "Go http://x.example/p now",
       pad + "Go <a href=\"http://x.example/p\" target=_blank>http://x.example/p</a> now"},
      {"https without www stays", pad + "Go https://x.example/p now",
       pad + "Go https://x.example/p now"},
      {"inside an anchor's href", pad + "<a href=\"http://www.x.example/\">here</a>",
       pad + "<a href=\"http://www.x.example/\">here</a>"},
      {"inside an anchor's text", pad + "<a href=\"y\">www.x.example</a>",
       pad + "<a href=\"y\">www.x.example</a>"},
      {"after an abbr", pad + "<abbr>w</abbr> www.x.example",
       pad + "<abbr>w</abbr> <a href=\"http://www.x.example\" target=_blank>www.x.example</a>"},
      {"capitals keep their href", pad + "WWW.X.EXAMPLE",
       pad + "<a href=\"WWW.X.EXAMPLE\" target=_blank>WWW.X.EXAMPLE</a>"},
      {"percent, hash and tilde end it",
       pad + "www.a.example/b%20 www.c.example#d www.e.example/~f",
       pad + "<a href=\"http://www.a.example/b\" target=_blank>www.a.example/b</a>%20 "
             "<a href=\"http://www.c.example\" target=_blank>www.c.example</a>#d "
             "<a href=\"http://www.e.example/\" target=_blank>www.e.example/</a>~f"},
      {"within the first ten characters", "www.x.ex a", "www.x.ex a"},
      {"a byte outside ASCII ends it", pad + "www.caf\xE9.example",
       pad + "<a href=\"http://www.caf\" target=_blank>www.caf</a>\xE9.example"},
      {"an anchor that never closes is not considered", pad + "<a name=x> www.x.example",
       pad + "<a name=x> <a href=\"http://www.x.example\" target=_blank>www.x.example</a>"},
      {"an anchor closed before the address", pad + "<a href=q>q</a> www.x.example",
       pad + "<a href=q>q</a> <a href=\"http://www.x.example\" target=_blank>www.x.example</a>"},
      {"HTTP:// in capitals before www", pad + "HTTP://WWW.X.EXAMPLE",
       pad + "<a href=\"HTTP://WWW.X.EXAMPLE\" target=_blank>HTTP://WWW.X.EXAMPLE</a>"},
  };
  // Addresses in markup are the page's own references: an image, a style
  // sheet, a namespace, a script's data. Made into links they break the page.
  const std::string link = "<a href=\"http://www.t.example\" target=_blank>www.t.example</a>";
  // Addresses inside tags, scripts, style sheets, comments, titles and text boxes stay as written.
  // A quoted ">" does not end a tag, and "<!-->" closes at once. A "<" that starts no tag, or a
  // tag cut off at the end, still lets the address before it become a link.
  const std::vector<Case> markup = {
      {"an image's source", pad + "<img src=\"http://host.example/a.png\"> www.t.example",
       pad + "<img src=\"http://host.example/a.png\"> " + link},
      {"a namespace", pad + "<svg xmlns=\"http://www.w3.org/2000/svg\"><path/></svg>",
       pad + "<svg xmlns=\"http://www.w3.org/2000/svg\"><path/></svg>"},
      {"an unquoted attribute in capitals", pad + "<LINK HREF=HTTP://WWW.X.EXAMPLE/S.CSS>",
       pad + "<LINK HREF=HTTP://WWW.X.EXAMPLE/S.CSS>"},
      {"a quoted \">\" does not end the tag",
       pad + "<img alt=\"a > b\" src='http://x.example/a.png'>www.t.example",
       pad + "<img alt=\"a > b\" src='http://x.example/a.png'>" + link},
      {"a script", pad + "<script>var u = \"http://x.example/\" + 'www.y.example';</script>",
       pad + "<script>var u = \"http://x.example/\" + 'www.y.example';</script>"},
      {"a script's \"<a\" is no anchor",
       pad + "<script>s='<a x';</SCRIPT> www.t.example <b>b</b></a>",
       pad + "<script>s='<a x';</SCRIPT> " + link + " <b>b</b></a>"},
      {"a style sheet",
       pad + "<style>p{background:url(http://x.example/b.png)}</style >www.t.example",
       pad + "<style>p{background:url(http://x.example/b.png)}</style >" + link},
      {"a comment", pad + "<!-- www.x.example <p> --> www.t.example",
       pad + "<!-- www.x.example <p> --> " + link},
      {"a title and a text box", pad + "<title>www.x.example</title><textarea>www.y.example",
       pad + "<title>www.x.example</title><textarea>www.y.example"},
      {"text between tags", pad + "<p>www.t.example</p>", pad + "<p>" + link + "</p>"},
      {"a \"<\" that starts no tag", pad + "1 < 2 www.t.example", pad + "1 < 2 " + link},
      {"a tag cut off at the end", pad + "www.t.example <img src=http://x.example/",
       pad + link + " <img src=http://x.example/"},
      {"an empty comment", pad + "<!-->www.t.example", pad + "<!-->" + link},
  };
  cases.insert(cases.end(), markup.begin(), markup.end());
  for (const auto& c : cases) {
    EXPECT_EQ(ConvertUrlsToLinks(c.page), c.expected) << c.name;
    EXPECT_EQ(testing_support::referenceConvertUrlsToLinks(c.page), c.expected)
        << c.name << " (reference)";
  }
}

TEST(ConvertUrlsToLinks, MatchesTheReferenceModelOnGeneratedPages) {
  // The fixed seed builds the same pages on every run, so any mismatch can be reproduced.
  std::mt19937 rng(77);
  const std::vector<std::string> bits = {
      "www.",     "http://",   "https://", "<a ",    "<a>",         "<abbr>",
      "</a>",     "</A>",      "<A\t",     "x",      ".",           " ",
      "WWW.",     "HTTP://",   "/",        "?q=1&r", "#",           "%",
      "\n",       "\xE9",      "ww",       "w.",     "example",     "<a href=\"www.a.b\">",
      "<",        "a",         "http:",    "//",     "<img src=\"", "\">",
      "<script>", "</script>", "<!--",     "-->",    "'",           "\"",
      ">",        "=",         "<style ",  "<!"};
  for (int round = 0; round < 5000; ++round) {
    std::string page;
    // Each page has up to 39 fragments, and some pages are empty.
    const int n = static_cast<int>(rng() % 40);
    for (int i = 0; i < n; ++i)
      page += bits[rng() % bits.size()];
    ASSERT_EQ(ConvertUrlsToLinks(page), testing_support::referenceConvertUrlsToLinks(page))
        << "page: " << page;
  }
}

}  // namespace
