/*
 * Checks how a profile's setting series or action list become a table of timed rows, and the rules
 * for editing, inserting, deleting and copying those rows. Each row holds a time, a bean
 * temperature text, and power, fan and drum cells. BuildActionRows reads a parsed document, and
 * the lists it builds here end in a DUMP row. ShownCells picks which of time and temperature a row
 * shows. RowEditForm prepares an edit, which ValidateRowEdit checks before ApplyRowEdit changes
 * the list, and ActionRowsToTsv and ActionRowsFromTsv turn rows into tab-separated text and back.
 */
#include "conversions/action_rows.h"

#include <gtest/gtest.h>

#include "conversions_test_support.h"

namespace kavrilo::conversions {
namespace {

using testing::Doc;

// Rows as text, one "time|bean|power|fan|drum" each, for compact expectations.
std::vector<std::string> Texts(const std::vector<TActionRow>& rows) {
  std::vector<std::string> out;
  // Times are formatted with the C locale as m:ss, so 125 s reads 2:05 and 600 s reads 10:00 in
  // the expectations.
  for (const TActionRow& r : rows)
    out.push_back((profile::FormatSeconds(r.seconds, QLocale::c()) + u'|' + r.beanText + u'|' +
                   r.power + u'|' + r.fan + u'|' + r.drum)
                      .toStdString());
  return out;
}

std::string Repeat(int value, int count) {
  std::string out;
  // The comma goes in only once out already holds a number, so Repeat(5, 3) gives "5,5,5" and a
  // count of 0 gives an empty string.
  for (int i = 0; i < count; ++i) out += (out.empty() ? "" : ",") + std::to_string(value);
  return out;
}

// The C locale keeps decimal points and times the same whatever the machine's locale; the unit
// defaults to Celsius.
TActionRowOptions COptions(profile::TTemperatureUnit unit = profile::TTemperatureUnit::Celsius) {
  return {3, unit, QLocale::c()};
}

TEST(BuildActionRows, FromSettingSeriesGivesARowPerLastingChange) {
  // S = 2, 3 seconds: G = 5. Power 6 lasts 6 samples and gets a row; 7 follows 8 five
  // samples later and takes the place of 7 in that row.
  const std::string power =
      Repeat(5, 10) + "," + Repeat(6, 6) + "," + Repeat(7, 5) + "," + Repeat(8, 19);
  // Forty samples at two per second. The dump row takes its time from totalRoastTime (600 s,
  // 10:00) and its temperature from beanDropTemperature, so 210.26 is shown as 210.3.
  auto doc =
      Doc("{\"sampleRate\":2,\"totalRoastTime\":600,\"roastEndIndex\":40,"
          "\"beanTemperature\":[" +
          Repeat(100, 40) + "],\"inductionPowerSetting\":[" + power +
          "],\"beanDropTemperature\":210.26}");
  // The 6 run starts at index 10 (0:05) and the 7 run at index 16 (0:08), which is why the third
  // row sits at 0:08. The first row shows 0°C, not the first sample's 100.
  EXPECT_EQ(Texts(BuildActionRows(*doc, COptions())),
            (std::vector<std::string>{"0:00|0°C|P 5||", "0:05|100°C|P 6||", "0:08|100°C|P 8||",
                                      "10:00|210.3°C|DUMP||"}));
}

TEST(BuildActionRows, AFanChangeAtOneMinute) {
  // The blower goes from 3 to 4 at index 120, which is 60 s at two samples per second. The bean
  // series reads 160 there, and that is shown as 320°F.
  auto doc =
      Doc("{\"sampleRate\":2,\"totalRoastTime\":300,\"roastEndIndex\":200,"
          "\"beanTemperature\":[" +
          Repeat(150, 100) + "," + Repeat(160, 100) + "],\"inductionPowerSetting\":[" +
          Repeat(5, 200) + "],\"blowerSetting\":[" + Repeat(3, 120) + "," + Repeat(4, 80) +
          "],\"drumSpeedSetting\":[" + Repeat(6, 200) + "]}");
  // Cells that did not change stay empty in later rows. With no beanDropTemperature field, the
  // dump row still shows 320°F.
  EXPECT_EQ(
      Texts(BuildActionRows(*doc, COptions(profile::TTemperatureUnit::Fahrenheit))),
      (std::vector<std::string>{"0:00|0°F|P 5|F 3|D 6", "1:00|320°F||F 4|", "5:00|320°F|DUMP||"}));
}

TEST(BuildActionRows, AShortChangeReplacesTheSameSettingsPreviousChange) {
  // Fan changes at 20 and again at 23; power changes at 21 in between. The second fan
  // change belongs to the fan's row, not to the power row added last.
  auto doc =
      Doc("{\"sampleRate\":2,\"totalRoastTime\":30,\"roastEndIndex\":40,"
          "\"inductionPowerSetting\":[" +
          Repeat(5, 21) + "," + Repeat(7, 19) + "],\"blowerSetting\":[" + Repeat(3, 20) + "," +
          Repeat(4, 3) + "," + Repeat(5, 17) + "],\"drumSpeedSetting\":[" + Repeat(9, 21) + "," +
          Repeat(8, 19) + "]}");
  // Power and drum both change at index 21 (10.5 s, shown as 0:10) and share one row. Fan 4 lasts
  // only three samples from index 20, so F 5 takes its place in the fan row at 0:10. With no
  // beanTemperature series, every row shows 0°C.
  EXPECT_EQ(Texts(BuildActionRows(*doc, COptions())),
            (std::vector<std::string>{"0:00|0°C|P 5|F 3|D 9", "0:10|0°C||F 5|", "0:10|0°C|P 7||D 8",
                                      "0:30|0°C|DUMP||"}));
}

TEST(BuildActionRows, FromActionsAShortChangeJoinsThePreviousActionsRow) {
  // Action entries are read by key whatever their key order, and ctrlType 0, 1 and 2 fill the
  // power, fan and drum cells.
  auto doc =
      Doc("{\"sampleRate\":2,\"totalRoastTime\":100,\"roastEndIndex\":200,\"beanTemperature\":[" +
          Repeat(180, 150) + "," + Repeat(195, 50) +
          "],\"actions\":{\"actionTimeList\":[{\"ctrlType\":0,\"index\":0,\"value\":5},"
          "{\"value\":3,\"index\":0,\"ctrlType\":1},{\"ctrlType\":2,\"index\":0,\"value\":9},"
          "{\"ctrlType\":0,\"index\":100,\"value\":7},{\"ctrlType\":1,\"index\":105,\"value\":4},"
          "{\"ctrlType\":2,\"index\":111,\"value\":8},{\"ctrlType\":1,\"index\":150,\"value\":9},"
          "{\"ctrlType\":1,\"index\":260,\"value\":12}],\"actionTempList\":[]}}");
  // Index 105 is five samples after 100 and joins the 0:50 row, while 111 gets its own row at
  // 0:55. Index 260 lies past roastEndIndex 200 and gives no row.
  EXPECT_EQ(
      Texts(BuildActionRows(*doc, COptions())),
      (std::vector<std::string>{"0:00|180°C|P 5|F 3|D 9", "0:50|180°C|P 7|F 4|", "0:55|180°C|||D 8",
                                "1:15|195°C||F 9|", "1:40|195°C|DUMP||"}));
}

TEST(ShownCells, TheChoiceShowsTimeOrTemperature) {
  // With the second argument false, a row shows both time and temperature. With it true, the row
  // shows only the time, or only the bean temperature when atBeanTemp is set.
  TActionRow row{125, "180.5°C", "P 5", "", "", false};
  EXPECT_EQ(ShownCells(row, false, QLocale::c()).time, "2:05");
  EXPECT_EQ(ShownCells(row, false, QLocale::c()).beanTemp, "180.5°C");
  EXPECT_EQ(ShownCells(row, true, QLocale::c()).beanTemp, "");
  row.atBeanTemp = true;
  EXPECT_EQ(ShownCells(row, true, QLocale::c()).time, "");
  EXPECT_EQ(ShownCells(row, true, QLocale::c()).beanTemp, "180.5°C");
}

// A start row, two changes and a dump row, at 0, 60, 120 and 600 s.
std::vector<TActionRow> ThreeRows() {
  return {{0, "0°C", "P 6", "F 3", "D 5"},
          {60, "150°C", "", "F 4", ""},
          {120, "170°C", "P 8", "", ""},
          {600, "210°C", "DUMP", "", ""}};
}

TEST(RowCommands, DeleteAndInsertKeepTheFirstAndTheDumpRow) {
  // With four rows, index 0 and index 3 (the DUMP row) can't be deleted. An insert may follow any
  // row but the DUMP row, and index -1 is refused.
  EXPECT_FALSE(CanDeleteRow(0, 4));
  EXPECT_TRUE(CanDeleteRow(1, 4));
  EXPECT_TRUE(CanDeleteRow(2, 4));
  EXPECT_FALSE(CanDeleteRow(3, 4));
  EXPECT_TRUE(CanInsertAfterRow(0, 4));
  EXPECT_TRUE(CanInsertAfterRow(2, 4));
  EXPECT_FALSE(CanInsertAfterRow(3, 4));
  EXPECT_FALSE(CanInsertAfterRow(-1, 4));
}

TEST(RowCommands, InsertProposesTheMidpointAndRefusesTheNeighboursTimes) {
  const std::vector<TActionRow> rows = ThreeRows();
  // Inserting after row 1 (60 s) proposes 90 s, halfway to row 2 (120 s), with all three settings
  // blank.
  const TRowEditForm form = RowEditForm(rows, 1, TRowEditMode::Insert);
  EXPECT_EQ(form.seconds, 90);
  EXPECT_TRUE(form.timeEnabled);
  EXPECT_TRUE(form.choicesEnabled);
  EXPECT_TRUE(form.power.isEmpty() && form.fan.isEmpty() && form.drum.isEmpty());
  const QLocale c = QLocale::c();
  // Times equal to either neighbour are refused, as are times outside them, all with the same
  // message naming both neighbours.
  for (int seconds : {120, 60, 30, 130}) {
    SCOPED_TRACE(seconds);
    const auto refused = ValidateRowEdit(form, {seconds, {}, "P 7", "", ""}, c);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->caption, "Invalid time");
    EXPECT_EQ(refused->text,
              "The chosen time must be after the previous action at 1:00 and before the next at "
              "2:00.");
  }
  // A valid edit gives an empty result. An edit with no setting chosen is refused even at a good
  // time.
  EXPECT_FALSE(ValidateRowEdit(form, {90, {}, "P 7", "", ""}, c));
  const auto nothing = ValidateRowEdit(form, {90, {}, "", "", ""}, c);
  ASSERT_TRUE(nothing);
  EXPECT_EQ(nothing->caption, "No event chosen");

