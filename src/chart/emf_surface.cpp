/*
 * Records drawing calls as Enhanced Metafile records in m_records, and Finish wraps them in a
 * header and an end record. Each record is written by Begin, then U32 and I32 fields, then End,
 * which pads the record to four bytes and writes its size back. Before drawing, the shape and text
 * methods call UsePen, UseBrush, UseFont or UseTextColors. These compare the wanted object with
 * what the recorded device context already holds, and emit create, select and delete records only
 * when it changes. SetClip and ClearClip wrap clipping in a save and restore of the device
 * context, and reset that mirrored selection to match.
 */
#include "chart/emf_surface.h"

#include <QFontMetrics>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <limits>

#include "chart/chart_colors.h"

namespace kavrilo::chart {

namespace {

// Record types of the format.
enum : std::uint32_t {
  EMR_HEADER = 1,
  EMR_POLYGON = 3,
  EMR_POLYLINE = 4,
  EMR_EOF = 14,
  EMR_SETBKMODE = 18,
  EMR_INTERSECTCLIPRECT = 30,
  EMR_SAVEDC = 33,
  EMR_RESTOREDC = 34,
  EMR_SETTEXTALIGN = 22,
  EMR_SETTEXTCOLOR = 24,
  EMR_SETBKCOLOR = 25,
  EMR_MOVETOEX = 27,
  EMR_SELECTOBJECT = 37,
  EMR_CREATEPEN = 38,
  EMR_CREATEBRUSHINDIRECT = 39,
  EMR_DELETEOBJECT = 40,
  EMR_ELLIPSE = 42,
  EMR_RECTANGLE = 43,
  EMR_LINETO = 54,
  EMR_EXTCREATEFONTINDIRECTW = 82,
  EMR_EXTTEXTOUTW = 84,
  EMR_POLYGON16 = 86,
  EMR_POLYLINE16 = 87,
  EMR_CREATEDIBPATTERNBRUSHPT = 94,
};

// Stock objects: they are selected by these values without being created, and they are never
// deleted.
constexpr std::uint32_t kNullBrush = 0x80000005u;
constexpr std::uint32_t kNullPen = 0x80000008u;
constexpr std::uint32_t kSystemFont = 0x8000000Du;
// Written to the header as the handle count, one past the highest handle used (6, the second font
// slot).
constexpr std::uint32_t kHandles = 7;  // 0 is reserved; two each for pens, brushes, fonts
// The fixed header that Finish writes is 27 four-byte fields, as its u32 and i32 calls count up.
constexpr std::uint32_t kHeaderSize = 108;
// A 96 pixels-per-inch reference device: 9600 pixels are exactly 2540 millimetres.
constexpr std::int32_t kDevicePixels = 9600;
constexpr std::int32_t kDeviceMillimetres = 2540;

// Packs a colour as 0x00BBGGRR, with red in the lowest byte; alpha is dropped, so a translucent
// colour is written opaque.
std::uint32_t ColorRef(QColor c) {
  return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
         (static_cast<std::uint32_t>(c.blue()) << 16);
}

// Overwrites four existing bytes at offset at, little-endian; End uses it for the size field that
// Begin reserved.
void Put32(QByteArray& out, int at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

// The size is at least 1 by 1, so the header bounds (width - 1, height - 1) are never negative.
// The first record sets text alignment so that a text's x, y is the top left of the string.
EmfSurface::EmfSurface(QSize size) : m_size(size.expandedTo(QSize(1, 1))) {
  Begin(EMR_SETTEXTALIGN);
  U32(0);  // top left, no current position
  End();
}

// ---- records ------------------------------------------------------------------------------

void EmfSurface::Begin(std::uint32_t type) {
  // Remembers where the record starts so that End can write its size at offset 4 from here.
  m_recordStart = static_cast<int>(m_records.size());
  U32(type);
  U32(0);  // size, set by End
}

// Appends the value little-endian, as the format stores every field.
void EmfSurface::U32(std::uint32_t v) {
  char bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  m_records.append(bytes, 4);
}

void EmfSurface::I32(std::int32_t v) {
  U32(static_cast<std::uint32_t>(v));
}

// Pads the record to a multiple of four bytes, then stores its full length including the eight
// bytes of type and size. For example, a record begun at offset 40 with one field ends at 52 and
// gets size 12. Each End counts one record for the header.
void EmfSurface::End() {
  while (m_records.size() % 4) m_records.append('\0');
  Put32(m_records, m_recordStart + 4, static_cast<std::uint32_t>(m_records.size() - m_recordStart));
  ++m_recordCount;
}

// Right and bottom are one past the last pixel: QRect(10, 20, 5, 3) is written as 10, 20, 15, 23,
// where QRect::right() would give 14.
void EmfSurface::Rect(const QRect& r) {
  I32(r.left());
  I32(r.top());
  I32(r.left() + r.width());
  I32(r.top() + r.height());
}

// The inclusive bounding box of the points, with which the polygon and polyline records begin.
void EmfSurface::Bounds(std::span<const QPoint> points) {
  // With no points, an empty box is written, its right and bottom below its left and top.
  if (points.empty()) {
    I32(0);
    I32(0);
    I32(-1);
    I32(-1);
    return;
  }
  int l = points[0].x(), t = points[0].y(), r = l, b = t;
  for (const QPoint& p : points) {
    l = std::min(l, p.x());
    r = std::max(r, p.x());
    t = std::min(t, p.y());
    b = std::max(b, p.y());
  }
  I32(l);
  I32(t);
  I32(r);
  I32(b);
}

// Builds the header from the current size and record count without changing m_records, so it can
// be called again after more drawing.
QByteArray EmfSurface::Finish() const {
  QByteArray out;
  const std::uint32_t eofSize = 20;
  // The header's byte count must match the whole file: 108 for the header, plus the recorded
  // bytes, plus 20 for the end record.
  const std::uint32_t total = kHeaderSize + static_cast<std::uint32_t>(m_records.size()) + eofSize;
  out.reserve(static_cast<qsizetype>(total));
  auto u32 = [&](std::uint32_t v) {
    char bytes[4];
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    out.append(bytes, 4);
  };
  auto i32 = [&](std::int32_t v) { u32(static_cast<std::uint32_t>(v)); };
  const int w = m_size.width(), h = m_size.height();
  u32(EMR_HEADER);
  u32(kHeaderSize);
  i32(0);  // bounds, inclusive device pixels
  i32(0);
  i32(w - 1);
  i32(h - 1);
  i32(0);  // frame, inclusive hundredths of a millimetre
  i32(0);
  // Hundredths of a millimetre at 2540 per 96 pixels, rounded to nearest. Width 100 gives (254000
  // + 48) / 96 = 2646, minus 1 for the inclusive edge, so 2645.
  i32(static_cast<std::int32_t>((static_cast<long long>(w) * 2540 + 48) / 96) - 1);
  i32(static_cast<std::int32_t>((static_cast<long long>(h) * 2540 + 48) / 96) - 1);
  u32(0x464D4520u);  // " EMF"
  u32(0x00010000u);
  u32(total);
  // Adds the header and end records to those that End counted.
  u32(m_recordCount + 2);
  u32(kHandles);  // and the reserved 16 bits after it
  u32(0);         // no description
  u32(0);
  u32(0);  // no palette
  // The reference device in pixels and then in millimetres; together they fix 96 pixels per inch.
  i32(kDevicePixels);
  i32(kDevicePixels);
  i32(kDeviceMillimetres);
  i32(kDeviceMillimetres);
  u32(0);  // no pixel format
  u32(0);
  u32(0);  // not OpenGL
  // The same device size in micrometres.
  i32(kDeviceMillimetres * 1000);
  i32(kDeviceMillimetres * 1000);
  out.append(m_records);
  // End record: no palette entries, a palette offset of 16, and its own size repeated as the last
  // field.
  u32(EMR_EOF);
  u32(eofSize);
  u32(0);
  u32(16);
  u32(eofSize);
  return out;
}

// QSaveFile writes to a temporary file and replaces fileName only on commit. A failed open, a
// short write or a failed commit returns false, with QSaveFile's error text put in error when it
// is given.
bool EmfSurface::SaveToFile(const QString& fileName, QString* error) const {
  QSaveFile file(fileName);
  const QByteArray bytes = Finish();
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}

// ---- objects ------------------------------------------------------------------------------

void EmfSurface::DeleteIfLive(std::uint32_t handle) {
  // Bit n of m_liveHandles is set while handle n holds a created object. A handle that is not live
  // emits nothing, so the first switch of each kind deletes nothing.
  if (!(m_liveHandles & (1u << handle))) return;
  Begin(EMR_DELETEOBJECT);
  U32(handle);
  End();
  m_liveHandles &= ~(1u << handle);
}

void EmfSurface::Created(std::uint32_t handle) {
  m_liveHandles |= 1u << handle;
}

// Emits nothing when the recorded context already has an equal pen. A null pen selects the stock
// pen. Any other pen is created in the current slot (handle 1 or 2) and selected, and then the
// other slot's earlier pen is deleted. For example, the first pen uses handle 1 and deletes
// nothing; the second uses handle 2 and deletes handle 1.
void EmfSurface::UsePen(const TPen& pen) {
  if (m_selectedPen && *m_selectedPen == pen) return;
  if (pen.null) {
    Begin(EMR_SELECTOBJECT);
    U32(kNullPen);
    End();
  } else {
    const std::uint32_t handle = 1 + static_cast<std::uint32_t>(m_penSlot);
    Begin(EMR_CREATEPEN);
    U32(handle);
    U32(pen.style == PenStyle::Dot ? 2u : 0u);  // PS_DOT or PS_SOLID
    // A width below 1 is written as 1.
    I32(std::max(pen.width, 1));
    I32(0);
    U32(ColorRef(pen.color));
    End();
    Created(handle);
    Begin(EMR_SELECTOBJECT);
    U32(handle);
    End();
    m_penSlot ^= 1;
    DeleteIfLive(1 + static_cast<std::uint32_t>(m_penSlot));
  }
  m_selectedPen = pen;
}

// Same scheme as UsePen with handles 3 and 4. A None brush selects the stock null brush and uses
// no slot; solid and hatch brushes are created and selected, and then the other slot's brush is
// deleted.
void EmfSurface::UseBrush(const Brush& brush) {
  if (m_selectedBrush && *m_selectedBrush == brush) return;
  if (brush.kind == Brush::Kind::None) {
    Begin(EMR_SELECTOBJECT);
    U32(kNullBrush);
    End();
    m_selectedBrush = brush;
    return;
  }
  const std::uint32_t handle = 3 + static_cast<std::uint32_t>(m_brushSlot);
  if (brush.kind == Brush::Kind::Solid) {
    Begin(EMR_CREATEBRUSHINDIRECT);
    U32(handle);
    U32(0);  // BS_SOLID
    U32(ColorRef(brush.color));
    U32(0);
    End();
  } else {
    // A monochrome bitmap tiled as the pattern: bit 1 white, bit 0 black.
    const HatchBitmap& hatch = Hatch(std::clamp(brush.hatch, 0, kHatchCount - 1));
    const int size = std::clamp(hatch.size, 1, 8);
    // The bitmap info is the 40-byte header plus two four-byte colour entries.
    const std::uint32_t bmiSize = 40 + 8;
    // Each row of a one-bit bitmap is padded to four bytes, so the bits take 4 bytes per row.
    const std::uint32_t bitsSize = static_cast<std::uint32_t>(size) * 4;
    Begin(EMR_CREATEDIBPATTERNBRUSHPT);
    U32(handle);
    U32(0);  // DIB_RGB_COLORS
    U32(32);
    U32(bmiSize);
    // Offsets are from the record start: 32 bytes of fixed fields, then the bitmap info, then the
    // bits at 32 + 48 = 80.
    U32(32 + bmiSize);
    U32(bitsSize);
    U32(40);  // BITMAPINFOHEADER
    I32(size);
    I32(size);            // rows from the bottom up
    U32(1 | (1u << 16));  // one plane, one bit per pixel
    U32(0);               // BI_RGB
    U32(bitsSize);
    I32(3780);  // 96 pixels per inch in pixels per metre
    I32(3780);
    U32(2);
    U32(2);
    U32(0x00000000u);  // colour 0: black
    U32(0x00FFFFFFu);  // colour 1: white
    // Rows go out last first, because the positive height stores the bitmap bottom up.
    for (int row = size - 1; row >= 0; --row) U32(hatch.rows[static_cast<std::size_t>(row)]);
    End();
  }
  Created(handle);
  Begin(EMR_SELECTOBJECT);
  U32(handle);
  End();
  m_brushSlot ^= 1;
  DeleteIfLive(3 + static_cast<std::uint32_t>(m_brushSlot));
  m_selectedBrush = brush;
}

// Creates the font in handle 5 or 6 with the same alternating slots as pens. Both the recorded
// height and the advances in TextRecord come from the same pixel-sized font that
// TextMetrics::PixelFont returns.
void EmfSurface::UseFont(const TFont& font) {
  if (m_selectedFont && *m_selectedFont == font) return;
  const QFont pixel = TextMetrics::PixelFont(font.font);
  const std::uint32_t handle = 5 + static_cast<std::uint32_t>(m_fontSlot);
  Begin(EMR_EXTCREATEFONTINDIRECTW);
  U32(handle);
  I32(-std::max(pixel.pixelSize(), 1));  // character height in pixels
  I32(0);
  // Text drawn through TextUp is turned by 90 degrees.
  I32(font.up ? 900 : 0);  // escapement and orientation in tenths of a degree
  I32(font.up ? 900 : 0);
  I32(pixel.bold() ? 700 : 400);
  // Italic, underline, strike-out and charset are four consecutive bytes of the font description,
  // packed here into one field.
  U32((pixel.italic() ? 1u : 0u) | (pixel.underline() ? 1u << 8 : 0u) |
      (pixel.strikeOut() ? 1u << 16 : 0u) | (1u << 24));  // DEFAULT_CHARSET
  U32(0);                                                 // precisions, quality, pitch and family
  // The face name is a fixed field of 32 UTF-16 units; keeping at most 31 leaves a terminating
  // zero.
  char16_t face[32] = {};
  const QString family = pixel.family().left(31);
  std::memcpy(face, family.utf16(), static_cast<std::size_t>(family.size()) * 2);
  for (char16_t c : face) {
    m_records.append(static_cast<char>(c & 0xFF));
    m_records.append(static_cast<char>(c >> 8));
  }
  End();
  Created(handle);
  Begin(EMR_SELECTOBJECT);
  U32(handle);
  End();
  m_fontSlot ^= 1;
  DeleteIfLive(5 + static_cast<std::uint32_t>(m_fontSlot));
  m_selectedFont = font;
}

// Emits colour records only when they differ from those last recorded. The optionals start empty,
// so the first text always sets both.
void EmfSurface::UseTextColors() {
  if (m_selectedTextColor != m_textColor) {
    Begin(EMR_SETTEXTCOLOR);
    U32(ColorRef(m_textColor));
    End();
    m_selectedTextColor = m_textColor;
  }
  if (m_selectedBackground != m_textBackground) {
    Begin(EMR_SETBKMODE);
    // An invalid colour means transparent and sets only the mode; an opaque background also
    // records its colour.
    U32(m_textBackground.isValid() ? 2u : 1u);  // OPAQUE or TRANSPARENT
    End();
    if (m_textBackground.isValid()) {
      Begin(EMR_SETBKCOLOR);
      U32(ColorRef(m_textBackground));
      End();
    }
    m_selectedBackground = m_textBackground;
  }
}

// ---- state --------------------------------------------------------------------------------

void EmfSurface::SetPen(QColor color, int width, PenStyle style) {
  // The setters only store state; nothing is recorded until a shape or text uses it.
  m_pen = TPen{color, width, style, false};
}

void EmfSurface::SetBrush(const Brush& brush) {
  m_brush = brush;
}

void EmfSurface::SetFont(const QFont& font, QColor color) {
  m_font = font;
  m_textColor = color;
}

void EmfSurface::SetTextBackground(QColor color) {
  m_textBackground = color;
}

// ---- shapes -------------------------------------------------------------------------------

void EmfSurface::FillRect(const QRect& rect) {
  // Fills with the current brush and the stock null pen, whatever the current pen is.
  if (rect.isEmpty()) return;
  UsePen(TPen{{}, 1, PenStyle::Solid, true});
  UseBrush(m_brush);
  // Without a pen a rectangle loses its right and bottom edge: draw one pixel larger.
  Begin(EMR_RECTANGLE);
  Rect(rect.adjusted(0, 0, 1, 1));
  End();
}

// A one-pixel outline in color with no fill; the stored pen and brush are kept for the next shape
// that uses them.
void EmfSurface::FrameRect(const QRect& rect, QColor color) {
  if (rect.isEmpty()) return;
  UsePen(TPen{color, 1, PenStyle::Solid, false});
  UseBrush(Brush::None());
  Begin(EMR_RECTANGLE);
  Rect(rect);
  End();
}

// Outlined with the current pen and filled with the current brush; unlike FillRect, an empty rect
// is still recorded.
void EmfSurface::Rectangle(const QRect& rect) {
  UsePen(m_pen);
  UseBrush(m_brush);
  Begin(EMR_RECTANGLE);
  Rect(rect);
  End();
}

void EmfSurface::Ellipse(const QRect& rect) {
  UsePen(m_pen);
  UseBrush(m_brush);
  Begin(EMR_ELLIPSE);
  Rect(rect);
  End();
}

void EmfSurface::Line(QPoint from, QPoint to) {
  UsePen(m_pen);
  Begin(EMR_MOVETOEX);
  I32(from.x());
  I32(from.y());
  End();
  Begin(EMR_LINETO);
  I32(to.x());
  I32(to.y());
  End();
}

// Uses the 16-bit record when every coordinate fits in int16, which halves the point data. A
// single point outside that range, say x 40000, switches the whole list to 32-bit.
void EmfSurface::Poly(std::uint32_t type16, std::uint32_t type32, std::span<const QPoint> points) {
  const bool small = std::all_of(points.begin(), points.end(), [](const QPoint& p) {
    return p.x() >= std::numeric_limits<std::int16_t>::min() &&
           p.x() <= std::numeric_limits<std::int16_t>::max() &&
           p.y() >= std::numeric_limits<std::int16_t>::min() &&
           p.y() <= std::numeric_limits<std::int16_t>::max();
  });
  Begin(small ? type16 : type32);
  Bounds(points);
  U32(static_cast<std::uint32_t>(points.size()));
  for (const QPoint& p : points) {
    if (small) {
      // x goes in the low 16 bits and y in the high 16, each as two's complement, so -1 becomes
      // 0xFFFF.
      U32((static_cast<std::uint32_t>(static_cast<std::uint16_t>(p.x()))) |
          (static_cast<std::uint32_t>(static_cast<std::uint16_t>(p.y())) << 16));
    } else {
      I32(p.x());
      I32(p.y());
    }
  }
  End();
}

void EmfSurface::Polyline(std::span<const QPoint> points) {
  // Fewer than two points draw nothing.
  if (points.size() < 2) return;
  UsePen(m_pen);
  Poly(EMR_POLYLINE16, EMR_POLYLINE, points);
}

void EmfSurface::Polygon(std::span<const QPoint> points) {
  if (points.size() < 2) return;
  UsePen(m_pen);
  UseBrush(m_brush);
  Poly(EMR_POLYGON16, EMR_POLYGON, points);
}

// A dotted black one-pixel outline with no fill.
void EmfSurface::FocusRect(const QRect& rect) {
  if (rect.isEmpty()) return;
  UsePen(TPen{Qt::black, 1, PenStyle::Dot, false});
  UseBrush(Brush::None());
  Begin(EMR_RECTANGLE);
  Rect(rect);
  End();
}

// ---- clip ---------------------------------------------------------------------------------

void EmfSurface::SetClip(const QRect& rect) {
  // Any earlier clip is cleared first, so at most one saved context is ever on the stack, and the
  // clip is this rect alone rather than an intersection with the old one.
  ClearClip();
  // Restoring the device context selects again what was selected when it was saved. Stock
  // objects are selected first, so that none of ours is deleted while the saved state still
  // holds it.
  if (m_selectedPen && !m_selectedPen->null) UsePen(TPen{{}, 1, PenStyle::Solid, true});
  if (m_selectedBrush && m_selectedBrush->kind != Brush::Kind::None) UseBrush(Brush::None());
  if (m_selectedFont) {
    Begin(EMR_SELECTOBJECT);
    U32(kSystemFont);
    End();
    m_selectedFont.reset();
  }
  Begin(EMR_SAVEDC);
  End();
  // Saved after the stock objects are selected, so the restored pen and brush are the null ones
  // and no font of ours.
  m_saved = TSavedState{m_selectedPen, m_selectedBrush, m_selectedTextColor, m_selectedBackground};
  Begin(EMR_INTERSECTCLIPRECT);
  Rect(rect);
  End();
  m_clipped = true;
}

// Restoring pops the saved context, so the mirrored selection is reset to what was saved, and the
// next Use call compares against what the device really holds.
void EmfSurface::ClearClip() {
  if (!m_clipped) return;
  Begin(EMR_RESTOREDC);
  I32(-1);  // the state saved last
  End();
  m_selectedPen = m_saved.pen;
  m_selectedBrush = m_saved.brush;
  m_selectedFont.reset();  // a stock font, none of ours
  m_selectedTextColor = m_saved.textColor;
  m_selectedBackground = m_saved.background;
  m_clipped = false;
}

// ---- text ---------------------------------------------------------------------------------

QSize EmfSurface::TextExtent(QStringView text) {
  return m_metrics.Extent(m_font, text);
}

int EmfSurface::WrappedTextHeight(QStringView text, int width) {
  return m_metrics.WrappedHeight(m_font, text, width);
}

// Writes one text record with an explicit advance for each character. The font must already be
// selected, as Text, TextUp and WrappedText ensure.
void EmfSurface::TextRecord(int x, int y, QStringView text) {
  if (text.isEmpty()) return;
  UseTextColors();
  const QFontMetrics metrics(TextMetrics::PixelFont(m_font));
  const auto chars = static_cast<std::uint32_t>(text.size());
  // The string follows 76 bytes of fixed fields: 36 of the record's own and 40 of the text
  // description.
  const std::uint32_t offString = 76;
  // The UTF-16 bytes are rounded up to four: 3 characters take 6 bytes, stored in 8.
  const std::uint32_t stringBytes = (chars * 2 + 3) & ~3u;
  Begin(EMR_EXTTEXTOUTW);
  I32(0);  // bounds not given
  I32(0);
  I32(-1);
  I32(-1);
  U32(1);  // GM_COMPATIBLE
  U32(0);  // no scales
  U32(0);
  I32(x);
  I32(y);
  U32(chars);
  U32(offString);
  U32(0);  // no options, so no clipping rectangle is used
  I32(0);
  I32(0);
  I32(-1);
  I32(-1);
  // The advances start right after the padded string; for 3 characters that is at 76 + 8 = 84.
  U32(offString + stringBytes);
  for (QChar c : text) {
    m_records.append(static_cast<char>(c.unicode() & 0xFF));
    m_records.append(static_cast<char>(c.unicode() >> 8));
  }
  while ((m_records.size() - m_recordStart) % 4) m_records.append('\0');
  // Advances keep the spacing of the layout whatever fonts the reading program has.
  for (qsizetype i = 0; i < text.size(); ++i)
    U32(static_cast<std::uint32_t>(std::max(0, metrics.horizontalAdvance(text.at(i)))));
  End();
}

void EmfSurface::Text(int x, int y, QStringView text) {
  UseFont(TFont{m_font, false});
  TextRecord(x, y, text);
}

void EmfSurface::TextUp(int x, int y, QStringView text) {
  UseFont(TFont{m_font, true});
  TextRecord(x, y, text);
}

// Greedy: a word joins the line while the line still fits the rect's width, and a word wider than
// the rect gets a line of its own. Text that is empty or only spaces draws nothing.
void EmfSurface::WrappedText(const QRect& rect, QStringView text) {
  // The format has no word wrap: break the lines here, each centred.
  const QStringList words = text.toString().split(u' ', Qt::SkipEmptyParts);
  QStringList lines;
  QString line;
  for (const QString& word : words) {
    const QString candidate = line.isEmpty() ? word : line + u' ' + word;
    if (!line.isEmpty() && m_metrics.Extent(m_font, candidate).width() > rect.width()) {
      lines << line;
      line = word;
    } else {
      line = candidate;
    }
  }
  if (!line.isEmpty()) lines << line;
  const int lineHeight = m_metrics.Height(m_font);
  // The block of lines is centred vertically. With height 100 and two lines of 20, drawing starts
  // at top + 30; more lines than fit start above the top.
  int y = rect.top() + (rect.height() - lineHeight * static_cast<int>(lines.size())) / 2;
  UseFont(TFont{m_font, false});
  for (const QString& l : lines) {
    const int width = m_metrics.Extent(m_font, l).width();
    TextRecord(rect.left() + (rect.width() - width) / 2, y, l);
    y += lineHeight;
  }
}

}  // namespace kavrilo::chart
