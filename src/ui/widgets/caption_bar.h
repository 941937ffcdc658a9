// The coloured title strip above a panel ("Roasting profile", "Comments", "Rating"): a
// horizontal gradient from the bar's colour to a lighter shade with a bold caption. The
// owner may react to a click, e.g. to start editing what the bar heads.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace kavrilo::ui {

// The light end of a caption bar's gradient: the colour blended part way towards white,
// so the caption stays readable on the dark end where it starts.
QColor GradientEndColor(const QColor& color);

class TCaptionBar : public QWidget {
  Q_OBJECT

 public:
  static inline const QColor kCream{255, 251, 240};

  explicit TCaptionBar(const QString& caption = {}, const QColor& color = QColor(132, 85, 15),
                       QWidget* parent = nullptr);

  QString Caption() const { return m_caption; }
  void SetCaption(const QString& caption);
  QColor Color() const { return m_color; }
  void SetColor(const QColor& color);
  QColor TextColor() const { return m_textColor; }
  void SetTextColor(const QColor& color);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QString m_caption;
  QColor m_color;
  QColor m_textColor = kCream;
};

}  // namespace kavrilo::ui
