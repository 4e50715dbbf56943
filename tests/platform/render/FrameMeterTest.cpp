#include "platform/render/FrameMeter.h"

#include <gtest/gtest.h>

namespace rubble::test {
namespace {

TEST(FrameMeterTest, MeasuresTheLastSecondOfFrames) {
  FrameMeter meter;
  EXPECT_EQ(meter.FramesPerSecond(), 0);
  EXPECT_EQ(meter.WorstMs(), 0);

  meter.AddFrame(0.1);
  for (int i = 0; i < 40; ++i) meter.AddFrame(0.02);
  EXPECT_NEAR(meter.FramesPerSecond(), 41 / 0.9, 1e-6);
  EXPECT_NEAR(meter.AverageMs(), 900.0 / 41, 1e-6);
  EXPECT_NEAR(meter.WorstMs(), 100, 1e-9);

  // Half a second of fast frames pushes the slow one, and some others, out of the window.
  for (int i = 0; i < 50; ++i) meter.AddFrame(0.01);
  EXPECT_NEAR(meter.WorstMs(), 20, 1e-9);
  EXPECT_NEAR(meter.FramesPerSecond(), 75, 1.1);

  // A frame longer than the window still counts alone; nonsense is ignored.
  meter.AddFrame(2.5);
  meter.AddFrame(-1);
  EXPECT_NEAR(meter.FramesPerSecond(), 0.4, 1e-9);
  EXPECT_NEAR(meter.WorstMs(), 2500, 1e-9);
}

TEST(FrameMeterTest, WritesItsLines) {
  FrameMeter meter;
  for (double seconds : {0.25, 0.25, 0.125, 0.125}) meter.AddFrame(seconds);
  const std::vector<std::string> lines = meter.Lines({12, 3, 1});
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "5 fps");
  EXPECT_EQ(lines[1], "187.5 ms avg, 250.0 ms worst");
  EXPECT_EQ(lines[2], "16 draws: 12 scene, 3 shadow, 1 ui");
}

}  // namespace
}  // namespace rubble::test
