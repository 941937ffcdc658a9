// The QPainter surface writes one-pixel dotted grid lines on images itself; these tests hold
// it to the pixels that QPainter's own dotted pen gives for the same lines.
#include "chart/qpainter_surface.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QString>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "chart/chart_export.h"
#include "chart/nice_chart.h"
#include "sample_charts.h"

namespace kavrilo::chart {
namespace {

constexpr int kSize = 40;

struct DottedLine {
  const char* name;
  QPoint from;
  QPoint to;
};

// Both directions along both axes, the shortest lengths around the three-pixel pattern,
// and lines that leave the image on every side or miss it altogether.
const DottedLine kLines[] = {
    {"down 1", {5, 10}, {5, 11}},
    {"up 1", {5, 11}, {5, 10}},
    {"down 2", {6, 10}, {6, 12}},
    {"up 2", {6, 12}, {6, 10}},
    {"down 3", {7, 10}, {7, 13}},
    {"up 3", {7, 13}, {7, 10}},
    {"down 4", {8, 10}, {8, 14}},
    {"up 4", {8, 14}, {8, 10}},
    {"down 5", {9, 10}, {9, 15}},
    {"up 5", {9, 15}, {9, 10}},
    {"up 29", {11, 33}, {11, 4}},
    {"down 30", {12, 3}, {12, 33}},
    {"right 1", {10, 5}, {11, 5}},
    {"left 1", {11, 6}, {10, 6}},
    {"right 4", {10, 7}, {14, 7}},
    {"left 4", {14, 8}, {10, 8}},
    {"right 31", {2, 20}, {33, 20}},
    {"left 31", {33, 21}, {2, 21}},
    {"up past top", {15, 30}, {15, -13}},
    {"down past bottom", {16, 30}, {16, 57}},
    {"up from below", {17, 58}, {17, 25}},
    {"down from above", {18, -7}, {18, 9}},
    {"left past edge", {20, 35}, {-8, 35}},
    {"right past edge", {20, 36}, {61, 36}},
    {"right from before", {-5, 37}, {9, 37}},
    {"left from beyond", {50, 38}, {30, 38}},
    {"left of the image", {-1, 0}, {-1, 39}},
    {"right of the image", {40, 39}, {40, 0}},
    {"above the image", {0, -1}, {39, -1}},
    {"below the image", {39, 40}, {0, 40}},
    {"through everything", {-100, 25}, {100, 25}},
};

const QColor kSilver(192, 192, 192);
const QColor kGrey(128, 128, 128);

// A background of many colours, so that a pixel the dots must leave alone shows if touched.
QImage Background(QImage::Format format) {
  QImage image(kSize, kSize, format);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x)
      image.setPixelColor(x, y, QColor(6 * x, 6 * y, 255 - 3 * (x + y)));
  }
  return image;
}

struct Target {
  const char* name;
  QImage::Format format;
  QPoint translation;
};

const Target kTargets[] = {
    {"RGB32", QImage::Format_RGB32, {0, 0}},
    {"ARGB32", QImage::Format_ARGB32, {0, 0}},
    {"ARGB32 premultiplied", QImage::Format_ARGB32_Premultiplied, {0, 0}},
    {"RGB32 translated", QImage::Format_RGB32, {3, -2}},
    {"RGB888, not written directly", QImage::Format_RGB888, {0, 0}},
};

// The pixels where two images of one size differ, for a readable failure; empty when equal.
std::string Differences(const QImage& actual, const QImage& expected) {
  std::string out;
  if (actual.size() != expected.size()) return "sizes differ";
  int count = 0;
  for (int y = 0; y < actual.height(); ++y) {
    for (int x = 0; x < actual.width(); ++x) {
      if (actual.pixel(x, y) == expected.pixel(x, y)) continue;
      if (++count <= 8) out += "(" + std::to_string(x) + "," + std::to_string(y) + ") ";
    }
  }
  if (count > 8) out += "and " + std::to_string(count - 8) + " more";
  return out;
}

