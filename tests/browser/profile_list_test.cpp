/*
 * Tests TProfileList. Filling from a folder must give, for each profile file and in the order
 * ProfileFileNames lists them, the same row that the full JSON parser and MakeProfileRow give,
 * whatever the thread count. Files that cannot be read must be reported as problems. Rows built by
 * MakeRow then test each column's sort comparison, the locale's letter order, header-click
 * direction, FindRow, HasRatedProfiles and weight-unit swapping. Captions are checked for full,
 * empty and absent folders.
 */
#include "browser/profile_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <set>

#include "profile/json.h"
#include "samplegen/samplegen.h"

namespace kavrilo::browser {
namespace {

using settings::TUserSettings;

// Truncate replaces earlier content. A failed open returns from this helper only, and the test
// carries on.
void WriteText(const QString& path, const QByteArray& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(text);
}

// The row the full parser gives for a file: what the scanned row must equal.
std::optional<TProfileRow> ParsedRow(const QString& path, const TRowOptions& options) {
  // Files that fail to parse, or whose top level is not an object, give no row. The expected
  // vector therefore holds exactly the rows a fill should produce, and the broken, list and empty
  // files drop out of it.
  json::JsonPtr doc = json::LoadJsonFile(QFile::encodeName(path).toStdString());
  if (!doc || doc->KindCode() != json::jsObject) return std::nullopt;
  return MakeProfileRow(*static_cast<const json::TqsJSONobject*>(doc.get()),
                        QFileInfo(path).fileName(), options);
}

// weightGrams is not compared; texts covers what each column shows.
void ExpectSameRow(const TProfileRow& row, const TProfileRow& expected) {
  EXPECT_EQ(row.texts, expected.texts);
  EXPECT_EQ(row.date, expected.date);
  EXPECT_EQ(row.mainIcon, expected.mainIcon);
  EXPECT_EQ(row.stateIcon, expected.stateIcon);
}

class ProfileListFill : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    // A folder name with a blank, which the caption shows as its last component.
    m_folder = m_dir.filePath(QStringLiteral("Roasts 2024"));
    ASSERT_TRUE(QDir().mkpath(m_folder));
  }
  QString PathOf(const QString& name) const { return QDir(m_folder).filePath(name); }

  QTemporaryDir m_dir;
  QString m_folder;
};

TEST_F(ProfileListFill, GeneratedFolderInFileSystemOrderWithAnyThreads) {
  ASSERT_TRUE(samplegen::WriteSampleFiles(QFile::encodeName(m_folder).toStdString(),
                                          samplegen::VariedFolder(60, 3)));
  // A cut-off object, a top-level array and an empty file are not profiles. notes.txt has the
  // wrong extension and folder.json is a folder. An upper-case extension and a hidden file both
  // count.
  WriteText(PathOf("broken.json"), "{\"sampleRate\":2,\"roastEndIndex\":[1,2");
  WriteText(PathOf("list.json"), "[{\"sampleRate\":2}]");
  WriteText(PathOf("empty.json"), "");
  WriteText(PathOf("notes.txt"), "{\"sampleRate\":2}");
  WriteText(PathOf("UPPER.JSON"), "{\"sampleRate\":1,\"roastName\":\"Upper\"}");
  WriteText(PathOf(".hidden.json"), "{\"sampleRate\":4}");
  ASSERT_TRUE(QDir().mkpath(PathOf("folder.json")));

  TUserSettings settings;
  settings.weightUnit = profile::TWeightUnit::Ounce;
  settings.ignoreDataSecs = 20;
  const QLocale locale(QLocale::Danish, QLocale::Denmark);
  // The same settings and locale go to the parser here and to the fill below, so ounce weights and
  // Danish formatting must agree on both sides.
  const TRowOptions options = TRowOptions::From(settings, locale);
  const QStringList names = TProfileList::ProfileFileNames(m_folder);
  EXPECT_FALSE(names.contains("notes.txt"));
  EXPECT_FALSE(names.contains("folder.json"));

  std::vector<TProfileRow> expected;
  for (const QString& name : names)
    if (std::optional<TProfileRow> row = ParsedRow(PathOf(name), options)) expected.push_back(*row);
  // 60 generated samples plus UPPER.JSON and .hidden.json.
  ASSERT_EQ(expected.size(), 62u);  // the samples, UPPER.JSON and .hidden.json

  // Comparing row by index checks that the fill keeps ProfileFileNames order with one, two and
  // five threads, not the order in which workers finish.
  for (int threads : {1, 2, 5}) {
    SCOPED_TRACE(threads);
    TProfileList list;
    list.SetLocale(locale);
    list.SetThreadCount(threads);
    EXPECT_EQ(list.Fill(m_folder, settings), 62);
    // Files that are read but are no profiles are skipped without a problem being recorded.
    EXPECT_TRUE(list.Problems().isEmpty());
    EXPECT_EQ(list.Caption(), "Kavrilo         | 62 profiles in Roasts 2024");
    ASSERT_EQ(list.RowCount(), 62);
    for (int i = 0; i < list.RowCount(); ++i) {
      SCOPED_TRACE(list.Row(i).Text(colFileName).toStdString());
      ExpectSameRow(list.Row(i), expected[static_cast<std::size_t>(i)]);
      const QString& weight = list.Row(i).Text(colWeight);
      EXPECT_TRUE(weight.endsWith("oz") || weight == "-") << weight.toStdString();  // unweighed
    }
  }
  // The folder holds every kind of row.
  TProfileList list;
  list.Fill(m_folder, settings);
  std::set<TMainIcon> mains;
  std::set<TStateIcon> states;
  for (const TProfileRow& row : list.Rows()) {
    mains.insert(row.mainIcon);
    states.insert(row.stateIcon);
  }
  // Several main and state icons appear, so the row comparisons above are not limited to one kind
  // of row.
  EXPECT_EQ(mains.size(), 4u);
  EXPECT_EQ(states.size(), 3u);
}

