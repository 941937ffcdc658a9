// Picture files of a chart. The picture is the export picture (the whole legend, a plot at
// least as wide as high), whatever the size of the window; its format follows the file name.
#pragma once

#include <QByteArray>
#include <QString>

namespace kavrilo::chart {

class TNiceChart;

enum class PictureFormat { Emf, Bmp, Png, Svg, Pdf, Jpeg };

// By the extension, in any case: .emf, .bmp, .png, .svg, .pdf; anything else is a JPEG.
PictureFormat PictureFormatFor(const QString& fileName);

// How a picture file or a print went: empty error on success, else what went wrong, in
// words for the user.
struct ChartFileResult {
  QString error;
  bool Ok() const { return error.isEmpty(); }
};

// The bytes of the picture file, or empty with error set.
QByteArray RenderChartFile(TNiceChart& chart, PictureFormat format, QString* error = nullptr);

// Writes the picture by files::WriteFileReplacing: through a temporary file in the target's
// folder that replaces it only once complete (a failure leaves no file and an existing file
// as it was), following links, writing through pipes and devices, refusing a read-only
// target. A ".json" name is refused: the picture would take a profile's place.
ChartFileResult SaveChart(const QString& fileName, TNiceChart& chart);

}  // namespace kavrilo::chart
