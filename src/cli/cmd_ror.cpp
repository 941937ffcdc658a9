/*
 * Prints a profile's rate-of-rise curve as profile::RorCurve computes it, with one tab-separated
 * line per value: the sample's time in seconds, then the rate with two decimals. The time of value
 * i is i divided by the profile's sampleRate, so at 2 samples per second index 3 prints 1.5. The
 * --smoothing value is checked with profile::IsRorSmoothingWindow before the file is loaded.
 */
#include <QString>

#include "chart/label_format.h"
#include "cli/cli_commands.h"
#include "profile/profile_routines.h"
#include "profile/ror_smoothing.h"

namespace kavrilo::cli {

namespace {

const QString kUsage = QStringLiteral(
    "usage: kavrilo-cli ror [--smoothing SECONDS] FILE\n"
    "  the rate of rise the chart and its phase bar use, one line per recorded sample: the\n"
    "  time in seconds and the rate in degrees Celsius per minute, tab-separated;\n"
    "  --smoothing 10, 20, 30, 45 or 60 gives the least-squares slope over that window,\n"
    "  0 (default) the rate of rise as recorded");

// Seconds without trailing zeros: 0, 0.5, 1, 1.25.
QString SampleTime(int index, int sampleRate) {
  // Dividing in double keeps fractional seconds, and FormatDecimals with 2 places gives, for
  // example, 0.5 at index 1 and rate 2.
  return chart::FormatDecimals(static_cast<double>(index) / sampleRate, 2, chart::ChartLocale{});
}

}  // namespace

int RunRor(const QStringList& args) {
  if (HelpAsked(args, "ror", kUsage)) return 0;
  int window = 0;
  QString file;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QLatin1String("--smoothing")) {
      bool ok = false;
      // A --smoothing flag with no value following leaves ok false, so it is rejected like a bad
      // number.
      window = i + 1 < args.size() ? args[++i].toInt(&ok) : 0;
      if (!ok || !profile::IsRorSmoothingWindow(window)) {
        PrintError(QStringLiteral("--smoothing takes 0, 10, 20, 30, 45 or 60 seconds"));
        return 2;
      }
    } else if ((a.startsWith(u'-') && a.size() > 1) || !file.isEmpty()) {
      PrintError(kUsage);
      return 2;
    } else {
      file = a;
    }
  }
  if (file.isEmpty()) {
    PrintError(kUsage);
    return 2;
  }
  const std::unique_ptr<profile::TqsJSONobject> document = LoadProfileOrSay(file);
  if (!document) return 1;
  const int rate = profile::ReadInt(*document, profile::key::sampleRate);
  const std::vector<double> ror = profile::RorCurve(*document, window);
  QString text;
  // About 12 characters per line: "12.5\t8.40\n" takes 10.
  text.reserve(static_cast<qsizetype>(ror.size()) * 12);
  for (std::size_t i = 0; i < ror.size(); ++i) {
    // "-0.00" would read as a falling temperature where there is none.
    QString value = QString::number(ror[i], 'f', 2);
    if (value == QLatin1String("-0.00")) value = QStringLiteral("0.00");
    text += SampleTime(static_cast<int>(i), rate) + u'\t' + value + u'\n';
  }
  return WriteOutput(text) ? 0 : 1;
}

}  // namespace kavrilo::cli
