#include "chart/tick_search.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kavrilo::chart {
namespace {

struct TickCase {
  const char* name;
  int n;
  double max;
  double min;
  double start;
  double step;
};

class TickSearchTest : public ::testing::TestWithParam<TickCase> {};

TEST_P(TickSearchTest, FindsStartAndStep) {
  const TickCase& c = GetParam();
  const TickDivision ticks = CalcTicks(c.n, c.max, c.min);
  EXPECT_DOUBLE_EQ(ticks.start, c.start);
  EXPECT_DOUBLE_EQ(ticks.step, c.step);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, TickSearchTest,
    ::testing::Values(
        // 640 pixels wide: 13 labels; the step grows by 5 up to the rough step of 75.
        TickCase{"WidePlot", 13, 900, 0, 0, 75},
        // A constant range centres n labels of step 1 on the value.
        TickCase{"ConstantRange", 7, 5, 5, 2, 1}, TickCase{"ConstantSingleLabel", 1, 5, 5, 5, 1},
        // Minutes: 14 labels over 720 s round the rough 55.4 up to 60; 600 s give 55.
        TickCase{"Minutes720", 14, 720, 0, 0, 60}, TickCase{"Minutes600", 12, 600, 0, 0, 55},
        // The first step (4.5) leaves the maximum uncovered and grows by half a unit.
        TickCase{"StepGrowsToCover", 3, 10, 1, 0, 5},
        // Negative data: the start is the multiple of the step at or below the minimum.
        TickCase{"Negative", 6, -3, -17, -18, 3},
        // Fewer than three labels still divide the range into two steps.
        TickCase{"TwoLabels", 2, 100, 0, 0, 50}, TickCase{"NonFinite", 5, INFINITY, 0, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TickSearch, CoversEveryRange) {
  const double ranges[][2] = {{0.1, 0.3},  {-0.004, 0.0071}, {1e-7, 3e-7},        {12345, 98765},
                              {-1e9, 1e9}, {199.5, 200.5},   {-1.7e308, 1.7e308}, {0, 1e-300}};
  for (const auto& r : ranges) {
    for (int n : {1, 2, 5, 11, 26}) {
      SCOPED_TRACE(testing::Message() << "min " << r[0] << " max " << r[1] << " n " << n);
      const TickDivision t = CalcTicks(n, r[1], r[0]);
      const int d = std::max(n - 1, 2);
      EXPECT_GT(t.step, 0.0);
      EXPECT_LE(t.start, r[0]);
      EXPECT_GE(t.start + t.step * d, r[1]);
      // No more than one step of slack below the minimum.
      EXPECT_GT(t.start + t.step, r[0]);
    }
  }
}

}  // namespace
}  // namespace kavrilo::chart