  std::vector<TActionRow> edited = rows;
  // The unit text is appended to the bean digits, and the new row lands at index 2, pushing the
  // old row 2 down one place.
  ApplyRowEdit(edited, 1, TRowEditMode::Insert, {90, QString("163"), "P 7", "", "D 2"}, "°C");
  ASSERT_EQ(edited.size(), 5u);
  EXPECT_EQ(edited[2], (TActionRow{90, "163°C", "P 7", "", "D 2"}));
  EXPECT_EQ(edited[3], rows[2]);
}

TEST(RowCommands, TheFirstAndTheDumpRowKeepTheirTimes) {
  const std::vector<TActionRow> rows = ThreeRows();
  // The first row's time is fixed while its cells can still change; beanDigits is the number part
  // of its "0°C".
  const TRowEditForm first = RowEditForm(rows, 0, TRowEditMode::Edit);
  EXPECT_FALSE(first.timeEnabled);
  EXPECT_EQ(first.power, "P 6");
  EXPECT_EQ(first.beanDigits, "0");
  EXPECT_FALSE(ValidateRowEdit(first, {0, {}, "P 6", "", ""}));
  // Only the dump row's temperature can change: time and choices are off, and the applied edit
  // keeps 600 s and DUMP.
  const TRowEditForm dump = RowEditForm(rows, 3, TRowEditMode::Edit);
  EXPECT_FALSE(dump.timeEnabled);
  EXPECT_FALSE(dump.choicesEnabled);
  EXPECT_TRUE(dump.editingDump);
  EXPECT_FALSE(ValidateRowEdit(dump, {600, QString("215"), "", "", ""}));
  std::vector<TActionRow> edited = rows;
  ApplyRowEdit(edited, 3, TRowEditMode::Edit, {600, QString("215"), "", "", ""}, "°C");
  EXPECT_EQ(edited[3], (TActionRow{600, "215°C", "DUMP", "", ""}));
  const TRowEditForm middle = RowEditForm(rows, 2, TRowEditMode::Edit);
  EXPECT_TRUE(middle.timeEnabled);
  // An edited middle row is bounded by its neighbours, 60 and 600 s, so moving it onto the dump
  // time is refused.
  EXPECT_EQ(middle.previousLimit, 60);
  EXPECT_EQ(middle.nextLimit, 600);
  EXPECT_EQ(middle.beanDigits, "170");
  EXPECT_TRUE(ValidateRowEdit(middle, {600, {}, "P 8", "", ""}));
}

TEST(ActionRowsTsv, RoundTripsAndChecksRowsLikeTheDialog) {
  const std::vector<TActionRow> rows = ThreeRows();
  // Each row becomes one line of five tab-separated cells, empty ones included, and every line
  // ends with a newline.
  const QString tsv = ActionRowsToTsv(rows);
  EXPECT_EQ(tsv,
            "0:00\t0°C\tP 6\tF 3\tD 5\n1:00\t150°C\t\tF 4\t\n2:00\t170°C\tP 8\t\t\n"
            "10:00\t210°C\tDUMP\t\t\n");
  const TParsedRows back = ActionRowsFromTsv(tsv);
  EXPECT_TRUE(back.problem.isEmpty()) << back.problem.toStdString();
  EXPECT_EQ(back.rows, rows);
  // Each bad text reports the first problem found, with lines counted from 1. A setting in the
  // wrong column (F 6 under power) and seconds above 59 are both refused.
  struct Bad {
    const char* text;
    const char* problem;
  } bad[] = {
      {"0:00\t\tP 6\n", "the rows need a start and a DUMP row"},
      {"0:00\t\tP 6\n1:00\t\tP 7\n", "line 2: the last row must be DUMP alone"},
      {"0:00\t\tP 6\n2:00\t\tP 7\n1:00\t\tF 2\n3:00\t\tDUMP\n",
       "line 3: the time is before the previous row's"},
      {"0:00\t\tP 6\n1:00\t\t\t\t\n3:00\t\tDUMP\n",
       "line 2: no power, fan or drum speed to change"},
      {"0:00\t\tF 6\n3:00\t\tDUMP\n", "line 1: settings must read \"P n\", \"F n\" and \"D n\""},
      {"0:00\t\tP 6\n1:75\t\tP 2\n3:00\t\tDUMP\n", "line 2: \"1:75\" is not a time (m:ss)"},
  };
  // A problem leaves no rows at all, not even the lines read before it.
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.text);
    const TParsedRows parsed = ActionRowsFromTsv(QString::fromUtf8(b.text));
    EXPECT_EQ(parsed.problem.toStdString(), b.problem);
    EXPECT_TRUE(parsed.rows.empty());
  }
}

}  // namespace
}  // namespace kavrilo::conversions
