// Changing the sample rate of profiles: thinning every series to 1 or 2 samples per second,
// or doubling every sample to go from 1 to 2 (the rate the roaster plays back), with the
// sample indexes and action indexes scaled to match. Widget-free.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "profile/file_operations.h"
#include "profile/profile.h"
#include "profile/user_message.h"

namespace kavrilo::conversions {

// Changes the document's sample rate to newRate (1 or 2). False, with the document
// untouched, for any other rate or when the document is at that rate already.
bool ResampleDocument(profile::TqsJSONobject& doc, int newRate);

struct TResampleResult {
  enum class Outcome { Written, BadRate, SameRate, Missing, NotProfile, Failed };
  Outcome outcome = Outcome::Failed;
  QString target;   // the file written
  int oldRate = 0;  // for SameRate
  QString message;  // for Missing, NotProfile and Failed: names the file
  bool Written() const { return outcome == Outcome::Written; }
};

// Converts one profile file and writes the result to ConversionTarget(path, marker,
// destFolder): the source itself only with mkNone and no folder.
TResampleResult ResampleProfile(const QString& fileName, int newRate, int marker,
                                const QString& destFolder);

struct TResampleBatch {
  int converted = 0;
  QStringList notProfiles;  // files that exist but hold no profile, skipped
  QStringList failures;     // unreadable or unwritable files, one line each
  bool cancelled = false;
};

// ResampleProfile over the files of folder, in the given order; progress may cancel the rest
// (files done stay done).
TResampleBatch ResampleListedProfiles(int newRate, int marker, const QString& folder,
                                      const QStringList& fileNames, const QString& destFolder,
                                      const profile::TFileOperationHooks& hooks = {});

// The message after a batch that met files which are no profiles; none when there were none.
std::optional<profile::TUserMessage> NotConvertedMessage(const TResampleBatch& batch);

}  // namespace kavrilo::conversions
