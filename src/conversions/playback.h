// Playback profiles: a copy of a profile whose settings are rebuilt from an (edited) list of
// actions, at 2 samples per second, named with "-KVP". Widget-free.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "conversions/action_rows.h"
#include "profile/profile.h"

namespace kavrilo::conversions {

// The preheat temperatures offered, 80 to 200 °C in steps of 5, in the display unit. own, a
// profile's preheat in the display unit, is offered too, in its place, when it is none of
// them: recordings preheat to 220 or 310 °C, and the list would show nothing chosen.
std::vector<int> PreheatChoices(profile::TTemperatureUnit unit, int own = 0);
// The profile's preheat in the display unit, rounded as the choices are.
int PreheatInDisplay(const profile::TqsJSONobject& doc, profile::TTemperatureUnit unit);

// Rebuilds the settings of the document from the rows. A profile with actions gets a new
// actionTimeList (one entry per power, fan and drum cell, at the row's time); one without
// gets its three setting series rewritten, each row's values held up to the next row's time.
// A preheat given in the display unit that differs from the profile's replaces it. A
// document at 1 sample per second is doubled to 2, the rate the roaster plays back.
void MakePlaybackDocument(profile::TqsJSONobject& doc, const std::vector<TActionRow>& rows,
                          std::optional<int> preheatInDisplay, profile::TTemperatureUnit unit);

struct TPlaybackResult {
  QString target;   // the file written
  QString problem;  // names the file when nothing was written
  bool Ok() const { return problem.isEmpty(); }
};

// CreatePlaybackProfile: loads the profile at sourcePath, makes the playback document and
// writes it as the "-KVP" file, in destFolder when given, else beside the source.
TPlaybackResult CreatePlaybackProfile(const QString& sourcePath,
                                      const std::vector<TActionRow>& rows,
                                      std::optional<int> preheatInDisplay,
                                      profile::TTemperatureUnit unit, const QString& destFolder);

}  // namespace kavrilo::conversions
