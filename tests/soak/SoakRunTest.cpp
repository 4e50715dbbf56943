#include <gmock/gmock.h>

#include "soak/MemoryTrend.h"
#include "soak/SoakRun.h"

namespace rubble::soak {
namespace {

using ::testing::IsEmpty;

// The random player on the real game: every command it gives is one the game takes, and the
// game logs no error, while it plays attacks, menus and reloads.
TEST(SoakRunTest, TwentySecondsOfRandomPlayGiveNoErrorAndPressTheAttacks) {
  SoakOptions options;
  options.seconds = 20;
  options.seed = 16;
  const SoakResult result = RunSoak(options);
  EXPECT_THAT(result.failures, IsEmpty());
  EXPECT_FALSE(result.attacks.empty()) << "no attack button was pressed";
  EXPECT_GT(result.frames, 600u);
}

struct TrendCase {
  const char* name;
  double (*kbAt)(int second);
  bool judged;
  bool growing;
};

TEST(MemoryTrendTest, OnlyGrowthPastTheWarmUpBeyondTheAllowanceCounts) {
  const TrendCase cases[] = {
      // The first scenes' loading is the warm-up's: what comes after is steady.
      {"a jump in the warm-up", [](int s) { return s < 30 ? 100000.0 + 5000 * s : 250000.0; }, true, false},
      {"a heavy moment now and then", [](int s) { return 200000.0 + (s % 17 == 0 ? 120000 : s % 3 * 4000); }, true, false},
      {"a steady climb", [](int s) { return 200000.0 + 400.0 * s; }, true, true},
      {"a climb within the allowance", [](int s) { return 200000.0 + 50.0 * s; }, true, false},
      {"too short to tell", [](int s) { return 1000.0 * s; }, false, false},
  };
  for (const TrendCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryTrend trend(MemoryTrend::kPlain, 30);
    const int seconds = c.judged ? 200 : 50;
    for (int s = 0; s < seconds; s += 5) trend.Add(s, c.kbAt(s));
    const MemoryTrend::Verdict verdict = trend.Judge();
    EXPECT_EQ(verdict.judged, c.judged);
    EXPECT_EQ(verdict.growing, c.growing) << verdict.Text();
  }
}

}  // namespace
}  // namespace rubble::soak
