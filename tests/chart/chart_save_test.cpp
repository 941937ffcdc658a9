// Picture files of a chart: the format each file name gets, the picture's size in every
// format, the colours of a JPEG read back, and what a failed write leaves behind.
#include "chart/chart_save.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "chart/chart_export.h"
#include "chart/nice_chart.h"
#include "imaging/jpeg_codec.h"
#include "sample_charts.h"

namespace kavrilo::chart {
namespace {

// Gives an empty array when the file cannot be opened.
QByteArray ReadAll(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads a little-endian 32-bit signed integer starting at byte offset at. Bytes 01 00 00 00 give
// 1. Callers check the size before calling.
std::int32_t I32At(const QByteArray& bytes, int at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return static_cast<std::int32_t>(v);
}

// The picture size each format records, read the way another program would.
std::optional<QSize> PictureSize(const QByteArray& bytes, PictureFormat format) {
  switch (format) {
    case PictureFormat::Emf:  // inclusive bounds in the header
      if (bytes.size() < 24) return std::nullopt;
      // The header holds bounds at offsets 8, 12, 16 and 20. Because the bounds are inclusive, 0
      // to 419 means 420 pixels.
      return QSize(I32At(bytes, 16) - I32At(bytes, 8) + 1, I32At(bytes, 20) - I32At(bytes, 12) + 1);
    case PictureFormat::Svg: {
      QSvgRenderer renderer(bytes);
      if (!renderer.isValid()) return std::nullopt;
      // The SVG's viewBox is taken as its picture size.
      return renderer.viewBox().size();
    }
    case PictureFormat::Pdf: {  // the page in points, one point per pixel
      const QRegularExpression box(
          QStringLiteral(R"(/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+)\s*\])"));
      const QRegularExpressionMatch m = box.match(QString::fromLatin1(bytes));
      if (!m.hasMatch()) return std::nullopt;
      return QSize(qRound(m.captured(1).toDouble()), qRound(m.captured(2).toDouble()));
    }
    case PictureFormat::Jpeg: {
      // JPEG files go through the project's own decoder, the same one the colour test uses.
      const imaging::DecodedImage decoded = imaging::DecodeJpeg(bytes);
      if (!decoded.Ok()) return std::nullopt;
      return decoded.image.size();
    }
    default: {
      // BMP and PNG are detected from their contents by QImage.
      const QImage image = QImage::fromData(bytes);
      if (image.isNull()) return std::nullopt;
      return image.size();
    }
  }
}

bool HasSignature(const QByteArray& bytes, PictureFormat format) {
  switch (format) {
    case PictureFormat::Emf:
      // An EMF starts with record type 1 and carries the " EMF" signature at byte 40.
      return bytes.size() > 44 && I32At(bytes, 0) == 1 && bytes.mid(40, 4) == " EMF";
    case PictureFormat::Bmp:
      return bytes.startsWith("BM");
    case PictureFormat::Png:
      return bytes.startsWith("\x89PNG\r\n\x1A\n");
    case PictureFormat::Svg:
      // The XML declaration is optional, but an <svg element must appear either way.
      return (bytes.startsWith("<?xml") || bytes.startsWith("<svg")) && bytes.contains("<svg");
    case PictureFormat::Pdf:
      return bytes.startsWith("%PDF-");
    case PictureFormat::Jpeg:
      return bytes.startsWith("\xFF\xD8\xFF");
  }
  // Reached only by values outside the enum.
  return false;
}

const char* Name(PictureFormat format) {
  switch (format) {
    case PictureFormat::Emf:
      return "EMF";
    case PictureFormat::Bmp:
      return "BMP";
    case PictureFormat::Png:
      return "PNG";
    case PictureFormat::Svg:
      return "SVG";
    case PictureFormat::Pdf:
      return "PDF";
    case PictureFormat::Jpeg:
      return "JPEG";
  }
  return "?";
}

class ChartSaveTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.isValid()); }
  QString Path(const QString& name) const { return QDir(folder.path()).filePath(name); }
  // Hidden entries are included so that leftover temporary files are counted.
  QStringList Files() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }

  QTemporaryDir folder;
  TNiceChart chart;
};

