/*
 * A reusable slider with its lowest and highest values shown under its two ends and the current
 * value, plus an optional unit, shown beside it. The constructor builds the widgets and then calls
 * SetRange. From then on, every slider change, whether it comes from the user or from SetValue,
 * goes through one lambda that refreshes the labels and then re-emits valueChanged. SetRange and
 * SetUnit refresh the labels directly.
 */
#include "ui/widgets/labelled_track_bar.h"

#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <algorithm>

namespace kavrilo::ui {

TLabelledTrackBar::TLabelledTrackBar(int minimum, int maximum, QWidget* parent) : QWidget(parent) {
  m_slider = new QSlider(Qt::Horizontal, this);
  m_slider->setTickPosition(QSlider::TicksBelow);
  // This interval is only a placeholder; SetRange at the end of the constructor replaces it.
  m_slider->setTickInterval(1);
  m_slider->setSingleStep(1);
  m_slider->setPageStep(1);
  m_minimumLabel = new QLabel(this);
  m_maximumLabel = new QLabel(this);
  m_maximumLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
  m_minimumLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_valueLabel = new QLabel(this);
  m_valueLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setHorizontalSpacing(8);
  layout->setVerticalSpacing(0);
  // The slider spans columns 0 and 1, and the two equally stretched columns hold the min and max
  // labels. Each label therefore sits under one half of the slider, with the max label aligned
  // right under its end.
  layout->addWidget(m_slider, 0, 0, 1, 2);
  layout->addWidget(m_valueLabel, 0, 2);
  layout->addWidget(m_minimumLabel, 1, 0);
  layout->addWidget(m_maximumLabel, 1, 1);
  layout->setColumnStretch(0, 1);
  layout->setColumnStretch(1, 1);

  // A buddy label ("&Rating:") gives focus to the widget; the slider is what takes keys.
  setFocusProxy(m_slider);
  // The labels are updated before the signal goes out, so a listener that reads ValueLabel()
  // already sees the new text.
  connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
    UpdateLabels();
    emit valueChanged(value);
  });
  // This runs last because UpdateLabels touches all three labels. A range that clamps the current
  // value also emits valueChanged through the connection made just above.
  SetRange(minimum, maximum);
}

int TLabelledTrackBar::Value() const {
  return m_slider->value();
}

void TLabelledTrackBar::SetValue(int value) {
  m_slider->setValue(value);
}

int TLabelledTrackBar::Minimum() const {
  return m_slider->minimum();
}

int TLabelledTrackBar::Maximum() const {
  return m_slider->maximum();
}

void TLabelledTrackBar::SetRange(int minimum, int maximum) {
  m_slider->setRange(minimum, maximum);
  // Wide ranges (0..60) would turn one tick per value into a grey smear.
  m_slider->setTickInterval(std::max(1, (maximum - minimum + 9) / 10));
  UpdateLabels();
}

void TLabelledTrackBar::SetPageStep(int step) {
  m_slider->setPageStep(step);
}

void TLabelledTrackBar::SetUnit(const QString& unit) {
  m_unit = unit;
  UpdateLabels();
}

void TLabelledTrackBar::UpdateLabels() {
  m_minimumLabel->setNum(m_slider->minimum());
  m_maximumLabel->setNum(m_slider->maximum());
  const QString value = QString::number(m_slider->value());
  // With value 5 and unit "s", this shows "5 s".
  m_valueLabel->setText(m_unit.isEmpty() ? value : value + QLatin1Char(' ') + m_unit);
  // Keeps the slider from jumping when the value text grows from "9" to "10".
  const QFontMetrics metrics(m_valueLabel->font());
  const QString unit = m_unit.isEmpty() ? QString() : QLatin1Char(' ') + m_unit;
  // Both ends are measured, not just the maximum, because a negative minimum such as "-5 s" can be
  // wider than the maximum "0 s".
  const int widest =
      std::max(metrics.horizontalAdvance(QString::number(m_slider->minimum()) + unit),
               metrics.horizontalAdvance(QString::number(m_slider->maximum()) + unit));
  m_valueLabel->setMinimumWidth(widest);
}

}  // namespace kavrilo::ui