TEST_F(ProfileListFill, RealRecordingsGiveCompleteRows) {
  const QDir real(QStringLiteral(KAVRILO_REAL_FIXTURES));
  if (!real.exists()) GTEST_SKIP() << "real recordings not found at " << KAVRILO_REAL_FIXTURES;
  TProfileList list;
  const TUserSettings settings;
  const int count = list.Fill(real.path(), settings);
  // The count must equal the number of *.json files, so each recording gives a row.
  const QStringList files = real.entryList({"*.json"}, QDir::Files);
  EXPECT_EQ(count, files.size());
  EXPECT_TRUE(list.Problems().isEmpty());
  const TRowOptions options = TRowOptions::From(settings, list.Locale());
  for (const TProfileRow& row : list.Rows()) {
    const QString& name = row.Text(colFileName);
    SCOPED_TRACE(name.toStdString());
    const std::optional<TProfileRow> parsed = ParsedRow(real.filePath(name), options);
    ASSERT_TRUE(parsed.has_value());
    ExpectSameRow(row, *parsed);
    // Every recording has a numeric date, a weight (a third of them as text) and a rate of 2.
    json::JsonPtr doc = json::LoadJsonFile(QFile::encodeName(real.filePath(name)).toStdString());
    const auto& object = *static_cast<const json::TqsJSONobject*>(doc.get());
    // dateTime holds milliseconds since the epoch, read as UTC; its date in local time must be the
    // row's date.
    const double msecs = profile::ReadNumber(object, profile::key::dateTime);
    EXPECT_EQ(row.date, QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(msecs), QTimeZone::utc())
                            .toLocalTime()
                            .date());
    EXPECT_FALSE(row.Text(colDate).isEmpty());
    EXPECT_EQ(row.Text(colSampleRate), "2");
    EXPECT_EQ(row.stateIcon, TStateIcon::TwoSamples);
  }
  EXPECT_EQ(list.Caption(), QStringLiteral("Kavrilo         | %1 profiles in real").arg(count));
  // Weights and ratings as the recordings hold them, as numbers and as text.
  struct Known {
    const char* file;
    const char* weight;
    const char* rating;
    const char* name;
  };
  // A null pointer leaves that column unchecked. real-09's roast name is empty although the import
  // names it by roast number. real-13 keeps its leading backspace here, while the import's file
  // name replaces it with _.
  const Known known[] = {
      {"real-01.json", "490g", "3", "#18 Eithopian DP Shakios Korommii with sm new DP mix"},
      {"real-02.json", "490g", "0", nullptr},
      {"real-03.json", "800g", "4", nullptr},
      {"real-06.json", "380g", "2", "2nd Ethopia Extended Dev"},
      {"real-09.json", "-", "0", ""},
      {"real-13.json", "300g", nullptr, "\b(淺中)桃可可"},
      {"real-14.json", "835g", nullptr, nullptr},
  };
  for (const Known& k : known) {
    SCOPED_TRACE(k.file);
    const int at = list.FindRow(k.file, false);
    ASSERT_GE(at, 0);
    EXPECT_EQ(list.Row(at).Text(colWeight), k.weight);
    if (k.rating) {
      EXPECT_EQ(list.Row(at).Text(colRating), k.rating);
    }
    if (k.name) {
      EXPECT_EQ(list.Row(at).Text(colRoastName), QString::fromUtf8(k.name));
    }
  }
  // The stored grams in ounces.
  list.SwapWeightUnitInList(profile::TWeightUnit::Ounce);
  EXPECT_EQ(list.Row(list.FindRow("real-03.json", false)).Text(colWeight), "28.2oz");
  EXPECT_EQ(list.Row(list.FindRow("real-14.json", false)).Text(colWeight), "29.5oz");
  EXPECT_EQ(list.Row(list.FindRow("real-06.json", false)).Text(colWeight), "13.4oz");
  EXPECT_EQ(list.Row(list.FindRow("real-09.json", false)).Text(colWeight), "-");
}

