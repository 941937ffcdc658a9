// Repair of profiles that lost samples: the missing samples are put back, spread evenly
// through the roast or all at its start, so that events and setting changes sit at the times
// they really happened. Widget-free; the repair dialog shows what this returns.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "profile/profile.h"

namespace kavrilo::conversions {

enum class TRepairKind { Evenly, AtStart };

// A start gap above this many degrees means the recording started late.
inline constexpr double kLateStartGap = 3.0;
// A repair that would make a series longer than this is refused: a hostile total roast time
// must not fill the memory.
inline constexpr int kMaxRepairedSamples = 200000;

// The difference between the charge temperature and the first recorded bean temperature
// (the first sample that is a number), in degrees Celsius; 0 without bean temperatures.
double StartGap(const profile::TqsJSONobject& doc);
// The kind the program proposes: at the start when the start gap exceeds 3 degrees.
TRepairKind ChooseRepairKind(const profile::TqsJSONobject& doc);

// The dialog's explanation for the proposed kind, with the settings note.
QString RepairExplanation(TRepairKind kind, const profile::TqsJSONobject& doc,
                          const QString& temperatureUnitText, int ignoreDataSecs);

// The positions, near the end of the roast first, at which the evenly repair inserts its
// samples; each is within 0 .. seriesLength.
std::vector<int> EvenlyPositions(int roastEndIndex, int missing);

struct TRepairResult {
  bool repaired = false;
  int added = 0;    // the samples added to each series
  QString problem;  // why a profile with missing samples was not repaired
};

// Repairs the document in place: every per-sample series gains the missing samples, the
// event indexes and the actions move with them, roastEndIndex grows and virtualSamples
// records the count. Nothing happens when no samples are missing (or the repair would exceed
// kMaxRepairedSamples).
TRepairResult RepairDocument(profile::TqsJSONobject& doc, TRepairKind kind);

struct TRepairFileResult {
  enum class Outcome { Written, NothingToRepair, Failed };
  Outcome outcome = Outcome::Failed;
  TRepairKind kind = TRepairKind::Evenly;
  int added = 0;
  QString target;   // the "-KVO" file written
  QString message;  // for Failed: names the file
};

// Repairs the profile at path with the given kind (none: the proposed one) and writes it as
// the "-KVO" file, in destFolder when given, else beside the source.
TRepairFileResult RepairProfile(const QString& path, std::optional<TRepairKind> kind,
                                const QString& destFolder);

}  // namespace kavrilo::conversions
