/*
 * Tests the JPEG codec four ways: round trips through EncodeJpeg and DecodeJpeg, comparison with
 * Qt's JPEG reader and writer, CMYK files written straight through libjpeg, and damaged files that
 * must give an error. Blocks paints four plain quadrants, and BlockCentre finds the middle of each
 * one. CloseTo compares colours there within a tolerance, since JPEG is lossy. Encoded wraps
 * EncodeJpeg and records a failure without stopping the test, so its callers still receive
 * whatever bytes came back.
 */
#include "imaging/jpeg_codec.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" {
#include <jpeglib.h>
}

namespace kavrilo::imaging {
namespace {

// Four blocks of plain colour: JPEG keeps the middle of a plain block within a few levels.
const QColor kBlocks[] = {{200, 30, 30}, {30, 160, 40}, {20, 40, 190}, {250, 240, 120}};

// The right and bottom blocks take width - w and height - h, so odd sizes leave no gap: for width
// 17, w is 8 and the right block is 9 wide.
QImage Blocks(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  const int w = width / 2, h = height / 2;
  painter.fillRect(0, 0, w, h, kBlocks[0]);
  painter.fillRect(w, 0, width - w, h, kBlocks[1]);
  painter.fillRect(0, h, w, height - h, kBlocks[2]);
  painter.fillRect(w, h, width - w, height - h, kBlocks[3]);
  return image;
}

QPoint BlockCentre(QSize size, int block) {
  const int w = size.width() / 2, h = size.height() / 2;
  // For 96x64, w is 48 and h is 32, so block 0 centres at (24, 16) and block 3, odd and in the
  // second row, centres at (72, 48).
  return {block % 2 ? w + w / 2 : w / 2, block / 2 ? h + h / 2 : h / 2};
}

::testing::AssertionResult CloseTo(QColor actual, QColor expected, int tolerance) {
  // Each channel is checked on its own, so a colour passes only when red, green and blue are all
  // within the tolerance.
  if (std::abs(actual.red() - expected.red()) <= tolerance &&
      std::abs(actual.green() - expected.green()) <= tolerance &&
      std::abs(actual.blue() - expected.blue()) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << actual.name().toStdString() << " is not within "
                                       << tolerance << " of " << expected.name().toStdString();
}

QByteArray Encoded(const QImage& image) {
  const EncodedImage encoded = EncodeJpeg(image);
  // EXPECT, not ASSERT, because an ASSERT cannot be used in a helper that returns a value; on
  // failure the test goes on with the bytes it got.
  EXPECT_TRUE(encoded.Ok()) << encoded.error.toStdString();
  return encoded.bytes;
}

TEST(JpegCodecTest, RoundTripKeepsSizeAndColours) {
  // The sizes take in a single pixel, sizes not divisible by 8 and a very thin picture, so partial
  // blocks at the right and bottom edges are encoded too.
  const QSize sizes[] = {{1, 1}, {8, 8}, {17, 9}, {2, 300}, {96, 64}, {1021, 767}};
  for (QSize size : sizes) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    const QByteArray bytes = Encoded(Blocks(size.width(), size.height()));
    ASSERT_GE(bytes.size(), 4);
    // FF D8 is the JPEG start-of-image marker and must be followed by the FF of the next marker;
    // FF D9 is end of image.
    EXPECT_TRUE(bytes.startsWith("\xFF\xD8\xFF"));
    EXPECT_TRUE(bytes.endsWith("\xFF\xD9"));
    const DecodedImage decoded = DecodeJpeg(bytes);
    ASSERT_TRUE(decoded.Ok()) << decoded.error.toStdString();
    EXPECT_EQ(decoded.image.size(), size);
    EXPECT_EQ(decoded.image.format(), QImage::Format_RGB32);
    if (size.width() < 32 || size.height() < 32) continue;  // no block has a plain middle
    for (int block = 0; block < 4; ++block) {
      EXPECT_TRUE(CloseTo(decoded.image.pixelColor(BlockCentre(size, block)), kBlocks[block], 6))
          << "block " << block;
    }
  }
}

// Qt's own JPEG reader and writer stand for the other programs that meet our files.
TEST(JpegCodecTest, OtherReadersAndWritersAgree) {
  const QImage source = Blocks(96, 64);
  QImage theirs;
  // loadFromData returns false when Qt's reader rejects the bytes, so this shows another reader
  // accepts what EncodeJpeg writes.
  ASSERT_TRUE(theirs.loadFromData(Encoded(source), "JPEG"));
  ASSERT_EQ(theirs.size(), source.size());
  for (int block = 0; block < 4; ++block) {
    EXPECT_TRUE(CloseTo(theirs.pixelColor(BlockCentre(source.size(), block)), kBlocks[block], 6));
  }

  struct Written {
    const char* name;
    QImage image;
  };
  // A greyscale file gives DecodeJpeg a single-component input beside the three-component colour
  // one.
  QImage grey(40, 30, QImage::Format_Grayscale8);
  grey.fill(QColor(90, 90, 90));
  const Written written[] = {{"colour", source}, {"grey", grey}};
  for (const Written& w : written) {
    SCOPED_TRACE(w.name);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 95 keeps compression loss small, so the tolerance of 2 below compares the two
    // decoders rather than the encoding.
    ASSERT_TRUE(w.image.save(&buffer, "JPEG", 95));
    const DecodedImage ours = DecodeJpeg(bytes);
    ASSERT_TRUE(ours.Ok()) << ours.error.toStdString();
    // The reference is Qt's decode of the same bytes, so both decoders start from identical
    // compressed data.
    const QImage expected = QImage::fromData(bytes, "JPEG").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(ours.image.size(), expected.size());
    // The points lie inside both pictures: the grey one is 40x30 and the colour one 96x64.
    for (QPoint p : {QPoint(10, 10), QPoint(30, 20), QPoint(35, 25)}) {
      EXPECT_TRUE(CloseTo(ours.image.pixelColor(p), expected.pixelColor(p), 2));
    }
  }
}

// A CMYK file as print programs write it: inverted channels and the Adobe marker, which the
// library adds for CMYK output.
QByteArray CmykJpeg(int width, int height, const unsigned char inverted[4]) {
  // Zero-initialised structs with jpeg_std_error give libjpeg its default error handler, which
  // exits the process on an error instead of returning.
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // jpeg_mem_dest lets the library allocate the output and fills buffer and size when compression
  // finishes, which is why the bytes are copied and then released with std::free.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_CMYK;
  // jpeg_set_defaults must come after in_color_space is set, because it chooses the file's colour
  // space from it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 95, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  // Every pixel carries the same four bytes, so one row buffer serves every scanline.
  std::vector<unsigned char> row(static_cast<size_t>(width) * 4);
  for (int x = 0; x < width; ++x) std::copy(inverted, inverted + 4, row.begin() + 4 * x);
  // jpeg_write_scanlines advances next_scanline, so the loop writes exactly image_height rows.
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW rowPointer = row.data();
    jpeg_write_scanlines(&cinfo, &rowPointer, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  QByteArray bytes(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
  std::free(buffer);
  return bytes;
}

TEST(JpegCodecTest, CmykBecomesRgb) {
  struct Ink {
    const char* name;
    unsigned char inverted[4];
    QColor rgb;
  };
  // Inverted means 255 is no ink. Red is full magenta and yellow with no cyan and no black, and
  // each RGB channel comes out near the inverted ink times K/255: for half black, 255*128/255 =
  // 128.
  const Ink inks[] = {
      {"red", {255, 0, 0, 255}, {255, 0, 0}},
      {"cyan", {0, 255, 255, 255}, {0, 255, 255}},
      {"half black", {255, 255, 255, 128}, {128, 128, 128}},
      {"paper", {255, 255, 255, 255}, {255, 255, 255}},
  };
  for (const Ink& ink : inks) {
    SCOPED_TRACE(ink.name);
    const QByteArray bytes = CmykJpeg(24, 16, ink.inverted);
    const DecodedImage decoded = DecodeJpeg(bytes);
    ASSERT_TRUE(decoded.Ok()) << decoded.error.toStdString();
    // (12, 8) is the middle of the 24x16 picture, away from any edge effects.
    EXPECT_TRUE(CloseTo(decoded.image.pixelColor(12, 8), ink.rgb, 3));
    const QImage theirs = QImage::fromData(bytes, "JPEG");
    // Qt's reading of the same file must give the same colour, so both readers handle the
    // inversion the same way.
    EXPECT_TRUE(CloseTo(decoded.image.pixelColor(12, 8), theirs.pixelColor(12, 8), 3));
  }
}

// Byte offset of the frame header's height, found through its marker.
qsizetype FrameHeight(const QByteArray& jpeg) {
  // FF C0 is the baseline start-of-frame marker. After it come a two-byte length and one precision
  // byte, so the height starts five bytes past the marker; -1 means no such frame was found.
  const qsizetype sof = jpeg.indexOf("\xFF\xC0");
  return sof < 0 ? -1 : sof + 5;
}

TEST(JpegCodecTest, DamagedDataIsAnErrorNotACrash) {
  const QByteArray good = Encoded(Blocks(200, 120));
  ASSERT_TRUE(DecodeJpeg(good).Ok());
  // A failed search returns -1, which this ASSERT turns into a stopped test rather than a write at
  // a bad offset.
  const qsizetype height = FrameHeight(good);
  ASSERT_GT(height, 0);

  struct Damage {
    const char* name;
    QByteArray bytes;
  };
  QByteArray zeroHeight = good;
  // Both bytes of the big-endian height are zeroed, so the frame claims no rows at all.
  zeroHeight[height] = 0;
  zeroHeight[height + 1] = 0;
  QByteArray huge = good;  // 65000 by 65000 pixels claimed in a file of a few kilobytes
  // The width follows the height two bytes later, so both the height and the width are given the
  // huge value.
  for (qsizetype at : {height, height + 2}) {
    huge[at] = static_cast<char>(0xFD);
    huge[at + 1] = static_cast<char>(0xE8);
  }
  QByteArray endInScan = good;
  // Two bytes in the middle of the entropy-coded data become the end-of-image marker, so the scan
  // ends early inside otherwise well-formed data.
  endInScan.replace(good.size() / 2, 2, "\xFF\xD9");
  const Damage damages[] = {
      {"empty", {}},
      {"not a picture", QByteArray("GIF89a, or any other text that is not a JPEG at all")},
      {"start marker only", QByteArray("\xFF\xD8", 2)},
      {"header only", good.left(height + 20)},
      {"cut in half", good.left(good.size() / 2)},
      {"last byte missing", good.left(good.size() - 1)},
      {"end marker inside the scan", endInScan},
      {"zero height", zeroHeight},
      {"too large to decode", huge},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    const DecodedImage decoded = DecodeJpeg(damage.bytes);
    // Every damaged input must give all three signs of failure: not Ok, a non-empty error text and
    // a null image.
    EXPECT_FALSE(decoded.Ok());
    EXPECT_FALSE(decoded.error.isEmpty());
    EXPECT_TRUE(decoded.image.isNull());
  }
}

TEST(JpegCodecTest, NoPictureIsAnError) {
  // A null QImage has no pixels to write, so the encoder must refuse it.
  const EncodedImage encoded = EncodeJpeg(QImage());
  EXPECT_FALSE(encoded.Ok());
  EXPECT_TRUE(encoded.bytes.isEmpty());
}

}  // namespace
}  // namespace kavrilo::imaging
