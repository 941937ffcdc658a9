/*
 * Lays out and paints the printed list of actions, page by page. PrintActions builds a temporary
 * Printer that holds references to the device, the new-page callback and the printout, so all
 * three live as long as the Printer does. Run opens one QPainter and draws the header. It then
 * draws one line per row, calling the new-page callback and redrawing the header whenever the next
 * row would start at or below the viewport's bottom. A closing rule follows the last row.
 */
#include "ui/events_print.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <cmath>

namespace kavrilo::ui {

namespace {

// Distances in printer pixels, as the layout gives them.
constexpr int kColumnGap = 12;
constexpr int kHeaderGap = 24;
constexpr int kLineGap = 24;
constexpr int kFirstRowGap = 12;
constexpr int kRowExtra = 30;
constexpr int kRightInset = 60;
constexpr int kCentreShift = 24;
constexpr int kScreenLineWidth = 2;

class Printer {
 public:
  Printer(QPaintDevice& device, const std::function<void()>& newPage,
          const TActionsPrintout& printout)
      : m_device(device), m_newPage(newPage), m_p(printout), m_scale(device.logicalDpiX() / 96.0) {}

  int Run() {
    QPainter painter(&m_device);
    // If the painter cannot begin on the device, nothing is drawn and the page count is 0.
    if (!painter.isActive()) return 0;
    m_painter = &painter;
    m_painter->setFont(Font(0));
    m_bottom = m_painter->viewport().height();
    int pages = 1;
    int y = Header();
    const int pitch = QFontMetrics(Font(0), &m_device).height() + kRowExtra;
    for (const QStringList& row : m_p.rows) {
      // The check runs before a row is drawn, so a row whose top lies just above the bottom is
      // still drawn on the current page.
      if (y >= m_bottom) {
        m_newPage();
        ++pages;
        y = Header();
      }
      Row(row, y, pitch);
      y += pitch;
    }
    Line(y);
    return pages;
  }

 private:
  QFont Font(int larger) const {
    QFont f = m_p.font;
    // Only point-sized fonts grow. A font sized in pixels reports -1 here and keeps its size, so
    // the title then matches the rows.
    if (f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF() + larger);
    return f;
  }

  int Scaled(int screenPixels) const {
    return static_cast<int>(std::lround(screenPixels * m_scale));
  }

  int TextHeight(const QFont& font) const { return QFontMetrics(font, &m_device).height(); }

  // The header of every page; gives where the first row starts.
  int Header() {
    int y = 0;
    const QFont title = Font(2);
    m_painter->setFont(title);
    m_painter->drawText(QRect(0, y, m_painter->viewport().width(), TextHeight(title)),
                        Qt::AlignLeft | Qt::AlignVCenter, m_p.title);
    y += TextHeight(title) + kHeaderGap;
    m_painter->setFont(Font(0));
    m_painter->drawText(QRect(0, y, m_painter->viewport().width(), TextHeight(Font(0))),
                        Qt::AlignLeft | Qt::AlignVCenter, m_p.preheatLine);
    y += TextHeight(Font(0)) + kHeaderGap;
    QStringList captions;
    for (const TPrintColumn& c : m_p.columns) captions << c.caption;
    Row(captions, y, TextHeight(Font(0)));
    y += TextHeight(Font(0)) + kLineGap;
    Line(y);
    return y + Scaled(kScreenLineWidth) + kFirstRowGap;
  }

  void Row(const QStringList& texts, int y, int height) {
    int x = 0;
    for (std::size_t c = 0; c < m_p.columns.size(); ++c) {
      const TPrintColumn& column = m_p.columns[c];
      const int width = Scaled(column.screenWidth);
      // A row with fewer texts than columns leaves the remaining cells blank; extra texts are
      // ignored.
      const QString text =
          static_cast<qsizetype>(c) < texts.size() ? texts[static_cast<qsizetype>(c)] : QString();
      QRect cell(x, y, width, height);
      // Right-aligned text stops kRightInset pixels short of the cell's edge, and centred text
      // moves kCentreShift pixels left. TextDontClip still shows text wider than its cell.
      if (column.alignment & Qt::AlignRight)
        cell.setRight(x + width - kRightInset);
      else if (column.alignment & Qt::AlignHCenter)
        cell.translate(-kCentreShift, 0);
      m_painter->drawText(
          cell, static_cast<int>(column.alignment) | Qt::AlignVCenter | Qt::TextDontClip, text);
      x += width + kColumnGap;
    }
  }

  void Line(int y) {
    int width = 0;
    for (const TPrintColumn& c : m_p.columns) width += Scaled(c.screenWidth) + kColumnGap;
    QPen pen(Qt::black);
    pen.setWidth(Scaled(kScreenLineWidth));
    m_painter->save();
    m_painter->setPen(pen);
    // The rule spans the columns and the gaps between them but not the gap after the last: two
    // 70-pixel columns at scale 1 give (70+12)+(70+12)-12 = 152.
    m_painter->drawLine(0, y, width - kColumnGap, y);
    m_painter->restore();
  }

  QPaintDevice& m_device;
  const std::function<void()>& m_newPage;
  const TActionsPrintout& m_p;
  double m_scale;
  QPainter* m_painter = nullptr;
  int m_bottom = 0;
};

}  // namespace

int PrintActions(QPagedPaintDevice& device, const TActionsPrintout& printout) {
  // The std::function made from this lambda lives until PrintActions returns, as long as the
  // Printer keeps its reference.
  return PrintActions(
      device, [&device] { device.newPage(); }, printout);
}

int PrintActions(QPaintDevice& device, const std::function<void()>& newPage,
                 const TActionsPrintout& printout) {
  return Printer(device, newPage, printout).Run();
}

}  // namespace kavrilo::ui
