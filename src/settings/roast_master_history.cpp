/*
 * Keeps the roast-master names as numbered entries of one store section. Reading collects the
 * non-empty entries in slot order; saving reads them, moves the new name to the front and rewrites
 * every slot, deleting the ones past the list so no stale name outlives a shorter list.
 */
#include "settings/roast_master_history.h"

#include "settings/settings_store.h"
#include "settings/settings_values.h"

namespace kavrilo::settings {

namespace {

QString EntryName(int index) {
  return QStringLiteral("H%1").arg(index);
}

}  // namespace

QStringList ReadRoastMasterHistory(const TSettingsStore& store) {
  const QString section = QLatin1String(section::kRoastMaster);
  QStringList names;
  for (int i = 0; i < kRoastMasterHistorySize; ++i) {
    const QString name = store.ReadString(section, EntryName(i), QString());
    // Empty or missing slots are skipped, so a name after a gap moves up: H1 empty and H2 set puts
    // H2's name second.
    if (!name.isEmpty()) names.append(name);
  }
  return names;
}

QStringList SaveRoastMasterHistory(TSettingsStore& store, const QString& name) {
  QStringList names = ReadRoastMasterHistory(store);
  if (name.isEmpty()) return names;
  names.removeAll(name);
  names.prepend(name);
  while (names.size() > kRoastMasterHistorySize) names.removeLast();
  const QString section = QLatin1String(section::kRoastMaster);
  for (int i = 0; i < kRoastMasterHistorySize; ++i) {
    if (i < names.size())
      store.WriteString(section, EntryName(i), names.at(i));
    else
      store.DeleteValue(section, EntryName(i));
  }
  return names;
}

}  // namespace kavrilo::settings
