// The fields and derived figures of one profile, gathered for `kavrilo-cli info`.
#pragma once

#include <QLocale>

#include "profile/json.h"
#include "profile/profile.h"
#include "settings/user_settings.h"

namespace kavrilo::cli {

// An object whose keys are the field and routine names, in a fixed order; nested objects
// group the figures a routine gives per series, event or setting. The caption and the
// summary lines are shown in the units of settings, as the main window shows them.
std::unique_ptr<json::TqsJSONobject> GatherProfileInfo(const profile::TqsJSONobject& doc,
                                                       const settings::TUserSettings& settings,
                                                       const QLocale& locale = QLocale());

}  // namespace kavrilo::cli
