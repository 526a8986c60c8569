/*
 * Drives updateAdCache against a fake fetcher that serves pages from the served_ table and logs
 * every requested address in requested_, with the cache folder, staging folder and a name suffix
 * held in places_. Each test fills served_, runs one or more updates, then checks the returned
 * AdUpdate, the order of requests and which files the cache holds. findCachedAdPage must find only
 * the page that was published. stagingLeft confirms that a run leaves no staging entries in the
 * temp folder, whether it published, stopped or failed.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "platform/base/file_url_text.h"
#include "quillstep/advert/ad_names.h"
#include "quillstep/advert/ad_update.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace quillstep;
using testing_support::readText;
using testing_support::TempDir;
using Path = std::filesystem::path;

constexpr char kUrl[] = "http://ads.example/a/offer.html";

class AdvertUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(temp());
    // Only the temp folder is made here, and the cache folder is left for the update to create;
    // the unwritable-cache test relies on this. The third value is the suffix given to cached
    // images, so the image at position 0 becomes "0Tool" and position 1 becomes "1Tool".
    places_ = {dir_ / "cache", temp(), "Tool"};
  }
  Path temp() const { return dir_ / "temp"; }
  Path cached(const std::string& name) const { return dir_ / "cache" / name; }

  // Answers from the table; an address it lacks fails, like a 404.
  FetchToFile fetcher() {
    // The address is recorded before the lookup, so requested_ also lists requests that failed.
    return [this](const std::string& url, const Path& file) {
      requested_.push_back(url);
      auto it = served_.find(url);
      if (it == served_.end()) return false;
      testing_support::writeText(file, it->second);
      return true;
    };
  }
  // Only entries starting with the staging prefix count; other files in the temp folder do not.
  bool stagingLeft() const {
    for (const auto& e : std::filesystem::directory_iterator(temp()))
      if (e.path().filename().string().starts_with("vlt_cachetemp")) return true;
    return false;
  }

  TempDir dir_;
  AdCachePlaces places_;
  std::map<std::string, std::string> served_;
  std::vector<std::string> requested_;
};

TEST_F(AdvertUpdate, PublishesTheRewrittenPageWithItsImages) {
  served_[kUrl] = "<html><head></head><img src=\"/logo.png\"><IMG SRC=\"pic.gif\"></html>";
  served_["http://ads.example/logo.png"] = "PNG";
  EXPECT_EQ(updateAdCache(kUrl, places_, fetcher()), AdUpdate::Published);
  EXPECT_EQ(requested_, (std::vector<std::string>{kUrl, "http://ads.example/logo.png",
                                                  "http://ads.example/a/pic.gif"}));
  const std::string page = readText(cached(cachePageName(kUrl)));
  // A base tag pointing at the page's folder goes inside the head. Both src attributes, whatever
  // their case, now name the cached copies as file URLs.
  EXPECT_EQ(page,
            "<html><head><base target=\"_new\" href=\"http://ads.example/a/\"></head>"
            "<img src=\"" +
                platform::fileUrlText(cached("0Tool")) + "\"><IMG SRC=\"" +
                platform::fileUrlText(cached("1Tool")) + "\"></html>");
  EXPECT_EQ(readText(cached("0Tool")), "PNG");
  EXPECT_EQ(readText(cached("1Tool")), "");  // not served: a gap, whatever was there before
  EXPECT_EQ(findCachedAdPage(dir_ / "cache", kUrl), cached(cachePageName(kUrl)));
  EXPECT_FALSE(findCachedAdPage(dir_ / "cache", "http://ads.example/other.html"));
  EXPECT_FALSE(stagingLeft());
}

TEST_F(AdvertUpdate, APageGetsOnlyItsFirstThousandImagesAndFiles) {
  // A page of endless image tags once left a file per tag in the cache.
  std::string page;
  for (int i = 0; i < 5000; ++i)
    page += "<img src=\"i" + std::to_string(i) + ".png\">";
  served_[kUrl] = page;
  EXPECT_EQ(updateAdCache(kUrl, places_, fetcher()), AdUpdate::Published);
  // One request for the page and one for each image up to the limit; the last one being i999.png
  // shows that tags from 1000 on are never fetched.
  EXPECT_EQ(requested_.size(), 1u + kMaxAdvertImages);
  EXPECT_EQ(requested_.back(), "http://ads.example/a/i999.png");
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_ / "cache"))
    ++files;
  EXPECT_EQ(files, kMaxAdvertImages + 1);  // the images and the page
  // The rest stay as the page wrote them.
  const std::string cachedPage = readText(cached(cachePageName(kUrl)));
  EXPECT_NE(cachedPage.find(platform::fileUrlText(cached("999Tool"))), std::string::npos);
  EXPECT_EQ(cachedPage.find("1000Tool"), std::string::npos);
  // Tags past the limit keep their relative src unchanged.
  EXPECT_NE(cachedPage.find("<img src=\"i1000.png\"><img src=\"i1001.png\">"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(cached("1000Tool")));
}

TEST_F(AdvertUpdate, AFailedOrStoppedRunKeepsTheLastGoodPage) {
  served_[kUrl] = "<p>first</p>";
  ASSERT_EQ(updateAdCache(kUrl, places_, fetcher()), AdUpdate::Published);
  const std::string good = readText(cached(cachePageName(kUrl)));

  served_.clear();
  // With nothing served, the page fetch fails and the cached page stays byte for byte as before.
  EXPECT_EQ(updateAdCache(kUrl, places_, fetcher()), AdUpdate::PageNotFetched);
  EXPECT_EQ(readText(cached(cachePageName(kUrl))), good);

  // A stop while the images come publishes nothing.
  served_[kUrl] = "<p>second</p><img src=\"x.png\">";
  served_["http://ads.example/a/x.png"] = "X";
  bool stop = false;
  // The first fetch, which is the page itself, raises stop, so the stop check answers true from
  // then on and the run ends without publishing.
  auto stopping = [&](const std::string& url, const Path& file) {
    stop = true;
    return fetcher()(url, file);
  };
  EXPECT_EQ(updateAdCache(kUrl, places_, stopping, [&] { return stop; }), AdUpdate::Stopped);
  EXPECT_EQ(readText(cached(cachePageName(kUrl))), good);
  EXPECT_FALSE(std::filesystem::exists(cached("0Tool")));
  EXPECT_FALSE(stagingLeft());
}

TEST_F(AdvertUpdate, AnUnwritableCacheCachesNothing) {
  // A plain file at the cache path keeps the cache folder from being made.
  testing_support::writeText(dir_ / "cache", "a file where the folder would go");
  served_[kUrl] = "<p>page</p>";
  EXPECT_EQ(updateAdCache(kUrl, places_, fetcher()), AdUpdate::CacheUnwritable);
  EXPECT_FALSE(stagingLeft());

  places_.temp = dir_ / "no" / "temp";
  EXPECT_EQ(updateAdCache(kUrl, places_, fetcher()), AdUpdate::StagingUnwritable);
  // Across both failing runs only one request was made, so one of them failed before fetching the
  // page.
  EXPECT_TRUE(requested_.size() == 1);
}

}  // namespace
