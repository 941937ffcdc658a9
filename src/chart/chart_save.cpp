/*
 * Turns a chart into the bytes of a picture file and writes them. PictureFormatFor picks the
 * format from the extension, and RenderChartFile dispatches on it. EMF, SVG and PDF repaint the
 * chart through RenderForExport onto a vector target of the size its callback receives. BMP, PNG
 * and JPEG encode the bitmap from RenderToImage. SaveChart refuses .json names, treats an error
 * text or empty bytes as failure, then hands the bytes to files::WriteFileReplacing.
 */
#include "chart/chart_save.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include "chart/chart_export.h"
#include "chart/emf_surface.h"
#include "chart/nice_chart.h"
#include "chart/qpainter_surface.h"
#include "imaging/bitmap_codec.h"
#include "imaging/jpeg_codec.h"
#include "profile/file_access.h"

namespace kavrilo::chart {

namespace {

// SVG is drawn at 96 pixels per inch, the resolution the layout measures fonts at, so that
// a pixel of the layout is a pixel of the picture. PDF pages are measured in points.
constexpr int kPictureDpi = 96;
constexpr int kPointsPerInch = 72;

// Encodes into an in-memory buffer. On a failed save it sets the error and returns no bytes, so
// callers see both signs of failure.
QByteArray Png(const QImage& image, QString* error) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) {
    *error = QStringLiteral("The picture could not be written as PNG.");
    return {};
  }
  return bytes;
}

// The bytes come back whether or not encoding succeeded; only the error text marks a failure.
QByteArray Encoded(const imaging::EncodedImage& encoded, QString* error) {
  if (!encoded.Ok()) *error = encoded.error;
  return encoded.bytes;
}

// Sets no error: an empty result is caught by SaveChart's check for empty bytes.
QByteArray Emf(TNiceChart& chart) {
  QByteArray bytes;
  RenderForExport(chart, [&](QSize size) {
    EmfSurface surface(size);
    chart.Paint(surface);
    bytes = surface.Finish();
  });
  return bytes;
}

QByteArray Svg(TNiceChart& chart, QString* error) {
  QByteArray bytes;
  RenderForExport(chart, [&](QSize size) {
    QBuffer buffer(&bytes);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setResolution(kPictureDpi);
    generator.setTitle(chart.Title());
    QPainter painter;
    // If the painter cannot start, nothing reaches the buffer and the empty check below reports
    // it. Otherwise the painter, declared after the generator and buffer, is destroyed before
    // them, which ends it and writes the SVG while both still exist.
    if (!painter.begin(&generator)) return;
    QPainterSurface surface(painter);
    chart.Paint(surface);
  });
  if (bytes.isEmpty()) *error = QStringLiteral("The picture could not be written as SVG.");
  return bytes;
}

QByteArray Pdf(TNiceChart& chart, QString* error) {
  QByteArray bytes;
  RenderForExport(chart, [&](QSize size) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // One page exactly the picture's size, without margins. Qt keeps page sizes in whole
    // points, so a pixel of the picture is a point of the page.
    writer.setResolution(kPointsPerInch);
    writer.setTitle(chart.Title());
    writer.setPageLayout(
        QPageLayout(QPageSize(QSizeF(size), QPageSize::Point, QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&writer)) return;
    {
      QPainterSurface surface(painter);
      chart.Paint(surface);
    }
    painter.end();
  });
  if (bytes.isEmpty()) *error = QStringLiteral("The picture could not be written as PDF.");
  return bytes;
}

}  // namespace

// Only the text after the last dot counts: "chart.tar.png" gives PNG, and a name with no extension
// gives JPEG.
PictureFormat PictureFormatFor(const QString& fileName) {
  const QString extension = QFileInfo(fileName).suffix().toUpper();
  if (extension == QLatin1String("EMF")) return PictureFormat::Emf;
  if (extension == QLatin1String("BMP")) return PictureFormat::Bmp;
  if (extension == QLatin1String("PNG")) return PictureFormat::Png;
  if (extension == QLatin1String("SVG")) return PictureFormat::Svg;
  if (extension == QLatin1String("PDF")) return PictureFormat::Pdf;
  return PictureFormat::Jpeg;
}

QByteArray RenderChartFile(TNiceChart& chart, PictureFormat format, QString* error) {
  // A null error pointer is allowed; messages then go to a local that is discarded. Clearing first
  // keeps a stale text from reading as this call's failure.
  QString ignored;
  QString& message = error ? *error : ignored;
  message.clear();
  switch (format) {
    case PictureFormat::Emf:
      return Emf(chart);
    case PictureFormat::Svg:
      return Svg(chart, &message);
    case PictureFormat::Pdf:
      return Pdf(chart, &message);
    case PictureFormat::Bmp:
      return Encoded(imaging::EncodeBitmap(RenderToImage(chart)), &message);
    case PictureFormat::Png:
      return Png(RenderToImage(chart), &message);
    case PictureFormat::Jpeg:
      return Encoded(imaging::EncodeJpeg(RenderToImage(chart)), &message);
  }
  return {};
}

ChartFileResult SaveChart(const QString& fileName, TNiceChart& chart) {
  ChartFileResult result;
  // Any other name means JPEG, but a picture under a profile's name is a profile lost.
  if (QFileInfo(fileName).suffix().compare(QLatin1String("json"), Qt::CaseInsensitive) == 0) {
    result.error = QStringLiteral("A picture is not saved under a profile's name (.json): \"%1\"")
                       .arg(fileName);
    return result;
  }
  QString error;
  const QByteArray bytes = RenderChartFile(chart, PictureFormatFor(fileName), &error);
  // Both checks are needed: EMF reports no error, and an encoder may return bytes together with an
  // error.
  if (!error.isEmpty() || bytes.isEmpty()) {
    result.error = QStringLiteral("The picture \"%1\" could not be made: %2")
                       .arg(fileName, error.isEmpty() ? QStringLiteral("it is empty.") : error);
    return result;
  }
  // The name is converted with Qt's file-name encoding so that non-ASCII paths reach the file
  // system as it expects.
  const files::TWriteResult written = files::WriteFileReplacing(
      QFile::encodeName(fileName).toStdString(),
      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  // The writer's message is local 8-bit bytes, turned back into a QString for the user.
  if (!written.Ok())
    result.error = QStringLiteral("The picture could not be saved: %1")
                       .arg(QString::fromLocal8Bit(written.message.data(),
                                                   static_cast<qsizetype>(written.message.size())));
  return result;
}

}  // namespace kavrilo::chart
