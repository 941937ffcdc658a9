// JPEG pictures through libjpeg: chart pictures saved as JPEG files, and the JPEG pictures
// the program shows. The library's errors come back as results; a broken or hostile file
// never ends the process.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

#include "imaging/image_result.h"

namespace kavrilo::imaging {

// Baseline JPEG at the library's default quality. Transparency is dropped.
EncodedImage EncodeJpeg(const QImage& image);

// Any JPEG the library reads (grey, colour, CMYK) as an RGB32 image. Damaged data is an
// error even where the library would carry on with a grey patch. Pictures of more than
// kMaxJpegPixels are refused before any memory is taken for them.
DecodedImage DecodeJpeg(QByteArrayView data);

inline constexpr long long kMaxJpegPixels = 64'000'000;

}  // namespace kavrilo::imaging
