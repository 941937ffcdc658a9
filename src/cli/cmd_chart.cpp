#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>

#include "browser/profile_chart.h"
#include "chart/chart_save.h"
#include "chart/qpainter_surface.h"
#include "cli/chart_layout_json.h"
#include "cli/cli_commands.h"
#include "profile/file_access.h"
#include "profile/profile_file.h"

namespace kavrilo::cli {

namespace {

const QString kUsage = QStringLiteral(
    "usage: kavrilo-cli chart [--fahrenheit] [--oz] [--full-ror] [--drum] [--crack-ends] "
    "[--width W] [--height H] [--as-shown] [--layout-json] -o OUT FILE [FILE...]\n"
    "  --as-shown  the picture exactly W x H, as the window shows the chart (PNG), instead\n"
    "              of the export picture that makes room for the legend and a wide plot");

}  // namespace

int RunChart(const QStringList& args) {
  if (HelpAsked(args, "chart", kUsage)) return 0;
  settings::TUserSettings settings;
  int width = 1200, height = 800;
  bool layoutJson = false;
  bool asShown = false;
  QString out;
  QStringList files;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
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
    if (const auto message = composer.Load(files[i], i > 0, true)) {
      PrintError(files[i] + QStringLiteral(": ") + QString(message->text).replace(u'\n', u' '));
      return 1;
    }
  }
  chart.EndUpdate();

  if (layoutJson) {
    chart.Layout(width, height);
    if (!WriteOutput(json::GenerateJsonText(ChartLayoutJson(chart).get()) + "\n")) return 1;
  }
  if (!out.isEmpty() && asShown) {
    QImage image(width, height, QImage::Format_RGB32);
    chart.Layout(width, height);
    {
      QPainter painter(&image);
      chart::QPainterSurface surface(painter);
      chart.Paint(surface);
    }
    if (const auto problem = profile::PictureTargetProblem(out)) {
      PrintError(*problem);
      return 1;
    }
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
    const chart::ChartFileResult saved = chart::SaveChart(out, chart);
    if (!saved.Ok()) {
      PrintError(out + QStringLiteral(": ") + saved.error);
      return 1;
    }
  }
  return 0;
}

}  // namespace kavrilo::cli
