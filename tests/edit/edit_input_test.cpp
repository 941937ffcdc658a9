// The number fields' input rules of the edit dialog.
#include "edit/edit_input.h"

#include <gtest/gtest.h>

namespace kavrilo::edit {
namespace {

// The C locale uses a point as the decimal separator and German uses a comma; the Decimal cases
// rely on this difference.
const QLocale kC(QLocale::C);
const QLocale kGerman(QLocale::German);

TEST(EditInput, FieldsAcceptOnlyTheirCharacters) {
  struct Case {
    TNumberField kind;
    const char* text;
    const QLocale& locale;
    bool accepted;
  };
  // Digits accepts only ASCII digits and the empty text, so a point, a sign, a space or a
  // non-ASCII digit is refused. Decimal accepts one separator of the given locale with no leading
  // digit required, and refuses a second separator, a sign and an exponent.
  const Case cases[] = {
      {TNumberField::Digits, "", kC, true},
      {TNumberField::Digits, "0815", kC, true},
      {TNumberField::Digits, "12.5", kC, false},
      {TNumberField::Digits, "-3", kC, false},
      {TNumberField::Digits, "1 000", kC, false},
      {TNumberField::Digits, "٣", kC, false},
      {TNumberField::Decimal, "21.5", kC, true},
      {TNumberField::Decimal, ".5", kC, true},
      {TNumberField::Decimal, "1.2.3", kC, false},
      {TNumberField::Decimal, "21,5", kC, false},
      {TNumberField::Decimal, "21,5", kGerman, true},
      {TNumberField::Decimal, "21.5", kGerman, false},
      {TNumberField::Decimal, "-1", kC, false},
      {TNumberField::Decimal, "1e3", kC, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    EXPECT_EQ(AcceptsText(k.kind, QString::fromUtf8(k.text), k.locale), k.accepted);
  }
}

// Values above 100, including 100.5, become "100". A value in range and the empty text come back
// as they were.
TEST(EditInput, AgtronStaysWithinZeroToHundred) {
  EXPECT_EQ(ClampAgtron(QStringLiteral("150"), kC), "100");
  EXPECT_EQ(ClampAgtron(QStringLiteral("100"), kC), "100");
  EXPECT_EQ(ClampAgtron(QStringLiteral("100.5"), kC), "100");
  EXPECT_EQ(ClampAgtron(QStringLiteral("62.5"), kC), "62.5");
  EXPECT_EQ(ClampAgtron(QStringLiteral(""), kC), "");
}

// StepValue reads empty text as 0 and may go below zero. In German, 21,25 minus one is shown with
// one decimal as "20,3". ZeroWhenEmpty turns only the empty text into "0".
TEST(EditInput, ArrowKeysStepByOne) {
  EXPECT_EQ(StepValue(QStringLiteral("21.5"), 1, kC), "22.5");
  EXPECT_EQ(StepValue(QStringLiteral("0"), -1, kC), "-1");
  EXPECT_EQ(StepValue(QStringLiteral(""), 1, kC), "1");
  EXPECT_EQ(StepValue(QStringLiteral("21,25"), -1, kGerman), "20,3");
  EXPECT_EQ(ZeroWhenEmpty(QString()), "0");
  EXPECT_EQ(ZeroWhenEmpty(QStringLiteral("7")), "7");
}

}  // namespace
}  // namespace kavrilo::edit
