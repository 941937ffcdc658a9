// Texts that JSON allows at the edges of what numbers and strings can hold: the written text
// must read back (as doubles too, as every other reader takes numbers), stay valid UTF-8,
// and one odd value must never make the whole text unreadable, for the parser or the scan.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "profile/json.h"
#include "profile/json_scan.h"

namespace kavrilo::json {
namespace {

struct TEdgeCase {
  const char* name;
  std::string input;
  std::string output;
};

class JsonEdges : public ::testing::TestWithParam<TEdgeCase> {};

TEST_P(JsonEdges, WritesTextThatReadsBackTheSame) {
  const TEdgeCase& c = GetParam();
  JsonPtr value = ParseJsonText(c.input);
  ASSERT_NE(value, nullptr) << "one odd value must not make the text unreadable";
  const std::string written = GenerateJsonText(value.get());
  EXPECT_EQ(written, c.output);
  // The written text is a fixed point, and the scan of the list accepts what the parser does.
  JsonPtr again = ParseJsonText(written);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(GenerateJsonText(again.get()), written);
  EXPECT_TRUE(ScanJsonText(c.input).valid);
  EXPECT_TRUE(ScanJsonText(written).valid);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, JsonEdges,
    ::testing::Values(
        // Fifteen digits of the largest double round up beyond it: seventeen are written.
        TEdgeCase{"LargestDouble", "[1.7976931348623157e308]", "[1.7976931348623157E308]"},
        TEdgeCase{"LargestNegativeDouble", "[-1.7976931348623157e308]",
                  "[-1.7976931348623157E308]"},
        TEdgeCase{"FifteenDigitsStillFinite", "[1.79769313486231e308]", "[1.79769313486231E308]"},
        TEdgeCase{"PowerNearTheTop", "[1e308]", "[1E308]"},
        // Numbers JSON allows beyond any range read as the largest number there is.
        TEdgeCase{"HugeExponent", "{\"x\":1e999999999999999999}", "{\"x\":1.18973149535723E4932}"},
        TEdgeCase{"HugeNegative", "[-1e999999999999999999]", "[-1.18973149535723E4932]"},
        TEdgeCase{"FiveThousandDigits", "[" + std::string(5000, '7') + "]",
                  "[1.18973149535723E4932]"},
        TEdgeCase{"TinyUnderflows", "[1e-999999999999999999]", "[0]"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Surrogates, JsonEdges,
    ::testing::Values(
        TEdgeCase{"LoneHigh", "[\"\\ud800\"]", "[\"\\uD800\"]"},
        TEdgeCase{"LoneLowBetweenText", "[\"a\\udc00b\"]", "[\"a\\uDC00b\"]"},
        TEdgeCase{"LoneBesideRawUtf8", "[\"\\ud800\xC3\xA9\"]", "[\"\\uD800\xC3\xA9\"]"},
        TEdgeCase{"ReversedPair", "[\"\\udc00\\ud800\"]", "[\"\\uDC00\\uD800\"]"},
        // Encoded surrogate bytes in the file are read as the unit and written as an escape.
        TEdgeCase{"RawEncodedSurrogate", "[\"\xED\xA0\x80\"]", "[\"\\uD800\"]"},
        // A real pair is one character: raw UTF-8, as always.
        TEdgeCase{"PairIsACharacter", "[\"\\ud83d\\ude00\"]", "[\"\xF0\x9F\x98\x80\"]"},
        TEdgeCase{"LoneInAName", "{\"\\udbff\":1}", "{\"\\uDBFF\":1}"}),
    [](const auto& info) { return std::string(info.param.name); });

// Where fifteen digits would overflow, the written number is the same double as the read one.
TEST(JsonEdges, WrittenNumbersReadBackAsTheSameDouble) {
  for (const char* text :
       {"1.7976931348623157e308", "-1.7976931348623157e308", "1.7976931348623156e308"}) {
    SCOPED_TRACE(text);
    JsonPtr value = ParseJsonText(text);
    ASSERT_NE(value, nullptr);
    const std::string written = GenerateJsonText(value.get());
    const double back = std::strtod(written.c_str(), nullptr);
    EXPECT_TRUE(std::isfinite(back)) << written;
    EXPECT_EQ(back, std::strtod(text, nullptr)) << written;
  }
}

TEST(JsonEdges, NumbersBeyondDoublesReadAsTheLargestDouble) {
  JsonPtr value = ParseJsonText("[1e999999999999999999,-1e400,1e400]");
  ASSERT_NE(value, nullptr);
  const auto* list = static_cast<const TqsJSONlist*>(value.get());
  const double largest = std::numeric_limits<double>::max();
  EXPECT_EQ(list->GetDoubleAt(0), largest);
  EXPECT_EQ(list->GetDoubleAt(1), -largest);
  EXPECT_EQ(std::get<double>(list->GetChild(2)->GetValue()), largest);
  EXPECT_EQ(list->GetIntAt(0), 2147483647);
}

// One odd number in a key nobody reads keeps the fields the list shows.
TEST(JsonEdges, ScanKeepsTheFieldsBesideAHugeNumber) {
  for (const std::string& odd : {std::string("1e999999999999999999"), std::string(5000, '9'),
                                 std::string("-") + std::string(5000, '1') + ".5e99999"}) {
    SCOPED_TRACE(odd.substr(0, 24));
    const std::string text = "{\"uid\":" + odd + ",\"sampleRate\":2,\"odd\":[1," + odd + ",3]}";
    JsonScanField fields[] = {JsonScanField("sampleRate"), JsonScanField("odd")};
    const JsonScanResult scanned = ScanJsonText(text, fields);
    ASSERT_TRUE(scanned.valid);
    EXPECT_EQ(fields[0].text, "2");
    EXPECT_EQ(fields[1].count, 3);
    EXPECT_NE(ParseJsonText(text), nullptr);
  }
}

}  // namespace
}  // namespace kavrilo::json
