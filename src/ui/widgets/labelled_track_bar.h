// A slider for a small whole-number setting (a rating 0..10, seconds to ignore, the exchange
// speed) with its lowest and highest value written under the ends and the chosen value,
// with an optional unit, beside it.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QSlider;

namespace kavrilo::ui {

class TLabelledTrackBar : public QWidget {
  Q_OBJECT

 public:
  explicit TLabelledTrackBar(int minimum = 0, int maximum = 10, QWidget* parent = nullptr);

  int Value() const;
  // Clamped to the range, as the slider does.
  void SetValue(int value);
  int Minimum() const;
  int Maximum() const;
  void SetRange(int minimum, int maximum);
  void SetPageStep(int step);
  // Text after the value, e.g. "s" or "samples per second"; empty shows the bare number.
  void SetUnit(const QString& unit);

  QSlider* Slider() const { return m_slider; }
  QLabel* MinimumLabel() const { return m_minimumLabel; }
  QLabel* MaximumLabel() const { return m_maximumLabel; }
  QLabel* ValueLabel() const { return m_valueLabel; }

 signals:
  void valueChanged(int value);

 private:
  void UpdateLabels();

  QSlider* m_slider = nullptr;
  QLabel* m_minimumLabel = nullptr;
  QLabel* m_maximumLabel = nullptr;
  QLabel* m_valueLabel = nullptr;
  QString m_unit;
};

}  // namespace kavrilo::ui
