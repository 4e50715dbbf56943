// The ad buttons' facade: each operation passed on to the service, and a press with no service
// reported as the engine reports an empty reference.

#include "ads/AdsController.h"

#include <gmock/gmock.h>

#include <string>

#include "ads/AdServiceFixture.h"
#include "platform/ads/AdErrors.h"
#include "platform/ads/AdHub.h"
#include "platform/ads/AdScreenView.h"
#include "platform/core/OperationBinding.h"

namespace rubble::test {
namespace {

using game::AdsController;
using game::GoogleAdMobController;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class AdsControllerTest : public AdServiceTest {
protected:
  AdsController& Buttons() {
    // Created at the first press and then reused. The world owns the component; the pointer kept
    // here only refers to it.
    if (!buttons_) buttons_ = &world.CreateObject("Ad Buttons").AddComponent<AdsController>();
    return *buttons_;
  }
  /// Presses `operation` as a button bound to it does.
  void Press(const std::string& operation) {
    // Goes through the engine's binding by component and operation name, so a renamed or
    // unregistered operation fails here as it would on a button in a scene.
    OperationBinding binding;
    binding.target = Ref<Component>(&Buttons());
    binding.component = "AdsController";
    binding.operation = operation;
    binding.Invoke(engine.Log());
  }

private:
  AdsController* buttons_ = nullptr;
};

TEST_F(AdsControllerTest, EachButtonPassesOnToTheService) {
  Start();
  Press("CallInter");
  Frames(2);
  EXPECT_THAT(Lines(), Contains("Interstitial ad opening."));
  Sdk().CloseShownAd();
  Frames(2);
  Lines();

  Press("CallRewardeInter");
  EXPECT_THAT(Lines(), ElementsAre("Secondary_Interstitial ad is not ready yet."));

  Press("HideBanner");
  Press("ShowBanner");
  ads::AdScreenView view;
  Sdk().Hub().Snapshot(view);
  EXPECT_THAT(view.banners, IsEmpty());
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(AdsControllerTest, CallRewardedRunsTheCallbackTheLastShowWithCallbacksLeft) {
  GoogleAdMobController& service = Start();
  int earned = 0;
  service.RequestAndLoadRewardedAd();
  Seconds(1);
  // The callback stays stored after its reward. CallRewarded passes none of its own, so the next
  // ad it shows runs this one again and the count goes from 1 to 2.
  service.ShowRewardedAd([&] { ++earned; }, {});
  Seconds(7);
  ASSERT_EQ(earned, 1);
  // The ad has already been shown, so the press fails in the SDK and earns nothing. The count can
  // rise only after the new request below.
  Press("CallRewarded");
  Frames(2);
  EXPECT_THAT(Lines(), Contains("Reward ad failed to show with error: " + ads::AdErrors::AlreadyShown().message))
      << "without a new request the old ad is handed over again";

  service.RequestAndLoadRewardedAd();
  Seconds(1);
  Press("CallRewarded");
  Seconds(7);
  EXPECT_EQ(earned, 2);
}

TEST_F(AdsControllerTest, WithoutAServiceAPressIsReportedAndChangesNothing) {
  for (const char* operation : {"CallInter", "CallRewarded", "CallRewardeInter", "HideBanner"}) {
    // Cleared before each press, so that an error left by the previous operation cannot pass for
    // this one's.
    log.lines.clear();
    Press(operation);
    EXPECT_TRUE(log.Contains("there is no ad service", LogLevel::Error)) << operation;
  }
  log.lines.clear();
  Press("ShowBanner");
  EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "a button without effect needs no service";
}

}  // namespace
}  // namespace rubble::test
