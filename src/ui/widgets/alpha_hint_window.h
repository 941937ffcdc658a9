// A small see-through note that floats over a window, e.g. naming the roast under the mouse
// in the analysis plot. It never takes focus or mouse input, so the window beneath keeps
// tracking the mouse while the note moves with it.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

class QLabel;

namespace kavrilo::ui {

// rect moved (not shrunk) so that it lies inside area as far as it fits; when it is larger
// than area its top-left edge wins, so the start of the text stays readable.
QRect KeptInside(const QRect& rect, const QRect& area);

class TAlphaHintWindow : public QWidget {
  Q_OBJECT

 public:
  static inline const QColor kBackground{241, 247, 250};
  static constexpr double kOpacity = 220.0 / 255.0;

  explicit TAlphaHintWindow(QWidget* parent = nullptr);

  // Shows text with the note's left edge at anchor.x(), vertically centred on anchor.y(),
  // sized to the text. Lines may be separated by "\n", "\r\n" or "\r".
  void ShowAt(const QPoint& anchor, const QString& text);
  // Shows text in the given global rectangle, grown by 4 pixels in height for the border.
  void ShowAt(const QRect& globalRect, const QString& text);
  void Hide();

  QString Text() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void SetText(const QString& text);
  void Place(const QRect& globalRect);

  QLabel* m_label = nullptr;
};

}  // namespace kavrilo::ui
