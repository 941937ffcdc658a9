// Writes realistic roast profiles: a bean curve from charge through turning point, drying,
// first crack and drop, its rate of rise, drum and exit temperatures, the operator's setting
// changes as actions or as setting series, and the descriptive fields. Tests, benchmarks and
// the bundled sample folder all come from it.
#pragma once

#include <string>
#include <vector>

namespace kavrilo::samplegen {

struct TSampleOptions {
  unsigned seed = 1;
  int sampleRate = 2;           // 1, 2 or 4 samples per second
  int roastSeconds = 600;       // charge to drop
  int coolingSeconds = 0;       // samples recorded after the drop
  bool withActions = true;      // "actions" list; otherwise the three setting series
  int missingSeconds = 0;       // seconds of samples the recording lost
  bool numericDateTime = true;  // Unix milliseconds; otherwise the date-time text
  bool numbersAsText = false;   // weights, rating, ambient and humidity stored as text
  bool pretty = true;           // two-space indent, one element per line, final newline
  bool secondCrack = false;
  bool ratingAsRoastRating = false;  // "roastRating" instead of the recorder's "rating"
  long long startMsecs = 1600622540630LL;
  std::string roastName = "Sample roast";
  int weightGreen = 490;
  int rating = 3;
  std::string comments;
};

// The profile as JSON text.
std::string GenerateProfileText(const TSampleOptions& options);

// A file name and the options for the index-th profile of a varied folder: every sample rate,
// actions and setting series, missing samples, text and numeric dates, numbers as text.
struct TSampleFile {
  std::string fileName;
  TSampleOptions options;
};
std::vector<TSampleFile> VariedFolder(int count, unsigned seed = 1);

// The bundled sample folder: a handful of named profiles that show what the program does,
// including a repaired and a playback profile.
std::vector<TSampleFile> BundledSamples();

// Writes files into folder (created when missing); returns false on a write error.
bool WriteSampleFiles(const std::string& folder, const std::vector<TSampleFile>& files);

}  // namespace kavrilo::samplegen
