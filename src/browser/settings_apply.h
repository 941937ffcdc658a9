// What a confirmed settings dialog changes in the main window, decided by comparing the
// stored settings with the edited ones: the ROR button caption, the weight unit of the list,
// the temperature axis, and a redraw of the current profile.
#pragma once

#include "settings/user_settings.h"

namespace kavrilo::browser {

struct TSettingsApply {
  bool rorCaption = false;
  bool weightUnit = false;
  bool temperatureUnit = false;
  bool redraw = false;
};

// Only the units and what the chart shows count; the missing-data threshold and the
// exchange speed are read by their users when they next run.
TSettingsApply CompareSettings(const settings::TUserSettings& stored,
                               const settings::TUserSettings& edited);

}  // namespace kavrilo::browser
