// A self-drawing chart: series of seven kinds against time or any X value, with axes, ticks,
// legend, a text box of summary lines, a note and labelled event markers. The model and its
// layout know nothing of windows; a widget, an export or a test paints it on any surface.
#pragma once

#include <QColor>
#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "chart/chart_layout.h"
#include "chart/chart_records.h"
#include "chart/interval.h"
#include "chart/label_format.h"
#include "chart/nice_series.h"
#include "chart/text_metrics.h"

namespace kavrilo::chart {

class DrawingSurface;

// The value ranges the axes are computed from.
struct ChartRanges {
  Interval x;
  Interval y;
  bool HasData() const { return !x.IsEmpty() && !y.IsEmpty(); }
};

class TNiceChart {
 public:
  TNiceChart();
  ~TNiceChart();
  TNiceChart(const TNiceChart&) = delete;
  TNiceChart& operator=(const TNiceChart&) = delete;

  // --- Properties: every setter stores a differing value and then calls Changed.
  bool Monochrome() const { return m_monochrome; }
  void SetMonochrome(bool value) { Set(m_monochrome, value); }
  bool SoftColors() const { return m_softColors; }
  void SetSoftColors(bool value) { Set(m_softColors, value); }
  bool ColorGradeDots() const { return m_colorGradeDots; }
  void SetColorGradeDots(bool value) { Set(m_colorGradeDots, value); }
  bool ShowLegend() const { return m_showLegend; }
  void SetShowLegend(bool value) { Set(m_showLegend, value); }
  bool ShowMarkers() const { return m_showMarkers; }
  void SetShowMarkers(bool value) { Set(m_showMarkers, value); }
  bool ShowTitle() const { return m_showTitle; }
  void SetShowTitle(bool value) { Set(m_showTitle, value); }
  int TextBoxCols() const { return m_textBoxCols; }
  void SetTextBoxCols(int value);  // clamped to 1 to 4
  int TextBoxFontSize() const { return m_textBoxFontSize; }
  void SetTextBoxFontSize(int value) { Set(m_textBoxFontSize, value); }
  QColor TextBoxColor() const { return m_textBoxColor; }
  void SetTextBoxColor(QColor value) { Set(m_textBoxColor, value); }
  bool AxisXMinutes() const { return m_axisXMinutes; }
  void SetAxisXMinutes(bool value) { Set(m_axisXMinutes, value); }
  bool AxisYMinutes() const { return m_axisYMinutes; }
  void SetAxisYMinutes(bool value) { Set(m_axisYMinutes, value); }
  bool AxisYRight() const { return m_axisYRight; }
  void SetAxisYRight(bool value) { Set(m_axisYRight, value); }
  // A bar series switches this on at layout, and it stays on.
  bool AxisXOnePerValue() const { return m_axisXOnePerValue; }
  void SetAxisXOnePerValue(bool value) { Set(m_axisXOnePerValue, value); }
  // For the layout, which meets the bar series: no Changed, it is laying out already.
  void LatchAxisXOnePerValue() { m_axisXOnePerValue = true; }
  const QString& Title() const { return m_title; }
  void SetTitle(const QString& value) { Set(m_title, value); }
  const QFont& TitleFont() const { return m_titleFont; }
  void SetTitleFont(const QFont& value) { Set(m_titleFont, value); }
  const QFont& AxisFont() const { return m_axisFont; }
  void SetAxisFont(const QFont& value) { Set(m_axisFont, value); }
  const QString& AxisXTitle() const { return m_axisXTitle; }
  void SetAxisXTitle(const QString& value) { Set(m_axisXTitle, value); }
  const QString& AxisYTitle() const { return m_axisYTitle; }
  void SetAxisYTitle(const QString& value) { Set(m_axisYTitle, value); }
  const QString& AxisYRightTitle() const { return m_axisYRightTitle; }
  void SetAxisYRightTitle(const QString& value) { Set(m_axisYRightTitle, value); }
  const QString& Note() const { return m_note; }
  void SetNote(const QString& value) { Set(m_note, value); }
  // Label divisors; 0 is stored as 1.
  float AxisXScale() const { return m_axisXScale; }
  void SetAxisXScale(float value) { Set(m_axisXScale, value == 0.0f ? 1.0f : value); }
  float AxisYScale() const { return m_axisYScale; }
  void SetAxisYScale(float value) { Set(m_axisYScale, value == 0.0f ? 1.0f : value); }
  float AxisYRightScale() const { return m_axisYRightScale; }
  void SetAxisYRightScale(float value) { Set(m_axisYRightScale, value == 0.0f ? 1.0f : value); }
  // 0: the Y range follows the data; n > 0: the Y axis runs from 0 to n.
  int FixedYAxis() const { return m_fixedYAxis; }
  void SetFixedYAxis(int value) { Set(m_fixedYAxis, value); }
  // The grids only repaint; they do not move anything.
  bool ShowXGrid() const { return m_showXGrid; }
  void SetShowXGrid(bool value);
  bool ShowYGrid() const { return m_showYGrid; }
  void SetShowYGrid(bool value);
  QColor Color() const { return m_color; }
  void SetColor(QColor value) { Set(m_color, value); }
  const ChartLocale& Locale() const { return m_locale; }
  void SetLocale(const ChartLocale& value);

  // --- Updating.
  void BeginUpdate() { m_updating = true; }
  void EndUpdate();
  bool Updating() const { return m_updating; }
  // Lays out for the client size and asks for a repaint, unless between Begin/EndUpdate.
  void Changed();
  void Clear();

