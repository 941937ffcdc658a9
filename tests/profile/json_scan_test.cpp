/*
 * Checks ScanJsonText against ParseJsonText: on every text both must agree on acceptance and on
 * the kind of the top value. Each wanted field must also match the kind, text and child count of
 * the parsed object's field of that name. ExpectScanAgrees makes this comparison and then hands
 * the same text to ExpectReadNumbersAgree, which scans again with scaledValues set. That second
 * step checks that lists the scan reads itself hold the parser's numbers times kScanScale. The
 * texts range from hand-made tricky cases and numbers at the edge of range to depth limits, long
 * lists placed across block boundaries, files on disk and generated profiles with random damage.
 */
#include "profile/json_scan.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "samplegen/samplegen.h"

namespace kavrilo::json {
namespace {

// With every wanted field asking for its numbers, the scan gives the same answers as without,
// and each list it reads holds the parser's numbers, times kScanScale.
void ExpectReadNumbersAgree(std::string_view text, std::span<const JsonScanField> plain,
                            const TqsJSONobject* object) {
  // The fields are copied, so plain keeps the results of the scan made without number reading and
  // the two can be compared.
  std::vector<JsonScanField> fields(plain.begin(), plain.end());
  // Left over from an earlier text: the scan must not keep it.
  std::vector<std::vector<std::int64_t>> values(fields.size(), std::vector<std::int64_t>{999});
  // Each field gets its own vector, preloaded with 999.
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i].scaledValues = &values[i];
  const JsonScanResult scanned = ScanJsonText(text, fields);
  // A scan with no wanted fields at all, so asking for numbers must not change acceptance or the
  // top kind.
  const JsonScanResult unread = ScanJsonText(text);
  EXPECT_EQ(scanned.valid, unread.valid);
  EXPECT_EQ(scanned.kind, unread.kind);
  // For a rejected text nothing more is compared, as the fields carry no meaningful value.
  if (!scanned.valid) return;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const JsonScanField& field = fields[i];
    SCOPED_TRACE(std::string(field.name) + " read");
    EXPECT_EQ(field.kind, plain[i].kind);
    EXPECT_EQ(field.text, plain[i].text);
    EXPECT_EQ(field.count, plain[i].count);
    // A field the scan did not read itself must leave its vector empty, clearing the 999 placed
    // there before.
    if (!field.scaled) {
      EXPECT_TRUE(values[i].empty());
      continue;
    }
    // Only a list can be scaled, and only when the text's top value is an object holding it.
    ASSERT_EQ(field.kind, jsList);
    ASSERT_NE(object, nullptr);
    const auto* list = static_cast<const TqsJSONcustomlist*>(object->FieldByName(field.name));
    // One scaled value per item, so a list cut short or padded fails here before the items are
    // compared.
    ASSERT_EQ(values[i].size(), static_cast<std::size_t>(list->GetCount()));
    for (int k = 0; k < list->GetCount(); ++k) {
      const TqsJSONbase* item = list->ItemAt(k);
      ASSERT_EQ(item->KindCode(), jsNumber) << k;
      // Compared as doubles after dividing by kScanScale, so the scaled integer must turn back
      // into exactly the parser's double, with no rounding difference.
      EXPECT_EQ(static_cast<double>(values[i][static_cast<std::size_t>(k)]) / kScanScale,
                static_cast<const TqsJSONnumber*>(item)->AsDouble())
          << k;
    }
  }
}

