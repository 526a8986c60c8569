#include "platform/net/background_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(BackgroundWork, AJobThatHearsTheCancelIsWaitedForAndOneThatDoesNotIsLeft) {
  // Waits until cancelled: the wait ends with it once the grace begins,
  // after the undisturbed first 100 ms.
  {
    platform::BackgroundWork work;
    auto sawCancel = std::make_shared<std::atomic<bool>>(false);
    work.start([sawCancel](const std::atomic<bool>& cancel) {
      while (!cancel)
        std::this_thread::sleep_for(1ms);
      *sawCancel = true;
    });
    EXPECT_TRUE(work.finish(5100ms, 5s));
    EXPECT_TRUE(*sawCancel);
    EXPECT_EQ(work.ended(), 1);
  }
  // Deaf to the cancel: the wait gives up and leaves it running with what
  // it holds (the sanitizers see it outlive the work).
  auto release = std::make_shared<std::atomic<bool>>(false);
  auto started = std::make_shared<std::atomic<bool>>(false);
  {
    platform::BackgroundWork work;
    work.start([release, started](const std::atomic<bool>&) {
      *started = true;
      while (!*release)
        std::this_thread::sleep_for(1ms);
    });
    while (!*started)
      std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(work.finish(50ms, 20ms));
    EXPECT_EQ(work.ended(), 0);
  }
  *release = true;
}

}  // namespace
