#include "imaging/jpeg_codec.h"

#include <QString>
#include <csetjmp>
#include <cstdio>  // jpeglib.h uses FILE and size_t without including them
#include <cstdlib>
#include <memory>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

namespace kavrilo::imaging {

namespace {

// libjpeg reports a fatal error through error_exit, which must not return: it jumps back to
// the codec function that set the jump point, keeping the library's message. Warnings mean
// damaged data that the library would paper over; they end the work the same way.
//
// Jumping skips no destructor: the codec functions keep everything that changes after the
// jump point in a heap state object owned from before it, and the frames jumped over are
// libjpeg's own.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, errors->message);
  std::longjmp(errors->jump, 1);
}

void EmitMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace output
  ErrorExit(cinfo);
}

void InstallErrorManager(ErrorManager& errors) {
  jpeg_std_error(&errors.pub);
  errors.pub.error_exit = ErrorExit;
  errors.pub.emit_message = EmitMessage;
  errors.message[0] = '\0';
}

QString LibraryMessage(const ErrorManager& errors) {
  return QString::fromLocal8Bit(errors.message);
}

struct Encoder {
  jpeg_compress_struct cinfo{};
  ErrorManager errors{};
  bool created = false;
  unsigned char* buffer = nullptr;  // the library's output buffer, taken with malloc
  unsigned long size = 0;
  QImage rgb;

  ~Encoder() {
    if (created) jpeg_destroy_compress(&cinfo);
    std::free(buffer);
  }
};

struct Decoder {
  jpeg_decompress_struct cinfo{};
  ErrorManager errors{};
  bool created = false;
  std::vector<JSAMPLE> row;
  QImage image;

  ~Decoder() {
    if (created) jpeg_destroy_decompress(&cinfo);
  }
};

// One decoded row into RGB32 pixels. CMYK comes from print programs; those that write the
// Adobe marker store the channels inverted.
void PackRow(const Decoder& d, QRgb* out) {
  const JSAMPLE* in = d.row.data();
  const int width = static_cast<int>(d.cinfo.output_width);
  if (d.cinfo.out_color_space == JCS_CMYK) {
    const bool inverted = d.cinfo.saw_Adobe_marker;
    for (int x = 0; x < width; ++x, in += 4) {
      const int c = inverted ? in[0] : 255 - in[0];
      const int m = inverted ? in[1] : 255 - in[1];
      const int y = inverted ? in[2] : 255 - in[2];
      const int k = inverted ? in[3] : 255 - in[3];
      out[x] = qRgb(c * k / 255, m * k / 255, y * k / 255);
    }
  } else {
    for (int x = 0; x < width; ++x, in += 3) out[x] = qRgb(in[0], in[1], in[2]);
  }
}

}  // namespace

EncodedImage EncodeJpeg(const QImage& image) {
  EncodedImage result;
  if (image.isNull()) {
    result.error = QStringLiteral("There is no picture to save.");
    return result;
  }
  const auto encoder = std::make_unique<Encoder>();
  Encoder* const e = encoder.get();
  e->cinfo.err = &e->errors.pub;
  InstallErrorManager(e->errors);
  if (setjmp(e->errors.jump)) {
    result.error = LibraryMessage(e->errors);
    return result;
  }
  jpeg_create_compress(&e->cinfo);
  e->created = true;
  e->rgb = image.convertToFormat(QImage::Format_RGB888);
  if (e->rgb.isNull()) {
    result.error = QStringLiteral("Out of memory for the picture.");
    return result;
  }
  jpeg_mem_dest(&e->cinfo, &e->buffer, &e->size);
  e->cinfo.image_width = static_cast<JDIMENSION>(e->rgb.width());
  e->cinfo.image_height = static_cast<JDIMENSION>(e->rgb.height());
  e->cinfo.input_components = 3;
  e->cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&e->cinfo);
  jpeg_start_compress(&e->cinfo, TRUE);
  while (e->cinfo.next_scanline < e->cinfo.image_height) {
    // The library only reads the rows it is given.
    JSAMPROW row =
        const_cast<JSAMPLE*>(e->rgb.constScanLine(static_cast<int>(e->cinfo.next_scanline)));
    jpeg_write_scanlines(&e->cinfo, &row, 1);
  }
  jpeg_finish_compress(&e->cinfo);
  result.bytes =
      QByteArray(reinterpret_cast<const char*>(e->buffer), static_cast<qsizetype>(e->size));
  return result;
}

DecodedImage DecodeJpeg(QByteArrayView data) {
  DecodedImage result;
  if (data.isEmpty()) {
    result.error = QStringLiteral("The picture is empty.");
    return result;
  }
  const auto decoder = std::make_unique<Decoder>();
  Decoder* const d = decoder.get();
  d->cinfo.err = &d->errors.pub;
  InstallErrorManager(d->errors);
  if (setjmp(d->errors.jump)) {
    result.error = LibraryMessage(d->errors);
    return result;
  }
  jpeg_create_decompress(&d->cinfo);
  d->created = true;
  jpeg_mem_src(&d->cinfo, reinterpret_cast<const unsigned char*>(data.data()),
               static_cast<unsigned long>(data.size()));
  jpeg_read_header(&d->cinfo, TRUE);
  const long long pixels =
      static_cast<long long>(d->cinfo.image_width) * static_cast<long long>(d->cinfo.image_height);
  if (pixels <= 0 || pixels > kMaxJpegPixels) {
    result.error = QStringLiteral("The picture is %1 by %2 pixels, too large to show.")
                       .arg(d->cinfo.image_width)
                       .arg(d->cinfo.image_height);
    return result;
  }
  const bool cmyk = d->cinfo.jpeg_color_space == JCS_CMYK || d->cinfo.jpeg_color_space == JCS_YCCK;
  d->cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&d->cinfo);
  const int width = static_cast<int>(d->cinfo.output_width);
  const int height = static_cast<int>(d->cinfo.output_height);
  d->row.resize(static_cast<size_t>(width) * static_cast<size_t>(d->cinfo.output_components));
  d->image = QImage(width, height, QImage::Format_RGB32);
  if (d->image.isNull()) {
    result.error = QStringLiteral("Out of memory for the picture.");
    return result;
  }
  while (d->cinfo.output_scanline < d->cinfo.output_height) {
    const int y = static_cast<int>(d->cinfo.output_scanline);
    JSAMPROW row = d->row.data();
    if (jpeg_read_scanlines(&d->cinfo, &row, 1) != 1) break;
    PackRow(*d, reinterpret_cast<QRgb*>(d->image.scanLine(y)));
  }
  jpeg_finish_decompress(&d->cinfo);
  result.image = std::move(d->image);
  return result;
}

}  // namespace kavrilo::imaging
