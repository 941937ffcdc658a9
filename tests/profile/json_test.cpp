/*
 * Checks the JSON parser, generator, value classes and file helpers in this header through
 * GoogleTest cases. Most text checks go through RoundTrip: a string is parsed, written back out,
 * and compared with the exact text expected. Other tests cast parsed values to the object, list or
 * number class and check look-up, typed reads, editing and cloning. The JsonFiles fixture gives
 * each file test its own temporary folder. The file tests check that saving replaces the target as
 * a whole, that a failed save leaves the old file untouched, and that load errors are reported.
 */
#include "profile/json.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kavrilo::json {
namespace {

// Turns a failed parse into the marker "(none)", so failing and succeeding cases can be compared
// the same way against TextCase::output.
std::string RoundTrip(std::string_view text) {
  JsonPtr value = ParseJsonText(text);
  return value ? GenerateJsonText(value.get()) : std::string("(none)");
}

// One table row; the lambda at the end of each INSTANTIATE_TEST_SUITE_P call uses name as the
// test's suffix, so names must be unique within a suite.
struct TextCase {
  const char* name;
  std::string input;
  std::string output;  // "(none)" when the text must not parse
};

class ParseGenerate : public ::testing::TestWithParam<TextCase> {};

TEST_P(ParseGenerate, GivesExactText) {
  EXPECT_EQ(RoundTrip(GetParam().input), GetParam().output) << GetParam().input;
}

// The parser is lenient in the ways shown here. It accepts a leading byte-order mark, ignores text
// after the first complete value, and treats bytes below a space as whitespace. Commas may be left
// out or trailing, but two in a row fail. A keyword at the top level may run into letters
// ("falsehood" gives false), while inside a list "truex" fails.
INSTANTIATE_TEST_SUITE_P(
    Acceptance, ParseGenerate,
    ::testing::Values(TextCase{"Empty", "", "(none)"},
                      TextCase{"OnlyBom", "\xEF\xBB\xBF", "(none)"},
                      TextCase{"BomThenValue", "\xEF\xBB\xBF{\"a\":1}", "{\"a\":1}"},
                      TextCase{"OnlyWhite", " \t\r\n", "(none)"},
                      TextCase{"TrailingTextIgnored", "{\"a\":1} trailing ]]", "{\"a\":1}"},
                      TextCase{"DuplicatesKept", "{\"a\":1,\"a\":2}", "{\"a\":1,\"a\":2}"},
                      TextCase{"CommasOptional", "[1 2,3,]", "[1,2,3]"},
                      TextCase{"PairsWithoutCommas", "{\"a\":1 \"b\":2,}", "{\"a\":1,\"b\":2}"},
                      TextCase{"ListUnclosed", "[1,2", "(none)"},
                      TextCase{"ObjectUnclosed", "{\"a\":1", "(none)"},
                      TextCase{"DoubleComma", "[1,,2]", "(none)"},
                      TextCase{"NameMustBeString", "{a:1}", "(none)"},
                      TextCase{"MissingColon", "{\"a\" 1}", "(none)"},
                      TextCase{"ControlBytesAreWhite",
                               "\x01[\x02"
                               "1\x1f]",
                               "[1]"},
                      TextCase{"WordsNeedNothingAfter", "[truex]", "(none)"},
                      TextCase{"WordAtTop", "falsehood", "false"},
                      TextCase{"NullAndBooleans", "[null,true,false]", "[null,true,false]"},
                      TextCase{"SingleQuotesNoString", "['a']", "(none)"},
                      TextCase{"EmptyContainers", "{\"x\": [ ], \"y\" : { } }",
                               "{\"x\":[],\"y\":{}}"},
                      TextCase{"UnterminatedString", "[\"abc]", "(none)"},
                      TextCase{"EscapedQuoteHidesEnd", "[\"a\\\"]\"]", "[\"a\\\"]\"]"}),
    [](const auto& info) { return std::string(info.param.name); });

// Output keeps at most 15 significant digits and is written plainly only from 0.0001 up to below
// 1E15. Anything smaller or larger uses E notation, for example 0.00005 gives 5E-5 and 1e15 gives
// 1E15. Rounding to 15 digits can carry into a new power, so 999999999999999.9 becomes 1E15.
// Values beyond double range survive as long double, and an overflowing exponent clamps to the
// largest finite value.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ParseGenerate,
    ::testing::Values(
        TextCase{"TrailingZero", "93.70", "93.7"}, TextCase{"Whole", "5", "5"},
        TextCase{"SmallIsScientific", "0.00005", "5E-5"},
        TextCase{"SmallestPlain", "0.0001", "0.0001"},
        TextCase{"LargestPlain", "999999999999999", "999999999999999"},
        TextCase{"LargeIsScientific", "1e15", "1E15"},
        TextCase{"MantissaWithPoint", "1.5e15", "1.5E15"},
        TextCase{"FifteenDigits", "24.777777777777775", "24.7777777777778"},
        TextCase{"FloatNoise", "-200.20000000000002", "-200.2"},
        TextCase{"RoundsUpAcrossPower", "9.9999999999999999", "10"},
        TextCase{"RoundsIntoScientific", "999999999999999.9", "1E15"},
        TextCase{"LongInteger", "123456789012345678", "1.23456789012346E17"},
        TextCase{"LeadingPlusAndZeros", "+007.50", "7.5"}, TextCase{"NegativeZero", "-0", "0"},
        TextCase{"ZeroFraction", "0.000", "0"}, TextCase{"UpperExponent", "2.5E+3", "2500"},
        TextCase{"NegativeExponent", "25e-1", "2.5"}, TextCase{"ExtendedRange", "1e4000", "1E4000"},
        TextCase{"OverflowReadsAsTheLargest", "1e999999", "1.18973149535723E4932"},
        TextCase{"PointWithoutDigits", "5.", "(none)"}, TextCase{"PointFirst", ".5", "(none)"},
        TextCase{"ExponentWithoutDigits", "[1e]", "(none)"}, TextCase{"SignAlone", "-", "(none)"},
        TextCase{"ManyDigitsSlowPath", "0.1000000000000000000000000001", "0.1"},
        TextCase{"TinyNegative", "-1.25e-7", "-1.25E-7"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Strings, ParseGenerate,
    ::testing::Values(
        TextCase{"UnknownEscapeDropsBoth", "\"a\\qb\"", "\"ab\""},
        TextCase{"UnicodeEscape", "\"\\u00e9\\u00C9\"", "\"\xC3\xA9\xC3\x89\""},
        TextCase{"BadHexFailsAll", "[\"\\u00g9\"]", "(none)"},
        TextCase{"ShortHexFails", "\"\\u12\"", "(none)"},
        TextCase{"RawTabWrittenEscaped", "\"a\tb\"", "\"a\\tb\""},
        TextCase{"SlashEscapedOnOutput", "\"1/2\"", "\"1\\/2\""},
        TextCase{"ApostropheEscape", "\"it\\'s\"", "\"it's\""},
        TextCase{"ControlBytes", "\"\\b\\f\\n\\r\\u0001\"", "\"\\b\\f\\n\\r\\u0001\""},
        TextCase{"RawUtf8Kept", "\"\xE2\x80\xA2 \xE6\xB5\x85\"", "\"\xE2\x80\xA2 \xE6\xB5\x85\""},
        TextCase{"SurrogatePairBecomesUtf8", "\"\\ud83d\\ude00\"", "\"\xF0\x9F\x98\x80\""},
        TextCase{"InvalidUtf8Replaced", "\"\xFF\"", "\"\xEF\xBF\xBD\""},
        TextCase{"NameEscaped", "{\"a\\/b\":1}", "{\"a\\/b\":1}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonParse, DepthIsBounded) {
  std::string deep(kMaxJsonDepth, '[');
  deep += std::string(kMaxJsonDepth, ']');
  EXPECT_NE(ParseJsonText(deep), nullptr);
  // One level past the limit must fail with the TooDeep code, not merely return null, so
  // ParseJsonDetailed is used here.
  std::string tooDeep(kMaxJsonDepth + 1, '[');
  tooDeep += std::string(kMaxJsonDepth + 1, ']');
  JsonParseResult result = ParseJsonDetailed(tooDeep);
  EXPECT_EQ(result.value, nullptr);
  EXPECT_EQ(result.error, JsonError::TooDeep);
  // Far deeper than any stack could take still just fails.
  EXPECT_EQ(ParseJsonText(std::string(1000000, '[')), nullptr);
}

TEST(JsonParse, ReportsWhereItFailed) {
  JsonParseResult result = ParseJsonDetailed("{\"a\": [1, 2, x]}");
  EXPECT_EQ(result.value, nullptr);
  // The offset points at the byte where parsing stopped. Counting from zero in {"a": [1, 2, x]},
  // the x is byte 13.
  EXPECT_EQ(result.offset, 13u);
}

TEST(JsonParse, NumbersIgnoreTheLocale) {
  // setlocale returns a pointer that a later setlocale call may overwrite, so the name is copied
  // into saved before the locale is switched.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = previous ? previous : "C";
  // Either locale uses a decimal comma. If neither can be set, the locale is unchanged and the
  // test is skipped.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "da_DK.UTF-8"))
    GTEST_SKIP() << "no locale with a decimal comma installed";
  // The three numbers cover a plain fraction, a small E-notation value and the many-digit path, so
  // each route through number parsing is run under the comma locale.
  EXPECT_EQ(RoundTrip("[93.7,1.25e-7,0.1000000000000000000000000001]"), "[93.7,1.25E-7,0.1]");
  std::setlocale(LC_NUMERIC, saved.c_str());
}

// The parsed value must equal strtold bit for bit, including for 9007199254740993, which is 2^53 +
// 1 and so cannot be held exactly by a double.
TEST(JsonParse, ExactFastPathAgreesWithStrtold) {
  const char* cases[] = {"0.1",
                         "93.7",
                         "24.777777777777775",
                         "-200.20000000000002",
                         "1234567890123456789",
                         "0.000000000000000000000000001",
                         "9007199254740993"};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    JsonPtr value = ParseJsonText(text);
    ASSERT_NE(value, nullptr);
    // Number() returns the long double as stored, so exact equality rather than a tolerance is
    // required.
    EXPECT_EQ(static_cast<TqsJSONnumber*>(value.get())->Number(), std::strtold(text, nullptr));
  }
}

TEST(JsonObject, LookUpFindsTheFirstOfDuplicates) {
  JsonPtr value = ParseJsonText("{\"a\":1,\"b\":\"x\",\"a\":2}");
  auto* object = static_cast<TqsJSONobject*>(value.get());
  EXPECT_EQ(object->GetIntByName("a"), 1);
  EXPECT_EQ(object->IndexOfName("a"), 0);
  EXPECT_EQ(object->GetCount(), 3);
  EXPECT_EQ(object->NameAt(2), u"a");
  // AddField appends and returns the new pair's index. Three pairs existed, so it returns 3.
  EXPECT_EQ(object->AddField("b", 5), 3);
  EXPECT_EQ(object->GetStringByName("b"), "x");  // a second "b" stays invisible
}

TEST(JsonObject, FirstOfDuplicatesWhetherSmallOrLarge) {
  // Small objects look names up pair by pair, larger ones through the tree: both find the
  // first pair, also across the size where one gives way to the other.
  for (int size : {2, 8, 9, 10, 40}) {
    SCOPED_TRACE(size);
    std::string text = "{";
    for (int i = 0; i < size; ++i)
      text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    text += "\"k0\":-1,\"k1\":-2}";
    JsonPtr value = ParseJsonText(text);
    auto* object = static_cast<TqsJSONobject*>(value.get());
    for (int i = 0; i < size; ++i) EXPECT_EQ(object->GetIntByName("k" + std::to_string(i)), i);
    EXPECT_EQ(object->IndexOfName("missing"), -1);
    object->AddField("k0", 99);
    object->AddField("late", 7);
    EXPECT_EQ(object->GetIntByName("k0"), 0);
    EXPECT_EQ(object->GetIntByName("late"), 7);
  }
  TqsJSONobject grown(true);
  for (int i = 0; i < 12; ++i) {
    // i % 10 makes rounds 10 and 11 add second copies of n0 and n1, with values 10 and 11. After
    // every insert, all names so far must still read back their first value, k.
    grown.AddField("n" + std::to_string(i % 10), i);
    for (int k = 0; k <= std::min(i, 9); ++k)
      EXPECT_EQ(grown.GetIntByName("n" + std::to_string(k)), k);
  }
}

TEST(JsonObject, TypedReads) {
  JsonPtr value = ParseJsonText(
      "{\"n\":-7.9,\"s\":\"t\\u00e9xt\",\"b\":true,\"z\":null,\"big\":1e20,\"l\":[1]}");
  auto* object = static_cast<TqsJSONobject*>(value.get());
  // -7.9 is read as an int by truncating toward zero, giving -7.
  EXPECT_EQ(object->GetIntByName("n"), -7);
  EXPECT_DOUBLE_EQ(object->GetDoubleByName("n"), -7.9);
  EXPECT_EQ(object->GetStringByName("s"), "t\xC3\xA9xt");
  EXPECT_EQ(object->GetWideStringAt(1), u"t\u00e9xt");
  EXPECT_TRUE(object->GetBooleanAt(2));
  // 1e20 does not fit in an int and is read as the int maximum, 2147483647.
  EXPECT_EQ(object->GetIntByName("big"), 2147483647);
  // A missing name or an out-of-range index gives 0, "" or 0.0 without throwing. A pair of the
  // wrong type throws EInvalidCast, as the following checks show.
  EXPECT_EQ(object->GetIntByName("absent"), 0);
  EXPECT_EQ(object->GetStringByName("absent"), "");
  EXPECT_DOUBLE_EQ(object->GetDoubleAt(99), 0.0);
  EXPECT_THROW(object->GetIntByName("z"), EInvalidCast);
  EXPECT_THROW(object->GetIntByName("s"), EInvalidCast);
  EXPECT_THROW(object->GetStringByName("n"), EInvalidCast);
  // Index 5 is the list "l", which is not a boolean.
  EXPECT_THROW(object->GetBooleanAt(5), EInvalidCast);
  // The inner catch checks the message and then rethrows, so EXPECT_THROW still sees the
  // EInvalidCast.
  EXPECT_THROW(
      {
        try {
          object->GetDoubleByName("l");
        } catch (const EInvalidCast& e) {
          EXPECT_STREQ(e.what(), "Invalid class typecast");
          throw;
        }
      },
      EInvalidCast);
}

TEST(JsonObject, NameIndexStaysBalanced) {
  TqsJSONobject object(true);
  for (int i = 0; i < 4096; ++i) object.AddField("k" + std::to_string(i), i);
  // 4096 is 2^12, so 2 log2(n) is 24. The bound of 26 allows a little slack.
  EXPECT_LE(object.NameIndex().Height(), 2 * 13);  // an AA-tree is at most 2 log2(n) high
  for (int i = 0; i < 4096; i += 97) EXPECT_EQ(object.GetIntByName("k" + std::to_string(i)), i);
  EXPECT_EQ(object.IndexOfName("k4096"), -1);
  // With the constructor flag false, the object has no name tree, yet a duplicate name still
  // resolves to the first pair.
  TqsJSONobject linear(false);
  linear.AddField("x", 1);
  linear.AddField("x", 2);
  EXPECT_EQ(linear.GetIntByName("x"), 1);
}

TEST(JsonObject, RemovingPairsKeepsLookUpRight) {
  JsonPtr value = ParseJsonText("{\"a\":1,\"b\":2,\"c\":3,\"d\":4}");
  auto* object = static_cast<TqsJSONobject*>(value.get());
  // Removing "b" shifts "c" and "d" down by one, and look-ups must follow that shift.
  object->RemoveAt(1);
  EXPECT_EQ(object->GetIntByName("c"), 3);
  EXPECT_EQ(object->IndexOfName("b"), -1);
  // RemoveAtSwap moves the last pair into the removed slot. {a,c,d} becomes {d,c}, so the order
  // changes.
  object->RemoveAtSwap(0);
  EXPECT_EQ(GenerateJsonText(object), "{\"d\":4,\"c\":3}");
  EXPECT_EQ(object->GetIntByName("d"), 4);
}

TEST(JsonList, EditingOperations) {
  JsonPtr value = ParseJsonText("[1,2,3,4]");
  auto* list = static_cast<TqsJSONlist*>(value.get());
  // The list becomes [0.5,1,2,3,4]. The next insert at 99 appends 7, giving [0.5,1,2,3,4,7].
  list->InsertItem(0, 0.5);
  list->InsertItem(99, 7);  // beyond the end appends
  EXPECT_EQ(GenerateJsonText(list), "[0.5,1,2,3,4,7]");
  // RemoveAt(1) gives [0.5,2,3,4,7]. RemoveAtSwap(0) then moves 7 into slot 0, giving [7,2,3,4].
  list->RemoveAt(1);
  list->RemoveAtSwap(0);
  EXPECT_EQ(GenerateJsonText(list), "[7,2,3,4]");
  list->SetChild(1, new TqsJSONstring(std::u16string(u"x")));
  list->SetChild(10, new TqsJSONnull());  // out of range: freed, nothing changes
  EXPECT_EQ(GenerateJsonText(list), "[7,\"x\",3,4]");
  // A null item is refused, with -1 instead of an index.
  EXPECT_EQ(list->AddItem(nullptr), -1);
  EXPECT_EQ(list->IndexOfItem(list->GetChild(2)), 2);
  std::u16string name;
  // ElementAt returns the child and writes its index as text into name, which for a list is "3".
  EXPECT_EQ(list->ElementAt(3, name), list->GetChild(3));
  EXPECT_EQ(name, u"3");
  // A numeric variant selects a list child by index, so 2.0 gives the child at index 2.
  EXPECT_EQ(list->GetField(TqsVariant(2.0)), list->GetChild(2));
  // The clone is independent: removing from the original afterwards leaves the copy at four items.
  JsonPtr copy = list->Clone();
  list->RemoveAt(0);
  EXPECT_EQ(GenerateJsonText(copy.get()), "[7,\"x\",3,4]");
}

TEST(JsonValue, KindsAndVariants) {
  JsonPtr value = ParseJsonText("[1.5,\"s\",true,null,[],{}]");
  auto* list = static_cast<TqsJSONlist*>(value.get());
  const char* names[] = {"jsNumber", "jsString", "jsBoolean", "jsNull", "jsList", "jsObject"};
  for (int i = 0; i < 6; ++i) {
    // Kind codes run from 1 to 6 in the order number, string, boolean, null, list, object,
    // matching the names array.
    EXPECT_EQ(list->GetChild(i)->KindCode(), i + 1);
    EXPECT_STREQ(list->GetChild(i)->KindName(), names[i]);
  }
  EXPECT_EQ(std::get<double>(list->GetChild(0)->GetValue()), 1.5);
  EXPECT_EQ(std::get<std::u16string>(list->GetChild(1)->GetValue()), u"s");
  EXPECT_TRUE(std::holds_alternative<std::monostate>(list->GetChild(3)->GetValue()));
  // SetValue converts to the node's own kind. The text "2.25" becomes a number, 3.0 becomes the
  // string "3", and 0.0 becomes false.
  list->GetChild(0)->SetValue(std::u16string(u"2.25"));
  list->GetChild(1)->SetValue(3.0);
  list->GetChild(2)->SetValue(0.0);
  list->GetChild(3)->SetValue(1.0);  // null ignores it
  EXPECT_EQ(GenerateJsonText(list), "[2.25,\"3\",false,null,[],{}]");
}

TEST(JsonGenerate, NonFiniteNumbersBecomeNull) {
  TqsJSONlist list;
  // Infinity and NaN have no JSON form and are written as null, as the expected output shows.
  list.AddItem(new TqsJSONnumber(std::numeric_limits<long double>::infinity()));
  list.AddItem(new TqsJSONnumber(std::numeric_limits<long double>::quiet_NaN()));
  EXPECT_EQ(GenerateJsonText(&list), "[null,null]");
  // A null value generates empty text rather than failing.
  EXPECT_EQ(GenerateJsonText(nullptr), "");
}

class JsonFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name make the folder unique per test and per run, so tests running
    // at the same time do not share files.
    m_dir = std::filesystem::temp_directory_path() /
            ("kavrilo-json-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override {
    // Owner permissions are restored before the folder is removed, so remove_all can list and
    // delete the folder's contents.
    std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(m_dir);
  }
  static std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    // Binary mode reads the file byte for byte, so the exact saved text is compared without
    // newline translation.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path m_dir;
};

TEST_F(JsonFiles, SaveAndLoad) {
  const auto file = m_dir / "p.json";
  // A missing file gives null without throwing, unlike an unreadable path (see
  // UnreadableFileIsAnError).
  EXPECT_EQ(LoadJsonFile(file.string()), nullptr);  // no file: no value, no error
  JsonPtr value = ParseJsonText("{ \"a\" : [1, 2.50] , \"b\": \"\xC3\xA9\" }");
  // The saved text is compact: whitespace is dropped and 2.50 is written as 2.5.
  SaveJsonFile(value.get(), file.string());
  EXPECT_EQ(Read(file), "{\"a\":[1,2.5],\"b\":\"\xC3\xA9\"}");
  JsonPtr loaded = LoadJsonFile(file.string());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(GenerateJsonText(loaded.get()), Read(file));
  // Saving a null value creates no file at all.
  SaveJsonFile(nullptr, (m_dir / "none.json").string());
  EXPECT_FALSE(std::filesystem::exists(m_dir / "none.json"));
  // LoadJsonStream also skips a leading byte-order mark.
  std::stringstream stream("\xEF\xBB\xBF[true]");
  EXPECT_EQ(GenerateJsonText(LoadJsonStream(stream).get()), "[true]");
}

TEST_F(JsonFiles, FailedSaveLeavesTheOldFile) {
  const auto file = m_dir / "roast.json";
  { std::ofstream(file) << "{\"keep\":1}"; }
  // The generated text is over 4000 bytes, well past the 1000-byte size limit set below, so the
  // write must fail partway through.
  JsonPtr value = ParseJsonText("{\"new\":\"" + std::string(4000, 'x') + "\"}");
  // A disk that fills up halfway through the write.
  struct rlimit saved {};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  // Exceeding RLIMIT_FSIZE raises SIGXFSZ, which kills the process by default. With the signal
  // ignored, the write fails with an error instead.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 1000;
  ::setrlimit(RLIMIT_FSIZE, &small);
  EXPECT_THROW(SaveJsonFile(value.get(), file.string()), EJsonFileError);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(Read(file), "{\"keep\":1}");
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(m_dir)) ++entries;
  // Only roast.json remains in the folder, so the partial temporary file was deleted.
  EXPECT_EQ(entries, 1) << "the temporary file is removed";
  // A target that cannot be replaced at all.
  std::filesystem::create_directory(m_dir / "folder.json");
  // The existing folder cannot be replaced by a file, so the save throws and the folder survives.
  EXPECT_THROW(SaveJsonFile(value.get(), (m_dir / "folder.json").string()), EJsonFileError);
  EXPECT_TRUE(std::filesystem::is_directory(m_dir / "folder.json"));
}

TEST_F(JsonFiles, SaveReplacesWithoutLeftoversAndKeepsMode) {
  const auto file = m_dir / "roast.json";
  { std::ofstream(file) << "{\"old\":1}"; }
  // Not the owner-only mode a fresh temporary file has.
  using std::filesystem::perms;
  const perms mode = perms::owner_read | perms::owner_write | perms::group_read;
  // The mode set here, owner read/write plus group read, is checked on the new file afterwards, so
  // the save must copy the old file's mode.
  std::filesystem::permissions(file, mode);
  // Whoever has the old file open keeps reading the old file: it is replaced, not rewritten.
  std::ifstream reader(file, std::ios::binary);
  JsonPtr value = ParseJsonText("{\"new\":2}");
  SaveJsonFile(value.get(), file.string());
  EXPECT_EQ(Read(file), "{\"new\":2}");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reader), {}), "{\"old\":1}");
  EXPECT_EQ(std::filesystem::status(file).permissions() & perms::all, mode);
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(m_dir)) ++entries;
  // A single entry means no temporary or backup file is left beside the new file.
  EXPECT_EQ(entries, 1);
  // A target in a folder that does not exist is an error, not a crash.
  EXPECT_THROW(SaveJsonFile(value.get(), (m_dir / "no" / "x.json").string()), EJsonFileError);
}

TEST_F(JsonFiles, UnreadableFileIsAnError) {
  // A path that exists but cannot be read as a file throws EJsonFileError. A missing path returns
  // null instead.
  EXPECT_THROW(LoadJsonFile(m_dir.string()), EJsonFileError);  // a folder
}

}  // namespace
}  // namespace kavrilo::json
