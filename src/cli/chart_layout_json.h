// The laid-out chart as JSON: what a test or a script checks of a composition without
// looking at pixels.
#pragma once

#include <memory>

#include "chart/nice_chart.h"
#include "profile/json.h"

namespace kavrilo::cli {

// Plot rectangle, the visible time range, axis labels, series (with the seconds each is
// shifted), markers, note, title and text box lines of the chart's last layout.
std::unique_ptr<json::TqsJSONobject> ChartLayoutJson(const chart::TNiceChart& chart);

}  // namespace kavrilo::cli
