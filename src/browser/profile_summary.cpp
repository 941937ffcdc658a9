/*
 * Builds the texts shown for the first profile: the comment panel with its placeholder, three
 * summary lines in the user's units and locale, and the notice of lost samples, whose counts come
 * from the caller. MakeProfileSummary leaves its notice at the default, hidden. TGapNoticeBlink
 * holds the notice's colour, running flag and tick counter, and these change only through the
 * window's calls to its members.
 */
#include "browser/profile_summary.h"

#include <cmath>

#include "profile/profile_routines.h"

namespace kavrilo::browser {

using namespace profile;

TGapNotice MakeGapNotice(int missingSamples, int sampleRate, int totalRoastTime, int roastEndIndex,
                         int ignoreDataSecs, const QLocale& locale) {
  TGapNotice notice;
  // Without a rate no seconds can be derived, so the notice stays hidden with empty text and the
  // divisions below never see zero.
  if (sampleRate <= 0) return notice;
  // Truncated: 250 missing samples at 2 per second are 125 s, and the notice shows only when that
  // is above ignoreDataSecs; the text is built either way.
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

  // A figure the recording does not have, or holds as 0, shows as "-": a temperature of 0
  // would read as 32 °F, a missing weight as a loss of everything.
  const auto unit = settings.tempUnit;
  const int preheat = ReadInt(doc, key::preheatTemperature);
  const QString preheatText =
      preheat == 0 ? QStringLiteral("-")
                   : QString::number(std::lround(TemperatureToDisplay(preheat, unit))) +
                         settings.TemperatureUnitText();
  s.lines << QStringLiteral("Preheat: ") + preheatText + QStringLiteral("    AT: ") +
                 TemperatureOrDash(AmbientCelsius(doc), unit, locale);

  // An unknown drop temperature is stored as 0: the highest bean temperature stands in.
  const double storedDrop = ReadNumber(doc, key::beanDropTemperature);
  const double drop = storedDrop == 0.0 ? SeriesMax(doc, key::beanTemperature) : storedDrop;
  s.lines << QStringLiteral("Roasted ") + FormatSeconds(ReadInt(doc, key::totalRoastTime), locale) +
                 QStringLiteral(" to ") + TemperatureOrDash(drop, unit, locale);

  // The stored weights as they are: 453.592 g roasted to 384.986 g lost 15.1 %, not the
  // 15.2 % of whole grams.
  const double green = ReadWeight(doc, key::weightGreen);
  const double roasted = ReadWeight(doc, key::weightRoasted);
  QString loss = QStringLiteral("-");
  // A zero green weight also keeps the percentage from dividing by zero. Example: 200 g roasted to
  // 170 g gives 30 g and 15.0 %.
  if (green != 0.0 && roasted != 0.0)
    loss = FormatWeight(green - roasted, settings.weightUnit, locale) + QStringLiteral(" / ") +
           FormatOneDecimal(100.0 - roasted * 100.0 / green, locale) + u'%';
  s.lines << QStringLiteral("Weight loss: ") + loss;
  return s;
}

// Each tick counts and turns Normal into Bright; any other colour, such as Hover, becomes Normal.
// From counter 0, ticks 1, 3, 5, 7 and 9 brighten, and tick 10 returns to Normal with 10 > 8,
// which ends the blink and resets the counter.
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

// The counter is kept, so a later Show resumes the count; Leave restores Normal without restarting
// the blink.
void TGapNoticeBlink::Enter() {
  m_color = Hover();
  m_running = false;
}

}  // namespace kavrilo::browser
