/*
 * Prepares the ad service for tests. The constructor attaches the line recorder and writes the
 * settings before a service exists, Start then builds the service, and Lines hands out what was
 * logged since it was last called.
 */
#include "ads/AdServiceFixture.h"

#include <cmath>

namespace rubble::test {

void SetTestAdSettings(AppConfig& config) {
  config.Set("BannerID", "unit-banner");
  config.Set("InterstialID", "unit-main");
  config.Set("InterstialD2ID", "unit-d2");
  config.Set("IntH", "unit-r");
  config.Set("IntH2", "unit-r2");
  config.Set("rewadedVideoID", "unit-rewarded");
  config.Set("rewardedvideoHID", "unit-rewarded-h");
  config.Set("OpenAppID", "unit-app-open");
  config.Set("adTestDeviceID", "0123456789ABCDEF0123456789ABCDEF");
  config.Set("adKeyword", "rubble");
}

AdServiceTest::AdServiceTest() {
  engine.Log().AddSink(lines);
  SetTestAdSettings(engine.Config());
}

// The engine comes from the base class and outlives `lines`, so the recorder must be taken off the
// log first.
AdServiceTest::~AdServiceTest() { engine.Log().RemoveSink(lines); }

game::GoogleAdMobController& AdServiceTest::Start(ads::FillMode mode, bool settle) {
  Sdk().SetFillMode(mode);
  SceneObject& object = world.CreateObject("Ad Service");
  // The object stays inactive until the component has its test clock, so the service does not
  // start without it.
  object.SetActive(false);
  game::GoogleAdMobController& service = object.AddComponent<game::GoogleAdMobController>();
  service.SetLocalClock([this] { return now; });
  object.SetActive(true);
  if (settle) {
    // Slow filling gets 421 frames to settle, the other modes 61.
    Seconds(mode == ads::FillMode::Slow ? 7 : 1);
    Lines();
  }
  return service;
}

void AdServiceTest::Seconds(double seconds) { Frames(static_cast<int>(std::ceil(seconds * 60)) + 1); }

std::vector<std::string> AdServiceTest::Lines() {
  std::vector<std::string> taken;
  for (; read < lines.lines.size(); ++read) taken.push_back(lines.lines[read].text);
  return taken;
}

}  // namespace rubble::test
