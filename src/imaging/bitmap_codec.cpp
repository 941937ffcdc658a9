/*
 * Encodes a QImage as Windows bitmap bytes in memory, returning an error text and no bytes when
 * the image is null or cannot be written.
 */
#include "imaging/bitmap_codec.h"

#include <QBuffer>

namespace kavrilo::imaging {

EncodedImage EncodeBitmap(const QImage& image) {
  EncodedImage result;
  if (image.isNull()) {
    result.error = QStringLiteral("There is no picture to save.");
    return result;
  }
  QBuffer buffer(&result.bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "BMP")) {
    // Drops whatever the failed save may have put in the buffer.
    result.bytes.clear();
    result.error = QStringLiteral("The picture could not be written as a bitmap.");
  }
  return result;
}

}  // namespace kavrilo::imaging
