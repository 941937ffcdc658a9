// One roast reduced to the key figures the analysis compares, plus the texts that identify
// it. A plain value: records are copied between the full and the displayed set, and made
// from a document without any file, so tests need none.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <string_view>

#include "profile/profile.h"

namespace kavrilo::analysis {

// Temperatures in °C, rates of rise in °C per minute, times in whole seconds, weights in
// grams, as stored; a figure the profile does not give, or that would divide by zero, is 0.
// Numbers are kept at full width: the names and weights of real recordings do not fit the
// narrow fields a fixed-size record would give them (453.592 g, long roast names).
struct TAnalysisRecord {
  double ambient = 0;           // 0
  QDateTime date;               // start of the roast, local time
  double delta = 0;             // 1
  double developmentPct = 0;    // 2
  int developmentTime = 0;      // 3
  double drumAverage = 0;       // 4
  double drumTotal = 0;         // 5
  double fanAverage = 0;        // 6
  double fanTotal = 0;          // 7
  double fcStartTemp = 0;       // 8
  double fcEndTemp = 0;         // 9
  int fcStartTime = 0;          // 10
  int fcEndTime = 0;            // 11
  double humidity = 0;          // 12
  double powerAverage = 0;      // 13
  double powerTotal = 0;        // 14
  int preheat = 0;              // 15
  int rating = 0;               // 16
  double endTemp = 0;           // 17
  int roastTime = 0;            // 18
  double rorPreYp = 0;          // 19
  double rorPreFc = 0;          // 20
  double rorPostFc = 0;         // 21
  double rorMax = 0;            // 22
  double rorMin = 0;            // 23
  double scStartTemp = 0;       // 24
  double scEndTemp = 0;         // 25
  int scStartTime = 0;          // 26
  int scEndTime = 0;            // 27
  double turningPointTemp = 0;  // 28
  double weight = 0;            // 29, grams
  double weightLossPct = 0;     // 30
  double ypTemp = 0;            // 31
  int ypTime = 0;               // 32
  int sampleRate = 0;
  // Samples the recording lacks for its total roast time; negative when it has a few extra.
  int missingSamples = 0;
  // "beanName" of the profile: the details panel's description line.
  QString beanName;
  // The name a record is shown, filtered and sorted by: "beanName" of the "bean" object, or,
  // as no recording the roaster writes has that object, "roastName" and then "beanName", so
  // that no row is nameless.
  QString beanObjectName;
  QString brewingMethod;
  QString roastMaster;
  QString path;

  friend bool operator==(const TAnalysisRecord&, const TAnalysisRecord&) = default;
};

// The record of one profile document; path is only kept, never read.
TAnalysisRecord MakeAnalysisRecord(const profile::TqsJSONobject& doc, const QString& path);

// The record of a profile file's text, the same as MakeAnalysisRecord of its full document
// gives, but only the fields the figures need are parsed (the other dozen series of a
// recording are only checked). None when the text is not a JSON object of a profile.
std::optional<TAnalysisRecord> AnalysisRecordOfText(std::string_view text, const QString& path);

// Whether the recording lacks no more than ignoreDataSecs seconds of samples; the analysis
// plots complete and incomplete profiles apart.
bool IsComplete(const TAnalysisRecord& record, int ignoreDataSecs);

}  // namespace kavrilo::analysis