TEST_F(ProfileListFill, UnreadableFileIsReportedOnceAndTheFillGoesOn) {
  for (int i = 0; i < 6; ++i)
    WriteText(PathOf(QStringLiteral("r%1.json").arg(i)), "{\"sampleRate\":2}");
  // Reading this one fails with an input/output error, whoever runs the test.
  ASSERT_EQ(::symlink("/proc/self/mem", QFile::encodeName(PathOf("bad.json")).constData()), 0);
  // With both thread counts the fill keeps the six good files, reports the bad one exactly once
  // and gives it no row.
  for (int threads : {1, 2}) {
    SCOPED_TRACE(threads);
    TProfileList list;
    list.SetThreadCount(threads);
    EXPECT_EQ(list.Fill(m_folder, TUserSettings()), 6);
    ASSERT_EQ(list.Problems().size(), 1);
    EXPECT_TRUE(list.Problems().first().contains("bad.json"));
    EXPECT_EQ(list.FindRow("bad.json", false), -1);
  }
}

TEST_F(ProfileListFill, MissingOrEmptyFolder) {
  TProfileList list;
  // A row assigned first shows that Fill drops earlier rows even when it finds nothing.
  list.Assign({TProfileRow()});
  EXPECT_EQ(list.Fill(m_folder, TUserSettings()), 0);
  EXPECT_EQ(list.Caption(), "Kavrilo         | 0 profiles in Roasts 2024");
  // The trailing slash is ignored, so the caption still names "none", and the absent folder gives
  // no rows.
  EXPECT_EQ(list.Fill(PathOf("none/"), TUserSettings()), 0);
  EXPECT_EQ(list.Caption(), "Kavrilo         | 0 profiles in none");
  EXPECT_EQ(list.RowCount(), 0);
}

TEST(ProfileListCaption, LastComponentOfTheFolder) {
  // The caption takes the last path component, ignoring a trailing slash. The root gives an empty
  // name, a percent sign comes through as written, and a count of 1 is not made singular.
  EXPECT_EQ(TProfileList::CaptionFor(3, "/home/a/Roasts/"),
            "Kavrilo         | 3 profiles in Roasts");
  EXPECT_EQ(TProfileList::CaptionFor(1, "/home/a/Roasts"),
            "Kavrilo         | 1 profiles in Roasts");
  EXPECT_EQ(TProfileList::CaptionFor(0, "/"), "Kavrilo         | 0 profiles in ");
  EXPECT_EQ(TProfileList::CaptionFor(2, "50%"), "Kavrilo         | 2 profiles in 50%");
}

// ---- rows given directly ------------------------------------------------------------------

