/*
 * Implements the chart command. It parses options into a TUserSettings, a picture size, an
 * optional zoom range and output choices, then loads one or more profiles into a TNiceChart
 * through TProfileChart between BeginUpdate and EndUpdate. It can write a layout JSON to standard
 * output, a PNG of exactly the window view, or the export picture through SaveChart. The JSON and
 * --as-shown paths call Layout themselves at the requested size before reading or painting the
 * chart. Usage errors exit 2; load or write failures exit 1.
 */
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <optional>

#include "browser/profile_chart.h"
#include "chart/chart_save.h"
#include "chart/qpainter_surface.h"
#include "cli/chart_layout_json.h"
#include "cli/cli_commands.h"
#include "profile/file_access.h"
#include "profile/profile_file.h"
#include "profile/ror_smoothing.h"

namespace kavrilo::cli {

namespace {

const QString kUsage = QStringLiteral(
    "usage: kavrilo-cli chart [--fahrenheit] [--oz] [--full-ror] [--drum] [--crack-ends] "
    "[--width W] [--height H] [--as-shown] [--x-range m:ss-m:ss] "
    "[--align charge|yellowing|first-crack] [--ror-smoothing SECONDS] [--layout-json] "
    "-o OUT FILE [FILE...]\n"
    "  --as-shown       the picture exactly W x H, as the window shows the chart (PNG),\n"
    "                   instead of the export picture that makes room for the legend and a\n"
    "                   wide plot\n"
    "  --x-range        zoomed into these roast times, as the mouse wheel zooms the window's\n"
    "                   chart\n"
    "  --align          compared roasts lined up with the first on this event (default charge)\n"
    "  --ror-smoothing  the averaged ROR as the slope over a window of 10, 20, 30, 45 or 60\n"
    "                   seconds; 0 (default) as recorded");

// "m:ss-m:ss" as seconds; none when the text is not two times with the first one earlier.
std::optional<chart::Interval> ParseTimeRange(const QString& text) {
  // Minutes take one to four digits and seconds 00 to 59, so "8:00-11:30" gives 480 and 690
  // seconds.
  static const QRegularExpression pattern(
      QStringLiteral("^(\\d{1,4}):([0-5]\\d)-(\\d{1,4}):([0-5]\\d)$"));
  const QRegularExpressionMatch m = pattern.match(text);
  if (!m.hasMatch()) return std::nullopt;
  const double from = m.captured(1).toInt() * 60 + m.captured(2).toInt();
  const double to = m.captured(3).toInt() * 60 + m.captured(4).toInt();
  // Equal or reversed times, as in "9:00-9:00", are rejected.
  if (!(to > from)) return std::nullopt;
  return chart::Interval{from, to};
}

}  // namespace

int RunChart(const QStringList& args) {
  if (HelpAsked(args, "chart", kUsage)) return 0;
  settings::TUserSettings settings;
  int width = 1200, height = 800;
  bool layoutJson = false;
  bool asShown = false;
  QString out;
  QStringList files;
  std::optional<chart::Interval> xRange;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    // The lambda consumes the next argument when there is one; with no value, ok stays false and
    // the option fails. A value outside 50..20000 is stored but the command then returns 2.
    auto number = [&](int& target) {
      bool ok = false;
      if (i + 1 < args.size()) target = args[++i].toInt(&ok);
      return ok && target >= 50 && target <= 20000;
    };
    if (a == QLatin1String("--fahrenheit")) {
      settings.tempUnit = profile::TTemperatureUnit::Fahrenheit;
    } else if (a == QLatin1String("--oz")) {
      settings.weightUnit = profile::TWeightUnit::Ounce;
    } else if (a == QLatin1String("--full-ror")) {
      settings.showAvROR = false;
    } else if (a == QLatin1String("--drum")) {
      settings.showDrumTemp = true;
    } else if (a == QLatin1String("--crack-ends")) {
      settings.showCrackEnds = true;
    } else if (a == QLatin1String("--x-range")) {
      // A missing value gives the same error as a malformed one.
      xRange = i + 1 < args.size() ? ParseTimeRange(args[++i]) : std::nullopt;
      if (!xRange) {
        PrintError(
            QStringLiteral("--x-range takes two roast times, the earlier first, as in 8:00-11:30"));
        return 2;
      }
    } else if (a == QLatin1String("--align")) {
      const QString event = i + 1 < args.size() ? args[++i] : QString();
      if (event == QLatin1String("charge")) {
        settings.alignOn = settings::TAlignOn::Charge;
      } else if (event == QLatin1String("yellowing")) {
        settings.alignOn = settings::TAlignOn::Yellowing;
      } else if (event == QLatin1String("first-crack")) {
        settings.alignOn = settings::TAlignOn::FirstCrack;
      } else {
        PrintError(QStringLiteral("--align takes charge, yellowing or first-crack"));
        return 2;
      }
    } else if (a == QLatin1String("--ror-smoothing")) {
      bool ok = false;
      // A missing value leaves ok false and gives the error.
      const int seconds = i + 1 < args.size() ? args[++i].toInt(&ok) : 0;
      if (!ok || !profile::IsRorSmoothingWindow(seconds)) {
        PrintError(QStringLiteral("--ror-smoothing takes 0, 10, 20, 30, 45 or 60 seconds"));
        return 2;
      }
      settings.rorSmoothing = seconds;
    } else if (a == QLatin1String("--layout-json")) {
      layoutJson = true;
    } else if (a == QLatin1String("--as-shown")) {
      asShown = true;
    } else if (a == QLatin1String("--width") || a == QLatin1String("--height")) {
      if (!number(a == QLatin1String("--width") ? width : height)) {
        PrintError(a + QStringLiteral(" takes a number of pixels from 50 to 20000"));
        return 2;
      }
    } else if (a == QLatin1String("-o")) {
      if (i + 1 >= args.size()) {
        PrintError(kUsage);
        return 2;
      }
      out = args[++i];
    } else if (a.startsWith(u'-') && a.size() > 1) {
      PrintError(QStringLiteral("unknown option %1\n").arg(a) + kUsage);
      return 2;
    } else {
      files << a;
    }
  }
  // At least one file is needed, plus -o or --layout-json; with both, both outputs are made.
  if (files.isEmpty() || (out.isEmpty() && !layoutJson)) {
    PrintError(kUsage);
    return 2;
  }