// The scan must agree with the parser on every text: the same acceptance, the same kind of
// top value, and for each wanted field the value the parsed object holds under that name.
void ExpectScanAgrees(std::string_view text, std::span<JsonScanField> fields) {
  const JsonPtr parsed = ParseJsonText(text);
  const JsonScanResult scanned = ScanJsonText(text, fields);
  // The parser's null result means rejection, so acceptance must match exactly.
  ASSERT_EQ(scanned.valid, parsed != nullptr);
  // Rejected texts still pass through the number check, which confirms that the scan with numbers
  // rejects them too.
  if (!parsed) return ExpectReadNumbersAgree(text, fields, nullptr);
  EXPECT_EQ(scanned.kind, parsed->KindCode());
  // Fields are looked up only when the top value is an object; otherwise every field must come
  // back as not found.
  const auto* object =
      parsed->KindCode() == jsObject ? static_cast<const TqsJSONobject*>(parsed.get()) : nullptr;
  for (const JsonScanField& field : fields) {
    SCOPED_TRACE(std::string(field.name));
    const TqsJSONbase* value = object ? object->FieldByName(field.name) : nullptr;
    if (!value) {
      // jsBase marks a field the scan did not find, here because the parser has no field of that
      // name.
      EXPECT_EQ(field.kind, jsBase);
      continue;
    }
    EXPECT_EQ(field.kind, value->KindCode());
    // The field's text is parsed alone and both values are written out again, so whitespace or
    // number spelling in the raw text does not matter, only the value.
    const JsonPtr own = ParseJsonText(field.text);
    ASSERT_NE(own, nullptr) << field.text;
    EXPECT_EQ(GenerateJsonText(own.get()), GenerateJsonText(value));
    // Only containers have a count; for any other kind the scan must report 0.
    const int count =
        value->KindCode() == jsList || value->KindCode() == jsObject ? value->GetCount() : 0;
    EXPECT_EQ(field.count, count);
  }
  ExpectReadNumbersAgree(text, fields, object);
}

// Whether the scan reads the numbers of the list of field "a" itself.
bool ReadsList(const std::string& list) {
  std::vector<std::int64_t> values;
  std::array<JsonScanField, 1> fields = {JsonScanField{"a"}};
  fields[0].scaledValues = &values;
  // For the list [1], the text is {"a":[1],"b":"..."} with 40 spaces in the string.
  const std::string text = "{\"a\":" + list + ",\"b\":\"" + std::string(40, ' ') + "\"}";
  ExpectScanAgrees(text, fields);
  return ScanJsonText(text, fields).valid && fields[0].scaled;
}

// Fresh fields for each scan. "a/b" contains a slash, which the EscapedName case spells with an
// escape; "a" and "b" appear in most texts, and the last three also appear in the profile fields.
std::array<JsonScanField, 6> TestFields() {
  return {JsonScanField{"a"},
          JsonScanField{"b"},
          JsonScanField{"a/b"},
          JsonScanField{"sampleRate"},
          JsonScanField{"beanTemperature"},
          JsonScanField{"actions"}};
}

struct ScanCase {
  const char* name;
  std::string text;
};

class ScanAgreesWithParser : public ::testing::TestWithParam<ScanCase> {};

// Each case takes a fresh set of fields, so no result from another text can be left in them.
TEST_P(ScanAgreesWithParser, OnText) {
  auto fields = TestFields();
  ExpectScanAgrees(GetParam().text, fields);
}

