#include "profile/ror_smoothing.h"

#include <gtest/gtest.h>

#include "profile/json.h"

namespace kavrilo::profile {
namespace {

std::vector<double> Squares(int count) {
  std::vector<double> values;
  for (int k = 0; k < count; ++k) values.push_back(static_cast<double>(k) * k);
  return values;
}

struct SmoothingCase {
  const char* name;
  std::vector<double> bean;
  int count;
  int sampleRate;
  int window;
  std::vector<double> expected;  // degrees per minute, worked out by hand
};

class RorSmoothing : public ::testing::TestWithParam<SmoothingCase> {};

TEST_P(RorSmoothing, SlopeOfTheLeastSquaresLine) {
  const SmoothingCase& c = GetParam();
  const std::vector<double> ror = SmoothedRor(c.bean, c.count, c.sampleRate, c.window);
  ASSERT_EQ(ror.size(), c.expected.size());
  for (std::size_t i = 0; i < ror.size(); ++i)
    EXPECT_NEAR(ror[i], c.expected[i], 1e-6) << "sample " << i;
}

// For k squared the slope over a window is twice the window's middle sample (times the
// samples per minute), so each cut window shows where it lies.
INSTANTIATE_TEST_SUITE_P(
    Cases, RorSmoothing,
    ::testing::Values(
        // Half a degree a sample at 2 samples a second is a minute's 60 degrees everywhere.
        SmoothingCase{
            "Straight", {100, 100.5, 101, 101.5, 102, 102.5}, 6, 2, 10, {60, 60, 60, 60, 60, 60}},
        // h = 10 * 1 / 2 = 5: the windows 0-5, 0-6, 0-7 (cut at the last sample), 1-7, 2-7.
        SmoothingCase{
            "CutAtBothEnds", Squares(8), 8, 1, 10, {300, 360, 420, 420, 420, 420, 480, 540}},
        SmoothingCase{"TwoSamplesAreALine", {150, 151}, 2, 2, 60, {120, 120}},
        SmoothingCase{"OneSampleHasNoSlope", {150}, 1, 2, 30, {0}},
        // Only the samples up to the count (the roast's end) are used and given.
        SmoothingCase{"EndsAtTheCount", {100, 100.5, 101, 500, 900}, 3, 2, 20, {60, 60, 60}},
        SmoothingCase{"CountBeyondTheSamples", {100, 100.5}, 9, 2, 20, {60, 60}}),
    [](const auto& info) { return std::string(info.param.name); });

// h = 45 * 1 / 2 = 22 whole samples: window 0-22 has its middle at 11; 7-29 at 18.
TEST(RorSmoothingWindow, OddWindowAtOneSamplePerSecond) {
  const std::vector<double> ror = SmoothedRor(Squares(30), 30, 1, 45);
  ASSERT_EQ(ror.size(), 30u);
  EXPECT_NEAR(ror[0], 1320, 1e-6);
  EXPECT_NEAR(ror[29], 2160, 1e-6);
}

TEST(RorCurve, AsRecordedOrSmoothedUpToTheRoastEnd) {
  const json::JsonPtr value = json::ParseJsonText(
      R"({"sampleRate":2,"roastEndIndex":3,"beanTemperature":[100,100.5,101,150],)"
      R"("beanDerivative":[1.5,-2.25,3,99]})");
  ASSERT_TRUE(value && value->KindCode() == json::jsObject);
  const auto& doc = static_cast<const TqsJSONobject&>(*value);
  EXPECT_EQ(RorCurve(doc, 0), (std::vector<double>{1.5, -2.25, 3}));
  const std::vector<double> smoothed = RorCurve(doc, 10);
  ASSERT_EQ(smoothed.size(), 3u);
  for (double v : smoothed) EXPECT_NEAR(v, 60, 1e-9);
  EXPECT_TRUE(IsRorSmoothingWindow(45));
  EXPECT_FALSE(IsRorSmoothingWindow(15));
}

}  // namespace
}  // namespace kavrilo::profile
