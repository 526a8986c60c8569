/*
 * Checks the string helpers for advert pages: the cache file name made from an address, the
 * addresses derived from an advert URL, and the rewriting of img tags and the base tag in a
 * downloaded page. No file or network is touched. The image fetcher is a lambda that records each
 * absolute URL and returns a placeholder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quillstep/advert/ad_names.h"
#include "quillstep/advert/image_rewriter.h"

namespace {

using namespace quillstep;

// The first byte always has weight zero, so the empty name and any one-byte name give 0.html. The
// 1023-byte case reaches 133302015, which comes back without wrapping.
TEST(AdvertNames, CachePageNameWeighsEachByteByItsPlace) {
  EXPECT_EQ(cachePageName("abc"), "296.html");  // 0*97 + 1*98 + 2*99
  EXPECT_EQ(cachePageName(""), "0.html");
  EXPECT_EQ(cachePageName("\xFF\xFF"), "255.html");                       // bytes count unsigned
  EXPECT_EQ(cachePageName(std::string(1023, '\xFF')), "133302015.html");  // 255 * 1022 * 1023 / 2
}

TEST(AdvertNames, AddressesOfTheImagesAndTheBase) {
  struct Case {
    const char* url;
    const char* siteRoot;
    const char* pageFolder;
    const char* baseHref;
  };
  for (const Case& c : std::vector<Case>{
           {"http://ads.example/a/b/page.html", "http://ads.example/", "http://ads.example/a/b/",
            "http://ads.example/a/b/"},
           {"http://ads.example", "http://ads.example/", "http://ads.example/",
            "http://ads.example"},
           {"ads.example/x.html", "ads.example/", "ads.example/", "http://ads.example/"},
           // Only the lower-case prefix is passed over when looking for "/".
           {"HTTP://ads.example/a/p.html", "HTTP:/", "HTTP://ads.example/a/",
            "http://ads.example/a/"},
       }) {
    EXPECT_EQ(siteRoot(c.url), c.siteRoot) << c.url;
    EXPECT_EQ(pageFolderUrl(c.url), c.pageFolder) << c.url;
    EXPECT_EQ(baseTag(c.url), std::string("<base target=\"_new\" href=\"") + c.baseHref + "\">")
        << c.url;
  }
}

TEST(AdvertNames, DownloadAddressesSplitAtTheFirstSlashAfterTheScheme) {
  struct Case {
    const char* url;
    const char* host;
    const char* path;
  };
  for (const Case& c : std::vector<Case>{
           {"http://ads.example/a/b.html", "ads.example", "/a/b.html"},
           {"http://127.0.0.1:8080/p?q=1", "127.0.0.1:8080", "/p?q=1"},
           {"ads.example", "ads.example", "/"},
           {"HTTP://ads.example/x", "HTTP:", "//ads.example/x"},
           {"", "", "/"},
       }) {
    const DownloadAddress a = splitDownloadAddress(c.url);
    EXPECT_EQ(a.host, c.host) << c.url;
    EXPECT_EQ(a.path, c.path) << c.url;
  }
}

TEST(ImageRewriter, EachTagFormGetsItsLocalImage) {
  struct Case {
    const char* page;
    const char* rewritten;
    std::vector<std::string> fetched;
  };
  const std::string root = "http://ads.example/";
  const std::string folder = "http://ads.example/a/";
  // Relative sources are resolved against the page folder, and sources starting with "/" against
  // the site root. Absolute addresses are fetched as written, whatever the case of their scheme.
  // Each rewritten value shown is put in double quotes.
  for (const Case& c : std::vector<Case>{
           {"<p><img src=\"a.png\"></p>", "<p><img src=\"L0\"></p>", {folder + "a.png"}},
           // An unquoted value ends at the space, which goes.
           {"<img src=a.png alt=x>", "<img src=\"L0\"alt=x>", {folder + "a.png"}},
           // Single quotes count as no quotes: the opening one stays.
           {"<img src='a.png'>", "<img src='\"L0\">", {folder + "a.png"}},
           {"<IMG SRC=\"/i/b.gif\" width=2>", "<IMG SRC=\"L0\" width=2>", {root + "i/b.gif"}},
           {"<img src=\"http://cdn.example/c.png\">",
            "<img src=\"L0\">",
            {"http://cdn.example/c.png"}},
           {"<img src=\"HTTP://cdn.example/c.png\">",
            "<img src=\"L0\">",
            {"HTTP://cdn.example/c.png"}},
           // "src" is found before "SRC", wherever it is.
           {"<img alt=\"src\" SRC=\"d.png\">",
            "<img alt=\"src\" \"L0\"\"d.png\">",
            {folder + "SRC"}},
           // Not recognised: mixed case, no source, no closing ">".
           {"<Img src=\"a.png\">", "<Img src=\"a.png\">", {}},
           {"<img alt=\"x\"><img src=\"e.png\">",
            "<img alt=\"x\"><img src=\"L0\">",
            {folder + "e.png"}},
           {"end <img src=\"a.png\"", "end <img src=\"a.png\"", {}},
           {"<img src=\"a.png\"><IMG src=\"b.png\">x",
            "<img src=\"L0\"><IMG src=\"L1\">x",
            {folder + "a.png", folder + "b.png"}},
           {"<img src=\"unterminated>", "<img src=\"L0\">", {folder + "unterminated"}},
           {"no images", "no images", {}},
       }) {
    std::vector<std::string> fetched;
    // Each fetch records the URL and returns "L" plus the index k, so the first image in a page
    // becomes L0, the second L1.
    const ImageSources sources{root, folder, [&](std::size_t k, const std::string& url) {
                                 fetched.push_back(url);
                                 return "L" + std::to_string(k);
                               }};
    EXPECT_EQ(rewriteImages(c.page, sources), c.rewritten) << c.page;
    EXPECT_EQ(fetched, c.fetched) << c.page;
  }
}

TEST(ImageRewriter, TheBaseGoesIntoTheFirstHeadOrANewOne) {
  const std::string base = "<base target=\"_new\" href=\"http://ads.example/\">";
  const std::string url = "http://ads.example/p.html";
  // The base goes right after the first lower-case "<head>", before anything already in it.
  EXPECT_EQ(withBaseTag("<html><head><title>t</title></head></html>", url),
            "<html><head>" + base + "<title>t</title></head></html>");
  // The lower-case spelling is looked for first, wherever it is.
  EXPECT_EQ(withBaseTag("<HEAD></HEAD><head>", url), "<HEAD></HEAD><head>" + base);
  // With no head, a head holding the base is placed right after the bare "<HTML>" start tag, which
  // keeps its spelling.
  EXPECT_EQ(withBaseTag("<HTML><body>x</body></HTML>", url),
            "<HTML><head>" + base + "</head><body>x</body></HTML>");
  // A start tag with attributes is no "<html>": the page is wrapped whole.
  EXPECT_EQ(withBaseTag("<html lang=\"en\"><body>x</body></html>", url),
            "<html><head>" + base + "</head><html lang=\"en\"><body>x</body></html></html>");
  // An empty page is treated like one without a bare start tag, leaving only the html and head
  // elements around the base.
  EXPECT_EQ(withBaseTag("", url), "<html><head>" + base + "</head></html>");
}

}  // namespace
