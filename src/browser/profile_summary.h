// The summary of the profile drawn first: the comment and rating panel, three summary
// lines for the chart's text box, and the red notice that a recording lost samples, with the
// blinking and hover colours of that notice as a small state machine the window drives.
#pragma once

#include <QColor>
#include <QLocale>
#include <QString>
#include <QStringList>

#include "profile/profile.h"
#include "settings/user_settings.h"

namespace kavrilo::browser {

struct TGapNotice {
  bool visible = false;
  QString text;  // lines separated by "\n"
};

struct TProfileSummary {
  QString comment;
  bool commentItalic = false;  // the invitation to add a comment
  QString rating;
  QStringList lines;  // for the chart's text box
  TGapNotice notice;
};

TProfileSummary MakeProfileSummary(const profile::TqsJSONobject& doc,
                                   const settings::TUserSettings& settings,
                                   const QLocale& locale = QLocale());

// Shown when the lost seconds exceed the user's threshold.
TGapNotice MakeGapNotice(int missingSamples, int sampleRate, int totalRoastTime, int roastEndIndex,
                         int ignoreDataSecs, const QLocale& locale = QLocale());

// The notice's colours: it blinks five times when shown, darkens under the mouse and stops
// blinking there. The window runs a 750 ms timer while Running() and calls Tick on it.
class TGapNoticeBlink {
 public:
  static QColor Normal() { return QColor(223, 0, 0); }
  static QColor Bright() { return QColor(255, 0, 0); }
  static QColor Hover() { return QColor(128, 0, 0); }

  void Show() { m_running = true; }
  void Hide() { m_running = false; }
  void Tick();
  void Enter();
  void Leave() { m_color = Normal(); }

  bool Running() const { return m_running; }
  QColor Color() const { return m_color; }
  int Counter() const { return m_counter; }

 private:
  QColor m_color = Normal();
  int m_counter = 0;
  bool m_running = false;
};

}  // namespace kavrilo::browser
