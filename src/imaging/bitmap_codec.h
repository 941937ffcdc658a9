// Windows bitmap files (.bmp) of chart pictures, at the colour depth QImage writes.
#pragma once

#include <QImage>

#include "imaging/image_result.h"

namespace kavrilo::imaging {

EncodedImage EncodeBitmap(const QImage& image);

}  // namespace kavrilo::imaging