  // A picture never takes the place of a profile, not even of one named without ".json".
  if (!out.isEmpty())
    if (const auto problem = profile::PictureTargetProblem(out)) {
      PrintError(*problem);
      return 1;
    }

  chart::TNiceChart chart;
  browser::SetupProfileChart(chart, settings);
  chart.SetClientSize(QSize(width, height));
  browser::TProfileChart composer(chart, settings);
  chart.BeginUpdate();
  chart.Clear();
  for (int i = 0; i < files.size(); ++i) {
    // The second argument is true for every file after the first. Line breaks in the message
    // become spaces, keeping the error on one line.
    if (const auto message = composer.Load(files[i], i > 0, true)) {
      PrintError(files[i] + QStringLiteral(": ") + QString(message->text).replace(u'\n', u' '));
      return 1;
    }
  }
  // Only the X range is zoomed; std::nullopt leaves Y alone.
  if (xRange) chart.SetZoomRanges(xRange, std::nullopt);
  chart.EndUpdate();

  if (layoutJson) {
    chart.Layout(width, height);
    const auto layout = ChartLayoutJson(chart);
    // rorSmoothing is added here because ChartLayoutJson does not receive the settings.
    layout->AddField("rorSmoothing", settings.rorSmoothing);
    // The JSON is written before any picture, so with both outputs a later picture failure still
    // leaves it printed and exits 1.
    if (!WriteOutput(json::GenerateJsonText(layout.get()) + "\n")) return 1;
  }
  if (!out.isEmpty() && asShown) {
    // Format_RGB32 has no alpha channel.
    QImage image(width, height, QImage::Format_RGB32);
    chart.Layout(width, height);
    {
      QPainter painter(&image);
      chart::QPainterSurface surface(painter);
      chart.Paint(surface);
    }
    // The target is checked again just before it is written.
    if (const auto problem = profile::PictureTargetProblem(out)) {
      PrintError(*problem);
      return 1;
    }
    // The PNG is encoded into memory first, so an encoding failure leaves the target untouched and
    // the file is written in one WriteFileReplacing call.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
      PrintError(out + QStringLiteral(": the picture could not be made"));
      return 1;
    }
    const files::TWriteResult written = files::WriteFileReplacing(
        QFile::encodeName(out).toStdString(), std::string_view(png.constData(), png.size()));
    if (!written.Ok()) {
      PrintError(out + QStringLiteral(": ") + QString::fromStdString(written.message));
      return 1;
    }
  } else if (!out.isEmpty()) {
    // Without --as-shown, SaveChart is given the target path and the chart and makes the export
    // picture.
    const chart::ChartFileResult saved = chart::SaveChart(out, chart);
    if (!saved.Ok()) {
      PrintError(out + QStringLiteral(": ") + saved.error);
      return 1;
    }
  }
  return 0;
}

}  // namespace kavrilo::cli