TProfileRow MakeRow(QDate date, const char* name, const char* weight, const char* rating,
                    const char* kvf, const char* rate, const char* file) {
  TProfileRow row;
  row.date = date;
  // An invalid date shows as "?"; below it sorts as the earliest date.
  row.Text(colDate) = date.isValid() ? date.toString("d/M/yy") : QStringLiteral("?");
  row.Text(colRoastName) = QString::fromUtf8(name);
  row.Text(colWeight) = QString::fromUtf8(weight);
  // Rows made by a fill keep the grams their text shows.
  row.weightGrams = QString::fromUtf8(weight).remove(u'g').toDouble();
  row.Text(colRating) = QString::fromUtf8(rating);
  row.Text(colVirtualSamples) = QString::fromUtf8(kvf);
  row.Text(colSampleRate) = QString::fromUtf8(rate);
  row.Text(colFileName) = QString::fromUtf8(file);
  return row;
}

// Five rows with awkward values. a and c share a date, and d has none. B and d have names
// differing only in case. e's rating is no number, and several counts are empty, so each column
// meets ties and odd values.
std::vector<TProfileRow> SortRows() {
  return {
      MakeRow(QDate(2021, 5, 1), "banana", "350g", "3", "", "2", "a.json"),
      MakeRow(QDate(1999, 12, 31), "Apple", "1000g", "10", "12", "10", "B.json"),
      MakeRow(QDate(2021, 5, 1), "cherry", "90g", "", "4", "1", "c.json"),
      MakeRow(QDate(), "apple", "-5g", "0", "", "4", "d.json"),
      MakeRow(QDate(2030, 1, 2), "Æble", "0g", "x", "", "2", "e.json"),
  };
}

std::string FileOrder(const TProfileList& list) {
  QStringList files;
  // section('.', 0, 0) strips the extension, so "B.json" shows as B.
  for (const TProfileRow& row : list.Rows()) files.append(row.Text(colFileName).section('.', 0, 0));
  return files.join(' ').toStdString();
}

