/*
 * Compares the stored and edited settings field by field and reports which parts of the main
 * window need updating.
 */
#include "browser/settings_apply.h"

namespace kavrilo::browser {

TSettingsApply CompareSettings(const settings::TUserSettings& stored,
                               const settings::TUserSettings& edited) {
  TSettingsApply apply;
  const bool any =
      stored.tempUnit != edited.tempUnit || stored.weightUnit != edited.weightUnit ||
      stored.showDrumTemp != edited.showDrumTemp || stored.showCrackEnds != edited.showCrackEnds ||
      stored.showAvROR != edited.showAvROR || stored.ignoreSettingsOf != edited.ignoreSettingsOf ||
      stored.alignOn != edited.alignOn || stored.rorSmoothing != edited.rorSmoothing;
  // When no listed field differs, every flag stays false. Any difference sets redraw, even one
  // such as alignOn alone that sets none of the three other flags.
  if (!any) return apply;
  apply.rorCaption = stored.showAvROR != edited.showAvROR;
  apply.weightUnit = stored.weightUnit != edited.weightUnit;
  apply.temperatureUnit = stored.tempUnit != edited.tempUnit;
  apply.redraw = true;
  return apply;
}

}  // namespace kavrilo::browser