  // The plot's least size for its curves: below it the layout hides the phase bars, then the
  // bands, rather than squeeze the curves under them. Empty (the default): nothing hidden.
  QSize MinimumPlotSize() const { return m_minimumPlotSize; }
  void SetMinimumPlotSize(QSize value) { Set(m_minimumPlotSize, value); }
  // The client size that gives the minimum plot with the margins of the last layout (the
  // title, axes and legend); empty without a minimum plot size.
  QSize MinimumClientSize() const;

  // The size of the control; a change lays out again.
  QSize ClientSize() const { return m_clientSize; }
  void SetClientSize(QSize size);
  // Called whenever the chart needs painting again (the widget schedules an update).
  void SetRepaintHandler(std::function<void()> handler) { m_repaint = std::move(handler); }

  // --- Content.
  TNiceSeries& AddSeries(int kind, bool inLegend);
  int SeriesCount() const { return static_cast<int>(m_series.size()); }
  TNiceSeries& Series(int index) { return *m_series.at(index); }
  const TNiceSeries& Series(int index) const { return *m_series.at(index); }

  void AddMarker(int size, int shape, const QString& text2, const QString& text1,
                 const QString& name, QColor color, double Y, double X);
  const std::vector<TEventMarker>& Markers() const { return m_markers; }
  std::vector<TEventMarker>& LayoutMarkers() { return m_markers; }

  // The heading over the legend entries of the series of one legend group; empty: none.
  void SetLegendGroupTitle(int group, const QString& title);
  QString LegendGroupTitle(int group) const;

  void AddText(const QString& line);
  const QStringList& TextLines() const { return m_textLines; }
  void ClearText();

  // --- Ranges. The axes follow the data unless a view narrows them (zoom and pan).
  ChartRanges DataRanges() const;
  ChartRanges AxisRanges() const;
  void SetViewRanges(std::optional<Interval> x, std::optional<Interval> y);
  // Zoom: the axis shows exactly this range, labelled at round steps inside it, so that
  // zooming around the mouse keeps the value under it in place (a view range instead
  // widens to whole tick steps). It takes precedence over a view range. None: the axis
  // follows the data (or the fixed temperature axis), as a new chart does.
  void SetZoomRanges(std::optional<Interval> x, std::optional<Interval> y);
  const std::optional<Interval>& ZoomX() const { return m_zoomX; }
  const std::optional<Interval>& ZoomY() const { return m_zoomY; }
  bool Zoomed() const { return m_zoomX.has_value() || m_zoomY.has_value(); }

  // --- Layout and mapping.
  void Layout(int width, int height);
  const ChartLayout& LayoutResult() const { return m_layout; }
  ChartLayout& MutableLayout() { return m_layout; }
  TextMetrics& Metrics() { return m_metrics; }
  QPoint ValueToPixel(double Y, double X) const { return m_layout.ValueToPixel(Y, X); }
  // False when the pixel lies outside the plot rectangle.
  bool PixelToValue(int px, int py, double& X, double& Y) const;

  void Paint(DrawingSurface& surface);

  // --- Selection rectangle, for choosing a range of values with the mouse.
  bool SelectionMode() const { return m_selectionMode; }
  void SetSelectionMode(bool on) { m_selectionMode = on; }
  void SelectionMouseDown(QPoint pixel);
  void SelectionMouseMove(QPoint pixel);
  void SelectionMouseUp(QPoint pixel);
  // The rectangle being dragged, while the mode is on and the mouse has moved.
  std::optional<PixelRect> SelectionRect() const;
  const Interval& SelectedX() const { return m_selectedX; }
  const Interval& SelectedY() const { return m_selectedY; }

 private:
  template <typename T, typename U>
  void Set(T& field, const U& value) {
    if (field == value) return;
    field = value;
    Changed();
  }
  void Repaint();

  bool m_monochrome = false;
  bool m_softColors = false;
  bool m_colorGradeDots = false;
  bool m_showLegend = true;
  bool m_showMarkers = true;
  bool m_showTitle = true;
  int m_textBoxCols = 0;
  int m_textBoxFontSize = 0;
  QColor m_textBoxColor = Qt::black;
  bool m_axisXMinutes = false;
  bool m_axisYMinutes = false;
  bool m_axisYRight = false;
  bool m_axisXOnePerValue = false;
  QString m_title;
  QFont m_titleFont;
  QFont m_axisFont;
  QString m_axisXTitle = QStringLiteral("X Axis");
  QString m_axisYTitle = QStringLiteral("Y Axis");
  QString m_axisYRightTitle = QStringLiteral("Y Axis");
  QString m_note;
  float m_axisXScale = 1.0f;
  float m_axisYScale = 1.0f;
  float m_axisYRightScale = 1.0f;
  int m_fixedYAxis = 0;
  bool m_showXGrid = true;
  bool m_showYGrid = true;
  QColor m_color = Qt::white;
  ChartLocale m_locale = ChartLocale::System();

  bool m_updating = false;
  QSize m_minimumPlotSize{0, 0};
  QSize m_clientSize{300, 200};
  std::function<void()> m_repaint;

  std::vector<std::unique_ptr<TNiceSeries>> m_series;
  std::vector<TEventMarker> m_markers;
  QStringList m_textLines;
  std::map<int, QString> m_legendGroupTitles;
  std::optional<Interval> m_viewX;
  std::optional<Interval> m_viewY;
  std::optional<Interval> m_zoomX;
  std::optional<Interval> m_zoomY;

  ChartLayout m_layout;
  TextMetrics m_metrics;

  bool m_selectionMode = false;
  bool m_selectionDragged = false;
  QPoint m_selectionStart;
  QPoint m_selectionCurrent;
  Interval m_selectedX;
  Interval m_selectedY;
};

}  // namespace kavrilo::chart
