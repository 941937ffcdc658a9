// A uniform cubic B-spline through (or near) a short list of points, drawn as a polyline.
#pragma once

#include <QPoint>
#include <span>
#include <vector>

namespace kavrilo::chart {

class DrawingSurface;

struct SplinePoint {
  float x = 0.0f;
  float y = 0.0f;
  friend bool operator==(const SplinePoint&, const SplinePoint&) = default;
};

// The control vertices 0 to n + 1 for n >= 2 points. With interpolation (and 3 <= n <= 249)
// the inner vertices are solved so that the curve passes through every point; three equal
// consecutive points away from the ends keep their vertices and give a corner. The phantom
// vertices 0 and n + 1 mirror the ends, so the curve starts at the first point and ends at
// the last. Fewer than 2 points give no vertices.
void BuildBSplineVertices(std::span<const SplinePoint> points, bool interpolated,
                          std::vector<SplinePoint>& vertices);

// The curve at t in [0, 1] over vertices from BuildBSplineVertices; (0, 0) without vertices.
SplinePoint EvaluateBSpline(std::span<const SplinePoint> vertices, double t);

class TBSpline {
 public:
  static constexpr int kDefaultFragments = 100;
  static constexpr int kMaxFragments = 600;
  static constexpr int kMaxInterpolated = 249;

  TBSpline() = default;

  void Clear();
  void AddPoint(double x, double y);
  void SetInterpolated(bool interpolated);
  bool Interpolated() const { return m_interpolated; }
  void SetFragments(int fragments);
  int Fragments() const { return m_fragments; }
  int NumberOfPoints() const { return static_cast<int>(m_points.size()); }
  int Capacity() const { return m_capacity; }
  // 1-based; throws std::out_of_range outside 1 to NumberOfPoints.
  SplinePoint Point(int index) const;

  SplinePoint Value(double t);
  // The curve as Fragments segments with the surface's current pen; nothing without a curve.
  void Draw(DrawingSurface& surface);

  std::span<const SplinePoint> Vertices();

 private:
  void Build();

  std::vector<SplinePoint> m_points;
  std::vector<SplinePoint> m_vertices;
  std::vector<QPoint> m_pixels;  // reused by Draw
  int m_capacity = 0;
  int m_fragments = kDefaultFragments;
  bool m_interpolated = false;
  bool m_built = false;
};

}  // namespace kavrilo::chart
