// What the picture codecs give back: the bytes or the image, or why there are none. A bad
// picture is an error to report, never a crash.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace kavrilo::imaging {

struct EncodedImage {
  QByteArray bytes;
  QString error;  // empty on success
  bool Ok() const { return error.isEmpty(); }
};

struct DecodedImage {
  QImage image;   // Format_RGB32 on success
  QString error;  // empty on success
  bool Ok() const { return error.isEmpty(); }
};

}  // namespace kavrilo::imaging
