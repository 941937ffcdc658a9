// The printed list of actions: a header with the roast's title, preheat and ambient line and
// the column captions, then one line per row, a new page (with the header) when the page is
// full, and a closing line.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QPagedPaintDevice;
class QPaintDevice;

namespace kavrilo::ui {

struct TPrintColumn {
  QString caption;
  int screenWidth = 0;  // pixels at 96 per inch, scaled to the printer
  Qt::Alignment alignment = Qt::AlignLeft;
};

struct TActionsPrintout {
  QString title;
  QString preheatLine;  // "Preheat: 200°C    AT: 21°C"
  std::vector<TPrintColumn> columns;
  std::vector<QStringList> rows;  // one text per column
  QFont font;                     // the list's font
};

// Paints the pages onto the device (a printer, or a PDF writer in tests); the page count.
int PrintActions(QPagedPaintDevice& device, const TActionsPrintout& printout);
// The same onto any device whose next page newPage starts (an image shows one page).
int PrintActions(QPaintDevice& device, const std::function<void()>& newPage,
                 const TActionsPrintout& printout);

}  // namespace kavrilo::ui