TEST(ProfileListSort, EachColumnItsComparison) {
  struct Case {
    int column;
    const char* ascending;
    // The comparison negated: rows that compare equal keep their order here too.
    const char* descending;
  };
  // For rating, "" (c) and "x" (e) are no numbers and come first in their given order, then 0, 3
  // and 10. Descending negates only the comparison, so c stays before e. For date, a and c share 1
  // May 2021 and stay a before c both ways.
  const Case cases[] = {
      // No date counts as 30 December 1899.
      {colDate, "d B a c e", "e a c B d"},
      // By the locale, ignoring case; Æ sorts as AE in English.
      {colRoastName, "e B d a c", "c a B d e"},
      // Digits as a number: 1000 after 350, the minus kept.
      {colWeight, "d e c a B", "B a c e d"},
      // Texts that are no number come first.
      {colRating, "c e d a B", "B a d c e"},
      {colVirtualSamples, "a d e c B", "B c a d e"},
      {colSampleRate, "c a e d B", "B d a e c"},
      {colFileName, "a B c d e", "e d c B a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    TProfileList list;
    // The locale is fixed so the Æ case does not depend on the machine's settings.
    list.SetLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    list.Assign(SortRows());
    list.SortBy(c.column, false);
    EXPECT_EQ(FileOrder(list), c.ascending);
    list.Assign(SortRows());
    list.SortBy(c.column, true);
    EXPECT_EQ(FileOrder(list), c.descending);
  }
}

TEST(ProfileListSort, LocaleOrdersLetters) {
  // In Danish Æ comes after Z; in English it sorts as AE.
  std::vector<TProfileRow> rows = {MakeRow(QDate(), "Æble", "", "", "", "", "1"),
                                   MakeRow(QDate(), "zebra", "", "", "", "", "2"),
                                   MakeRow(QDate(), "Afrika", "", "", "", "", "3")};
  TProfileList list;
  list.SetLocale(QLocale(QLocale::Danish, QLocale::Denmark));
  list.Assign(rows);
  list.SortBy(colRoastName, false);
  // Danish order gives Afrika, zebra, Æble. In English Æble reads as aeble, which comes before
  // afrika.
  EXPECT_EQ(FileOrder(list), "3 2 1");
  list.SetLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  list.Assign(rows);
  list.SortBy(colRoastName, false);
  EXPECT_EQ(FileOrder(list), "1 3 2");
}

// The list starts ascending by date. Sort() on the current column flips the direction, while
// another column keeps it. It returns, for each new row, the index that row had before.
TEST(ProfileListSort, HeaderClicks) {
  TProfileList list;
  list.Assign(SortRows());
  EXPECT_EQ(list.SortColumn(), colDate);
  EXPECT_FALSE(list.SortDescending());
  struct Click {
    int column;
    bool descending;
    const char* order;
  };
  const Click clicks[] = {
      {colDate, true, "e a c B d"},         // the first click on Date sorts newest first
      {colDate, false, "d B a c e"},        // the same header again reverses
      {colSampleRate, false, "c a e d B"},  // another header keeps the direction
      {colWeight, false, "d e c a B"},     {colWeight, true, "B a c e d"},
      {colRating, true, "B a d c e"},
  };
  for (const Click& click : clicks) {
    SCOPED_TRACE(click.column);
    const std::vector<TProfileRow> before = list.Rows();
    const std::vector<int> order = list.Sort(click.column);
    EXPECT_EQ(list.SortColumn(), click.column);
    EXPECT_EQ(list.SortDescending(), click.descending);
    EXPECT_EQ(FileOrder(list), click.order);
    // order[i] is the old index of what is now row i, checked against the copy taken before the
    // click.
    for (std::size_t i = 0; i < order.size(); ++i)
      EXPECT_EQ(list.Rows()[i].texts, before[static_cast<std::size_t>(order[i])].texts);
  }
}

TEST(ProfileListRows, FindRowHasRatedAndWeightUnit) {
  TProfileList list;
  list.Assign(SortRows());
  // Exact lookup ignores case, so "b.json" and "B.JSON" both find row 1.
  EXPECT_EQ(list.FindRow("b.json", false), 1);
  EXPECT_EQ(list.FindRow("B.JSON", false), 1);
  EXPECT_EQ(list.FindRow(".json", false), -1);
  // With true, part of the name is enough, case is ignored and the first matching row wins.
  // ".json" finds row 0 and "E.JS" finds e.json.
  EXPECT_EQ(list.FindRow(".json", true), 0);
  EXPECT_EQ(list.FindRow("E.JS", true), 4);
  EXPECT_EQ(list.FindRow("zz", true), -1);
  EXPECT_TRUE(list.HasRatedProfiles());

  std::vector<TProfileRow> unrated = {MakeRow(QDate(), "", "", "0", "", "", "a"),
                                      MakeRow(QDate(), "", "", "", "", "", "b")};
  list.Assign(unrated);
  // A rating of "0" counts as unrated, as does an empty one.
  EXPECT_FALSE(list.HasRatedProfiles());
}

TEST(ProfileListRows, WeightUnitConvertsTheGrams) {
  TProfileList list;
  list.SetLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  list.Assign(SortRows());
  const auto weights = [&] {
    QStringList texts;
    for (const TProfileRow& row : list.Rows()) texts.append(row.Text(colWeight));
    return texts.join(' ').toStdString();
  };
  // At 28.3495 g per ounce, rounded to one decimal: 350 g is 12.35 (12.3oz), 1000 g is 35.27, 90 g
  // is 3.17 and -5 g is -0.18. The 0 g row shows -.
  list.SwapWeightUnitInList(profile::TWeightUnit::Ounce);
  EXPECT_EQ(weights(), "12.3oz 35.3oz 3.2oz -0.2oz -");
  // Again in the unit the rows already show: nothing changes.
  list.SwapWeightUnitInList(profile::TWeightUnit::Ounce);
  EXPECT_EQ(weights(), "12.3oz 35.3oz 3.2oz -0.2oz -");
  // Back in grams the texts are rebuilt from weightGrams, and the 0 g row still shows - instead of
  // its original "0g".
  list.SwapWeightUnitInList(profile::TWeightUnit::Gram);
  EXPECT_EQ(weights(), "350g 1000g 90g -5g -");

  // Sorting by weight in ounces follows the weights, not the digits of their texts.
  std::vector<TProfileRow> pounds = {MakeRow(QDate(), "", "453.592g", "", "", "", "16"),
                                     MakeRow(QDate(), "", "498.95g", "", "", "", "17.6"),
                                     MakeRow(QDate(), "", "280g", "", "", "", "9.9")};
  list.Assign(pounds);
  list.SwapWeightUnitInList(profile::TWeightUnit::Ounce);
  list.SortBy(colWeight, false);
  EXPECT_EQ(weights(), "9.9oz 16oz 17.6oz");
}

}  // namespace
}  // namespace kavrilo::browser
