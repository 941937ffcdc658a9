/*
 * Builds a JSON tree of a chart's content and its last layout for scripts and tests. Helpers turn
 * QStrings into UTF-16 JSON strings, pixel rectangles into objects with four edges and axis labels
 * into lists of value, text and position. ChartLayoutJson then adds the size, title, note, plot
 * rectangle, visible X range, labels, one object per series, markers and text box lines. Nodes are
 * made with new and handed to their parent's AddField or AddItem; only the root is held by a
 * unique_ptr.
 */
#include "cli/chart_layout_json.h"

namespace kavrilo::cli {

using json::TqsJSONboolean;
using json::TqsJSONlist;
using json::TqsJSONnumber;
using json::TqsJSONobject;
using json::TqsJSONstring;

namespace {

TqsJSONstring* Text(const QString& text) {
  return new TqsJSONstring(text.toStdU16String());
}

TqsJSONobject* Rect(const chart::PixelRect& r) {
  auto* o = new TqsJSONobject(true);
  o->AddField("left", r.left);
  o->AddField("top", r.top);
  o->AddField("right", r.right);
  o->AddField("bottom", r.bottom);
  return o;
}

TqsJSONlist* Labels(const std::vector<chart::TAxisLabel>& labels) {
  auto* list = new TqsJSONlist();
  for (const chart::TAxisLabel& l : labels) {
    auto* o = new TqsJSONobject(true);
    o->AddField("value", new TqsJSONnumber(l.value));
    o->AddField("text", Text(l.text));
    o->AddField("px", l.px);
    o->AddField("py", l.py);
    list->AddItem(o);
  }
  return list;
}

}  // namespace

std::unique_ptr<TqsJSONobject> ChartLayoutJson(const chart::TNiceChart& chart) {
  // The layout is read as stored, so the chart must be laid out first (RunChart calls Layout
  // before this).
  const chart::ChartLayout& layout = chart.LayoutResult();
  auto out = TqsJSONobject::CreateObject(true);
  out->AddField("width", layout.width);
  out->AddField("height", layout.height);
  out->AddField("title", Text(chart.Title()));
  out->AddField("note", Text(chart.Note()));
  out->AddField("plot", Rect(layout.plot));
  auto* visibleX = new TqsJSONobject(true);
  // An empty visible range is written as 0 to 0, not as its min and max.
  visibleX->AddField("from",
                     new TqsJSONnumber(layout.visibleX.IsEmpty() ? 0.0 : layout.visibleX.min));
  visibleX->AddField("to",
                     new TqsJSONnumber(layout.visibleX.IsEmpty() ? 0.0 : layout.visibleX.max));
  out->AddField("visibleX", visibleX);
  out->AddField("xLabels", Labels(layout.xLabels));
  out->AddField("yLabels", Labels(layout.yLabels));
  auto* series = new TqsJSONlist();
  for (int i = 0; i < chart.SeriesCount(); ++i) {
    const chart::TNiceSeries& s = chart.Series(i);
    auto* o = new TqsJSONobject(true);
    o->AddField("title", Text(s.Title()));
    o->AddField("kind", s.Kind());
    o->AddField("inLegend", new TqsJSONboolean(s.InLegend()));
    o->AddField("points", s.Count());
    o->AddField("shift", new TqsJSONnumber(s.Shift()));
    // First X, last X and maxY are written only when there are points, since front and back of an
    // empty vector cannot be read.
    if (s.Count() > 0) {
      o->AddField("firstX", new TqsJSONnumber(s.Points().front().X));
      o->AddField("lastX", new TqsJSONnumber(s.Points().back().X));
      o->AddField("maxY", new TqsJSONnumber(s.MaxY()));
    }
    // Phase bars also list each point's X and its two texts, in point order.
    if (s.Kind() == chart::skPhaseBar) {
      auto* texts = new TqsJSONlist();
      for (const chart::TChartPoint& p : s.Points()) {
        auto* t = new TqsJSONobject(true);
        t->AddField("X", new TqsJSONnumber(p.X));
        t->AddField("text1", Text(p.text1));
        t->AddField("text2", Text(p.text2));
        texts->AddItem(t);
      }
      o->AddField("phases", texts);
    }
    series->AddItem(o);
  }
  out->AddField("series", series);
  auto* markers = new TqsJSONlist();
  for (const chart::TEventMarker& m : chart.Markers()) {
    auto* o = new TqsJSONobject(true);
    o->AddField("name", Text(m.name));
    o->AddField("X", new TqsJSONnumber(m.X));
    o->AddField("Y", new TqsJSONnumber(m.Y));
    o->AddField("text1", Text(m.text1));
    o->AddField("text2", Text(m.text2));
    // The colour is written as its name string, such as "#rrggbb".
    o->AddField("color", Text(m.color.name()));
    markers->AddItem(o);
  }
  out->AddField("markers", markers);
  auto* lines = new TqsJSONlist();
  // One string per text box line, in order.
  for (const QString& line : chart.TextLines()) lines->AddItem(Text(line));
  out->AddField("textBox", lines);
  return out;
}

}  // namespace kavrilo::cli
