// The names of the people who roasted, most recent first, that the edit dialog offers in
// its roast-master box. Kept in section RoastMaster as "H0" .. "H8".
#pragma once

#include <QStringList>

namespace kavrilo::settings {

class TSettingsStore;

inline constexpr int kRoastMasterHistorySize = 9;

QStringList ReadRoastMasterHistory(const TSettingsStore& store);
// Puts name first, drops any other copy of it and anything beyond the ninth entry, and writes
// the list again from "H0" on. An empty name leaves the history as it is.
QStringList SaveRoastMasterHistory(TSettingsStore& store, const QString& name);

}  // namespace kavrilo::settings
