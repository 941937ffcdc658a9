/*
 * Checks the repair of profiles whose recorded series is shorter than totalRoastTime times
 * sampleRate. StartGap and ChooseRepairKind decide between spreading the missing samples through
 * the series (Evenly) and repeating the first sample in front (AtStart). RepairDocument fills the
 * series and shifts event indexes, action indexes and roastEndIndex, and RepairExplanation builds
 * the text shown to the user. Each test parses its JSON with Doc and reads fields back as JSON
 * text with Field.
 */
#include "conversions/repair.h"

#include <gtest/gtest.h>

#include "conversions_test_support.h"

namespace kavrilo::conversions {
namespace {

using testing::Doc;
using testing::Field;

TEST(ChooseRepairKind, ALargeStartGapMeansALateStart) {
  struct Case {
    const char* first;
    TRepairKind kind;
    double gap;
  } cases[] = {{"148.0", TRepairKind::Evenly, 2.0},
               {"146.5", TRepairKind::AtStart, 3.5},
               {"147", TRepairKind::Evenly, 3.0},
               {"153.5", TRepairKind::AtStart, 3.5},
               {"null,146.5", TRepairKind::AtStart, 3.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    // roastEndIndex 1190 against 600 s at 2 samples per second leaves 10 samples missing in every
    // case, so only the first sample makes the kinds differ.
    auto doc = Doc(std::string("{\"sampleRate\":2,\"totalRoastTime\":600,\"roastEndIndex\":1190,"
                               "\"beanChargeTemperature\":150.9,\"beanTemperature\":[") +
                   c.first + "]}");
    EXPECT_DOUBLE_EQ(StartGap(*doc), c.gap);
    EXPECT_EQ(ChooseRepairKind(*doc), c.kind);
  }
  // With no bean samples there is nothing to compare, so the gap is 0 and Evenly is chosen.
  auto empty = Doc("{\"sampleRate\":2,\"beanChargeTemperature\":150,\"beanTemperature\":[]}");
  EXPECT_EQ(StartGap(*empty), 0);
  EXPECT_EQ(ChooseRepairKind(*empty), TRepairKind::Evenly);
}

TEST(RepairEvenly, InsertsAtSpreadPositionsTheMeanOfTheNeighbours) {
  // Positions come back in descending order about 100 / 4 = 25 apart. Because the later positions
  // come first, an insert leaves the earlier positions where they were, so the new samples end up
  // at 12, 38, 64 and 90: each one is pushed back by the inserts made before it.
  EXPECT_EQ(EvenlyPositions(100, 4), (std::vector<int>{87, 62, 37, 12}));
  std::string rising;
  for (int i = 0; i < 100; ++i) rising += (i ? "," : "") + std::to_string(i);
  // 52 s at 2 per second asks for 104 samples against roastEndIndex 100, so 4 are added, and event
  // and action indexes are scaled by 104 / 100.
  auto doc = Doc(
      "{\"sampleRate\":2,\"totalRoastTime\":52,\"roastEndIndex\":100,\"indexFirstCrackStart\":80,"
      "\"indexYellowingStart\":30,\"indexSecondCrackStart\":0,\"beanTemperature\":[" +
      rising + "],\"inductionPowerSetting\":[" + rising +
      "],\"actions\":{\"actionTimeList\":[{\"ctrlType\":0,\"index\":0,\"value\":5},"
      "{\"ctrlType\":1,\"index\":50,\"value\":3}]}}");
  const TRepairResult r = RepairDocument(*doc, TRepairKind::Evenly);
  ASSERT_TRUE(r.repaired);
  EXPECT_EQ(r.added, 4);
  const profile::TqsJSONlist* bean = profile::Series(*doc, "beanTemperature");
  ASSERT_EQ(bean->GetCount(), 104);
  // The new samples sit before the old 12, 37, 62 and 87, each the mean of its neighbours.
  EXPECT_EQ(profile::NumberOf(bean->GetChild(12)), 11.5);
  EXPECT_EQ(profile::NumberOf(bean->GetChild(38)), 36.5);
  EXPECT_EQ(profile::NumberOf(bean->GetChild(64)), 61.5);
  EXPECT_EQ(profile::NumberOf(bean->GetChild(90)), 86.5);
  // A mean of two neighbours keeps a rising series rising, so a sample inserted in the wrong place
  // would break this order.
  for (int i = 1; i < 104; ++i)
    ASSERT_LE(profile::NumberOf(bean->GetChild(i - 1)), profile::NumberOf(bean->GetChild(i))) << i;
  // Settings copy the sample at the position.
  const profile::TqsJSONlist* power = profile::Series(*doc, "inductionPowerSetting");
  // Index 12 is the inserted copy of old sample 12 and index 13 is old sample 12 itself, so both
  // read 12.
  EXPECT_EQ(profile::NumberOf(power->GetChild(12)), 12);
  EXPECT_EQ(profile::NumberOf(power->GetChild(13)), 12);
  EXPECT_EQ(Field(*doc, "indexFirstCrackStart"), "83");  // rnd(83.2)
  EXPECT_EQ(Field(*doc, "indexYellowingStart"), "31");   // rnd(31.2)
  EXPECT_EQ(Field(*doc, "indexSecondCrackStart"), "0");  // not set: stays
  EXPECT_EQ(Field(*doc, "roastEndIndex"), "104");
  EXPECT_EQ(Field(*doc, "virtualSamples"), "4");
  // Action 50 moves to 52 (50 × 1.04), while action 0 stays at 0.
  EXPECT_EQ(Field(*doc, "actions"),
            "{\"actionTimeList\":[{\"ctrlType\":0,\"index\":0,\"value\":5},"
            "{\"ctrlType\":1,\"index\":52,\"value\":3}]}");
}

TEST(RepairEvenly, StopsAtTheEndOfSeriesAsLongAsTheRoast) {
  // I = 0.5: the first position is the end of the series itself.
  EXPECT_EQ(EvenlyPositions(2, 4), (std::vector<int>{2, 1, 0, 0}));
  // 3 s at 2 per second asks for 6 samples against roastEndIndex 2, so 4 are added, at positions
  // 2, 1, 0 and 0.
  auto doc =
      Doc("{\"sampleRate\":2,\"totalRoastTime\":3,\"roastEndIndex\":2,\"beanTemperature\":[10,20],"
          "\"exitTemperature\":[null,20],\"ibtsDerivative\":[],\"drumSpeedSetting\":[5,6],"
          "\"beanDerivative\":[1]}");
  ASSERT_TRUE(RepairDocument(*doc, TRepairKind::Evenly).repaired);
  // Traced from the back: at 2 the last sample 20 is repeated, at 1 the mean of 10 and 20 gives
  // 15, and the two inserts at 0 repeat the first sample 10.
  EXPECT_EQ(Field(*doc, "beanTemperature"), "[10,10,10,15,20,20]");
  // Next to a null, position 1 gets 20 rather than a mean with null; at 0 only the null is there,
  // which gives null twice.
  EXPECT_EQ(Field(*doc, "exitTemperature"), "[null,null,null,20,20,20]");
  // Setting series copy a sample instead of averaging: 6 at the end and at 1, and 5 at 0.
  EXPECT_EQ(Field(*doc, "drumSpeedSetting"), "[5,5,5,6,6,6]");
  EXPECT_EQ(Field(*doc, "ibtsDerivative"), "[]");
  EXPECT_EQ(Field(*doc, "beanDerivative"), "[1,1,1,1,1]");  // a short series: clamped, no overrun
}

TEST(RepairAtStart, RepeatsTheFirstSampleAndMovesEverything) {
  // 3 s at 2 per second asks for 6 samples against roastEndIndex 3, so 3 copies of the first
  // sample go in front and each set index moves up by 3.
  auto doc = Doc(
      "{\"sampleRate\":2,\"totalRoastTime\":3,\"roastEndIndex\":3,\"beanTemperature\":[150.5,151,"
      "152],\"drumDerivative\":[null,1,2],\"blowerSetting\":[3,3,4],\"exitTemperature\":[],"
      "\"indexFirstCrackStart\":0,\"indexFirstCrackEnd\":2,\"indexYellowingStart\":1,"
      "\"actions\":{\"actionTimeList\":[{\"ctrlType\":0,\"index\":0,\"value\":5}]}}");
  ASSERT_TRUE(RepairDocument(*doc, TRepairKind::AtStart).repaired);
  EXPECT_EQ(Field(*doc, "beanTemperature"), "[150.5,150.5,150.5,150.5,151,152]");
  EXPECT_EQ(Field(*doc, "drumDerivative"), "[null,null,null,null,1,2]");
  EXPECT_EQ(Field(*doc, "blowerSetting"), "[3,3,3,3,3,4]");
  EXPECT_EQ(Field(*doc, "exitTemperature"), "[]");
  // A zero event index counts as unset and stays 0, unlike the action at index 0, which moves to
  // 3.
  EXPECT_EQ(Field(*doc, "indexFirstCrackStart"), "0");
  EXPECT_EQ(Field(*doc, "indexFirstCrackEnd"), "5");
  EXPECT_EQ(Field(*doc, "indexYellowingStart"), "4");
  EXPECT_EQ(Field(*doc, "roastEndIndex"), "6");
  EXPECT_EQ(Field(*doc, "actions"),
            "{\"actionTimeList\":[{\"ctrlType\":0,\"index\":3,\"value\":5}]}");
}

TEST(RepairDocument, LeavesProfilesWithoutAGapOrWithAHostileOneAlone) {
  // Totals 5, 4 and 1000000000 ask for exactly the recorded 10 samples, for fewer samples (8) and
  // for an oversized gap. Each must leave the document unchanged for both kinds.
  for (const char* total : {"5", "4", "1000000000"}) {
    SCOPED_TRACE(total);
    const std::string text = std::string("{\"sampleRate\":2,\"totalRoastTime\":") + total +
                             ",\"roastEndIndex\":10,\"beanTemperature\":[1,2,3,4,5,6,7,8,9,10]}";
    auto doc = Doc(text);
    for (TRepairKind kind : {TRepairKind::Evenly, TRepairKind::AtStart}) {
      const TRepairResult r = RepairDocument(*doc, kind);
      EXPECT_FALSE(r.repaired);
      // Comparing against a fresh parse of the same text shows that nothing at all was touched.
      EXPECT_EQ(json::GenerateJsonText(doc.get()), json::GenerateJsonText(Doc(text).get()));
    }
  }
  // With roastEndIndex 0 there is no series to spread samples through, so Evenly refuses and
  // reports a problem, while AtStart still reports a repair.
  auto nothing = Doc("{\"sampleRate\":2,\"totalRoastTime\":5,\"roastEndIndex\":0}");
  const TRepairResult r = RepairDocument(*nothing, TRepairKind::Evenly);
  EXPECT_FALSE(r.repaired);
  EXPECT_FALSE(r.problem.isEmpty());
  EXPECT_TRUE(RepairDocument(*nothing, TRepairKind::AtStart).repaired);
}

TEST(RepairExplanation, NamesTheGapAndTheWarningThreshold) {
  // Ten missing samples at 2 per second give the 0:05 in the text, 150 − 146.5 gives the 3.5, and
  // the unit string is inserted as it was passed.
  auto doc =
      Doc("{\"sampleRate\":2,\"totalRoastTime\":600,\"roastEndIndex\":1190,"
          "\"beanChargeTemperature\":150,\"beanTemperature\":[146.5]}");
  const QString late = RepairExplanation(TRepairKind::AtStart, *doc, "°F", 10);
  EXPECT_TRUE(
      late.startsWith("\nWHAT IS THE PROBLEM?\n0:05 are missing in this profile.\nThere "
                      "is a diffence of 3.5°F between"))
      << late.toStdString();
  const QString even = RepairExplanation(TRepairKind::Evenly, *doc, "°C", 25);
  EXPECT_TRUE(even.startsWith("WHAT IS THE PROBLEM?\nThe Bullet software RoastTime puts"));
  EXPECT_TRUE(even.contains("inserts an average of the value right before and right after."));
  // Both kinds must state that the original profile is left as it is.
  for (const QString& text : {late, even}) {
    EXPECT_TRUE(text.contains("\nWHAT HAPPENS TO THE ORIGINAL PROFILE?\nNothing."));
  }
  // The last argument is the warning threshold in seconds, and it is quoted at the end of the
  // text.
  EXPECT_TRUE(
      even.endsWith("\n\nCHANGING SETTINGS FOR THIS WARNING\nRigth now Kavrilo warns you, "
                    "when what corresponds to 25 seconds of data (or more) is missing. "
                    "You can change this under \"Settings\"."));
}

}  // namespace
}  // namespace kavrilo::conversions
