// The printed page: where the picture goes on pages of every shape, and a whole print to a
// PDF file.
#include "chart/chart_print.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <string>

#include "chart/chart_export.h"
#include "chart/nice_chart.h"
#include "sample_charts.h"

namespace kavrilo::chart {
namespace {

// Each picture is scaled by one factor and placed at the top left; the factor fills the page's
// width unless the height would then overflow. For example, 1000 by 620 on 7016 by 4961 gives 7016
// × 620 / 1000 = 4349.92, rounded to 4350, which fits. An 800 by 800 picture would need 7016 rows,
// so the height of 4961 decides instead. For 1200 by 1000 on 300 by 200, the width would give 250
// rows, so the height gives 200 and 1000 × 0.2 = 240 columns. An empty page or picture gives an
// empty rectangle.
TEST(PrintTargetRectTest, FillsTheWidthOrTheHeightKeepingProportions) {
  const struct {
    const char* name;
    QSize page;
    QSize picture;
    QRect target;
  } cases[] = {
      {"landscape A4 at 600 dpi, wide chart", {7016, 4961}, {1000, 620}, {0, 0, 7016, 4350}},
      {"landscape page, square chart: height", {7016, 4961}, {800, 800}, {0, 0, 4961, 4961}},
      {"portrait page, wide chart: width", {4961, 7016}, {1000, 620}, {0, 0, 4961, 3076}},
      {"picture larger than the page", {300, 200}, {1200, 1000}, {0, 0, 240, 200}},
      {"same shape", {2000, 1000}, {1000, 500}, {0, 0, 2000, 1000}},
      // 600 × 0.5 = 300 and 301 × 0.5 = 150.5: the half goes to the even neighbour.
      {"half pixel to even, down", {300, 1000}, {600, 301}, {0, 0, 300, 150}},
      {"half pixel to even, up", {300, 1000}, {600, 303}, {0, 0, 300, 152}},
      {"empty page", {0, 0}, {1000, 620}, {}},
      {"empty picture", {7016, 4961}, {0, 0}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PrintTargetRect(c.page, c.picture), c.target);
  }
}

// The page drawn into an image, so that the picture's place can be seen.
TEST(PrintChartTest, PictureFillsAPortraitPageAcross) {
  TNiceChart chart;
  testing::FillEveryKind(chart);
  const QImage picture = RenderToImage(chart);
  // The page is 1.5 pictures wide and 4 pictures high, so the width decides. The target is then
  // 1.5 picture heights tall, leaving bare paper below it.
  const QSize page(picture.width() * 3 / 2, picture.height() * 4);
  QImage sheet(page, QImage::Format_RGB32);
  sheet.fill(QColor(250, 0, 250));  // paper no chart has
  {
    // The painter lives in its own block so that it finishes before the sheet's pixels are read.
    QPainter painter(&sheet);
    PaintPrintPage(painter, page, picture);
  }
  const QRect target = PrintTargetRect(page, picture.size());
  ASSERT_EQ(target.width(), page.width());
  const QColor paper(250, 0, 250);
  EXPECT_NE(sheet.pixelColor(0, 0), paper);
  // The last row of the target is painted and the row below it is still paper. The picture
  // therefore sits at the top rather than centred down the page.
  EXPECT_NE(sheet.pixelColor(page.width() - 1, target.bottom()), paper);
  EXPECT_EQ(sheet.pixelColor(page.width() - 1, target.bottom() + 1), paper);
  // Scaled without smoothing: every pixel of the sheet is a pixel of the picture.
  for (QPoint p : {QPoint(3, 3), QPoint(page.width() / 2, target.height() / 2),
                   QPoint(page.width() - 2, target.height() - 2)}) {
    // Nearest-pixel mapping back into the picture, with integer division: sheet pixel p takes
    // picture pixel p × picture size / target size.
    const QPoint source(p.x() * picture.width() / target.width(),
                        p.y() * picture.height() / target.height());
    EXPECT_EQ(sheet.pixelColor(p), picture.pixelColor(source)) << p.x() << "," << p.y();
  }
}

TEST(PrintChartTest, PrintsOneLandscapePageToPdf) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("printed.pdf"));
  TNiceChart chart;
  testing::FillRoast(chart, 3);
  {
    // The writer is closed at the end of this block, which finishes the file before it is read.
    QPdfWriter printer(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    // The page is set to portrait first, so a landscape MediaBox below can only come from
    // SetLandscape.
    SetLandscape(printer);
    const ChartFileResult result = PrintChartPage(printer, chart);
    ASSERT_TRUE(result.Ok()) << result.error.toStdString();
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromLatin1(file.readAll());
  EXPECT_TRUE(text.startsWith(QLatin1String("%PDF-")));
  // The lookahead skips "/Type /Pages", the page tree, so only page objects are counted.
  EXPECT_EQ(text.count(QRegularExpression(QStringLiteral(R"(/Type\s*/Page\b(?!s))"))), 1);
  const QRegularExpressionMatch box =
      QRegularExpression(QStringLiteral(R"(/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+))"))
          .match(text);
  ASSERT_TRUE(box.hasMatch());
  EXPECT_GT(box.captured(1).toDouble(), box.captured(2).toDouble()) << "not landscape";
  EXPECT_TRUE(text.contains(QLatin1String("/Subtype /Image"))) << "no picture on the page";
}

TEST(PrintChartTest, PrinterThatCannotStartIsAnError) {
  TNiceChart chart;
  testing::FillEveryKind(chart);
  // The folder does not exist, so the writer cannot open its file. The print must report this and
  // leave no file behind.
  QPdfWriter printer(QStringLiteral("/nonexistent-folder/printed.pdf"));
  const ChartFileResult result = PrintChartPage(printer, chart);
  EXPECT_FALSE(result.Ok());
  EXPECT_FALSE(QFile::exists(QStringLiteral("/nonexistent-folder/printed.pdf")));
}

}  // namespace
}  // namespace kavrilo::chart
