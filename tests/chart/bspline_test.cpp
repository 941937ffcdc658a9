/*
 * Tests TBSpline, which turns added points into B-spline vertices and draws the curve onto a
 * surface. The tridiagonal solve for interpolation is compared exactly against a dense
 * single-precision elimination in which knuckle rows are identity rows. Further tests check that
 * the curve passes through its points, that two points draw a straight run of fragments+1 pixels,
 * how knuckles are found, and that 300 points are used as vertices unchanged. They also cover the
 * capacity, fragment and index limits, drawing with too few points, and rebuilding after points or
 * flags change.
 */
#include "chart/bspline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>

#include "chart/recording_surface.h"

namespace kavrilo::chart {
namespace {

using Op = RecordingSurface::OpKind;

std::vector<SplinePoint> AsPoints(std::initializer_list<std::pair<float, float>> xy) {
  std::vector<SplinePoint> points;
  for (auto [x, y] : xy) points.push_back({x, y});
  return points;
}

// Points are added before the interpolation flag is set, so the flag applies to the whole point
// list.
TBSpline MakeSpline(const std::vector<SplinePoint>& points, bool interpolated) {
  TBSpline spline;
  for (const SplinePoint& p : points) spline.AddPoint(p.x, p.y);
  spline.SetInterpolated(interpolated);
  return spline;
}

// Gaussian elimination without pivoting on the full matrix, in single precision, with the
// knuckle rows made identity rows: the reference the tridiagonal solve must match exactly.
std::vector<SplinePoint> DenseReference(const std::vector<SplinePoint>& points) {
  // v holds n+2 slots and uses slots 1 to n, matching the layout of the vertices under test. Slots
  // 0 and n+1 are never filled from points.
  const int n = static_cast<int>(points.size());
  std::vector<std::vector<float>> m(n + 1, std::vector<float>(n + 1, 0.0f));
  std::vector<SplinePoint> v(n + 2);
  for (int i = 1; i <= n; ++i) v[i] = points[i - 1];
  // The first and last rows are identity rows, so the end vertices equal the end points.
  m[1][1] = 1.0f;
  m[n][n] = 1.0f;
  // Interior rows hold the weights 1/6, 2/3 and 1/6 that make the curve pass through each point.
  for (int r = 2; r <= n - 1; ++r) {
    m[r][r - 1] = 1.0f / 6.0f;
    m[r][r] = 2.0f / 3.0f;
    m[r][r + 1] = 1.0f / 6.0f;
  }
  auto same = [&](int a, int b) {
    return std::fabs(v[a].x - v[b].x) < 0.00001f && std::fabs(v[a].y - v[b].y) < 0.00001f;
  };
  // The search covers vertices 3 to n-2. When vertices i-1, i and i+1 coincide, their three rows
  // become identity rows, so those vertices keep the point values. Moving on by 2 makes i+1 the
  // first vertex of the next window.
  for (int i = 3; i < n - 1;) {
    if (same(i, i - 1) && same(i + 1, i)) {
      for (int r = i - 1; r <= i + 1; ++r) {
        for (int c = 1; c <= n; ++c) m[r][c] = (r == c) ? 1.0f : 0.0f;
      }
      i += 2;
    } else {
      ++i;
    }
  }
  // There is no pivoting and the operations come in a fixed order, so the float results can be
  // compared bit for bit. Only the subdiagonal is non-zero below the diagonal, so just one row
  // changes per step.
  for (int k = 1; k <= n; ++k) {
    for (int j = k + 1; j <= n; ++j) {
      const float f = m[j][k] / m[k][k];
      for (int c = 1; c <= n; ++c) m[j][c] = m[j][c] - f * m[k][c];
      v[j].x = v[j].x - f * v[k].x;
      v[j].y = v[j].y - f * v[k].y;
    }
  }
  v[n].x = v[n].x / m[n][n];
  v[n].y = v[n].y / m[n][n];
  // After elimination each row has only its diagonal and the next column, so back substitution
  // needs just those two.
  for (int k = n - 1; k >= 1; --k) {
    v[k].x = (v[k].x - m[k][k + 1] * v[k + 1].x) / m[k][k];
    v[k].y = (v[k].y - m[k][k + 1] * v[k + 1].y) / m[k][k];
  }
  return {v.begin() + 1, v.begin() + n + 1};
}

// n runs from the smallest solved size up to 249. Only vertices 1 to n are compared, because slots
// 0 and n+1 have no counterpart in the reference.
TEST(BSpline, TridiagonalSolveMatchesFullElimination) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> coordinate(0.0f, 1000.0f);
  for (int n : {3, 4, 10, 57, 249}) {
    for (bool withKnuckles : {false, true}) {
      SCOPED_TRACE(testing::Message() << "n " << n << " knuckles " << withKnuckles);
      std::vector<SplinePoint> points(n);
      for (auto& p : points) p = {std::round(coordinate(random)), std::round(coordinate(random))};
      if (withKnuckles) {
        // For n = 10 only i = 2 runs, which copies point 2 into points 3 and 4. For n of 5 or less
        // no knuckle is placed.
        for (int i = 2; i + 3 < n; i += 9) points[i + 1] = points[i + 2] = points[i];
      }
      std::vector<SplinePoint> vertices;
      BuildBSplineVertices(points, true, vertices);
      const std::vector<SplinePoint> expected = DenseReference(points);
      ASSERT_EQ(vertices.size(), static_cast<size_t>(n + 2));
      for (int i = 1; i <= n; ++i) {
        ASSERT_EQ(vertices[i].x, expected[i - 1].x) << "vertex " << i;
        ASSERT_EQ(vertices[i].y, expected[i - 1].y) << "vertex " << i;
      }
    }
  }
}

TEST(BSpline, InterpolationPassesThroughEveryPointAndTheEnds) {
  const std::vector<SplinePoint> arch = AsPoints({{0, 0}, {10, 10}, {20, 0}});
  TBSpline spline = MakeSpline(arch, true);
  EXPECT_NEAR(spline.Value(0.0).x, 0, 1e-4);
  EXPECT_NEAR(spline.Value(0.0).y, 0, 1e-4);
  EXPECT_NEAR(spline.Value(0.5).x, 10, 1e-4);
  EXPECT_NEAR(spline.Value(0.5).y, 10, 1e-4);
  EXPECT_NEAR(spline.Value(1.0).x, 20, 1e-4);
  EXPECT_NEAR(spline.Value(1.0).y, 0, 1e-4);

  std::mt19937 random(3);
  std::uniform_real_distribution<float> coordinate(0.0f, 500.0f);
  for (int n : {5, 40, 249}) {
    std::vector<SplinePoint> points(n);
    for (int i = 0; i < n; ++i) points[i] = {10.0f * i, std::round(coordinate(random))};
    TBSpline wavy = MakeSpline(points, true);
    for (int k = 1; k <= n; ++k) {
      SCOPED_TRACE(testing::Message() << "n " << n << " point " << k);
      const SplinePoint p = wavy.Value(static_cast<double>(k - 1) / (n - 1));
      EXPECT_NEAR(p.x, points[k - 1].x, 0.05);
      EXPECT_NEAR(p.y, points[k - 1].y, 0.05);
    }
  }
}

// Two points record one polyline of fragments+1 pixels. With 40 fragments across 80 units, x steps
// by 2.
TEST(BSpline, TwoPointsDrawAStraightSegment) {
  TBSpline spline = MakeSpline(AsPoints({{10, 20}, {90, 60}}), true);
  spline.SetFragments(40);
  RecordingSurface surface;
  spline.Draw(surface);
  ASSERT_EQ(surface.Ops().size(), 1u);
  const auto& pixels = surface.Ops()[0].points;
  ASSERT_EQ(pixels.size(), 41u);  // 40 segments
  EXPECT_EQ(pixels.front(), QPoint(10, 20));
  EXPECT_EQ(pixels.back(), QPoint(90, 60));
  for (size_t i = 0; i < pixels.size(); ++i) {
    // On the line y = 20 + (x - 10) / 2, within rounding, and evenly spaced.
    EXPECT_NEAR(pixels[i].y(), 20 + (pixels[i].x() - 10) / 2.0, 1.0) << i;
    EXPECT_NEAR(pixels[i].x(), 10 + 2.0 * i, 1.0) << i;
  }
}

TEST(BSpline, KnuckleKeepsThreeEqualVerticesAndSkipsTwo) {
  // Points 3 to 6 coincide: the knuckle is found at 3, 4, 5 and the search then resumes
  // with 5, 6, 7, so vertex 6 is solved like any other.
  const auto points =
      AsPoints({{0, 0}, {10, 10}, {20, 20}, {20, 20}, {20, 20}, {20, 20}, {30, 10}, {40, 0}});
  TBSpline spline = MakeSpline(points, true);
  const auto vertices = spline.Vertices();
  for (int i : {3, 4, 5}) EXPECT_EQ(vertices[i], (SplinePoint{20, 20})) << i;
  EXPECT_GT(std::fabs(vertices[6].x - 20), 1.0f);
  // With eight points, point 4 lies at (4-1)/7 = 3/7, which is the corner of the knuckle.
  const SplinePoint corner = spline.Value(3.0 / 7.0);
  EXPECT_NEAR(corner.x, 20, 1e-4);
  EXPECT_NEAR(corner.y, 20, 1e-4);

  // Equal points at the start are not a knuckle: the search starts at vertices 2, 3, 4.
  TBSpline start = MakeSpline(AsPoints({{5, 5}, {5, 5}, {5, 5}, {10, 0}, {20, 0}}), true);
  EXPECT_NE(start.Vertices()[2], (SplinePoint{5, 5}));
}

// At 300 points the vertices equal the points, while 249 points were still solved above. The ends
// are still reached at 0 and 1.
TEST(BSpline, ManyPointsApproximateInsteadOfInterpolating) {
  std::vector<SplinePoint> points(300);
  for (int i = 0; i < 300; ++i) points[i] = {static_cast<float>(i), (i % 7) * 3.0f};
  TBSpline spline = MakeSpline(points, true);
  const auto vertices = spline.Vertices();
  for (int i = 1; i <= 300; ++i) ASSERT_EQ(vertices[i], points[i - 1]);
  EXPECT_NEAR(spline.Value(0.0).x, 0, 1e-4);
  EXPECT_NEAR(spline.Value(1.0).x, 299, 1e-3);
}

// Capacity goes from 25 to 50 when the 26th point is added. Point is 1-based, and an index outside
// 1 to NumberOfPoints throws out_of_range with the index in the message.
TEST(BSpline, PointsFragmentsAndCapacity) {
  TBSpline spline;
  for (int i = 0; i < 25; ++i) spline.AddPoint(i, 2 * i);
  EXPECT_EQ(spline.Capacity(), 25);
  spline.AddPoint(25, 50);
  EXPECT_EQ(spline.Capacity(), 50);
  for (int i = 1; i <= 26; ++i) EXPECT_EQ(spline.Point(i), (SplinePoint{i - 1.0f, 2 * (i - 1.0f)}));

  for (int index : {0, 27, -3}) {
    try {
      spline.Point(index);
      ADD_FAILURE() << "no error for " << index;
    } catch (const std::out_of_range& e) {
      EXPECT_EQ(std::string(e.what()),
                "List index out of bounds in TBSpline.FGetPoint. (" + std::to_string(index) + ").");
    }
  }

  // A fragment count above 600 is limited to 600. Clear resets fragments to 100, empties the
  // points and capacity, and turns interpolation off.
  spline.SetFragments(5000);
  EXPECT_EQ(spline.Fragments(), 600);
  spline.SetInterpolated(true);
  spline.Clear();
  EXPECT_EQ(spline.Fragments(), 100);
  EXPECT_EQ(spline.Capacity(), 0);
  EXPECT_EQ(spline.NumberOfPoints(), 0);
  EXPECT_FALSE(spline.Interpolated());
}

// With zero or one point, Value returns (0,0) and nothing is drawn. Two points with zero fragments
// also draw nothing.
TEST(BSpline, TooFewPointsDrawNothing) {
  for (int count : {0, 1}) {
    SCOPED_TRACE(count);
    TBSpline spline;
    for (int i = 0; i < count; ++i) spline.AddPoint(5, 5);
    EXPECT_EQ(spline.Value(0.5), (SplinePoint{0, 0}));
    spline.SetFragments(0);
    RecordingSurface surface;
    spline.Draw(surface);
    spline.SetFragments(100);
    spline.Draw(surface);
    EXPECT_TRUE(surface.Ops().empty());
  }
  TBSpline noFragments = MakeSpline(AsPoints({{0, 0}, {4, 4}}), false);
  noFragments.SetFragments(0);
  RecordingSurface surface;
  noFragments.Draw(surface);
  EXPECT_TRUE(surface.Ops().empty());
}

// Adding a fourth point moves point 2 to parameter 1/3. Switching to approximation then keeps the
// curve away from that point's height of 10.
TEST(BSpline, ChangingPointsRebuildsTheCurve) {
  TBSpline spline = MakeSpline(AsPoints({{0, 0}, {10, 10}, {20, 0}}), true);
  EXPECT_NEAR(spline.Value(0.5).y, 10, 1e-4);
  spline.AddPoint(30, 10);
  EXPECT_NEAR(spline.Value(1.0).x, 30, 1e-4);
  EXPECT_NEAR(spline.Value(1.0 / 3.0).y, 10, 1e-4);
  spline.SetInterpolated(false);
  EXPECT_LT(spline.Value(1.0 / 3.0).y, 9.0f);  // approximating pulls the curve below the peak
}

}  // namespace
}  // namespace kavrilo::chart
