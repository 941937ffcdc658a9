// The input rules of the edit dialog's number fields, as plain functions of text so that
// they are tested without a window: which texts a field accepts, the agtron clamp, the
// arrow-key step and the "0" of a field left empty.
#pragma once

#include <QLocale>
#include <QString>

namespace kavrilo::edit {

enum class TNumberField { Digits, Decimal };

// Whether a field of the kind may hold text: digits only, or digits with at most one of the
// locale's decimal separator. Signs, spaces, group separators and letters never pass.
bool AcceptsText(TNumberField kind, const QString& text, const QLocale& locale);

// The agtron text after a change: a value below 0 becomes "0", above 100 "100"; anything else
// is returned unchanged.
QString ClampAgtron(const QString& text, const QLocale& locale);

// An arrow key: the value plus delta (unreadable text counts as 0) in the "0.#" form.
QString StepValue(const QString& text, int delta, const QLocale& locale);

// A number field that loses the focus empty shows "0".
QString ZeroWhenEmpty(const QString& text);

}  // namespace kavrilo::edit
