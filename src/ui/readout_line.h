// The vertical line of the chart readout: one pixel wide, dash-dot, orange, following the
// mouse across the chart.
#pragma once

#include <QWidget>

namespace kavrilo::ui {

class TReadoutLine : public QWidget {
 public:
  explicit TReadoutLine(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace kavrilo::ui
