// The QPainter surface writes one-pixel axis-parallel lines on images itself, draws frames as
// fills and texts from their kept shaping; these tests hold it to the pixels that QPainter's
// own pen and drawText give for the same lines, frames and texts.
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
#include "chart/text_metrics.h"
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

QImage WithPen(const Target& target, std::span<const DottedLine> lines,
               PenStyle style = PenStyle::Dot) {
  QImage image = Background(target.format);
  QPainter painter(&image);
  painter.translate(target.translation);
  const Qt::PenStyle penStyle = style == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine;
  for (size_t i = 0; i < lines.size(); ++i) {
    painter.setPen(QPen(i % 2 ? kGrey : kSilver, 0, penStyle, Qt::FlatCap, Qt::MiterJoin));
    painter.drawLine(lines[i].from, lines[i].to);
  }
  return image;
}

QImage WithSurface(const Target& target, std::span<const DottedLine> lines,
                   PenStyle style = PenStyle::Dot) {
  QImage image = Background(target.format);
  QPainter painter(&image);
  painter.translate(target.translation);
  QPainterSurface surface(painter);
  for (size_t i = 0; i < lines.size(); ++i) {
    surface.SetPen(i % 2 ? kGrey : kSilver, 1, style);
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

TEST(QPainterSurfaceTest, SolidLinesHaveThePixelsOfThePen) {
  for (const Target& target : kTargets) {
    SCOPED_TRACE(target.name);
    for (const DottedLine& line : kLines) {
      SCOPED_TRACE(line.name);
      EXPECT_EQ(Differences(WithSurface(target, std::span(&line, 1), PenStyle::Solid),
                            WithPen(target, std::span(&line, 1), PenStyle::Solid)),
                "");
    }
    EXPECT_EQ(Differences(WithSurface(target, kLines, PenStyle::Solid),
                          WithPen(target, kLines, PenStyle::Solid)),
              "");
  }
  // Solid and dotted columns meeting on a pixel: the later line wins, as with the pen.
  const DottedLine crossing[] = {{"dotted down", {9, 2}, {9, 30}},
                                 {"solid up", {9, 20}, {9, 5}},
                                 {"dotted up", {9, 25}, {9, 1}}};
  for (const PenStyle first : {PenStyle::Solid, PenStyle::Dot}) {
    QImage expected = Background(QImage::Format_RGB32);
    QImage actual = expected;
    {
      QPainter painter(&expected);
      QPainterSurface surface(painter);
      // Kept on the pen by a clip that covers the whole image.
      painter.setClipRect(expected.rect());
      for (size_t i = 0; i < std::size(crossing); ++i) {
        surface.SetPen(
            i % 2 ? kGrey : kSilver, 1,
            (i % 2 == 0) == (first == PenStyle::Solid) ? PenStyle::Solid : PenStyle::Dot);
        surface.Line(crossing[i].from, crossing[i].to);
      }
    }
    {
      QPainter painter(&actual);
      QPainterSurface surface(painter);
      for (size_t i = 0; i < std::size(crossing); ++i) {
        surface.SetPen(
            i % 2 ? kGrey : kSilver, 1,
            (i % 2 == 0) == (first == PenStyle::Solid) ? PenStyle::Solid : PenStyle::Dot);
        surface.Line(crossing[i].from, crossing[i].to);
      }
    }
    EXPECT_EQ(Differences(actual, expected), "");
  }
}

// Frames of every small size, inside, across every edge and outside, on every target, and
// on a painter scaled as for a high-density screen, where the pen stays one device pixel.
TEST(QPainterSurfaceTest, FramesHaveThePixelsOfThePenOutline) {
  const QRect rects[] = {{5, 5, 1, 1},   {5, 8, 2, 1},   {5, 10, 1, 2},  {8, 5, 2, 2},
                         {12, 5, 3, 3},  {17, 5, 4, 9},  {4, 16, 25, 2}, {-3, 20, 10, 6},
                         {35, 2, 9, 9},  {30, -4, 5, 7}, {8, 36, 6, 10}, {-5, -5, 60, 60},
                         {50, 50, 4, 4}, {22, 22, 0, 5}};
  std::vector<Target> targets(std::begin(kTargets), std::end(kTargets));
  for (const Target& target : targets) {
    for (const qreal scale : {1.0, 2.0}) {
      SCOPED_TRACE(std::string(target.name) + (scale == 1.0 ? "" : " scaled"));
      QImage expected = Background(target.format);
      QImage actual = expected;
      for (size_t i = 0; i < std::size(rects); ++i) {
        const QColor color = i % 2 ? kGrey : Qt::darkRed;
        {
          QPainter painter(&expected);
          painter.translate(target.translation);
          painter.scale(scale, scale);
          painter.setPen(QPen(color, 0));
          painter.setBrush(Qt::NoBrush);
          if (!rects[i].isEmpty()) painter.drawRect(rects[i].adjusted(0, 0, -1, -1));
        }
        {
          QPainter painter(&actual);
          painter.translate(target.translation);
          painter.scale(scale, scale);
          QPainterSurface surface(painter);
          surface.FrameRect(rects[i], color);
        }
        SCOPED_TRACE(i);
        EXPECT_EQ(Differences(actual, expected), "");
      }
    }
  }
}

// Texts are shaped once and kept in the metrics the chart lends; drawn from there, the first
// time and again, they have the pixels of QPainter::drawText at the font's ascent.
TEST(QPainterSurfaceTest, KeptTextsHaveThePixelsOfDrawText) {
  const QString texts[] = {QStringLiteral("0:00"),
                           QStringLiteral("12:30"),
                           QStringLiteral("250"),
                           QStringLiteral("Temperature \u00b0C"),
                           QStringLiteral("Roast time"),
                           QStringLiteral("Yellowing 4:30 / 38%"),
                           QStringLiteral("\u00c4g W\u00f6 fi"),
                           QStringLiteral("A\tB"),
                           QStringLiteral("two\nlines")};
  QFont regular;
  regular.setPointSize(8);
  QFont bold = regular;
  bold.setBold(true);
  QFont large;
  large.setPointSize(11);
  QFont underlined = regular;
  underlined.setUnderline(true);
  const struct {
    const char* name;
    QFont font;
  } fonts[] = {{"regular", regular}, {"bold", bold}, {"large", large}, {"underlined", underlined}};
  const QSize size(260, 40 * static_cast<int>(std::size(texts)));
  for (const Target& target : kTargets) {
    for (const auto& f : fonts) {
      SCOPED_TRACE(std::string(target.name) + ", " + f.name);
      QImage expected(size, target.format);
      expected.fill(Qt::white);
      {
        QPainter painter(&expected);
        painter.translate(target.translation);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        const QFont pixelFont = TextMetrics::PixelFont(f.font);
        painter.setFont(pixelFont);
        painter.setPen(Qt::darkBlue);
        const int ascent = QFontMetrics(pixelFont).ascent();
        for (size_t i = 0; i < std::size(texts); ++i)
          painter.drawText(7, 40 * static_cast<int>(i) + 3 + ascent, texts[i]);
      }
      TextMetrics kept;
      for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "shaped" : "kept");
        QImage actual(size, target.format);
        actual.fill(Qt::white);
        {
          QPainter painter(&actual);
          painter.translate(target.translation);
          QPainterSurface surface(painter);
          surface.UseMetrics(kept);
          surface.SetFont(f.font, Qt::darkBlue);
          for (size_t i = 0; i < std::size(texts); ++i)
            surface.Text(7, 40 * static_cast<int>(i) + 3, texts[i]);
        }
        EXPECT_EQ(Differences(actual, expected), "");
      }
    }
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

TEST(QPainterSurfaceTest, ClipKeepsDrawingInsideUntilCleared) {
  for (const Target& target : kTargets) {
    SCOPED_TRACE(target.name);
    QImage image(kSize, kSize, target.format);
    image.fill(Qt::white);
    const QColor white(Qt::white);
    {
      QPainter painter(&image);
      painter.setClipRect(QRect(0, 0, kSize, 30));  // the painter's own clip still counts
      QPainterSurface surface(painter);
      surface.SetPen(Qt::red, 1, PenStyle::Solid);
      surface.SetClip(QRect(10, 10, 20, 25));
      surface.SetPen(Qt::blue, 3, PenStyle::Solid);
      const QPoint across[] = {{0, 20}, {kSize - 1, 20}};
      surface.Polyline(across);
      surface.SetBrush(Brush::Solid(Qt::green));
      surface.FillRect(QRect(0, 24, kSize, kSize));
      surface.ClearClip();
      surface.Line({0, 2}, {kSize - 1, 2});  // the blue pen set while clipped
    }
    EXPECT_EQ(image.pixelColor(9, 20), white);
    EXPECT_EQ(image.pixelColor(10, 20), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(29, 20), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(30, 20), white);
    EXPECT_EQ(image.pixelColor(5, 26), white);
    EXPECT_EQ(image.pixelColor(15, 29), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(15, 30), white);  // outside the painter's clip
    EXPECT_EQ(image.pixelColor(1, 2), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(kSize - 3, 2), QColor(Qt::blue));
  }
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
