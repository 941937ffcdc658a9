/*
 * Checks that EncodeBitmap writes a BMP that Qt's own reader turns back into the very same pixels,
 * and that a null image gives an error and no bytes.
 */
#include "imaging/bitmap_codec.h"

#include <gtest/gtest.h>

#include <QImage>

namespace kavrilo::imaging {
namespace {

TEST(BitmapCodecTest, KeepsEveryPixel) {
  QImage image(33, 17, QImage::Format_RGB32);  // odd width: rows are padded in the file
  for (int y = 0; y < image.height(); ++y) {
    // Every channel stays within 0..255 at this size: red reaches 7*32=224, green 15*16=240, and
    // blue falls to 255-96=159.
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(7 * x, 15 * y, 255 - 3 * x));
  }
  const EncodedImage encoded = EncodeBitmap(image);
  ASSERT_TRUE(encoded.Ok()) << encoded.error.toStdString();
  EXPECT_TRUE(encoded.bytes.startsWith("BM"));
  const QImage back = QImage::fromData(encoded.bytes, "BMP").convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(back, image);
}

TEST(BitmapCodecTest, NoPictureIsAnError) {
  const EncodedImage encoded = EncodeBitmap(QImage());
  EXPECT_FALSE(encoded.Ok());
  EXPECT_TRUE(encoded.bytes.isEmpty());
}

}  // namespace
}  // namespace kavrilo::imaging
