#pragma once

#include <string>
#include <thread>
#include <vector>

#include "ads/GoogleAdMobController.h"
#include "platform/ads/MobileAds.h"
#include "platform/app/AppConfig.h"
#include "support/EngineFixture.h"

namespace rubble::test {

/// Keeps the debug log's plain lines with the thread that wrote each.
class ThreadedLines final : public LogSink {
public:
  void Write(LogChannel channel, LogLevel level, std::string_view text) override {
    if (channel == LogChannel::Debug && level == LogLevel::Info)
      lines.push_back({std::string(text), std::this_thread::get_id()});
  }
  struct Line {
    std::string text;
    std::thread::id thread;
  };
  std::vector<Line> lines;
};

/// Gives the ad service's settings test values: the unit identifiers, test device and keyword.
void SetTestAdSettings(AppConfig& config);

/// An engine with the ads SDK stand-in and the game's ad service on an object of its own,
/// its settings given here rather than by the content.
class AdServiceTest : public EngineTest {
protected:
  AdServiceTest();
  ~AdServiceTest() override;

  ads::MobileAds& Sdk() const { return world.Services().Get<ads::MobileAds>(); }
  /// Makes the service's object and switches it on with the SDK filling as `mode`, then lets
  /// the initialisation and the first requests run and forgets their lines.
  game::GoogleAdMobController& Start(ads::FillMode mode = ads::FillMode::Fill, bool settle = true);
  /// Runs frames covering `seconds` of real time (and one more, for the work posted to the main thread).
  void Seconds(double seconds);
  /// The plain log lines written since the last call.
  std::vector<std::string> Lines();
  /// The time of the device's local clock the service reads; tests move it on.
  game::GoogleAdMobController::LocalTime now = std::chrono::system_clock::time_point{} + std::chrono::hours(1000);

  ThreadedLines lines;
  std::size_t read = 0;
  std::thread::id mainThread = std::this_thread::get_id();
};

}  // namespace rubble::test