// The expected outcome comes only from the parser, so a case passes whether the text is accepted
// or rejected, as long as the scan agrees; the names say what each text exercises.
INSTANTIATE_TEST_SUITE_P(
    Tricky, ScanAgreesWithParser,
    ::testing::Values(
        ScanCase{"Empty", ""}, ScanCase{"OnlyBom", "\xEF\xBB\xBF"},
        ScanCase{"BomThenWhite", "\xEF\xBB\xBF  "},
        ScanCase{"BomThenValue", "\xEF\xBB\xBF{\"a\":1}"}, ScanCase{"HalfBom", "\xEF\xBB{\"a\":1}"},
        ScanCase{"OnlyWhite", " \t\r\n"}, ScanCase{"TrailingTextIgnored", "{\"a\":1} trailing ]]"},
        ScanCase{"TrailingAfterNumber", "12abc"},
        ScanCase{"DuplicatesFirstWins", "{\"a\":1,\"a\":[2]}"},
        ScanCase{"DuplicateAfterContainer", "{\"a\":[1,2],\"a\":3}"},
        ScanCase{"CommasOptional", "{\"a\":[1 2,3,]}"},
        ScanCase{"PairsWithoutCommas", "{\"a\":1 \"b\":2,}"}, ScanCase{"LeadingComma", "[,1]"},
        ScanCase{"DoubleComma", "[1,,2]"}, ScanCase{"CommaAfterOpenObject", "{,\"a\":1}"},
        ScanCase{"ListUnclosed", "[1,2"}, ScanCase{"ObjectUnclosed", "{\"a\":1"},
        ScanCase{"ObjectUnclosedAfterComma", "{\"a\":1,"}, ScanCase{"NameMustBeString", "{a:1}"},
        ScanCase{"MissingColon", "{\"a\" 1}"}, ScanCase{"MissingValue", "{\"a\":}"},
        ScanCase{"ColonWhite", "{\"a\"\n:\n1}"},
        ScanCase{"ControlBytesAreWhite",
                 "\x01[\x02"
                 "1\x1f]"},
        ScanCase{"ByteSpaceIsWhite",
                 "[1\x20"
                 "2]"},
        ScanCase{"DeleteIsNotWhite", "[1\x7f]"}, ScanCase{"HighByteIsNotWhite", "[1\xa0]"},
        ScanCase{"WordsNeedNothingAfter", "[truex]"}, ScanCase{"WordAtTop", "falsehood"},
        ScanCase{"ShortWord", "[nul]"}, ScanCase{"WordAtEnd", "tru"},
        ScanCase{"NullAndBooleans", "{\"a\":null,\"b\":true,\"sampleRate\":false}"},
        ScanCase{"SingleQuotes", "['a']"},
        ScanCase{"EmptyContainers", "{\"a\": [ ], \"b\" : { } }"},
        ScanCase{"UnterminatedString", "[\"abc]"}, ScanCase{"EscapedQuoteHidesEnd", "[\"a\\\"]\"]"},
        ScanCase{"BackslashLast", "[\"a\\"}, ScanCase{"BackslashBeforeLast", "\"a\\\""},
        ScanCase{"UnknownEscape", "{\"a\":\"x\\qy\"}"},
        ScanCase{"UnicodeEscape", "\"\\u00e9\\u00C9\""}, ScanCase{"BadHex", "[\"\\u00g9\"]"},
        ScanCase{"ShortHex", "\"\\u12\""}, ScanCase{"HexRunsIntoQuote", "\"\\u123\""},
        ScanCase{"HexAtEnd", "\"\\u12"}, ScanCase{"EscapedBackslashThenU", "\"\\\\u12\""},
        ScanCase{"EscapeUUpper", "\"\\U12\""},
        ScanCase{"EscapedName", "{\"a\\/b\":7,\"\\u0061\":8}"},
        ScanCase{"EscapedNameBadHex", "{\"\\u00zz\":1}"},
        ScanCase{"NameLookingLikeWanted", "{\"sampleRates\":1,\"sampleRat\":2,\"sampleRate\":3}"},
        ScanCase{"WantedNamesNested", "{\"x\":{\"sampleRate\":1},\"a\":[{\"a\":2}]}"},
        ScanCase{"WantedNameAsValue", "{\"x\":\"sampleRate\",\"sampleRate\":\"2\"}"},
        ScanCase{"TopList", "[{\"a\":1}]"}, ScanCase{"TopString", "\"a\""},
        ScanCase{"RawUtf8", "{\"a\":\"\xE2\x80\xA2 \xE6\xB5\x85\"}"},
        ScanCase{"InvalidUtf8", "{\"a\":\"\xFF\"}"},
        ScanCase{"LongStringCrossesBlocks",
                 "{\"a\":\"0123456789abcdef0123456789abcdef\\\"0123456789\\u0041\"}"},
        ScanCase{"NestedCounts",
                 "{\"actions\":{\"actionTimeList\":[{\"index\":1},{}],\"x\":[]},"
                 "\"beanTemperature\":[[1],[2,3],{}]}"}),
    [](const auto& info) { return std::string(info.param.name); });

