// Many profile files to analysis records: the files are read on worker threads, the records
// come out in the order of the paths given, and the caller's thread reports progress and
// may cancel. A file that cannot be read or holds no profile is left out and named once.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "analysis/analysis_record.h"

namespace kavrilo::analysis {

struct TExtractHooks {
  // Called on the caller's thread every few hundredths of a second while files are read
  // (done of total, never less than before) and once at the end; returning false cancels
  // the extraction. May be empty.
  std::function<bool(int done, int total)> progress;
  // Threads that read files; 0 means one per processor core.
  int threads = 0;
};

struct TExtraction {
  // In the order of the paths, playback profiles and unreadable files left out. Empty
  // after a cancel: a partial set would give averages of an arbitrary part of the folder.
  std::vector<TAnalysisRecord> records;
  // One message per file left out for a problem, naming the file, in path order.
  QStringList problems;
  bool cancelled = false;
};

// Playback profiles ("-KVP" in the file name) are made for the roaster to replay, not
// roasts, and are skipped without a word.
TExtraction ExtractProfiles(const QStringList& paths, const TExtractHooks& hooks = {});

}  // namespace kavrilo::analysis