QImage WithPen(const Target& target, std::span<const DottedLine> lines) {
  QImage image = Background(target.format);
  QPainter painter(&image);
  painter.translate(target.translation);
  for (size_t i = 0; i < lines.size(); ++i) {
    painter.setPen(QPen(i % 2 ? kGrey : kSilver, 0, Qt::DotLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawLine(lines[i].from, lines[i].to);
  }
  return image;
}

QImage WithSurface(const Target& target, std::span<const DottedLine> lines) {
  QImage image = Background(target.format);
  QPainter painter(&image);
  painter.translate(target.translation);
  QPainterSurface surface(painter);
  for (size_t i = 0; i < lines.size(); ++i) {
    surface.SetPen(i % 2 ? kGrey : kSilver, 1, PenStyle::Dot);
    surface.Line(lines[i].from, lines[i].to);
  }
  return image;
}

TEST(QPainterSurfaceTest, DottedLinesHaveThePixelsOfTheDottedPen) {
  for (const Target& target : kTargets) {
    SCOPED_TRACE(target.name);
    for (const DottedLine& line : kLines) {
      SCOPED_TRACE(line.name);
      EXPECT_EQ(Differences(WithSurface(target, std::span(&line, 1)),
                            WithPen(target, std::span(&line, 1))),
                "");
    }
    // One after the other, as the grid draws them: no line disturbs the next.
    EXPECT_EQ(Differences(WithSurface(target, kLines), WithPen(target, kLines)), "");
  }
}

// Where the pattern starts matters most at the edges, where the engine clips before it
// counts: every start from well before the image to well beyond it, both ways along both
// axes, each line ending inside the image.
TEST(QPainterSurfaceTest, DottedLinesFromEveryStartAroundTheEdges) {
  const Target& target = kTargets[0];
  for (int start = -7; start <= kSize + 7; ++start) {
    for (int end : {2, kSize / 2, kSize - 3}) {
      if (start == end) continue;
      const DottedLine lines[] = {{"vertical", {13, start}, {13, end}},
                                  {"horizontal", {start, 13}, {end, 13}}};
      for (const DottedLine& line : lines) {
        SCOPED_TRACE(std::string(line.name) + " from " + std::to_string(start) + " to " +
                     std::to_string(end));
        EXPECT_EQ(Differences(WithSurface(target, std::span(&line, 1)),
                              WithPen(target, std::span(&line, 1))),
                  "");
      }
    }
  }
}

TEST(QPainterSurfaceTest, DottedLineHonoursTheClip) {
  const Target& target = kTargets[0];
  QImage expected = Background(target.format);
  QImage actual = expected;
  const QRect clip(10, 12, 15, 9);
  {
    QPainter painter(&expected);
    painter.setClipRect(clip);
    painter.setPen(QPen(kSilver, 0, Qt::DotLine, Qt::FlatCap, Qt::MiterJoin));
    for (const DottedLine& line : kLines) painter.drawLine(line.from, line.to);
  }
  {
    QPainter painter(&actual);
    painter.setClipRect(clip);
    QPainterSurface surface(painter);
    surface.SetPen(kSilver, 1, PenStyle::Dot);
    for (const DottedLine& line : kLines) surface.Line(line.from, line.to);
  }
  EXPECT_EQ(Differences(actual, expected), "");
}

// Whatever is drawn after dotted lines lies on top of them, as it would on the pen's dots.
// The reference paints through a clip that covers the whole image: it changes no pixel but
// keeps the dotted lines on the pen.
TEST(QPainterSurfaceTest, LaterDrawingCoversDottedLines) {
  const struct {
    const char* name;
    std::function<void(QPainterSurface&)> draw;
  } later[] = {
      {"fill",
       [](QPainterSurface& s) {
         s.FillRect({8, 5, 10, 20});
       }},
      {"frame",
       [](QPainterSurface& s) {
         s.FrameRect({9, 6, 8, 18}, Qt::red);
       }},
      {"rectangle",
       [](QPainterSurface& s) {
         s.Rectangle({9, 6, 8, 18});
       }},
      {"ellipse",
       [](QPainterSurface& s) {
         s.Ellipse({7, 7, 12, 16});
       }},
      {"solid line",
       [](QPainterSurface& s) {
         s.Line({12, 2}, {12, 35});
       }},
      {"dotted line across",
       [](QPainterSurface& s) {
         s.SetPen(kGrey, 1, PenStyle::Dot);
         s.Line({2, 14}, {35, 14});
       }},
      {"polyline",
       [](QPainterSurface& s) {
         const QPoint points[] = {{5, 5}, {12, 30}, {14, 3}};
         s.Polyline(points);
       }},
      {"polygon",
       [](QPainterSurface& s) {
         const QPoint points[] = {{5, 5}, {20, 30}, {14, 3}};
         s.Polygon(points);
       }},
      {"focus rectangle",
       [](QPainterSurface& s) {
         s.FocusRect({9, 6, 8, 18});
       }},
      {"text", [](QPainterSurface& s) { s.Text(6, 10, u"|||||"); }},
      {"text upwards", [](QPainterSurface& s) { s.TextUp(8, 30, u"||||||||"); }},
      {"wrapped text",
       [](QPainterSurface& s) {
         s.WrappedText({4, 4, 30, 30}, u"||| |||");
       }},
  };
  for (const auto& l : later) {
    SCOPED_TRACE(l.name);
    QImage images[2] = {Background(QImage::Format_RGB32), Background(QImage::Format_RGB32)};
    for (int clipped = 0; clipped < 2; ++clipped) {
      QPainter painter(&images[clipped]);
      if (clipped) painter.setClipRect(images[clipped].rect());
      QPainterSurface surface(painter);
      surface.SetFont(QFont(), Qt::darkBlue);
      surface.SetBrush(Brush::Solid(Qt::yellow));
      surface.SetPen(kSilver, 1, PenStyle::Dot);
      for (int x = 6; x <= 18; ++x) surface.Line({x, 32}, {x, 3});
      surface.SetPen(Qt::black, 1, PenStyle::Solid);
      l.draw(surface);
    }
    EXPECT_EQ(Differences(images[0], images[1]), "");
  }
}

// A whole chart on a dense category axis, hundreds of grid lines: painted as the export
// does, and again through a painter whose clip (the whole image) leaves every pixel as it
// was but keeps the dotted lines on the pen.
TEST(QPainterSurfaceTest, ChartWithDenseGridIsUnchanged) {
  TNiceChart chart;
  testing::FillRoast(chart, 3, 1, 600);
  chart.BeginUpdate();
  TNiceSeries& bars = chart.AddSeries(skBar, false);
  for (int s = 60; s <= 600; s += 60) bars.AddXY(0, {}, {}, 12, s);
  chart.EndUpdate();

  const QImage direct = RenderToImage(chart);
  QImage withPen(direct.size(), direct.format());
  withPen.fill(chart.Color());
  RenderForExport(chart, [&](QSize) {
    QPainter painter(&withPen);
    painter.setClipRect(withPen.rect());
    QPainterSurface surface(painter);
    chart.Paint(surface);
  });
  ASSERT_GT(chart.LayoutResult().xLabels.size(), 300u);
  EXPECT_EQ(Differences(direct, withPen), "");
}

}  // namespace
}  // namespace kavrilo::chart