// Most cases sit near the top of the extended range, the largest value the other tests show at
// about 1.19e4932. For example, 4932 nines stay just under 1e4932 while 4933 nines exceed it, and
// leading zeros or a zero mantissa must not count towards the limit.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ScanAgreesWithParser,
    ::testing::Values(
        ScanCase{"Whole", "{\"a\":5}"}, ScanCase{"LeadingPlusAndZeros", "{\"a\":+007.50}"},
        ScanCase{"PlusAlone", "+"}, ScanCase{"PlusPoint", "+.5"}, ScanCase{"MinusZero", "-0"},
        ScanCase{"PointWithoutDigits", "5."}, ScanCase{"PointInList", "[5.]"},
        ScanCase{"PointFirst", ".5"}, ScanCase{"TwoPoints", "[1.5.3]"},
        ScanCase{"MinusInside", "[1-2]"}, ScanCase{"NumberThenWord", "[1true]"},
        ScanCase{"ExponentWithoutDigits", "[1e]"}, ScanCase{"ExponentSignOnly", "[1e+]"},
        ScanCase{"UpperExponent", "2.5E+3"}, ScanCase{"NegativeExponent", "25e-1"},
        ScanCase{"DigitsBlockBoundary",
                 "[12345678,123456789012345678901234567890.12345678901234567]"},
        ScanCase{"FloatNoise", "[-200.20000000000002,24.777777777777775]"},
        ScanCase{"ExtendedRange", "1e4000"}, ScanCase{"LargestKept", "1.1e4932"},
        ScanCase{"JustOverflows", "1.2e4932"}, ScanCase{"FarOverflow", "1e999999"},
        ScanCase{"ExponentBeyondClamp", "1e99999999999"}, ScanCase{"NegativeOverflow", "[-1e5000]"},
        ScanCase{"Underflow", "1e-99999"}, ScanCase{"ZeroWithHugeExponent", "0.000e999999"},
        ScanCase{"SmallMantissaHugeExponent", "0.0001e4935"},
        ScanCase{"SmallMantissaTooHuge", "0.0001e4937"},
        ScanCase{"ManyIntegerDigits", std::string(4932, '9')},
        ScanCase{"TooManyIntegerDigits", std::string(4933, '9')},
        ScanCase{"LeadingZerosDoNotCount", std::string(5000, '0') + "1"},
        ScanCase{"BoundaryWithFraction", "1" + std::string(4931, '0') + ".5"}),
    [](const auto& info) { return std::string(info.param.name); });

// The objects nest through key "a", with an empty innermost object: for depth 3 the text is
// {"a":{"a":{}}}. One level below, at and above kMaxJsonDepth, the scan must accept exactly what
// the parser accepts.
TEST(JsonScan, DepthIsBoundedLikeTheParser) {
  for (int depth : {kMaxJsonDepth - 1, kMaxJsonDepth, kMaxJsonDepth + 1}) {
    SCOPED_TRACE(depth);
    const std::string lists = std::string(static_cast<std::size_t>(depth), '[') +
                              std::string(static_cast<std::size_t>(depth), ']');
    std::string objects;
    for (int i = 0; i < depth; ++i) objects += i + 1 < depth ? "{\"a\":" : "{";
    objects += std::string(static_cast<std::size_t>(depth), '}');
    auto fields = TestFields();
    ExpectScanAgrees(lists, fields);
    ExpectScanAgrees(objects, fields);
  }
  // A million opening brackets and no closing ones must be rejected; the parser is not run on this
  // text.
  EXPECT_FALSE(ScanJsonText(std::string(1000000, '[')).valid);
}

