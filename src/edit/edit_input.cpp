/*
 * Provides input helpers for the edit dialog's number fields. AcceptsText allows digits and, in
 * decimal fields, one locale separator. ClampAgtron bounds the text to 0–100, StepValue adds delta
 * and formats with one decimal, and ZeroWhenEmpty turns empty text into "0".
 */
#include "edit/edit_input.h"

#include "edit/edit_fields.h"
#include "profile/profile_routines.h"

namespace kavrilo::edit {

bool AcceptsText(TNumberField kind, const QString& text, const QLocale& locale) {
  const QString separator = locale.decimalPoint();
  bool seenSeparator = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text.at(i);
    if (ch >= u'0' && ch <= u'9') continue;
    if (kind == TNumberField::Decimal && !seenSeparator &&
        QStringView(text).sliced(i).startsWith(separator)) {
      seenSeparator = true;
      // Skips the rest of a separator that is longer than one character; the loop's ++i moves past
      // its last character.
      i += separator.size() - 1;
      continue;
    }
    return false;
  }
  return true;
}

QString ClampAgtron(const QString& text, const QLocale& locale) {
  const double value = ParseDecimal(text, locale);
  if (value < 0) return QStringLiteral("0");
  if (value > 100) return QStringLiteral("100");
  // A value inside the range keeps its text exactly as typed.
  return text;
}

QString StepValue(const QString& text, int delta, const QLocale& locale) {
  return profile::FormatOneDecimal(ParseDecimal(text, locale) + delta, locale);
}

QString ZeroWhenEmpty(const QString& text) {
  return text.isEmpty() ? QStringLiteral("0") : text;
}

}  // namespace kavrilo::edit
