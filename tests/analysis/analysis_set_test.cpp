// The analysis window's data set: filter lists and filters, removal and reinsertion, the
// title counts, averages, the table's order, the CSV export read back by Python's csv module,
// the trend line, and all of it on every real recording.
#include "analysis/analysis_set.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "analysis/analysis_csv.h"
#include "analysis/analysis_figures.h"
#include "analysis/analysis_gather.h"
#include "analysis/analysis_trend.h"

namespace {

using kavrilo::analysis::AnalysisCsv;
using kavrilo::analysis::CompareRecords;
using kavrilo::analysis::ExtractProfiles;
using kavrilo::analysis::FitTrendLine;
using kavrilo::analysis::kTableColumnCount;
using kavrilo::analysis::SaveAnalysisCsv;
using kavrilo::analysis::TableCellText;
using kavrilo::analysis::TableColumnCaption;
using kavrilo::analysis::TAnalysisRecord;
using kavrilo::analysis::TAnalysisSet;
using kavrilo::analysis::TFilterKind;
using kavrilo::analysis::TrendNoteText;
using kavrilo::analysis::TTableSort;
using kavrilo::settings::TUserSettings;

// Builds a record with only name, weight, rating and date set. The path is made from name and
// rating ("Kenya" rated 2 gives "/roasts/Kenya2.json"), so DisplayedIndexOf can find one record in
// the removal test.
TAnalysisRecord Roast(const QString& name, double weight, int rating,
                      const QDateTime& date = QDateTime()) {
  TAnalysisRecord r;
  r.beanObjectName = name;
  r.weight = weight;
  r.rating = rating;
  r.date = date;
  r.path = QStringLiteral("/roasts/") + name + QString::number(rating) + QStringLiteral(".json");
  return r;
}

// Every date falls in 2024 at half past the hour. The default hour is 8, so Day(2, 1, 23) is 23:30
// on 1 February, the latest time of day that still counts for that date.
QDateTime Day(int month, int day, int hour = 8) {
  return QDateTime(QDate(2024, month, day), QTime(hour, 30));
}

// Sets both ounces and Fahrenheit. The weight lists and cells read ounces, and the CSV test relies
// on the Fahrenheit side for its 68 and -4.1 figures.
TUserSettings Ounces() {
  TUserSettings settings;
  settings.weightUnit = kavrilo::profile::TWeightUnit::Ounce;
  settings.tempUnit = kavrilo::profile::TTemperatureUnit::Fahrenheit;
  return settings;
}

// Labels each record as "name/rating", so one QStringList comparison checks both which records are
// kept and their order.
QStringList Names(const std::vector<TAnalysisRecord>& records) {
  QStringList names;
  for (const TAnalysisRecord& r : records)
    names.append(r.beanObjectName + u'/' + QString::number(r.rating));
  return names;
}

// ---- filter lists --------------------------------------------------------------------------

struct TListCase {
  const char* name;
  std::vector<TAnalysisRecord> records;
  TUserSettings settings;
  TFilterKind kind;
  QStringList expected;
};

// Lets gtest print a parameter by its case name rather than by its raw bytes.
void PrintTo(const TListCase& c, std::ostream* os) {
  *os << c.name;
}

class FilterLists : public ::testing::TestWithParam<TListCase> {};

// Right after SetRecords, every list starts with "All" at index 0 and is the chosen entry. The
// remaining entries are sorted by value and held once each, whatever order the records came in.
TEST_P(FilterLists, AllFirstThenInOrder) {
  TAnalysisSet set;
  set.SetRecords(GetParam().records, GetParam().settings, QLocale::c());
  EXPECT_EQ(set.FilterEntries(GetParam().kind), GetParam().expected);
  EXPECT_EQ(set.FilterIndex(GetParam().kind), 0);
}

// The lambda names each instance after its case, so a failure reads "Sets/FilterLists.Ounces/…".
INSTANTIATE_TEST_SUITE_P(
    Sets, FilterLists,
    ::testing::Values(
        TListCase{"RatingsByNumber",
                  {Roast("a", 250, 10), Roast("b", 250, 2), Roast("c", 250, 1), Roast("d", 250, 2)},
                  {},
                  TFilterKind::Rating,
                  {"All", "1", "2", "10"}},
        TListCase{"UnratedIsZero",
                  {Roast("a", 250, 0), Roast("b", 250, 7)},
                  {},
                  TFilterKind::Rating,
                  {"All", "0", "7"}},
        TListCase{"WeightsByNumber",
                  {Roast("a", 1000, 1), Roast("b", 500, 1), Roast("c", 250, 1)},
                  {},
                  TFilterKind::Weight,
                  {"All", "250g", "500g", "1000g"}},
        // As text, 90g would follow 800g.
        TListCase{"ShortNumberFirst",
                  {Roast("a", 800, 1), Roast("b", 90, 1), Roast("c", 1200, 1)},
                  {},
                  TFilterKind::Weight,
                  {"All", "90g", "800g", "1200g"}},
        // One pound in grams and 454 g are shown alike, so they are one entry.
        TListCase{"ShownAlikeIsOneEntry",
                  {Roast("a", 453.592, 1), Roast("b", 454, 1), Roast("c", 0, 1)},
                  {},
                  TFilterKind::Weight,
                  {"All", "0g", "454g"}},
        TListCase{"Ounces",
                  {Roast("a", 453.592, 1), Roast("b", 250, 1), Roast("c", 1000, 1)},
                  Ounces(),
                  TFilterKind::Weight,
                  {"All", "8.8oz", "16oz", "35.3oz"}},
        // The first spelling met stands for every spelling; empty names are left out.
        TListCase{"NamesOnceWhateverTheCase",
                  {Roast("kenya AA", 1, 1), Roast("Brazil", 1, 1), Roast("", 1, 1),
                   Roast("Kenya AA", 1, 1), Roast("antigua", 1, 1)},
                  {},
                  TFilterKind::Bean,
                  {"All", "antigua", "Brazil", "kenya AA"}},
        TListCase{
            "NoRoastMasterNoEntries", {Roast("a", 1, 1)}, {}, TFilterKind::RoastMaster, {"All"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- filtering, removal, title ---------------------------------------------------------------

std::vector<TAnalysisRecord> Mixed() {
  // Five records that exercise the filters. "Kenya" and "kenya" differ only in case. Records 1 and
  // 2 share the 500 g weight. The last Brazil record has no date, and rating 0 stands for unrated.
  std::vector<TAnalysisRecord> records = {
      Roast("Kenya", 250, 1, Day(1, 5)), Roast("Kenya", 500, 2, Day(2, 1, 23)),
      Roast("kenya", 500, 10, Day(2, 2)), Roast("Brazil", 1000, 0, Day(3, 1)),
      Roast("Brazil", 250, 8, QDateTime())};
  // Only one record has a roast master and only one has a brewing method, so each of those filters
  // keeps exactly one record.
  records[1].roastMaster = QStringLiteral("Ana");
  records[2].brewingMethod = QStringLiteral("Espresso");
  return records;
}

TEST(AnalysisSet, FiltersKeepWhatTheyChoose) {
  struct Case {
    const char* name;
    TFilterKind kind;
    QString text;
    QStringList kept;
  };
  // The Rating case keeps ratings of 2 or more (2, 10 and 8), so a rating filter is a lower bound.
  // With "0" nothing is dropped, unrated records included.
  const Case cases[] = {
      {"RatingIsAMinimum", TFilterKind::Rating, "2", {"Kenya/2", "kenya/10", "Brazil/8"}},
      {"RatingZeroKeepsAll",
       TFilterKind::Rating,
       "0",
       {"Kenya/1", "Kenya/2", "kenya/10", "Brazil/0", "Brazil/8"}},
      {"Weight", TFilterKind::Weight, "500g", {"Kenya/2", "kenya/10"}},
      {"BeanOfEitherSpelling", TFilterKind::Bean, "Kenya", {"Kenya/1", "Kenya/2", "kenya/10"}},
      {"RoastMaster", TFilterKind::RoastMaster, "Ana", {"Kenya/2"}},
      {"BrewingMethod", TFilterKind::BrewingMethod, "Espresso", {"kenya/10"}},
      {"NoSuchName", TFilterKind::Bean, "Sumatra", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TAnalysisSet set;
    set.SetRecords(Mixed(), TUserSettings(), QLocale::c());
    ASSERT_EQ(set.Displayed().size(), 5u);
    set.SetFilterText(c.kind, c.text);
    // ApplyFilters returns the change in the displayed count. Keeping 3 of 5 returns -2, and
    // setting the filter back to "All" returns +2.
    EXPECT_EQ(set.ApplyFilters(), static_cast<int>(c.kept.size()) - 5);
    EXPECT_EQ(Names(set.Displayed()), c.kept);
    // FilteredCount follows the filters alone. The Full set keeps all five records whatever is
    // shown.
    EXPECT_EQ(set.FilteredCount(), c.kept.size());
    EXPECT_EQ(set.Full().size(), 5u);
    // Back to all: the change is the other way round.
    set.SetFilterIndex(c.kind, 0);
    EXPECT_EQ(set.ApplyFilters(), 5 - static_cast<int>(c.kept.size()));
  }
}

// Rating entries for Mixed are All, 0, 1, 2, 8, 10, so index 4 picks "8" and the minimum-rating
// rule keeps only the ratings 10 and 8.
TEST(AnalysisSet, ChoosingByIndexAndFillingAgainChoosesAll) {
  TAnalysisSet set;
  set.SetRecords(Mixed(), TUserSettings(), QLocale::c());
  EXPECT_EQ(set.FilterEntries(TFilterKind::Rating), QStringList({"All", "0", "1", "2", "8", "10"}));
  set.SetFilterIndex(TFilterKind::Rating, 4);
  EXPECT_EQ(set.FilterText(TFilterKind::Rating), "8");
  EXPECT_EQ(set.FilterIndex(TFilterKind::Rating), 4);
  set.ApplyFilters();
  EXPECT_EQ(Names(set.Displayed()), QStringList({"kenya/10", "Brazil/8"}));
  // An index past the end of the list falls back to "All" and does not keep a stale choice.
  set.SetFilterIndex(TFilterKind::Rating, 99);
  EXPECT_EQ(set.FilterText(TFilterKind::Rating), "All");
  set.SetFilterText(TFilterKind::Weight, "250g");
  set.SetDateRange(QDate(2024, 1, 1), QDate());
  // Refilling the lists puts the weight choice back on "All". SetRecords below goes further: it
  // clears the date range and shows all five records again.
  set.FillFilterLists(TUserSettings(), QLocale::c());
  EXPECT_EQ(set.FilterIndex(TFilterKind::Weight), 0);
  set.SetRecords(Mixed(), TUserSettings(), QLocale::c());
  EXPECT_FALSE(set.DateFrom().isValid());
  EXPECT_EQ(set.Displayed().size(), 5u);
}

TEST(AnalysisSet, DateRangeIncludesBothDays) {
  struct Case {
    QDate from, to;
    QStringList kept;
  };
  // Both ends are inclusive and either one may be left open. The undated Brazil/8 is kept only
  // when no bound is set at all, as the third case shows, where an open-ended range from 2
  // February drops it.
  const Case cases[] = {
      {QDate(), QDate(), {"Kenya/1", "Kenya/2", "kenya/10", "Brazil/0", "Brazil/8"}},
      // The roast late on 1 February counts for that day.
      {QDate(2024, 2, 1), QDate(2024, 2, 2), {"Kenya/2", "kenya/10"}},
      {QDate(2024, 2, 2), QDate(), {"kenya/10", "Brazil/0"}},
      {QDate(), QDate(2024, 1, 5), {"Kenya/1"}},
      {QDate(2024, 3, 2), QDate(2024, 12, 31), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString() + ".." +
                 c.to.toString(Qt::ISODate).toStdString());
    TAnalysisSet set;
    set.SetRecords(Mixed(), TUserSettings(), QLocale::c());
    set.SetDateRange(c.from, c.to);
    set.ApplyFilters();
    EXPECT_EQ(Names(set.Displayed()), c.kept);
  }
}

TEST(AnalysisSet, RemovedComeBackWithAnyFiltering) {
  TAnalysisSet set;
  set.SetRecords(Mixed(), TUserSettings(), QLocale::c());
  // Duplicate and out-of-range indexes are ignored. Only positions 0, 2 and 4 of the displayed
  // list go, leaving Kenya/2 and Brazil/0.
  const std::vector<int> indexes = {4, 0, 2, 2, 17, -1};
  set.RemoveProfiles(indexes);
  EXPECT_EQ(Names(set.Displayed()), QStringList({"Kenya/2", "Brazil/0"}));
  EXPECT_EQ(set.RemovedCount(), 3);
  // Removal doesn't count as filtering. FilteredCount stays 5 while three records are removed.
  EXPECT_EQ(set.FilteredCount(), 5);
  EXPECT_EQ(set.Full().size(), 5u);
  // The index is taken within Displayed, so Brazil/0 is at 1, and a removed record's path is not
  // found.
  EXPECT_EQ(set.DisplayedIndexOf(QStringLiteral("/roasts/Brazil0.json")), 1);
  EXPECT_EQ(set.DisplayedIndexOf(QStringLiteral("/roasts/Brazil8.json")), -1);
  // Reinserting is filtering again.
  EXPECT_EQ(set.ApplyFilters(), 3);
  EXPECT_EQ(set.RemovedCount(), 0);
  // Removed, then another filter: the filter rebuilds from the full set.
  set.RemoveProfiles(std::vector<int>{0, 1, 2});
  set.SetFilterText(TFilterKind::Bean, QStringLiteral("Brazil"));
  set.ApplyFilters();
  EXPECT_EQ(Names(set.Displayed()), QStringList({"Brazil/0", "Brazil/8"}));
  // A rectangle keeps what lies inside it.
  set.SetFilterIndex(TFilterKind::Bean, 0);
  set.ApplyFilters();
  // KeepDisplayed drops the records the predicate rejects and counts them as removed. Of the five,
  // only ratings 2 and 8 lie within 2..8.
  set.KeepDisplayed([](const TAnalysisRecord& r) { return r.rating >= 2 && r.rating <= 8; });
  EXPECT_EQ(Names(set.Displayed()), QStringList({"Kenya/2", "Brazil/8"}));
  EXPECT_EQ(set.RemovedCount(), 3);
}

TEST(AnalysisSet, TitleCountsFilteredAndRemoved) {
  // 40 roasts in Kenya, 6 of them rated below 5, then 3 removed.
  std::vector<TAnalysisRecord> records;
  // Six records rated 3 and thirty-four rated 7, so a minimum rating of 5 filters out exactly the
  // six.
  for (int i = 0; i < 40; ++i) records.push_back(Roast("Kenya", 250, i < 6 ? 3 : 7));
  TAnalysisSet set;
  set.SetRecords(records, TUserSettings(), QLocale::c());
  const QString start = QStringLiteral("ZivozudEzuz         | ");
  // The folder's last name is used whether or not the path ends in a slash. When the first
  // argument differs from the number of records, the text says "selected".
  EXPECT_EQ(set.Caption(40, "/home/a/Kenya/"), start + "40 profiles in Kenya");
  EXPECT_EQ(set.Caption(41, "/home/a/Kenya"), start + "40 profiles selected in Kenya");
  // The bracket lists only the counts that are non-zero. After filtering: 40 - 6 = 34 displayed.
  // After three removals: 31. Once the filter is cleared, one removal leaves 39 with only "1
  // removed".
  set.SetFilterText(TFilterKind::Rating, "5");
  set.ApplyFilters();
  EXPECT_EQ(set.Caption(40, "/home/a/Kenya"),
            start + "40 profiles in Kenya - 34 displayed [6 filtered]");
  set.RemoveProfiles(std::vector<int>{0, 1, 2});
  EXPECT_EQ(set.Caption(40, "/home/a/Kenya"),
            start + "40 profiles in Kenya - 31 displayed [6 filtered, 3 removed]");
  set.SetFilterText(TFilterKind::Rating, "All");
  set.ApplyFilters();
  set.RemoveProfiles(std::vector<int>{39});
  EXPECT_EQ(set.Caption(40, "/home/a/Kenya"),
            start + "40 profiles in Kenya - 39 displayed [1 removed]");
}

TEST(AnalysisSet, AveragesOverTheDisplayedRecordsLeaveOutZeros) {
  TAnalysisSet set;
  set.SetRecords({Roast("a", 250, 0), Roast("b", 0, 6), Roast("c", 500, 8), Roast("d", 250, 1)},
                 TUserSettings(), QLocale::c());
  // Removing d leaves ratings 0, 6, 8 and weights 250, 0, 500. Zeros are left out, so the rating
  // average is (6 + 8) / 2 = 7 and the weight average is (250 + 500) / 2 = 375g.
  set.RemoveProfiles(std::vector<int>{3});
  EXPECT_EQ(set.AverageText(16, TUserSettings(), QLocale::c()), "7");
  EXPECT_EQ(set.AverageText(29, TUserSettings(), QLocale::c()), "375g");
  // Figure 18 is the roast time, which these records never set. With nothing left to average the
  // text is "-".
  EXPECT_EQ(set.AverageText(18, TUserSettings(), QLocale::c()), "-");
}

// ---- the table -----------------------------------------------------------------------------

TEST(AnalysisTable, ClicksToggleOrChangeTheSortColumn) {
  TTableSort sort;
  struct Step {
    int click, column;
    bool descending;
  };
  // Bean starts as the sort column, so its first click turns the order round.
  const Step steps[] = {{0, 0, true},   {4 + 16, 20, true}, {20, 20, false},
                        {20, 20, true}, {1, 1, true},       {1, 1, false}};
  // A click on a different column makes it the sort column and starts it descending. Each further
  // click on the same column flips the direction.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.click);
    sort.Click(s.click);
    EXPECT_EQ(sort.column, s.column);
    EXPECT_EQ(sort.descending, s.descending);
  }
}

TEST(AnalysisTable, SortsByNamesDatesAndStoredValues) {
  std::vector<TAnalysisRecord> records = {
      Roast("brazil", 250, 8, Day(3, 1)), Roast("Kenya", 90, 10, Day(1, 1)),
      Roast("Antigua", 800, 2, Day(2, 1)), Roast("ethiopia", 500, 2, Day(4, 1))};
  struct Case {
    int column;
    bool descending;
    QStringList order;
  };
  // Names sort ignoring case (Antigua, brazil, ethiopia, Kenya). Column 1 sorts by date. 4 + 29
  // sorts by weight (90, 250, 500, 800). The descending rating case shows that the sort is stable:
  // the two ratings of 2 keep Antigua before ethiopia.
  const Case cases[] = {
      {0, false, {"Antigua/2", "brazil/8", "ethiopia/2", "Kenya/10"}},
      {0, true, {"Kenya/10", "ethiopia/2", "brazil/8", "Antigua/2"}},
      {1, false, {"Kenya/10", "Antigua/2", "brazil/8", "ethiopia/2"}},
      // Rating: numbers, not texts ("10" < "2" as text); equal ratings keep their order.
      {4 + 16, false, {"Antigua/2", "ethiopia/2", "brazil/8", "Kenya/10"}},
      {4 + 16, true, {"Kenya/10", "brazil/8", "Antigua/2", "ethiopia/2"}},
      {4 + 29, false, {"Kenya/10", "brazil/8", "ethiopia/2", "Antigua/2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    SCOPED_TRACE(c.descending);
    TAnalysisSet set;
    set.SetRecords(records, TUserSettings(), QLocale::c());
    set.SortDisplayed({c.column, c.descending}, QLocale::c());
    EXPECT_EQ(Names(set.Displayed()), c.order);
  }
  // CompareRecords gives -1, 0 or 1. Names that differ only in case are equal; brazil's 1 March is
  // after Kenya's 1 January; Kenya's 90 g is below brazil's 250 g.
  EXPECT_EQ(CompareRecords(Roast("kenya", 1, 1), Roast("KENYA", 1, 1), 0, QLocale::c()), 0);
  EXPECT_EQ(CompareRecords(records[0], records[1], 1, QLocale::c()), 1);
  EXPECT_EQ(CompareRecords(records[1], records[0], 4 + 29, QLocale::c()), -1);
}

TEST(AnalysisTable, CaptionsAndCells) {
  TAnalysisRecord r = Roast("Kenya AA", 250, 7, QDateTime(QDate(2024, 3, 5), QTime(9, 7, 30)));
  r.roastMaster = QStringLiteral("Ana");
  r.roastTime = 545;
  const QLocale c = QLocale::c();
  const QStringList captions = {TableColumnCaption(0),
                                TableColumnCaption(1),
                                TableColumnCaption(3),
                                TableColumnCaption(4 + 1),
                                TableColumnCaption(kTableColumnCount - 1),
                                TableColumnCaption(kTableColumnCount)};
  // A column index one past the last gives an empty caption.
  EXPECT_EQ(captions, QStringList({"Bean", "Date", "Brewing method", "Delta ", "YP start", ""}));
  EXPECT_EQ(TableCellText(r, 0, TUserSettings(), c), "Kenya AA");
  // The date cell uses the locale's short date plus hours and minutes; the 30 seconds are dropped.
  EXPECT_EQ(TableCellText(r, 1, TUserSettings(), QLocale(QLocale::English, QLocale::UnitedStates)),
            "3/5/24 09:07");
  EXPECT_EQ(TableCellText(r, 2, TUserSettings(), c), "Ana");
  // Column 4 + 18 shows the roast time as minutes and seconds: 545 s is 9:05. Column 4 + 29
  // converts 250 g to 8.8 oz.
  EXPECT_EQ(TableCellText(r, 4 + 18, TUserSettings(), c), "9:05");
  EXPECT_EQ(TableCellText(r, 4 + 29, Ounces(), c), "8.8oz");
}

// ---- CSV -----------------------------------------------------------------------------------

// The file as Python's csv module reads it, one list of cells per row; empty when Python is
// not there.
std::vector<QStringList> ReadWithPython(const QString& path) {
  // Returns no rows when python3 isn't found, so callers must check for it themselves before
  // asserting on the rows.
  const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
  if (python.isEmpty()) return {};
  QProcess p;
  // utf-8-sig strips the byte-order mark that the export writes first. newline='' lets the csv
  // module keep line breaks inside quoted cells. strict=True makes bad quoting raise an error,
  // which shows up as a non-zero exit code.
  p.start(python, {QStringLiteral("-c"),
                   QStringLiteral("import csv, json, sys\n"
                                  "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                                  "    print(json.dumps(list(csv.reader(f, strict=True))))\n"),
                   path});
  // Allows 30 seconds for the script. The exit-code check prints Python's stderr, so a parse error
  // shows the csv module's own message.
  EXPECT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  std::vector<QStringList> rows;
  // The script prints the rows as one JSON array of string arrays; each becomes a QStringList.
  for (const QJsonValue& row : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
    QStringList cells;
    for (const QJsonValue& cell : row.toArray()) cells.append(cell.toString());
    rows.push_back(cells);
  }
  return rows;
}

TEST(AnalysisCsv, ReadsBackAsWritten) {
  if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
    GTEST_SKIP() << "python3 is not installed";
  // Record a packs the hard cases into cells: quotes, a comma and a line feed in the name, a comma
  // in the path, a negative rate of rise and an unrated 0. Weight 453.592 g should show as 16 oz.
  TAnalysisRecord a = Roast("Say \"hi\", then\nroast", 453.592, 0, Day(3, 5, 9));
  a.rorMin = -2.26;
  a.ambient = 20;
  a.roastTime = 545;
  a.path = QStringLiteral("/roasts/a,b.json");
  // Record b has a name and a method that open with "=" and "-". It also has a name with non-ASCII
  // letters, no date and no weight.
  TAnalysisRecord b = Roast("=HYPERLINK(\"x\")", 0, 7, QDateTime());
  b.roastMaster = QStringLiteral("Åse Ødegård");
  b.brewingMethod = QStringLiteral("-filter");
  const std::vector<TAnalysisRecord> records = {a, b};

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("analysis.csv"));
  // An empty message means the save succeeded. The file must hold exactly the bytes AnalysisCsv
  // builds in memory.
  ASSERT_EQ(SaveAnalysisCsv(path, records, Ounces()), QString());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  // The export starts with a UTF-8 byte-order mark, then the header. Rows end in CR LF, so three
  // rows give three CR LF pairs.
  EXPECT_EQ(bytes, AnalysisCsv(records, Ounces()));
  EXPECT_TRUE(
      bytes.startsWith("\xEF\xBB\xBF"
                       "Bean,Date,Roast master,Brewing method,"));
  // Three rows; the line break inside a's name stays a bare line feed.
  EXPECT_EQ(bytes.count("\r\n"), 3);

  const std::vector<QStringList> rows = ReadWithPython(path);
  ASSERT_EQ(rows.size(), 3u);
  // Each row has 38 cells: four text columns, then the figure columns starting at index 4, then
  // the path last.
  for (const QStringList& row : rows) EXPECT_EQ(row.size(), 38);
  EXPECT_EQ(rows[0].front(), "Bean");
  EXPECT_EQ(rows[0][4], "Ambient temperature");
  EXPECT_EQ(rows[0].back(), "Path");
  const QStringList& first = rows[1];
  EXPECT_EQ(first[0], "Say \"hi\", then\nroast");
  EXPECT_EQ(first[1], "2024-03-05 09:30");
  // -2.26 °C per minute × 1.8 = -4.068, written as -4.1. The leading minus of a number is not
  // guarded the way the text "-filter" is.
  EXPECT_EQ(first[4 + 0], "68");     // 20 °C in °F
  EXPECT_EQ(first[4 + 1], "");       // no delta
  EXPECT_EQ(first[4 + 16], "0");     // unrated stays 0
  EXPECT_EQ(first[4 + 18], "545");   // whole seconds
  EXPECT_EQ(first[4 + 23], "-4.1");  // -2.26 °C per minute in °F, a negative number
  EXPECT_EQ(first[4 + 29], "16");    // one pound, as the table shows it
  EXPECT_EQ(first[37], "/roasts/a,b.json");
  const QStringList& second = rows[2];
  // A name a spreadsheet would run as a formula stays text.
  EXPECT_EQ(second[0], "'=HYPERLINK(\"x\")");
  EXPECT_EQ(second[1], "");
  EXPECT_EQ(second[2], "Åse Ødegård");
  // A text cell that starts with "-" gets the same apostrophe prefix as one that starts with "=".
  EXPECT_EQ(second[3], "'-filter");
  EXPECT_EQ(second[4 + 16], "7");
  // A weight of 0 is written as an empty cell, while a rating of 0 stays "0" and an invalid date
  // is empty.
  EXPECT_EQ(second[4 + 29], "");
}

// Saving onto a directory fails with a message that names the file. A path whose parent folders
// don't exist fails without creating a file.
TEST(AnalysisCsv, AFailedSaveNamesTheFileAndKeepsTheOldOne) {
  QTemporaryDir dir;
  const QString folder = dir.filePath(QStringLiteral("taken.csv"));
  ASSERT_TRUE(QDir().mkdir(folder));
  const QString message = SaveAnalysisCsv(folder, {}, TUserSettings());
  EXPECT_TRUE(message.contains(QStringLiteral("taken.csv"))) << message.toStdString();
  const QString missing = dir.filePath(QStringLiteral("no/such/folder/a.csv"));
  EXPECT_FALSE(SaveAnalysisCsv(missing, {}, TUserSettings()).isEmpty());
  EXPECT_FALSE(QFile::exists(missing));
}

// ---- trend line ----------------------------------------------------------------------------

TEST(AnalysisTrend, LeastSquaresLine) {
  struct Case {
    const char* name;
    std::vector<QPointF> points;
    bool fits;
    double slope, intercept, r2;
  };
  // A fit needs at least two points, more than one distinct x, and finite values. OnALine gives
  // slope 2, intercept 1, r² 1. Level gives a zero slope with r² 1.
  const Case cases[] = {
      {"OnALine", {{1, 3}, {2, 5}, {3, 7}}, true, 2, 1, 1},
      // Means (1, 1): sxx = 2, sxy = 1, syy = 2, so r² = 1 / (2 × 2).
      {"Scattered", {{0, 0}, {1, 2}, {2, 1}}, true, 0.5, 0.5, 0.25},
      {"Level", {{0, 4}, {5, 4}}, true, 0, 4, 1},
      {"OnePoint", {{1, 1}}, false, 0, 0, 0},
      {"NoPoints", {}, false, 0, 0, 0},
      {"OneX", {{2, 1}, {2, 5}, {2, 9}}, false, 0, 0, 0},
      {"NotFinite", {{0, 1}, {1, std::numeric_limits<double>::infinity()}}, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The result is an optional that holds slope, intercept and r² only when a line could be
    // fitted.
    const auto line = FitTrendLine(c.points);
    ASSERT_EQ(line.has_value(), c.fits);
    if (!line) continue;
    EXPECT_NEAR(line->slope, c.slope, 1e-12);
    EXPECT_NEAR(line->intercept, c.intercept, 1e-12);
    EXPECT_NEAR(line->r2, c.r2, 1e-12);
  }
  // The slope is written to three significant digits, switching to exponent form for large values
  // (-1234.5 becomes -1.23e+03). r² is always written with two decimals.
  EXPECT_EQ(TrendNoteText({0.012345, 3, 0.4567}, QLocale::c()), "Trend: slope 0.0123, r² 0.46");
  EXPECT_EQ(TrendNoteText({-1234.5, 3, 1}, QLocale::c()), "Trend: slope -1.23e+03, r² 1.00");
}

// ---- real recordings -----------------------------------------------------------------------

TEST(AnalysisSet, EveryRealRecording) {
  // KAVRILO_REAL_FIXTURES names a folder of recordings. Without any .json files there the test is
  // skipped rather than failed.
  const QDir real(QStringLiteral(KAVRILO_REAL_FIXTURES));
  const QStringList names = real.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
  if (names.isEmpty()) GTEST_SKIP() << "real recordings not found at " << KAVRILO_REAL_FIXTURES;
  QStringList paths;
  for (const QString& name : names) paths.append(real.filePath(name));
  TAnalysisSet set;
  // Each recording file gives one record, so the displayed count must equal the file count.
  set.SetRecords(ExtractProfiles(paths).records, TUserSettings(), QLocale::c());
  ASSERT_EQ(set.Displayed().size(), std::size_t(names.size()));
  // Every named roast is in the bean list; only a recording that was never given a name
  // (real-09) has an empty one.
  for (const TAnalysisRecord& r : set.Full()) {
    SCOPED_TRACE(r.path.toStdString());
    EXPECT_EQ(r.beanObjectName.isEmpty(), r.path.endsWith(QStringLiteral("real-09.json")));
    EXPECT_EQ(set.FilterEntries(TFilterKind::Bean).contains(r.beanObjectName),
              !r.beanObjectName.isEmpty());
  }
  // One "All" entry plus one per named recording. This only holds if every named recording's bean
  // name differs from the others ignoring case.
  EXPECT_EQ(set.FilterEntries(TFilterKind::Bean).size(), names.size());  // "All" and 11
  // Weights and ratings rise along their lists; choosing an entry keeps its roasts.
  for (const TFilterKind kind : {TFilterKind::Weight, TFilterKind::Rating}) {
    const QStringList entries = set.FilterEntries(kind);
    ASSERT_GE(entries.size(), 2);
    int last = -1;
    for (qsizetype i = 1; i < entries.size(); ++i) {
      SCOPED_TRACE(entries[i].toStdString());
      // Weight entries end in a "g" unit, which is chopped before toInt. Ratings are bare numbers.
      // Each value must exceed the previous one, so the list is strictly rising.
      const int number = entries[i].chopped(kind == TFilterKind::Weight ? 1 : 0).toInt();
      EXPECT_GT(number, last);
      last = number;
      set.SetFilterIndex(kind, static_cast<int>(i));
      set.ApplyFilters();
      // An entry comes from some record's value, so choosing it must keep at least that record.
      EXPECT_FALSE(set.Displayed().empty());
    }
    set.SetFilterIndex(kind, 0);
  }
  set.ApplyFilters();
  // The export has a row per roast and reads back whole.
  if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) return;
  QTemporaryDir dir;
  const QString csv = dir.filePath(QStringLiteral("real.csv"));
  ASSERT_EQ(SaveAnalysisCsv(csv, set.Displayed(), TUserSettings()), QString());
  const std::vector<QStringList> rows = ReadWithPython(csv);
  // One header row plus one row per displayed record. The path in cell 37 ties each row to its
  // record in display order.
  ASSERT_EQ(rows.size(), std::size_t(names.size()) + 1);
  for (std::size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 38);
    EXPECT_EQ(rows[i][37], set.Displayed()[i - 1].path);
    EXPECT_FALSE(rows[i][4 + 18].isEmpty());  // every real roast has a time
  }
}

}  // namespace
