// Profile texts for the chart tests: a series as the JSON list a recording holds.
#pragma once

#include <functional>
#include <string>

#include "profile/json.h"

namespace kavrilo::browser {

// The list of count numbers f(0) to f(count - 1), written as the recorder writes them.
inline std::string SeriesText(int count, const std::function<double(int)>& f) {
  std::string s = "[";
  for (int i = 0; i < count; ++i) {
    std::string v;
    json::AppendJsonNumber(f(i), v);
    s += (i ? "," : "") + v;
  }
  return s + "]";
}

}  // namespace kavrilo::browser