// Lists of numbers are checked 64 bytes at a time: every awkward piece is put at every
// offset of a long list, so that it meets each block boundary.
TEST(JsonScan, LongNumberListsAtEveryOffset) {
  // Each piece is a valid or invalid fragment of a number list, such as a doubled point, a bare
  // sign, a stray comma, a control byte or a nested list.
  const char* const pieces[] = {"1.5",   ".5",     "5.",
                                "1..2",  "1.2.3",  "-",
                                "--1",   "1-2",    "1+2",
                                "+1",    "1e5",    "1.5e-3",
                                "1e",    ",",      ", ,",
                                " , ",   "1,,2",   "[1]",
                                "\"s\"", "true",   "1.5-2.5",
                                "0.5.",  "-.5",    "1.-2",
                                "007",   "-0.25-", "12345678901234567890.5",
                                "\x01",  "1\x7f",  "]",
                                ",]",    "1.5,",   "-1.",
                                ".",     "2.5.",   "1.5 .5"};
  const char* const separators[] = {",\n    ", ", ", " ", ",", "\n"};
  for (const char* separator : separators) {
    for (const char* piece : pieces) {
      // Offsets 0 to 139 cover more than two 64-byte blocks, so every piece lands at every
      // position within a block.
      for (int offset = 0; offset < 140; ++offset) {
        std::string list = "[";
        // Fill up to the offset with numbers of varying length.
        for (int i = 0; static_cast<int>(list.size()) < offset; ++i)
          list += std::to_string(i * 37 % 1000) + (i % 3 ? ".5" : "") + separator;
        list += piece;
        for (int i = 0; i < 30; ++i) list += std::string(separator) + std::to_string(-i) + ".25";
        list += "]";
        // The same list appears under two wanted names, so the checks cover the first field and
        // one after it.
        const std::string text = "{\"beanTemperature\":" + list + ",\"a\":" + list + "}";
        SCOPED_TRACE(text);
        auto fields = TestFields();
        ExpectScanAgrees(text, fields);
        // 5 separators, 36 pieces and 140 offsets make 25200 texts, so the test stops at the first
        // failure instead of repeating it.
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
}

// The lists the scan reads itself, and those it leaves to the caller (which the checks above
// show it never misreads).
TEST(JsonScan, ReadsPlainListsOfNumbers) {
  // Every accepted list holds only numbers without exponent. The refused ones include numbers with
  // five fraction digits or eight integer digits, more than any accepted number has, as well as
  // exponents, non-numbers and nested values.
  const std::string plain[] = {"[]", "[130.2, -3, 0.25, -0.0001, 9999999.9999]", "[007, +1.5, -0]",
                               "[1 2,3,]", "[\n    130.2,\n    130.3\n  ]"};
  for (const std::string& list : plain) EXPECT_TRUE(ReadsList(list)) << list;
  const std::string other[] = {"[1.23456]", "[12345678]",   "[1e5]", "[1, null]",
                               "[\"1\"]",   "[[1]]",        "[{}]",  "[1, true]",
                               "[0.00001]", "[-12345678.5]"};
  for (const std::string& list : other) EXPECT_FALSE(ReadsList(list)) << list;
  // The same lists long enough to be taken by blocks, the odd number at every place.
  for (const std::string& odd :
       {std::string("1.23456"), std::string("12345678"), std::string("1e5"), std::string("null")}) {
    // The odd item moves in steps of 7 through 150 items, so it falls both early and late within a
    // long list.
    for (int at = 0; at < 150; at += 7) {
      std::string list = "[";
      for (int i = 0; i < 150; ++i) list += (i == at ? odd : std::to_string(i) + ".5") + ", ";
      list += "1]";
      EXPECT_FALSE(ReadsList(list)) << list;
    }
  }
  // A list at the very end of the text, in memory of exactly the text's size: the reads of
  // its last numbers must not look past it, wherever the blocks end.
  for (std::size_t pad = 0; pad < 64; ++pad) {
    // pad shifts the last number by 0 to 63 bytes, moving it across every position relative to a
    // 64-byte block.
    std::string whole = "{\"a\":[";
    for (int i = 0; i < 40; ++i) whole += std::to_string(i * 7) + ".25,";
    whole += std::string(pad, ' ') + "-1234567.5]}";
    for (std::size_t cut = 0; cut < 12; ++cut) {
      const std::size_t size = whole.size() - cut;
      // The copy occupies a heap block of exactly size bytes, so any read past the text's end
      // leaves the allocation; cutting 1 to 11 bytes also makes texts that end inside the list.
      const auto exact = std::make_unique<char[]>(size);
      std::memcpy(exact.get(), whole.data(), size);
      std::array<JsonScanField, 1> fields = {JsonScanField{"a"}};
      ExpectScanAgrees(std::string_view(exact.get(), size), fields);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// Reads the whole file as bytes, without newline conversion.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The fields a profile recording is scanned for, including the two lists beanTemperature and
// actions.
std::array<JsonScanField, 12> ProfileFields() {
  return {JsonScanField{"sampleRate"},      JsonScanField{"totalRoastTime"},
          JsonScanField{"roastEndIndex"},   JsonScanField{"dateTime"},
          JsonScanField{"roastName"},       JsonScanField{"beanName"},
          JsonScanField{"weightGreen"},     JsonScanField{"rating"},
          JsonScanField{"roastRating"},     JsonScanField{"virtualSamples"},
          JsonScanField{"beanTemperature"}, JsonScanField{"actions"}};
}

TEST(JsonScan, RealRecordings) {
  // The folder is supplied by the build; without it the test is skipped instead of failing.
  const std::filesystem::path folder(KAVRILO_REAL_FIXTURES);
  if (!std::filesystem::is_directory(folder))
    GTEST_SKIP() << "real recordings not found at " << folder;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().filename().string());
    const std::string text = ReadFile(entry.path());
    auto fields = ProfileFields();
    ExpectScanAgrees(text, fields);
    EXPECT_TRUE(ScanJsonText(text).valid);
    // Their samples are plain numbers, read in the scan.
    std::vector<std::int64_t> samples;
    std::array<JsonScanField, 1> bean = {JsonScanField{"beanTemperature"}};
    bean[0].scaledValues = &samples;
    ScanJsonText(text, bean);
    // In a real recording a beanTemperature list must be read by the scan itself, not left to the
    // caller.
    if (bean[0].kind == jsList) EXPECT_TRUE(bean[0].scaled);
    ++files;
  }
  // An existing folder with no .json file fails here, rather than passing with nothing checked.
  EXPECT_GT(files, 0);
}

TEST(JsonScan, GeneratedSamplesAndTheirDamagedCopies) {
  // A fixed seed makes the same damage on every run, so a failure can be reproduced.
  std::mt19937 rng(20240611);
  // Bytes that change the structure rather than the content.
  const std::string damage = "{}[]\",:\\ +-.eE0u\x01\xEFx";
  for (const samplegen::TSampleFile& file : samplegen::VariedFolder(24, 5)) {
    samplegen::TSampleOptions options = file.options;
    // 30 to 69 seconds of samples.
    options.roastSeconds = 30 + static_cast<int>(rng() % 40);  // small, so damage is dense
    options.pretty = rng() % 2 == 0;
    const std::string text = samplegen::GenerateProfileText(options);
    SCOPED_TRACE(file.fileName);
    auto fields = ProfileFields();
    ExpectScanAgrees(text, fields);
    ASSERT_TRUE(ScanJsonText(text).valid);
    for (int round = 0; round < 60; ++round) {
      std::string damaged = text;
      // at lies in [0, size). The three kinds of damage replace one byte with a structural one,
      // erase 1 to 3 bytes, or cut the text at that point.
      const std::size_t at = rng() % damaged.size();
      switch (rng() % 3) {
        case 0:
          damaged[at] = damage[rng() % damage.size()];
          break;
        case 1:
          damaged.erase(at, 1 + rng() % 3);
          break;
        default:
          damaged.resize(at);
          break;
      }
      SCOPED_TRACE(round);
      // fields is reused across rounds, so each scan must overwrite every result left by the
      // previous one.
      ExpectScanAgrees(damaged, fields);
    }
  }
}

TEST(JsonScan, BundledSamples) {
  const std::filesystem::path folder(KAVRILO_SAMPLES);
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no sample folder at " << folder;
  // Every entry is checked whatever its extension, and the scan must simply agree with the parser
  // on it.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    SCOPED_TRACE(entry.path().filename().string());
    auto fields = ProfileFields();
    ExpectScanAgrees(ReadFile(entry.path()), fields);
  }
}

}  // namespace
}  // namespace kavrilo::json
