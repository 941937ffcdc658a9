/*
 * Turns points into uniform cubic B-spline control vertices and samples the curve into pixels.
 * TBSpline keeps its points and rebuilds the vertices lazily: AddPoint and SetInterpolated clear
 * m_built, and Vertices, Value and Draw call Build first.
 */
#include "chart/bspline.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "chart/drawing_surface.h"
#include "chart/rounding.h"

namespace kavrilo::chart {

namespace {

constexpr float kKnuckleTolerance = 0.00001f;

bool SamePlace(const SplinePoint& a, const SplinePoint& b) {
  return std::fabs(a.x - b.x) < kKnuckleTolerance && std::fabs(a.y - b.y) < kKnuckleTolerance;
}

// Solves the tridiagonal system in single precision with exactly the operations that a
// Gaussian elimination without pivoting performs on the full matrix: the rows below the
// next one hold zeros in the pivot column and stay unchanged, so their work is skipped.
// v holds vertices 1 to n at indexes 1 to n.
void SolveInterpolation(std::vector<SplinePoint>& v, int n) {
  // Each row says a point equals (v[i-1] + 4 v[i] + v[i+1]) / 6, the curve at its knot. Rows 1 and
  // n are identity because the mirrored phantom vertices make the curve meet the end points: (2 v1
  // - v2) + 4 v1 + v2 = 6 v1.
  std::vector<float> sub(n + 1, 1.0f / 6.0f);
  std::vector<float> diag(n + 1, 2.0f / 3.0f);
  std::vector<float> sup(n + 1, 1.0f / 6.0f);
  diag[1] = diag[n] = 1.0f;
  sub[1] = sup[1] = sub[n] = sup[n] = 0.0f;

  // Three coinciding points centred on index i get identity rows i-1 to i+1, so their vertices
  // stay at the point, and the scan moves past such a run by two.
  for (int i = 3; i < n - 1;) {
    if (SamePlace(v[i], v[i - 1]) && SamePlace(v[i + 1], v[i])) {
      for (int r = i - 1; r <= i + 1; ++r) {
        sub[r] = sup[r] = 0.0f;
        diag[r] = 1.0f;
      }
      i += 2;
    } else {
      i += 1;
    }
  }

  // Row k+1 loses its entry in column k, and its diagonal takes factor * sup[k]. Its superdiagonal
  // is unchanged because row k has nothing in column k+2.
  for (int k = 1; k < n; ++k) {
    const float factor = sub[k + 1] / diag[k];
    diag[k + 1] = diag[k + 1] - factor * sup[k];
    v[k + 1].x = v[k + 1].x - factor * v[k].x;
    v[k + 1].y = v[k + 1].y - factor * v[k].y;
  }
  v[n].x = v[n].x / diag[n];
  v[n].y = v[n].y / diag[n];
  for (int k = n - 1; k >= 1; --k) {
    v[k].x = (v[k].x - sup[k] * v[k + 1].x) / diag[k];
    v[k].y = (v[k].y - sup[k] * v[k + 1].y) / diag[k];
  }
}

}  // namespace

void BuildBSplineVertices(std::span<const SplinePoint> points, bool interpolated,
                          std::vector<SplinePoint>& vertices) {
  vertices.clear();
  const int n = static_cast<int>(points.size());
  if (n < 2) return;
  vertices.resize(n + 2);
  std::copy(points.begin(), points.end(), vertices.begin() + 1);
  // Without interpolation, or outside 3 to kMaxInterpolated points, the vertices are the points
  // themselves and the curve only passes near the inner ones.
  if (interpolated && n >= 3 && n <= TBSpline::kMaxInterpolated) SolveInterpolation(vertices, n);
  // Example: points (0, 0) and (10, 0) give phantoms (-10, 0) and (20, 0).
  vertices[0] = {2 * vertices[1].x - vertices[2].x, 2 * vertices[1].y - vertices[2].y};
  vertices[n + 1] = {2 * vertices[n].x - vertices[n - 1].x, 2 * vertices[n].y - vertices[n - 1].y};
}

SplinePoint EvaluateBSpline(std::span<const SplinePoint> vertices, double t) {
  if (vertices.size() < 4) return {};
  const int n = static_cast<int>(vertices.size()) - 2;
  // s runs from 1 at t = 0 to n at t = 1. At s = 1 the vertices at distances 1, 0 and 1 weigh 1/6,
  // 2/3 and 1/6, and one at distance 2 weighs nothing.
  const float s = static_cast<float>((n - 1) * t + 1);
  const int j0 = std::clamp(TruncToInt(s - 1.0f), 0, n + 1);
  double x = 0.0;
  double y = 0.0;
  for (int j = j0; j <= j0 + 3 && j <= n + 1; ++j) {
    const double d = std::fabs(j - static_cast<double>(s));
    if (d >= 2.0) continue;
    const double weight =
        d < 1.0 ? 2.0 / 3.0 - d * d + d * d * d / 2.0 : (2.0 - d) * (2.0 - d) * (2.0 - d) / 6.0;
    x += weight * vertices[j].x;
    y += weight * vertices[j].y;
  }
  return {static_cast<float>(x), static_cast<float>(y)};
}

void TBSpline::Clear() {
  // The storage stays allocated: the chart empties and refills its splines on every layout.
  m_points.clear();
  m_vertices.clear();
  m_capacity = 0;
  m_fragments = kDefaultFragments;
  m_interpolated = false;
  m_built = false;
}

void TBSpline::AddPoint(double x, double y) {
  // m_capacity steps by 25 apart from the vector's own capacity. After Clear it restarts at 0, and
  // reserve cannot shrink the storage that is kept.
  if (NumberOfPoints() == m_capacity) {
    m_capacity += 25;
    m_points.reserve(m_capacity);
  }
  m_points.push_back({static_cast<float>(x), static_cast<float>(y)});
  m_built = false;
}

void TBSpline::SetInterpolated(bool interpolated) {
  if (interpolated == m_interpolated) return;
  m_interpolated = interpolated;
  m_built = false;
}

void TBSpline::SetFragments(int fragments) {
  m_fragments = std::min(fragments, kMaxFragments);
}

SplinePoint TBSpline::Point(int index) const {
  if (index < 1 || index > NumberOfPoints()) {
    throw std::out_of_range("List index out of bounds in TBSpline.FGetPoint. (" +
                            std::to_string(index) + ").");
  }
  return m_points[index - 1];
}

void TBSpline::Build() {
  if (m_built) return;
  BuildBSplineVertices(m_points, m_interpolated, m_vertices);
  m_built = true;
}

std::span<const SplinePoint> TBSpline::Vertices() {
  Build();
  return m_vertices;
}

SplinePoint TBSpline::Value(double t) {
  Build();
  return EvaluateBSpline(m_vertices, t);
}

void TBSpline::Draw(DrawingSurface& surface) {
  Build();
  if (m_vertices.empty() || m_fragments <= 0) return;
  m_pixels.resize(m_fragments + 1);
  for (int i = 0; i <= m_fragments; ++i) {
    const SplinePoint p = EvaluateBSpline(m_vertices, static_cast<double>(i) / m_fragments);
    m_pixels[i] = QPoint(RoundToInt(p.x), RoundToInt(p.y));
  }
  surface.Polyline(m_pixels);
}

}  // namespace kavrilo::chart