// The case of the extension does not matter, and only the last suffix counts. "roast.v2.emf" is
// EMF, while "chart.emf.txt", "chart.pngx", "chart.gif" and a bare name all fall back to JPEG.
TEST_F(ChartSaveTest, ExtensionChoosesTheFormatInAnyCase) {
  testing::FillEveryKind(chart);
  const struct {
    const char* name;
    PictureFormat format;
  } cases[] = {
      {"chart.emf", PictureFormat::Emf},      {"CHART.EMF", PictureFormat::Emf},
      {"Chart.Emf", PictureFormat::Emf},      {"roast.v2.emf", PictureFormat::Emf},
      {"chart.bmp", PictureFormat::Bmp},      {"CHART.BMP", PictureFormat::Bmp},
      {"chart.png", PictureFormat::Png},      {"CHART.PNG", PictureFormat::Png},
      {"chart.svg", PictureFormat::Svg},      {"CHART.Svg", PictureFormat::Svg},
      {"chart.pdf", PictureFormat::Pdf},      {"CHART.PDF", PictureFormat::Pdf},
      {"chart.jpg", PictureFormat::Jpeg},     {"CHART.JPEG", PictureFormat::Jpeg},
      {"chart.gif", PictureFormat::Jpeg},     {"chart", PictureFormat::Jpeg},
      {"chart.emf.txt", PictureFormat::Jpeg}, {"chart.pngx", PictureFormat::Jpeg},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PictureFormatFor(QString::fromLatin1(c.name)), c.format);
    const QString path = Path(QString::fromLatin1(c.name));
    const ChartFileResult result = SaveChart(path, chart);
    ASSERT_TRUE(result.Ok()) << result.error.toStdString();
    const QByteArray bytes = ReadAll(path);
    EXPECT_TRUE(HasSignature(bytes, c.format))
        << "not " << Name(c.format) << ": " << bytes.left(16).toHex().toStdString();
  }
}

