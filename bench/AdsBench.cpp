// The ads SDK stand-in: how soon an event its worker raises reaches the game, and what a frame
// costs while no ad changes state.

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchTargets.h"
#include "platform/app/Engine.h"

namespace rubble::bench {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// An event raised on the worker whose handler hands the game an action, as the game's ad
// service does: the frames from the one the event is raised in to the one the action runs in.
void AdEventReachesTheGame(benchmark::State& state) {
  Engine engine;
  ads::MobileAds& sdk = engine.Ads();
  uint64_t raisedIn = 0;
  uint64_t ranIn = 0;
  sdk.AppStateChanged += [&](ads::AppState) {
    raisedIn = engine.Clock().FrameCount();
    sdk.ExecuteInUpdate([&] { ranIn = engine.Clock().FrameCount(); });
  };
  engine.RunFrame(kFrame);
  double frames = 0;
  long long events = 0;
  for (auto _ : state) {
    ranIn = 0;
    sdk.NotifyAppState(ads::AppState::Foreground);
    engine.RunFrame(kFrame);  // raised at its end, on the worker
    engine.RunFrame(kFrame);  // the action runs at its start
    if (ranIn == 0) {
      state.SkipWithError("the action did not run in the next frame");
      break;
    }
    frames += static_cast<double>(ranIn - raisedIn);
    ++events;
  }
  state.counters["frames/event"] = events > 0 ? frames / static_cast<double>(events) : 99;
}
BENCHMARK(AdEventReachesTheGame);

// A banner on the screen and two full-screen ads loaded and waiting: nothing is due, so the
// worker sleeps and the frames allocate nothing.
void IdleAdsFrameAllocations(benchmark::State& state) {
  Engine engine;
  ads::MobileAds& sdk = engine.Ads();
  sdk.Initialize({});
  auto banner = sdk.CreateBanner("bench-banner", ads::AdSize::SmartBanner(), ads::AdPosition::Top);
  auto interstitial = sdk.CreateInterstitial("bench-interstitial");
  auto rewarded = sdk.CreateRewarded("bench-rewarded");
  banner->OnBannerAdLoaded += [] {};
  interstitial->OnAdLoaded += [] {};
  sdk.AppStateChanged += [](ads::AppState) {};
  banner->LoadAd({});
  interstitial->LoadAd({});
  rewarded->LoadAd({});
  for (int i = 0; i < 40; ++i) engine.RunFrame(kFrame);  // past the loads
  if (!banner->IsLoaded() || !interstitial->IsLoaded() || !rewarded->IsLoaded()) state.SkipWithError("not loaded");
  long long frames = 0;
  const long long before = AllocationCount();
  for (auto _ : state) {
    engine.RunFrame(kFrame);
    benchmark::DoNotOptimize(banner->GetHeightInPixels());
    ++frames;
  }
  state.counters["allocs/frame"] = static_cast<double>(AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(IdleAdsFrameAllocations);

}  // namespace

void AddAdsTargets() {
  AddTarget(CounterTarget("AdEventReachesTheGame", "frames/event", 1, "frames from an ads event to the game's action"));
  AddTarget(TimeTarget("AdEventReachesTheGame", 500, "an ads event raised on the worker and its action run, two frames"));
  AddTarget(CounterTarget("IdleAdsFrameAllocations", "allocs/frame", 0, "heap allocations per frame, no ad changing"));
}

}  // namespace rubble::bench
