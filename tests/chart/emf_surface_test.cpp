// The metafile written for a chart must be a well-formed file that other programs open:
// the records are read back here the way a player reads them.
#include "chart/emf_surface.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <set>
#include <vector>

namespace kavrilo::chart {
namespace {

// One record as it is read back: its type from the first four bytes and a copy of all its bytes,
// size field included.
struct TRecord {
  std::uint32_t type;
  QByteArray data;  // the whole record
  // Reads the four bytes at offset at as a little-endian unsigned value, building it from the
  // highest byte down, so bytes 08 00 00 00 give 8. Callers must keep at + 4 within data.
  std::uint32_t U32(int at) const {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(data[at + i]);
    return v;
  }
  // The same bytes taken as signed, so that coordinates such as -1 read back negative.
  std::int32_t I32(int at) const { return static_cast<std::int32_t>(U32(at)); }
};

// Splits a file into records, failing the test on anything a player would reject.
std::vector<TRecord> ReadRecords(const QByteArray& file) {
  std::vector<TRecord> records;
  int at = 0;
  // Each record starts with an 8-byte type and size. Fewer than 8 bytes left ends the loop, and
  // the final check then fails on those leftover bytes.
  while (at + 8 <= file.size()) {
    TRecord r;
    // Only the 8-byte head is copied at first, so U32(4) can read the size before the whole record
    // is known to fit.
    r.data = file.mid(at, 8);
    const std::uint32_t size = r.U32(4);
    EXPECT_EQ(size % 4, 0u) << "record at " << at;
    EXPECT_GE(size, 8u);
    // A size under 8 would never move at forward, and a size past the end would make mid() return
    // a short record; either one stops the reading.
    if (size < 8 || at + static_cast<qsizetype>(size) > file.size()) {
      ADD_FAILURE() << "record at " << at << " runs past the end";
      break;
    }
    r.data = file.mid(at, static_cast<qsizetype>(size));
    r.type = r.U32(0);
    records.push_back(r);
    at += static_cast<int>(size);
  }
  // The records must tile the file exactly, with no bytes left after the last one.
  EXPECT_EQ(at, file.size());
  return records;
}

// Counts records by type. Callers use at() on the result, which throws when a type is absent, so a
// missing record fails the test as well.
std::map<std::uint32_t, int> CountTypes(const std::vector<TRecord>& records) {
  std::map<std::uint32_t, int> counts;
  for (const TRecord& r : records) ++counts[r.type];
  return counts;
}

// Calls each drawing method at least once, so the file holds every kind of record the counts below
// look for.
void DrawEverything(EmfSurface& s) {
  s.SetBrush(Brush::Solid(QColor(250, 240, 220)));
  s.FillRect(QRect(0, 0, 400, 300));
  s.FrameRect(QRect(10, 10, 380, 280), Qt::black);
  s.SetPen(QColor(200, 0, 0), 2, PenStyle::Solid);
  const QPoint line[] = {{20, 200}, {100, 120}, {200, 150}, {380, 40}};
  s.Polyline(line);
  s.SetPen(Qt::blue, 1, PenStyle::Dot);
  s.Line({20, 250}, {380, 250});
  s.SetBrush(Brush::Hatch(3));
  s.Rectangle(QRect(40, 40, 60, 30));
  s.SetBrush(Brush::Solid(Qt::green));
  s.Ellipse(QRect(120, 40, 20, 20));
  const QPoint triangle[] = {{200, 60}, {220, 20}, {240, 60}};
  s.Polygon(triangle);
  QFont font(QStringLiteral("DejaVu Sans"), 10);
  font.setBold(true);
  s.SetFont(font, Qt::darkGray);
  s.SetTextBackground(QColor());
  s.Text(30, 270, u"Bean temperature °C");
  s.TextUp(12, 200, u"ROR");
  s.SetTextBackground(Qt::white);
  s.WrappedText(QRect(250, 180, 120, 60), u"Turning point 1:15 and first crack at 8:02");
  s.FocusRect(QRect(100, 100, 50, 50));
  // A value of ±40000 lies outside the 16-bit range of -32768..32767, so this polyline must take
  // the wider form, unlike the first one.
  const QPoint far[] = {{-40000, 0}, {40000, 10}};
  s.Polyline(far);
}

TEST(EmfSurface, WritesAWellFormedFile) {
  EmfSurface surface(QSize(400, 300));
  DrawEverything(surface);
  const QByteArray file = surface.Finish();
  const std::vector<TRecord> records = ReadRecords(file);
  ASSERT_GE(records.size(), 3u);

  const TRecord& header = records.front();
  EXPECT_EQ(header.type, 1u);
  EXPECT_EQ(header.U32(40), 0x464D4520u);
  // The header's size fields must agree with what ReadRecords found: the total bytes and the
  // number of records.
  EXPECT_EQ(header.U32(48), static_cast<std::uint32_t>(file.size()));
  EXPECT_EQ(header.U32(52), records.size());
  // Bounds are inclusive: a 400 by 300 picture ends at 399 and 299.
  EXPECT_EQ(header.I32(16), 399);  // bounds
  EXPECT_EQ(header.I32(20), 299);
  // 400 pixels at 96 per inch give 400 × 2540 / 96 = 10583 in integer division; a slack of 2
  // covers rounding.
  EXPECT_NEAR(header.I32(32), 400 * 2540 / 96, 2);  // frame in hundredths of a millimetre
  EXPECT_EQ(records.back().type, 14u);

  // Every object selected or deleted was created before and lies inside the handle table.
  const std::uint32_t handles = header.U32(56) & 0xFFFF;
  // Handles created and not yet deleted. Only the low 16 bits of the header field at 56 are taken
  // as the table size.
  std::set<std::uint32_t> live;
  for (const TRecord& r : records) {
    switch (r.type) {
      // These four types create an object at the handle in bytes 8..11. That handle must lie in
      // 1..handles-1 and must not already be live.
      case 38:
      case 39:
      case 82:
      case 94:
        EXPECT_LT(r.U32(8), handles);
        EXPECT_GT(r.U32(8), 0u);
        EXPECT_FALSE(live.count(r.U32(8))) << "handle reused while alive";
        live.insert(r.U32(8));
        break;
      case 37:
        // Handles with the top bit set are not table entries, so only the other handles must be
        // live when selected.
        if (!(r.U32(8) & 0x80000000u)) {
          EXPECT_TRUE(live.count(r.U32(8)));
        }
        break;
      case 40:
        // Deleting frees the handle, so a later creation may reuse it.
        EXPECT_TRUE(live.count(r.U32(8)));
        live.erase(r.U32(8));
        break;
      default:
        break;
    }
  }

  const auto counts = CountTypes(records);
  EXPECT_EQ(counts.at(87), 1);  // the polyline in 16-bit points
  EXPECT_EQ(counts.at(4), 1);   // the one beyond 16 bits
  EXPECT_EQ(counts.at(86), 1);
  EXPECT_EQ(counts.at(42), 1);
  EXPECT_EQ(counts.at(94), 1);  // the hatch as a pattern brush
  EXPECT_GE(counts.at(84), 4);  // texts, the wrapped one on several lines
  // Text reads across, TextUp upwards and WrappedText across again: three directions in a row give
  // three fonts, although SetFont was called once.
  EXPECT_EQ(counts.at(82), 3);  // a font for every change of direction
}

TEST(EmfSurface, TextRecordCarriesTheTextAndRotation) {
  EmfSurface surface(QSize(100, 100));
  surface.SetFont(QFont(QStringLiteral("DejaVu Sans"), 9), Qt::red);
  // A single SetFont before TextUp, so the only font record must carry the upward escapement and
  // the only text record must carry the string.
  surface.TextUp(5, 80, u"Up é");
  const std::vector<TRecord> records = ReadRecords(surface.Finish());
  const TRecord* font = nullptr;
  const TRecord* text = nullptr;
  for (const TRecord& r : records) {
    if (r.type == 82) font = &r;
    if (r.type == 84) text = &r;
  }
  ASSERT_TRUE(font && text);
  EXPECT_EQ(font->I32(20), 900);  // escapement: reading upwards
  EXPECT_LT(font->I32(12), 0);    // a character height
  // The reference point at offsets 36 and 40 is the position given to TextUp, unchanged.
  EXPECT_EQ(text->I32(36), 5);
  EXPECT_EQ(text->I32(40), 80);
  // The count is in UTF-16 units: "Up é" is four, while its UTF-8 form has five bytes.
  ASSERT_EQ(text->U32(44), 4u);
  // The string and the advance array are found by offsets from the record's start, read at 48 and
  // 72.
  const std::uint32_t offString = text->U32(48);
  const QString written =
      QString::fromUtf16(reinterpret_cast<const char16_t*>(text->data.constData() + offString), 4);
  EXPECT_EQ(written, QStringLiteral("Up é"));
  const std::uint32_t offDx = text->U32(72);
  // The advance array must hold one 4-byte entry per character inside the record, and the first
  // advance must be positive.
  EXPECT_LE(offDx + 4 * 4, static_cast<std::uint32_t>(text->data.size()));
  EXPECT_GT(text->U32(static_cast<int>(offDx)), 0u);
}

TEST(EmfSurface, RepeatedStateMakesNoNewObjects) {
  EmfSurface surface(QSize(50, 50));
  surface.SetPen(Qt::black, 1, PenStyle::Solid);
  for (int i = 0; i < 10; ++i) surface.Line({0, i}, {40, i});
  const auto counts = CountTypes(ReadRecords(surface.Finish()));
  // Ten lines with one unchanged pen must create one pen and write ten line records.
  EXPECT_EQ(counts.at(38), 1);
  EXPECT_EQ(counts.at(54), 10);
}

// A player's view of the device context: what is selected, saved states, live objects.
TEST(EmfSurface, ClipIsASavedStateThatDrawingAfterItDoesNotDependOn) {
  EmfSurface surface(QSize(200, 200));
  QFont font(QStringLiteral("DejaVu Sans"), 9);
  surface.SetPen(Qt::red, 1, PenStyle::Solid);
  surface.SetBrush(Brush::Solid(Qt::yellow));
  surface.SetFont(font, Qt::black);
  surface.Line({0, 0}, {199, 0});
  surface.Rectangle(QRect(5, 5, 20, 20));
  surface.Text(5, 30, u"before");
  surface.SetClip(QRect(10, 20, 30, 40));
  surface.SetPen(Qt::blue, 2, PenStyle::Solid);
  surface.SetBrush(Brush::Solid(Qt::green));
  const QPoint across[] = {{0, 0}, {199, 199}};
  surface.Polyline(across);
  surface.Rectangle(QRect(0, 0, 100, 100));
  surface.SetFont(font, Qt::red);
  surface.Text(12, 22, u"inside");
  surface.ClearClip();
  surface.ClearClip();  // a second one changes nothing
  surface.SetPen(Qt::red, 1, PenStyle::Solid);
  surface.Line({0, 199}, {199, 199});
  surface.Text(5, 180, u"after");
  const std::vector<TRecord> records = ReadRecords(surface.Finish());

  std::vector<std::uint32_t> order;
  for (const TRecord& r : records) {
    // Collects the order of save (33), clip rectangle (30) and restore (34) records, as the replay
    // below treats them.
    if (r.type == 33 || r.type == 34 || r.type == 30) order.push_back(r.type);
    if (r.type == 30) {  // the rectangle, right and bottom exclusive
      // QRect(10, 20, 30, 40) has right 39 and bottom 59 in Qt, but the record must hold 40 and
      // 60.
      EXPECT_EQ(r.I32(8), 10);
      EXPECT_EQ(r.I32(12), 20);
      EXPECT_EQ(r.I32(16), 40);
      EXPECT_EQ(r.I32(20), 60);
    }
    if (r.type == 34) {
      EXPECT_EQ(r.I32(8), -1);
    }
  }
  // One save, one clip and one restore: the second ClearClip writes nothing.
  EXPECT_EQ(order, (std::vector<std::uint32_t>{33, 30, 34}));

  struct Selection {
    std::uint32_t pen = 0, brush = 0, font = 0;
  };
  // The records are replayed as a player would: each created handle with its kind, the current
  // selection, and a stack of selections pushed on 33 and popped on 34.
  std::map<std::uint32_t, std::uint32_t> kindOf;  // live handle -> creating record type
  Selection now;
  std::vector<Selection> saved;
  int linesDrawn = 0, textsDrawn = 0;
  // A pen counts only if its handle was created by a type 38 record and is still live; a top-bit
  // handle never counts.
  auto livePen = [&] { return kindOf.count(now.pen) && kindOf[now.pen] == 38; };
  for (const TRecord& r : records) {
    switch (r.type) {
      case 38:
      case 39:
      case 82:
      case 94:
        kindOf[r.U32(8)] = r.type;
        break;
      case 37: {
        const std::uint32_t h = r.U32(8);
        // Top-bit handles are not in kindOf, so their kind is taken from the value: 0x80000008 is
        // a pen, 0x80000005 a brush, and any other a font. A table handle must be live, or at()
        // throws.
        const std::uint32_t kind = h & 0x80000000u ? (h == 0x80000008u   ? 38u
                                                      : h == 0x80000005u ? 39u
                                                                         : 82u)
                                                   : kindOf.at(h);
        (kind == 38 ? now.pen : kind == 82 ? now.font : now.brush) = h;
        break;
      }
      case 33:
        saved.push_back(now);
        break;
      case 34:
        ASSERT_FALSE(saved.empty());
        // Restoring brings back the selection saved before the clip, so whatever was selected
        // inside the clip no longer counts as selected.
        now = saved.back();
        saved.pop_back();
        break;
      case 40: {
        const std::uint32_t h = r.U32(8);
        // A deleted object may be in no saved selection and not in the current one, since a
        // restore or a later drawing would still use it.
        for (const Selection& s : saved) {
          EXPECT_NE(s.pen, h) << "deleted while a saved state holds it";
          EXPECT_NE(s.brush, h);
          EXPECT_NE(s.font, h);
        }
        EXPECT_TRUE(h != now.pen && h != now.brush && h != now.font) << "deleted while selected";
        kindOf.erase(h);
        break;
      }
      case 54:
      case 87:
        ++linesDrawn;
        EXPECT_TRUE(livePen()) << "a line drawn with no pen of ours";
        break;
      case 84:
        ++textsDrawn;
        EXPECT_TRUE(kindOf.count(now.font)) << "a text drawn in no font of ours";
        break;
      default:
        break;
    }
  }
  // One Line before the clip, the Polyline inside it and one Line after it; and three Text calls.
  EXPECT_EQ(linesDrawn, 3);
  EXPECT_EQ(textsDrawn, 3);
}

TEST(EmfSurface, SavesThroughATemporaryFile) {
  QTemporaryDir dir;
  EmfSurface surface(QSize(20, 20));
  surface.SetBrush(Brush::Solid(Qt::red));
  surface.FillRect(QRect(0, 0, 20, 20));
  const QString path = dir.filePath(QStringLiteral("chart.emf"));
  // A file already exists at the path and stays open for reading and writing across the save.
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::ReadWrite));
  ASSERT_EQ(old.write("an older picture"), 16);
  ASSERT_TRUE(surface.SaveToFile(path));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // This is compared with a second call to Finish(), so Finish must give the same bytes again.
  EXPECT_EQ(f.readAll(), surface.Finish());
  // The old file was replaced, not written over: whoever still has it open reads it whole.
  ASSERT_TRUE(old.seek(0));
  EXPECT_EQ(old.readAll(), QByteArray("an older picture"));
  // Hidden files are listed too, so a temporary file left behind under any name would raise the
  // count.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no leftovers
  QString error;
  // A path in a missing folder must fail and fill in the error text.
  EXPECT_FALSE(
      surface.SaveToFile(dir.filePath(QStringLiteral("no/such/folder/chart.emf")), &error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace kavrilo::chart
