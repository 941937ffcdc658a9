#include "browser/profile_summary.h"

#include <cmath>

#include "profile/profile_routines.h"

namespace kavrilo::browser {

using namespace profile;

namespace {

// The shortest general form of a number, with the locale's decimal separator.
QString GeneralNumber(double x, const QLocale& locale) {
  QLocale plain = locale;
  plain.setNumberOptions(QLocale::OmitGroupSeparator);
  if (x == 0.0) x = 0.0;
  return plain.toString(x, 'g', 15);
}

}  // namespace

TGapNotice MakeGapNotice(int missingSamples, int sampleRate, int totalRoastTime, int roastEndIndex,
                         int ignoreDataSecs, const QLocale& locale) {
  TGapNotice notice;
  if (sampleRate <= 0) return notice;
  const int lostSeconds = missingSamples / sampleRate;
  notice.visible = lostSeconds > ignoreDataSecs;
  notice.text = QStringLiteral("Attention!\nThis profile is missing ") +
                QString::number(missingSamples) + QStringLiteral(" samples ~ ") +
                FormatSeconds(lostSeconds, locale) + QStringLiteral(" min. of data.") +
                QStringLiteral("\nThe roast lasted ") + FormatSeconds(totalRoastTime, locale) +
                QStringLiteral(". ") + QStringLiteral("RoastTime only recorded ") +
                QString::number(roastEndIndex) + QStringLiteral(" samples ~ ") +
                FormatSeconds(roastEndIndex / sampleRate, locale) +
                QStringLiteral("min. of data.") +
                QStringLiteral("\nKavrilo can try to create a correct profile.") +
                QStringLiteral("\nClick to read more.");
  return notice;
}

TProfileSummary MakeProfileSummary(const TqsJSONobject& doc,
                                   const settings::TUserSettings& settings, const QLocale& locale) {
  TProfileSummary s;
  s.comment = ReadText(doc, key::comments);
  if (s.comment.isEmpty()) {
    s.comment = QStringLiteral("Click 'Edit' to add a comment and rate this roasting profile.");
    s.commentItalic = true;
  }
  s.rating = QString::number(ReadRating(doc));

  const auto unit = settings.tempUnit;
  const QString unitText = settings.TemperatureUnitText();
  const double preheat = TemperatureToDisplay(ReadInt(doc, key::preheatTemperature), unit);
  s.lines << QStringLiteral("Preheat: ") + QString::number(std::lround(preheat)) + unitText +
                 QStringLiteral("    AT: ") +
                 GeneralNumber(TemperatureToDisplay(ReadNumber(doc, key::ambient), unit), locale) +
                 unitText;

  // An unknown drop temperature is stored as 0; compare before converting, since 0 °C
  // shows as 32 °F.
  const double storedDrop = ReadNumber(doc, key::beanDropTemperature);
  const double drop = TemperatureToDisplay(
      storedDrop == 0.0 ? SeriesMax(doc, key::beanTemperature) : storedDrop, unit);
  s.lines << QStringLiteral("Roasted ") + FormatSeconds(ReadInt(doc, key::totalRoastTime), locale) +
                 QStringLiteral(" to ") + FormatOneDecimal(drop, locale) + unitText;

  const int green = ReadInt(doc, key::weightGreen);
  const int roasted = ReadInt(doc, key::weightRoasted);
  const QString percent = green == 0
                              ? QStringLiteral("-")
                              : FormatOneDecimal(100.0 - roasted * 100.0 / green, locale) + u'%';
  s.lines << QStringLiteral("Weight loss: ") + QString::number(green - roasted) +
                 settings.WeightUnitText() + QStringLiteral(" / ") + percent;
  return s;
}

void TGapNoticeBlink::Tick() {
  if (!m_running) return;
  ++m_counter;
  if (m_color == Normal()) {
    m_color = Bright();
    return;
  }
  m_color = Normal();
  if (m_counter > 8) {
    m_running = false;
    m_counter = 0;
  }
}

void TGapNoticeBlink::Enter() {
  m_color = Hover();
  m_running = false;
}

}  // namespace kavrilo::browser