// A legend taller than the window: every format holds the whole legend with 20 pixels to
// spare, and keeps the plot at least as wide as high.
TEST_F(ChartSaveTest, EveryFormatHasTheExportSize) {
  // Fourteen one-line series make a legend too tall for a 200-pixel-high window.
  for (int i = 0; i < 14; ++i) {
    TNiceSeries& series = chart.AddSeries(skLine, true);
    series.SetTitle(QStringLiteral("Series %1").arg(i));
    series.AddXY(0, {}, {}, i, 0);
    series.AddXY(0, {}, {}, i + 1, 10);
  }
  chart.SetClientSize({420, 200});
  // This is a precondition: the legend must overflow the window, or the test proves nothing.
  ASSERT_GT(chart.LayoutResult().legend.bottom, 200);

  for (PictureFormat format : {PictureFormat::Emf, PictureFormat::Bmp, PictureFormat::Png,
                               PictureFormat::Svg, PictureFormat::Pdf, PictureFormat::Jpeg}) {
    SCOPED_TRACE(Name(format));
    QString error;
    // The bytes come back directly, and any failure is written into error.
    const QByteArray bytes = RenderChartFile(chart, format, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const std::optional<QSize> size = PictureSize(bytes, format);
    ASSERT_TRUE(size.has_value());
    // The chart is laid out again at the size read from the file. The legend's bottom then tells
    // whether the export was made tall enough.
    chart.Layout(size->width(), size->height());
    EXPECT_EQ(size->height(), chart.LayoutResult().legend.bottom + 20);
    EXPECT_GE(chart.LayoutResult().plot.Width(), chart.LayoutResult().plot.Height());
    chart.Changed();
  }
  // The window keeps its own layout.
  EXPECT_EQ(chart.LayoutResult().height, 200);
}

// The page content of a PDF file: its streams, unpacked.
QByteArray PdfContent(const QByteArray& pdf) {
  // Every stream is unpacked in order and appended. Streams that are not zlib data add nothing,
  // because qUncompress then returns empty.
  QByteArray content;
  const QRegularExpression start(QStringLiteral("stream\r?\n"));
  const QString text = QString::fromLatin1(pdf);
  for (QRegularExpressionMatchIterator it = start.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const qsizetype from = m.capturedEnd();
    // The stream's data runs from the end of the "stream" line up to the next "endstream".
    const qsizetype to = pdf.indexOf("endstream", from);
    if (to < 0) break;
    // qUncompress wants the unpacked size up front; a guess is enough, it grows the buffer.
    QByteArray packed(4, '\0');
    packed[0] = 0x01;  // 16 MB
    packed += pdf.mid(from, to - from);
    content += qUncompress(packed);
  }
  return content;
}

// One-pixel lines of a vector picture are as wide as a pixel of the picture, not the
// thinnest line the printer can make.
TEST_F(ChartSaveTest, PdfLinesHaveAWidth) {
  testing::FillEveryKind(chart);
  QString error;
  const QByteArray content = PdfContent(RenderChartFile(chart, PictureFormat::Pdf, &error));
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  const QString operators = QString::fromLatin1(content);
  // "w" is PDF's line-width operator. A width of 1 must appear, and 0, the thinnest line a device
  // can draw, must not.
  EXPECT_TRUE(operators.contains(QRegularExpression(QStringLiteral("(^|\\s)1 w\\b"))));
  EXPECT_FALSE(operators.contains(QRegularExpression(QStringLiteral("(^|\\s)0 w\\b"))));
}

TEST_F(ChartSaveTest, JpegReadsBackWithTheChartsColours) {
  testing::FillEveryKind(chart);
  const QString path = Path(QStringLiteral("every kind.jpg"));
  ASSERT_TRUE(SaveChart(path, chart).Ok());
  const imaging::DecodedImage decoded = imaging::DecodeJpeg(ReadAll(path));
  ASSERT_TRUE(decoded.Ok()) << decoded.error.toStdString();
  const QImage& image = decoded.image;
  // The decoded picture must have exactly the export size, or the layout below would not match its
  // pixels.
  ASSERT_EQ(image.size(), ExportSize(chart));

  chart.Layout(image.width(), image.height());
  const ChartLayout& layout = chart.LayoutResult();
  // A tolerance of 12 per channel absorbs JPEG's lossy colour changes.
  auto close = [](QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12 &&
           std::abs(a.blue() - b.blue()) <= 12;
  };
  EXPECT_TRUE(close(image.pixelColor(5, 5), Qt::white));
  // A point 4 pixels inside the text box's lower left corner must show its pale yellow fill.
  EXPECT_TRUE(close(image.pixelColor(layout.textBox.left + 4, layout.textBox.bottom - 4),
                    QColor(255, 255, 225)));
  // The bars, wide blocks of the first palette colour.
  const TNiceSeries& bars = chart.Series(0);
  ASSERT_EQ(bars.Kind(), skBar);
  for (const TChartPoint& p : bars.Points()) {
    // The centre of each bar's rectangle, from the layout made just above at the picture's size.
    const QPoint middle((p.rect.left + p.rect.right) / 2, (p.rect.top + p.rect.bottom) / 2);
    EXPECT_TRUE(close(image.pixelColor(middle), QColor(0, 0, 160)))
        << image.pixelColor(middle).name().toStdString() << " at " << p.X;
  }
  chart.Changed();
}

TEST_F(ChartSaveTest, FailedWriteLeavesNoFile) {
  testing::FillEveryKind(chart);
  // A folder takes the name, so the file cannot be created there.
  QDir(folder.path()).mkdir(QStringLiteral("taken.png"));
  const struct {
    const char* what;
    QString path;
  } failures[] = {
      {"folder does not exist", Path(QStringLiteral("missing/chart.png"))},
      {"folder does not exist, EMF", Path(QStringLiteral("missing/chart.emf"))},
      {"name is a folder", Path(QStringLiteral("taken.png"))},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.what);
    const ChartFileResult result = SaveChart(f.path, chart);
    EXPECT_FALSE(result.Ok());
    // The error must name the file that failed.
    EXPECT_TRUE(result.error.contains(f.path)) << result.error.toStdString();
    EXPECT_FALSE(QFileInfo(f.path).isFile());
  }
  // No temporary or partial file may remain in the folder, and the missing folder must not be
  // created.
  EXPECT_TRUE(Files().isEmpty()) << Files().join(u' ').toStdString();
  EXPECT_FALSE(QDir(Path(QStringLiteral("missing"))).exists());
}

TEST_F(ChartSaveTest, SavingAgainReplacesTheFile) {
  testing::FillEveryKind(chart);
  const QString path = Path(QStringLiteral("chart.BMP"));
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::ReadWrite));
  // The old contents are 34 bytes long.
  ASSERT_EQ(old.write("an older file, longer than nothing"), 34);
  ASSERT_TRUE(SaveChart(path, chart).Ok());
  const QImage saved = QImage::fromData(ReadAll(path), "BMP");
  EXPECT_EQ(saved.size(), ExportSize(chart));
  // Replaced by a complete new file, not written over: whoever still has the old file open
  // reads it whole.
  ASSERT_TRUE(old.seek(0));
  EXPECT_EQ(old.readAll(), QByteArray("an older file, longer than nothing"));
  // Only the saved file remains, with the case of its name unchanged.
  EXPECT_EQ(Files(), QStringList{QStringLiteral("chart.BMP")});
}

}  // namespace
}  // namespace kavrilo::chart
