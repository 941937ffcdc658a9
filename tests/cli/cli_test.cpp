// kavrilo-cli run as a user runs it: on the real recordings, the bundled samples and a
// generated folder of every shape.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cmath>

#include "profile/json.h"
#include "samplegen/samplegen.h"

namespace {

// Result of one run: the exit code, or -1 when the process did not end normally, together with
// everything it wrote to each stream.
struct TRun {
  int status;
  QByteArray out;
  QByteArray err;
};

// Starts the binary at the KAVRILO_CLI path, waits up to 60 s, and only then reads both streams
// whole.
TRun Cli(const QStringList& args, const QString& locale = QString()) {
  QProcess p;
  // LC_ALL takes precedence over every other locale variable in the child; the rest of the
  // environment is inherited unchanged.
  if (!locale.isEmpty()) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), locale);
    p.setProcessEnvironment(environment);
  }
  p.start(QStringLiteral(KAVRILO_CLI), args);
  p.waitForFinished(60000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
          p.readAllStandardError()};
}

// Runs kavrilo-cli with nothing in its environment but the given variables, as cron or a
// bare CI step would.
TRun CliWith(const QStringList& variables, const QStringList& args) {
  QProcess p;
  // A default QProcessEnvironment is empty, so the child inherits nothing except what is listed.
  QProcessEnvironment environment;
  // The name is the text before the first '=' and the value is everything after it, so "A=b=c"
  // sets A to "b=c".
  for (const QString& v : variables) environment.insert(v.section(u'=', 0, 0), v.section(u'=', 1));
  p.setProcessEnvironment(environment);
  p.start(QStringLiteral(KAVRILO_CLI), args);
  p.waitForFinished(60000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
          p.readAllStandardError()};
}

// An unopenable or missing file reads as an empty array, so it compares equal to an empty file.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every key of a survives in b in the same order, and every number is equal to 15
// significant digits. Values are read by Qt's own parser, not the program's.
void ExpectSameContent(const QJsonValue& a, const QJsonValue& b, const QString& where) {
  // The trace carries the JSON path built on the way down, such as "$.beanTemperature[3]", into
  // every failure below it.
  SCOPED_TRACE(where.toStdString());
  // An ASSERT in a void helper returns only from this call, so a type mismatch stops the descent
  // into this branch while the caller's loop goes on.
  ASSERT_EQ(a.type(), b.type());
  if (a.isDouble()) {
    // Comparing 15-digit text absorbs last-bit differences: 0.30000000000000004 and 0.3 both print
    // as "0.3".
    EXPECT_EQ(QString::number(a.toDouble(), 'g', 15), QString::number(b.toDouble(), 'g', 15));
  } else if (a.isArray()) {
    const QJsonArray x = a.toArray(), y = b.toArray();
    ASSERT_EQ(x.size(), y.size());
    for (qsizetype i = 0; i < x.size(); ++i)
      ExpectSameContent(x[i], y[i], where + u'[' + QString::number(i) + u']');
  } else if (a.isObject()) {
    const QJsonObject x = a.toObject(), y = b.toObject();
    // keys() comes back sorted, so this checks the same set of names; the order of names in the
    // text is checked separately with KeyOrder.
    ASSERT_EQ(x.keys(), y.keys());
    for (const QString& k : x.keys()) ExpectSameContent(x[k], y[k], where + u'.' + k);
  } else {
    // Strings, booleans and null are compared directly.
    EXPECT_EQ(a, b);
  }
}

// Parses with the program's own parser and returns the top-level names in the order its object
// holds them. Unparsable text or a non-object yields an empty list, so two such texts compare
// equal.
std::vector<std::u16string> KeyOrder(const QByteArray& text) {
  std::vector<std::u16string> names;
  auto value = kavrilo::json::ParseJsonText(std::string_view(text.constData(), text.size()));
  if (!value || value->KindCode() != kavrilo::json::jsObject) return names;
  // The cast is guarded by the KindCode check just above.
  auto* object = static_cast<kavrilo::json::TqsJSONobject*>(value.get());
  for (int i = 0; i < object->GetCount(); ++i) names.push_back(object->NameAt(i));
  return names;
}

// Regular files ending in .json only, sorted by name. A missing folder gives an empty list, which
// the tests turn into a skip.
QStringList ProfileFiles(const QString& folder) {
  QStringList files;
  for (const QString& name :
       QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
    files << QDir(folder).filePath(name);
  return files;
}

class CliFiles : public ::testing::TestWithParam<const char*> {
 protected:
  // "real" and "samples" read existing folders; any other parameter generates a folder of varied
  // profiles into m_dir on each call.
  QStringList Files() {
    const std::string which = GetParam();
    if (which == "real") return ProfileFiles(QStringLiteral(KAVRILO_REAL_FIXTURES));
    if (which == "samples") return ProfileFiles(QStringLiteral(KAVRILO_SAMPLES));
    // A failed temporary folder is reported but does not stop the test; the empty list that
    // follows then skips it.
    EXPECT_TRUE(m_dir.isValid());
    kavrilo::samplegen::WriteSampleFiles(m_dir.path().toStdString(),
                                         kavrilo::samplegen::VariedFolder(24, 5));
    return ProfileFiles(m_dir.path());
  }
  QTemporaryDir m_dir;
};

// Checks each file twice over: info --json must give figures, and a rewrite of a rewrite must
// reproduce itself byte for byte while keeping the original's key order and values.
TEST_P(CliFiles, InfoAndRewriteTwice) {
  const QStringList files = Files();
  if (files.isEmpty())
    GTEST_SKIP() << "no files for " << GetParam() << " (the real recordings live in ../shared)";
  QTemporaryDir out;
  for (const QString& file : files) {
    SCOPED_TRACE(file.toStdString());
    const TRun info = Cli({QStringLiteral("info"), QStringLiteral("--json"), file});
    // ASSERT inside the loop ends the whole test at the first failing file.
    ASSERT_EQ(info.status, 0) << info.err.toStdString();
    const QJsonObject figures = QJsonDocument::fromJson(info.out).object();
    EXPECT_GT(figures[QStringLiteral("sampleRate")].toInt(), 0);
    EXPECT_TRUE(figures.contains(QStringLiteral("TurningPointIndex")));

    const QString once = out.filePath(QStringLiteral("once.json"));
    // With a target path, rewrite writes to that file; with only the source, it writes to standard
    // output, which the next comparison relies on.
    const TRun first = Cli({QStringLiteral("rewrite"), file, once});
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    const TRun second = Cli({QStringLiteral("rewrite"), once});
    ASSERT_EQ(second.status, 0);
    // Comparing the second rewrite with the first proves the output is stable, not merely
    // parsable.
    EXPECT_EQ(second.out, ReadAll(once)) << "the written text is a fixed point";
    const QByteArray original = ReadAll(file);
    EXPECT_EQ(KeyOrder(original), KeyOrder(second.out));
    // Without this guard, text that Qt cannot parse would give two empty objects, and the content
    // check would pass trivially.
    ASSERT_FALSE(QJsonDocument::fromJson(original).object().isEmpty());
    ExpectSameContent(QJsonDocument::fromJson(original).object(),
                      QJsonDocument::fromJson(second.out).object(), QStringLiteral("$"));
  }
}

// One instance per folder kind, so a skipped "real" does not hide failures in the other two.
INSTANTIATE_TEST_SUITE_P(Folders, CliFiles, ::testing::Values("real", "samples", "generated"));

// Each recording is checked in metric and imperial units. The expected figures follow the usual
// conversions: 220 °C is 220 * 1.8 + 32 = 428 °F, 800 g / 28.35 ≈ 28.2 oz, and 65 g ≈ 2.3 oz. The
// percentage is the same in both.
TEST(CliInfo, RealRecordingsSummarisedInEitherUnits) {
  const QDir real(QStringLiteral(KAVRILO_REAL_FIXTURES));
  if (!real.exists()) GTEST_SKIP() << "real recordings not found at " << KAVRILO_REAL_FIXTURES;
  struct Case {
    const char* file;
    bool imperial;
    const char* captionStart;
    QStringList summary;
  };
  const Case cases[] = {
      // The room's temperature typed as "64 F", never weighed after roasting.
      {"real-04.json",
       false,
       "Peru Union y Fe Medium Roast 800g  ",
       {"Preheat: 220°C    AT: 17.8°C", "Roasted 12:02 to 187.7°C", "Weight loss: -"}},
      {"real-04.json",
       true,
       "Peru Union y Fe Medium Roast 28.2oz  ",
       {"Preheat: 428°F    AT: 64°F", "Roasted 12:02 to 369.9°F", "Weight loss: -"}},
      // An older recording: the room in "ambientTemp", the roasted weight as text.
      {"real-01.json",
       false,
       "#18 Eithopian DP Shakios Korommii with sm new DP mix 490g  ",
       {"Preheat: 215°C    AT: 19.4°C", "Roasted 9:36 to 191.4°C", "Weight loss: 65g / 13.3%"}},
      {"real-01.json",
       true,
       "#18 Eithopian DP Shakios Korommii with sm new DP mix 17.3oz  ",
       {"Preheat: 419°F    AT: 67°F", "Roasted 9:36 to 376.5°F", "Weight loss: 2.3oz / 13.3%"}},
      // A roasted weight with a decimal, stored as text; no room temperature.
      {"real-03.json",
       false,
       "Airflow Only with new Aillio Roast Exhaust Sensor 800g  ",
       {"Preheat: 275°C    AT: -", "Roasted 8:21 to 196.8°C", "Weight loss: 93g / 11.6%"}},
      {"real-03.json",
       true,
       "Airflow Only with new Aillio Roast Exhaust Sensor 28.2oz  ",
       {"Preheat: 527°F    AT: -", "Roasted 8:21 to 386.2°F", "Weight loss: 3.3oz / 11.6%"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << (c.imperial ? " °F oz" : " °C g"));
    QStringList args = {QStringLiteral("info"), QStringLiteral("--json")};
    if (c.imperial) args << QStringLiteral("--fahrenheit") << QStringLiteral("--oz");
    // operator<< returns the list itself, so the file path is appended before the call. LC_ALL
    // pins the locale to C.UTF-8 rather than whatever the test machine has.
    const TRun run =
        Cli(args << real.filePath(QString::fromLatin1(c.file)), QStringLiteral("C.UTF-8"));
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonObject info = QJsonDocument::fromJson(run.out).object();
    const QString caption = info[QStringLiteral("Caption")].toString();
    // Only the start is compared, because the caption continues after the two spaces that end the
    // expected text.
    EXPECT_TRUE(caption.startsWith(QString::fromUtf8(c.captionStart))) << caption.toStdString();
    const QJsonObject summary = info[QStringLiteral("Summary")].toObject();
    QStringList lines;
    // The summary is an object keyed "1" to "3", read back here as three ordered lines.
    for (const QString& key : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")})
      lines << summary[key].toString();
    EXPECT_EQ(lines, c.summary);
  }
}

// Each failure must leave standard output empty and write exactly one line to standard error.
// Unusable files give status 1, and wrong usage gives 2.
TEST(Cli, ErrorsAreOneLineAndStatusOne) {
  QTemporaryDir dir;
  const QString broken = dir.filePath(QStringLiteral("broken.json"));
  const QString list = dir.filePath(QStringLiteral("list.json"));
  {
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first file is cut off inside an array. The second is an array with no commas, which info
    // refuses while rewrite at the end of this test accepts it and writes it back as "[1,2,3]".
    f.write("{\"sampleRate\": 2, \"beanTemperature\": [1, 2");
    QFile g(list);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("[1 2 3]");
  }
  struct Case {
    QStringList args;
    int status;
  };
  // import takes exactly two paths: zero, one or three is usage (2), while an absent source or
  // destination, or a file as destination, is 1. Unparsable analyse values and a missing --bean
  // value are also usage errors.
  const Case cases[] = {
      {{QStringLiteral("rewrite"), broken}, 1},
      {{QStringLiteral("rewrite"), dir.filePath(QStringLiteral("absent.json"))}, 1},
      {{QStringLiteral("info"), broken}, 1},
      {{QStringLiteral("info"), list}, 1},
      {{QStringLiteral("info"), dir.filePath(QStringLiteral("absent.json"))}, 1},
      {{QStringLiteral("info")}, 2},
      {{QStringLiteral("frobnicate")}, 2},
      {{QStringLiteral("import")}, 2},
      {{QStringLiteral("import"), dir.path()}, 2},
      {{QStringLiteral("import"), dir.path(), dir.path(), dir.path()}, 2},
      {{QStringLiteral("import"), dir.filePath(QStringLiteral("absent")), dir.path()}, 1},
      {{QStringLiteral("import"), dir.path(), dir.filePath(QStringLiteral("absent"))}, 1},
      {{QStringLiteral("import"), dir.path(), broken}, 1},
      {{QStringLiteral("analyse"), QStringLiteral("--min-rating"), QStringLiteral("x"), dir.path()},
       2},
      {{QStringLiteral("analyse"), QStringLiteral("--ignore-data-secs"), QStringLiteral("-1"),
        dir.path()},
       2},
      {{QStringLiteral("analyse"), dir.path(), QStringLiteral("/etc/hosts")}, 2},
      {{QStringLiteral("analyse"), QStringLiteral("--bean")}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    const TRun run = Cli(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
  }
  // Only the output is checked here, not the status.
  const TRun rewritten = Cli({QStringLiteral("rewrite"), list});
  EXPECT_EQ(rewritten.out, "[1,2,3]");
  const TRun help = Cli({QStringLiteral("--help")});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.contains("rewrite") && help.out.contains("info"));
}

// Help and version go to standard output with status 0, whatever else is on the line.
TEST(Cli, HelpAndVersion) {
  // All fourteen commands; each must print its own usage both for a lone --help and for -h placed
  // after a file argument.
  const char* commands[] = {"rewrite", "info",         "list",     "chart",   "resample",
                            "repair",  "actions",      "playback", "edit",    "analyse",
                            "import",  "check-update", "ror",      "exchange"};
  for (const char* command : commands) {
    for (const QStringList& extra : {QStringList{"--help"}, QStringList{"x.json", "-h"}}) {
      const QStringList args = QStringList{QString::fromLatin1(command)} + extra;
      SCOPED_TRACE(args.join(u' ').toStdString());
      const TRun run = Cli(args);
      EXPECT_EQ(run.status, 0);
      // The usage line starts with the command name followed by a space.
      EXPECT_TRUE(run.out.startsWith("usage: kavrilo-cli " + QByteArray(command) + " "))
          << run.out.toStdString();
      EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    }
  }
  const TRun help = Cli({QStringLiteral("--help")});
  EXPECT_TRUE(help.out.contains("\n  import SOURCE DEST\n")) << help.out.toStdString();
  const TRun version = Cli({QStringLiteral("--version")});
  EXPECT_EQ(version.status, 0);
  // KAVRILO_VERSION is joined to the literal, so it must expand to a string literal.
  EXPECT_EQ(version.out, "kavrilo-cli " KAVRILO_VERSION "\n");
}

// From cron or CI there is no runtime folder, no home and no locale; Qt has nothing to say
// about that on standard error.
TEST(Cli, NothingOnStandardErrorFromAPlainEnvironment) {
  QTemporaryDir out;
  // value(0) gives an empty string when the samples folder has no profile, which the assert turns
  // into a failure rather than a silent pass.
  const QString sample = ProfileFiles(QStringLiteral(KAVRILO_SAMPLES)).value(0);
  ASSERT_FALSE(sample.isEmpty());
  // PATH is the only variable: no HOME, no locale variables and no runtime-folder variable reach
  // the child.
  const QStringList plain = {QStringLiteral("PATH=/usr/bin:/bin")};
  const QStringList commands[] = {
      {"chart", "-o", out.filePath("chart.png"), sample},
      {"chart", "--layout-json", sample},
      {"info", sample},
      {"list", QStringLiteral(KAVRILO_SAMPLES)},
      {"import", QStringLiteral(KAVRILO_SAMPLES), out.path()},
  };
  for (const QStringList& args : commands) {
    SCOPED_TRACE(args.join(u' ').toStdString());
    const TRun run = CliWith(plain, args);
    EXPECT_EQ(run.status, 0);
    // Any byte on standard error, including a notice from Qt, fails the run.
    EXPECT_EQ(run.err, QByteArray());
  }
  EXPECT_TRUE(QFile::exists(out.filePath("chart.png")));
}

// The recorder's folder: recordings named by their id, without extension, among other
// files; each file gets a line, then the counts.
TEST(CliImport, RecordingsAmongJunkTwice) {
  // Three recordings under id names without an extension, a JSON file that is not a profile, and a
  // relative link "newest" pointing at one of the recordings.
  const QString real = QStringLiteral(KAVRILO_REAL_FIXTURES);
  if (!QDir(real).exists())
    GTEST_SKIP() << "real recordings not found at " << KAVRILO_REAL_FIXTURES;
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("recorder") && QDir(dir.path()).mkdir("profiles"));
  const QString recorder = dir.filePath("recorder"), profiles = dir.filePath("profiles");
  ASSERT_TRUE(QFile::copy(real + "/real-09.json", recorder + "/qVSkJ4jwtkZ8yrWpOXSsJ"));
  ASSERT_TRUE(QFile::copy(real + "/real-14.json", recorder + "/im-6rXNWpE5oyYZMB__VZ"));
  ASSERT_TRUE(QFile::copy(real + "/real-04.json", recorder + "/jnygDWoTZeorR9n6poBy"));
  {
    QFile junk(recorder + "/preferences.json");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("{\"theme\": \"dark\"}");
  }
  ASSERT_TRUE(QFile::link("jnygDWoTZeorR9n6poBy", recorder + "/newest"));
  // TZ=UTC fixes the date and time that the imported names are built from, such as "2021-01-21
  // 2313".
  const QStringList utc = {QStringLiteral("PATH=/usr/bin:/bin"), QStringLiteral("TZ=UTC")};

  const TRun first = CliWith(utc, {"import", recorder, profiles});
  EXPECT_EQ(first.status, 0) << first.err.toStdString();
  EXPECT_EQ(first.err, QByteArray());
  // Entries are listed in byte order of their names (i, j, n, p, q). The link imports to the same
  // name as its target, so it is reported as already there.
  EXPECT_EQ(
      QString::fromUtf8(first.out),
      QString::fromUtf8("imported im-6rXNWpE5oyYZMB__VZ -> 2023-02-08 1412 花蝶•罕貝拉_淺.json\n"
                        "imported jnygDWoTZeorR9n6poBy -> 2021-01-21 2313 Peru Union y Fe "
                        "Medium Roast.json\n"
                        "already there newest -> 2021-01-21 2313 Peru Union y Fe Medium "
                        "Roast.json\n"
                        "not a profile preferences.json\n"
                        "imported qVSkJ4jwtkZ8yrWpOXSsJ -> 2025-11-12 1305 Roast 6120.json\n"
                        "3 imported, 1 already there, 1 not roast profiles\n"));
  // The imported file is byte-identical to the recording it came from.
  EXPECT_EQ(ReadAll(profiles + "/2025-11-12 1305 Roast 6120.json"),
            ReadAll(real + "/real-09.json"));

  const TRun second = CliWith(utc, {"import", recorder, profiles});
  EXPECT_EQ(second.status, 0);
  // On the second run, all four profile entries (three recordings and the link) are already there,
  // and the preferences file is still not a profile.
  EXPECT_TRUE(second.out.endsWith("\n0 imported, 4 already there, 1 not roast profiles\n"))
      << second.out.toStdString();
  // Hidden files are counted too, so any leftover from the import would break the count of three.
  EXPECT_EQ(QDir(profiles).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

}  // namespace

namespace {

// The first bytes of each picture format.
bool HasMagic(const QByteArray& bytes, const QString& extension) {
  // An EMF file carries " EMF" in the header at byte 40, not at its start, so it must be longer
  // than 44 bytes.
  if (extension == QLatin1String("emf"))
    return bytes.size() > 44 && bytes.mid(40, 4) == QByteArray(" EMF");
  if (extension == QLatin1String("bmp")) return bytes.startsWith("BM");
  if (extension == QLatin1String("png")) return bytes.startsWith("\x89PNG");
  if (extension == QLatin1String("svg")) return bytes.contains("<svg");
  if (extension == QLatin1String("pdf")) return bytes.startsWith("%PDF");
  // Any extension not matched above, "jpg" here, is checked for the JPEG start bytes.
  return bytes.startsWith("\xFF\xD8\xFF");  // JPEG
}

TEST(CliChart, EveryRealRecordingInEveryFormat) {
  const QStringList files = ProfileFiles(QStringLiteral(KAVRILO_REAL_FIXTURES));
  if (files.isEmpty())
    GTEST_SKIP() << "no real recordings in " << KAVRILO_REAL_FIXTURES
                 << " (the samples run in CliFiles)";
  QTemporaryDir out;
  const QStringList extensions = {"png", "jpg", "bmp", "emf", "svg", "pdf"};
  // Every recording is drawn in all six formats into the same chart.<ext> path, which each run
  // overwrites; the format follows the extension.
  for (int i = 0; i < files.size(); ++i) {
    for (const QString& ext : extensions) {
      SCOPED_TRACE((files[i] + u' ' + ext).toStdString());
      const QString picture = out.filePath(QStringLiteral("chart.") + ext);
      const TRun run = Cli({QStringLiteral("chart"), QStringLiteral("-o"), picture, files[i]});
      ASSERT_EQ(run.status, 0) << run.err.toStdString();
      EXPECT_TRUE(HasMagic(ReadAll(picture), ext));
    }
  }
}

TEST(CliChart, LayoutJsonDescribesTheComposition) {
  QTemporaryDir dir;
  // Two generated profiles; the second copies the first's options, including its 10 missing
  // seconds, and changes only the name and seed.
  kavrilo::samplegen::TSampleOptions o;
  o.roastName = "Kenya";
  o.missingSeconds = 10;
  kavrilo::samplegen::TSampleOptions second = o;
  second.roastName = "Yirga";
  second.seed = 9;
  kavrilo::samplegen::WriteSampleFiles(dir.path().toStdString(),
                                       {{"a.json", o}, {"b.json", second}});
  const TRun run =
      Cli({QStringLiteral("chart"), QStringLiteral("--layout-json"), QStringLiteral("--fahrenheit"),
           QStringLiteral("--crack-ends"), dir.filePath(QStringLiteral("a.json")),
           dir.filePath(QStringLiteral("b.json"))});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  const QJsonObject layout = QJsonDocument::fromJson(run.out).object();
  EXPECT_TRUE(layout[QStringLiteral("title")].toString().contains(QStringLiteral("Kenya")));
  EXPECT_TRUE(layout[QStringLiteral("title")].toString().contains(QStringLiteral("  +  Yirga")));
  // The note is compared as exact text.
  EXPECT_EQ(layout[QStringLiteral("note")].toString(), QStringLiteral("20 samples/0:10 missing"));
  EXPECT_EQ(layout[QStringLiteral("textBox")].toArray().size(), 3);
  EXPECT_TRUE(
      layout[QStringLiteral("textBox")].toArray()[0].toString().contains(QStringLiteral("°F")));
  const QJsonArray yLabels = layout[QStringLiteral("yLabels")].toArray();
  ASSERT_FALSE(yLabels.isEmpty());
  // Round Fahrenheit figures up to the first one at or above 480.
  for (const QJsonValue& label : yLabels)
    EXPECT_EQ(std::fmod(label.toObject()[QStringLiteral("value")].toDouble(), 10.0), 0.0);
  EXPECT_GE(yLabels.last().toObject()[QStringLiteral("value")].toDouble(), 480);
  QStringList titles, inLegend;
  for (const QJsonValue& s : layout[QStringLiteral("series")].toArray()) {
    titles << s.toObject()[QStringLiteral("title")].toString();
    if (s.toObject()[QStringLiteral("inLegend")].toBool()) inLegend << titles.last();
  }
  // Each roast draws its own Bean temp curve, and both are in the legend. The phases stay out of
  // the legend, and the setting bands such as Power come from the first roast only.
  EXPECT_EQ(titles.count(QStringLiteral("Bean temp")), 2);
  EXPECT_EQ(inLegend.count(QStringLiteral("Bean temp")), 2) << "each roast's curves";
  EXPECT_EQ(inLegend.count(QStringLiteral("Phases")), 0);
  EXPECT_EQ(titles.count(QStringLiteral("Power")), 1) << "the first roast's settings only";
  QStringList markers;
  for (const QJsonValue& m : layout[QStringLiteral("markers")].toArray())
    markers << m.toObject()[QStringLiteral("name")].toString();
  EXPECT_TRUE(markers.contains(QStringLiteral("FC start")));
  // Each roast adds its own TP marker, which makes two.
  EXPECT_EQ(markers.count(QStringLiteral("TP")), 2);

  // A chart whose input is missing fails with status 1 and leaves no picture behind.
  const TRun missing =
      Cli({QStringLiteral("chart"), QStringLiteral("-o"), dir.filePath(QStringLiteral("x.png")),
           dir.filePath(QStringLiteral("absent.json"))});
  EXPECT_EQ(missing.status, 1);
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.png"))));
}

// The view options of the chart, checked in its layout: the zoomed times, the shift of each
// compared roast and the smoothing window.
TEST(CliChart, ZoomAlignmentAndSmoothingInTheLayout) {
  // The path and "/" are joined as literals at compile time.
  const QString real = QStringLiteral(KAVRILO_REAL_FIXTURES "/");
  if (!QFile::exists(real + QStringLiteral("real-03.json")))
    GTEST_SKIP() << "real recordings not found at " << KAVRILO_REAL_FIXTURES;
  // Yellowing and first crack start in seconds: real-01 304 and 462, real-02 238 and 443,
  // real-03 none and 410.
  const QStringList roasts = {real + QStringLiteral("real-01.json"),
                              real + QStringLiteral("real-02.json"),
                              real + QStringLiteral("real-03.json")};
  struct Case {
    const char* name;
    QStringList options;
    double from, to;             // the visible times
    std::vector<double> shifts;  // of each roast's bean curve
    int smoothing;
    QString note;
  };
  // The shifts follow from the first roast's events: for first crack, 462 − 443 = 19 and 462 − 410
  // = 52; for yellowing, 304 − 238 = 66, while real-03 has none, stays at 0 and is named in the
  // note. The zoom 8:00–11:30 is 480–690 s.
  const Case cases[] = {
      {"defaults", {}, 0, 600, {0, 0, 0}, 0, QString()},
      {"zoomed", {"--x-range", "8:00-11:30"}, 480, 690, {0, 0, 0}, 0, QString()},
      {"first crack", {"--align", "first-crack"}, 0, 600, {0, 19, 52}, 0, QString()},
      {"yellowing",
       {"--align", "yellowing", "--ror-smoothing", "30"},
       0,
       660,
       {0, 66, 0},
       30,
       QStringLiteral("No yellowing, drawn from charge: Airflow Only with new A\u2026")},
      {"charge", {"--align", "charge", "--ror-smoothing", "0"}, 0, 600, {0, 0, 0}, 0, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TRun run = Cli(QStringList{"chart", "--layout-json"} + c.options + roasts);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonObject layout = QJsonDocument::fromJson(run.out).object();
    const QJsonObject visible = layout[QStringLiteral("visibleX")].toObject();
    EXPECT_EQ(visible[QStringLiteral("from")].toDouble(), c.from);
    EXPECT_EQ(visible[QStringLiteral("to")].toDouble(), c.to);
    std::vector<double> shifts;
    for (const QJsonValue& series : layout[QStringLiteral("series")].toArray()) {
      const QJsonObject o = series.toObject();
      // Every series must carry a shift, even though only the Bean temp shifts are collected.
      ASSERT_TRUE(o.contains(QStringLiteral("shift")));
      if (o[QStringLiteral("title")].toString() == QLatin1String("Bean temp"))
        shifts.push_back(o[QStringLiteral("shift")].toDouble());
    }
    EXPECT_EQ(shifts, c.shifts);
    // Reading with a default of -1 makes a missing field fail even where 0 is expected.
    EXPECT_EQ(layout[QStringLiteral("rorSmoothing")].toInt(-1), c.smoothing);
    EXPECT_EQ(layout[QStringLiteral("note")].toString(), c.note);
  }
  // A 1600-pixel width over 8:00–11:30 must label every 15 s, which gives 15 labels.
  const TRun zoomed =
      Cli(QStringList{"chart", "--layout-json", "--width", "1600", "--x-range", "8:00-11:30"} +
          roasts.mid(0, 1));
  QStringList labels;
  for (const QJsonValue& l : QJsonDocument::fromJson(zoomed.out).object()["xLabels"].toArray())
    labels << l.toObject()[QStringLiteral("text")].toString();
  EXPECT_EQ(labels, QStringList({"8:00", "8:15", "8:30", "8:45", "9:00", "9:15", "9:30", "9:45",
                                 "10:00", "10:15", "10:30", "10:45", "11:00", "11:15", "11:30"}));

  // Usage errors (status 2): a reversed range, a range not in minutes and seconds, an unknown
  // alignment, a smoothing of 15 (0, 10 and 30 pass elsewhere), and a smoothing with no value.
  for (const QStringList& wrong :
       {QStringList{"--x-range", "11:30-8:00"}, QStringList{"--x-range", "8-11"},
        QStringList{"--align", "drop"}, QStringList{"--ror-smoothing", "15"},
        QStringList{"--ror-smoothing"}}) {
    SCOPED_TRACE(wrong.join(u' ').toStdString());
    const TRun run = Cli(QStringList{"chart", "--layout-json"} + wrong + roasts.mid(0, 1));
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.isEmpty());
    // One line of the program's own (Qt may add a note about the session's folders).
    EXPECT_EQ(run.err.count("kavrilo-cli: "), 1) << run.err.toStdString();
  }
}

// One line per sample before roastEndIndex: the time in seconds (index / sampleRate) and the value
// with two decimals. Sample 4, the 150, is never printed.
TEST(CliRor, TheCurveOfTheChartOneLinePerSample) {
  QTemporaryDir dir;
  const QString roast = dir.filePath(QStringLiteral("roast.json"));
  {
    QFile f(roast);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Half a degree a sample at 2 samples a second; the last sample lies after the roast's end.
    f.write(R"({"sampleRate":2,"roastEndIndex":4,"beanTemperature":[100,100.5,101,101.5,150],)"
            R"("beanDerivative":[1,-0.5,2.25,3,99]})");
  }
  struct Case {
    QStringList args;
    int status;
    QByteArray out;
  };
  // Without smoothing, or with 0, the stored beanDerivative is printed. With 10, every row is
  // 60.00: 0.5 degrees a sample at 2 samples a second is 1 degree a second, or 60 a minute,
  // undisturbed by the 150 past the end.
  const Case cases[] = {
      {{"ror", roast}, 0, "0\t1.00\n0.5\t-0.50\n1\t2.25\n1.5\t3.00\n"},
      {{"ror", "--smoothing", "0", roast}, 0, "0\t1.00\n0.5\t-0.50\n1\t2.25\n1.5\t3.00\n"},
      {{"ror", "--smoothing", "10", roast}, 0, "0\t60.00\n0.5\t60.00\n1\t60.00\n1.5\t60.00\n"},
      {{"ror", "--smoothing", "15", roast}, 2, ""},
      {{"ror"}, 2, ""},
      {{"ror", roast, roast}, 2, ""},
      {{"ror", dir.filePath(QStringLiteral("absent.json"))}, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    const TRun run = Cli(c.args);
    EXPECT_EQ(run.status, c.status) << run.err.toStdString();
    // Failing runs print nothing on standard output.
    EXPECT_EQ(run.out, c.out);
  }
}

// ---- conversions -------------------------------------------------------------------------

QString CopyReal(const QTemporaryDir& dir, const char* name) {
  // The copy's result is ignored; every caller skips earlier when the recordings folder is
  // missing.
  const QString target = dir.filePath(QString::fromLatin1(name));
  QFile::copy(QStringLiteral(KAVRILO_REAL_FIXTURES "/") + QString::fromLatin1(name), target);
  return target;
}

// resample writes a -SA1 file beside the source. A file already at the requested rate is reported
// as skipped on standard output, yet the absent file in the same run still makes the status 1.
// --replace writes the converted file back under its own name.
TEST(CliConversions, ResampleWritesSkipsAndReports) {
  if (!QDir(QStringLiteral(KAVRILO_REAL_FIXTURES)).exists())
    GTEST_SKIP() << "real recordings not found at " << KAVRILO_REAL_FIXTURES;
  QTemporaryDir dir;
  const QString a = CopyReal(dir, "real-02.json");
  const TRun down = Cli({"resample", "--rate", "1", a});
  EXPECT_EQ(down.status, 0);
  EXPECT_EQ(down.out, "written " + dir.filePath("real-02-SA1.json").toUtf8() + "\n");
  const TRun same = Cli({"resample", "--rate", "2", a, dir.filePath("absent.json")});
  EXPECT_EQ(same.status, 1);
  EXPECT_EQ(same.out, "skipped " + a.toUtf8() + ": already at 2 samples per second\n");
  EXPECT_EQ(same.err.count('\n'), 1);
  EXPECT_TRUE(same.err.contains("absent.json"));
  const TRun back = Cli({"resample", "--rate", "2", "--replace", dir.filePath("real-02-SA1.json")});
  EXPECT_EQ(back.status, 0);
  EXPECT_EQ(back.out, "written " + dir.filePath("real-02-SA1.json").toUtf8() + "\n");
  for (const QStringList& usage :
       {QStringList{"resample", a}, QStringList{"resample", "--rate", "4", a},
        QStringList{"resample", "--rate", "1", "--replace", "--out-dir", dir.path(), a}}) {
    SCOPED_TRACE(usage.join(' ').toStdString());
    EXPECT_EQ(Cli(usage).status, 2);
  }
}

// repair reports the file written, the kind of repair and the number of samples added (5785 for
// real-09). With no kind named it uses evenly, and --out-dir moves the -KVO file elsewhere.
TEST(CliConversions, RepairSaysWhatItDid) {
  if (!QDir(QStringLiteral(KAVRILO_REAL_FIXTURES)).exists())
    GTEST_SKIP() << "real recordings not found at " << KAVRILO_REAL_FIXTURES;
  QTemporaryDir dir, out;
  const QString stopped = CopyReal(dir, "real-09.json");
  const TRun repaired = Cli({"repair", "--at-start", "--out-dir", out.path(), stopped});
  EXPECT_EQ(repaired.status, 0);
  EXPECT_EQ(repaired.out, "written " + QDir(out.path()).filePath("real-09-KVO.json").toUtf8() +
                              "\nkind: at-start\nadded: 5785\n");
  const TRun proposed = Cli({"repair", stopped});
  EXPECT_EQ(proposed.out, "written " + dir.filePath("real-09-KVO.json").toUtf8() +
                              "\nkind: evenly\nadded: 5785\n");
  const TRun again = Cli({"repair", dir.filePath("real-09-KVO.json")});
  EXPECT_EQ(again.out, "nothing to repair: " + dir.filePath("real-09-KVO.json").toUtf8() + "\n");
  // The "nothing to repair" run wrote nothing, so the folder holds only real-09.json and its -KVO
  // copy.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
  EXPECT_EQ(Cli({"repair", "--evenly", "--at-start", stopped}).status, 2);
}

TEST(CliConversions, ActionsAndPlaybackFromEditedRows) {
  if (!QDir(QStringLiteral(KAVRILO_REAL_FIXTURES)).exists())
    GTEST_SKIP() << "real recordings not found at " << KAVRILO_REAL_FIXTURES;
  QTemporaryDir dir;
  const QString roast = CopyReal(dir, "real-02.json");
  const TRun rows = Cli({"actions", roast});
  EXPECT_EQ(rows.status, 0);
  // Each row holds the time, the bean temperature and the control settings (P, F, D), and the last
  // row is DUMP. With --unit F, 141.7 °C gives 141.7 * 1.8 + 32 ≈ 287.1 °F.
  EXPECT_TRUE(rows.out.startsWith("0:00\t141.7°C\tP 1\tF 2\tD 9\n0:18\t"))
      << rows.out.left(80).toStdString();
  EXPECT_TRUE(rows.out.endsWith("\tDUMP\t\t\n"));
  const TRun fahrenheit = Cli({"actions", "--unit", "F", roast});
  EXPECT_TRUE(fahrenheit.out.startsWith("0:00\t287.1°F\tP 1\tF 2\tD 9\n"));

  const QString edited = dir.filePath("rows.tsv");
  {
    QFile f(edited);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Edited rows leave the temperature column empty; the 1:30 row changes only P.
    f.write("0:00\t\tP 9\tF 3\tD 8\n1:30\t\tP 7\t\t\n9:24\t\tDUMP\t\t\n");
  }
  const TRun made = Cli({"playback", "--actions", edited, "--preheat", "230", roast});
  EXPECT_EQ(made.status, 0) << made.err.toStdString();
  EXPECT_EQ(made.out, "written " + dir.filePath("real-02-KVP.json").toUtf8() + "\n");
  const QJsonObject playback =
      QJsonDocument::fromJson(ReadAll(dir.filePath("real-02-KVP.json"))).object();
  EXPECT_EQ(playback["preheatTemperature"].toInt(), 230);
  const QJsonArray actions = playback["actions"].toObject()["actionTimeList"].toArray();
  // Four actions: P 9, F 3 and D 8 at the start, plus P 7 at 1:30. At real-02's 2 samples a
  // second, 90 s is index 180, and P is ctrlType 0; DUMP adds no action.
  ASSERT_EQ(actions.size(), 4);
  EXPECT_EQ(actions[3].toObject(), (QJsonObject{{"ctrlType", 0}, {"index", 180}, {"value", 7}}));

  {
    QFile f(edited);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The third row's 1:00 comes after 2:00, so playback refuses the file and names that line.
    f.write("0:00\t\tP 9\n2:00\t\tP 7\n1:00\t\tF 2\n9:24\t\tDUMP\n");
  }
  const TRun refused = Cli({"playback", "--actions", edited, roast});
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(refused.err.contains("line 3: the time is before the previous row's"));
  EXPECT_EQ(Cli({"playback", "--preheat", "hot", roast}).status, 2);
}

// ---- edit ----------------------------------------------------------------------------------

class CliEdit : public ::testing::Test {
 protected:
  // A copy of a real recording, or a generated profile when the recordings are absent.
  QString Copy(const QString& name) {
    // Returns the target path whether or not the copy succeeded, so callers check that the file
    // exists before relying on it.
    const QString target = m_dir.filePath(name);
    QFile::copy(QStringLiteral(KAVRILO_REAL_FIXTURES "/") + name, target);
    return target;
  }
  // An unreadable or non-object file gives an empty object, so any field lookup on it fails the
  // comparison.
  QJsonObject Fields(const QString& path) {
    return QJsonDocument::fromJson(ReadAll(path)).object();
  }
  QTemporaryDir m_dir;
};

TEST_F(CliEdit, UsageErrorsAreOneLineAndStatusTwo) {
  kavrilo::samplegen::WriteSampleFiles(m_dir.path().toStdString(),
                                       {{"a.json", {}}, {"b.json", {}}});
  const QString a = m_dir.filePath(QStringLiteral("a.json"));
  const QString b = m_dir.filePath(QStringLiteral("b.json"));
  const QByteArray before = ReadAll(a);
  // Usage errors include a --name for two files, out-of-range values (rating 11, 9:60, 25:00, a
  // negative weight), an unknown unit, method or option, and an option with no value at the end.
  // None of them may touch the file.
  const QList<QStringList> cases = {
      {QStringLiteral("edit")},
      {QStringLiteral("edit"), QStringLiteral("--name"), QStringLiteral("X"), a, b},
      {QStringLiteral("edit"), QStringLiteral("--rating"), QStringLiteral("11"), a},
      {QStringLiteral("edit"), QStringLiteral("--roast-time"), QStringLiteral("9:60"), a},
      {QStringLiteral("edit"), QStringLiteral("--start-time"), QStringLiteral("25:00"), a},
      {QStringLiteral("edit"), QStringLiteral("--weight-green"), QStringLiteral("-5"), a},
      {QStringLiteral("edit"), QStringLiteral("--unit"), QStringLiteral("K"), a},
      {QStringLiteral("edit"), QStringLiteral("--brewing-method"), QStringLiteral("Siphon"), a},
      {QStringLiteral("edit"), QStringLiteral("--frobnicate"), QStringLiteral("1"), a},
      {QStringLiteral("edit"), a, QStringLiteral("--name")},
  };
  for (const QStringList& args : cases) {
    SCOPED_TRACE(args.join(u' ').toStdString());
    const TRun run = Cli(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
  }
  EXPECT_EQ(ReadAll(a), before);
}

TEST_F(CliEdit, EveryFileIsHandledAndAFailureNamesItsFile) {
  kavrilo::samplegen::WriteSampleFiles(m_dir.path().toStdString(),
                                       {{"a.json", {}}, {"b.json", {}}});
  const QString absent = m_dir.filePath(QStringLiteral("absent.json"));
  // The absent file sits between the two real ones: its failure is the single error line, and both
  // of its neighbours still get the edit.
  const TRun run = Cli({QStringLiteral("edit"), QStringLiteral("--roast-master"),
                        QStringLiteral("Ann"), m_dir.filePath(QStringLiteral("a.json")), absent,
                        m_dir.filePath(QStringLiteral("b.json"))});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.count('\n'), 1);
  EXPECT_TRUE(run.err.contains("absent.json")) << run.err.toStdString();
  for (const char* name : {"a.json", "b.json"})
    EXPECT_EQ(Fields(m_dir.filePath(QString::fromLatin1(name)))[QStringLiteral("roastMasterName")],
              QStringLiteral("Ann"));
}

TEST_F(CliEdit, RealRecordingsChangeOnlyWhatIsNamed) {
  const QString first = Copy(QStringLiteral("real-01.json"));
  if (!QFile::exists(first)) GTEST_SKIP() << "the real recordings live in ../shared";
  const QByteArray original = ReadAll(first);
  // Nothing named, or only what the file holds already: the bytes stay.
  for (const QStringList& args :
       {QStringList{QStringLiteral("edit"), first},
        QStringList{QStringLiteral("edit"), QStringLiteral("--rating"), QStringLiteral("3"), first},
        QStringList{QStringLiteral("edit"), QStringLiteral("--first-crack-start"),
                    QStringLiteral("7:43"), first}}) {
    SCOPED_TRACE(args.join(u' ').toStdString());
    const TRun run = Cli(args);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(ReadAll(first), original);
  }

  TRun run = Cli({QStringLiteral("edit"), QStringLiteral("--roast-time"), QStringLiteral("9:00"),
                  QStringLiteral("--first-crack-start"), QStringLiteral("7:44"), first});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  // At 2 samples a second, 9:00 = 540 s gives roastEndIndex 1080 and 7:44 = 464 s gives index 928.
  // The text value of the roasted weight stays text.
  QJsonObject f = Fields(first);
  EXPECT_EQ(f[QStringLiteral("totalRoastTime")].toInt(), 540);
  EXPECT_EQ(f[QStringLiteral("roastEndIndex")].toInt(), 1080);
  EXPECT_EQ(f[QStringLiteral("beanDropTemperature")].toDouble(), 188.1);
  EXPECT_EQ(f[QStringLiteral("indexFirstCrackStart")].toInt(), 928);
  EXPECT_EQ(f[QStringLiteral("weightRoasted")], QStringLiteral("425"));  // untouched text

  run =
      Cli({QStringLiteral("edit"), QStringLiteral("--roast-time"), QStringLiteral("61:05"), first});
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(Fields(first)[QStringLiteral("totalRoastTime")].toInt(), 3665);

  const QString fourth = Copy(QStringLiteral("real-04.json"));
  // With --unit F, the ambient of 68 is stored in Celsius, as the text "20": (68 − 32) / 1.8 = 20.
  run = Cli({QStringLiteral("edit"), QStringLiteral("--unit"), QStringLiteral("F"),
             QStringLiteral("--ambient"), QStringLiteral("68"), fourth});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_EQ(Fields(fourth)[QStringLiteral("ambient")], QStringLiteral("20"));
}

}  // namespace

namespace {

TEST(CliAnalyse, RealRecordingsAsTableAndCsv) {
  const QString real = QStringLiteral(KAVRILO_REAL_FIXTURES);
  if (!QDir(real).exists())
    GTEST_SKIP() << "real recordings not found at " << KAVRILO_REAL_FIXTURES;
  const TRun table = Cli({QStringLiteral("analyse"), real});
  ASSERT_EQ(table.status, 0) << table.err.toStdString();
  EXPECT_TRUE(table.err.isEmpty());
  // trimmed drops the final line break, so the split yields no empty last line.
  const QList<QByteArray> lines = table.out.trimmed().split('\n');
  ASSERT_EQ(lines.size(), 14);  // header, twelve roasts, averages
  for (const QByteArray& line : lines) EXPECT_EQ(line.count('\t'), 36) << line.toStdString();
  EXPECT_TRUE(
      lines.front().startsWith("Bean\tDate\tRoast master\tBrewing method\tAmbient "
                               "temperature\tDelta %\tDevelopment %"));
  EXPECT_TRUE(lines.front().endsWith("\tYellowing start temp.\tYellowing start time"));
  EXPECT_TRUE(lines.back().startsWith("Average\t\t\t\t"));
  const QByteArray* peru = nullptr;
  for (const QByteArray& line : lines)
    if (line.startsWith("Peru Union y Fe Medium Roast\t")) peru = &line;
  ASSERT_NE(peru, nullptr);
  // Room "64 F", preheat 220, 12:02 long, 800 g, never weighed after roasting.
  const QList<QByteArray> cells = peru->split('\t');
  // The offsets from the Ambient column (cell 4) are preheat at +15, roast time at +18, green
  // weight at +29 and weight loss at +30.
  EXPECT_EQ(cells[4], "17.8°C");
  EXPECT_EQ(cells[4 + 15], "220°C");
  EXPECT_EQ(cells[4 + 18], "12:02");
  EXPECT_EQ(cells[4 + 29], "800g");
  EXPECT_EQ(cells[4 + 30], "-");

  const TRun csv =
      Cli({QStringLiteral("analyse"), QStringLiteral("--csv"), QStringLiteral("--unit"),
           QStringLiteral("F"), QStringLiteral("--weight-unit"), QStringLiteral("oz"), real});
  ASSERT_EQ(csv.status, 0) << csv.err.toStdString();
  // Header, twelve rows and the empty piece after the last line break make 14, so the CSV carries
  // no Average row. Every row ends in '\r' from its CRLF.
  const QList<QByteArray> rows = csv.out.split('\n');
  ASSERT_EQ(rows.size(), 14);  // the last line break ends the last row
  EXPECT_TRUE(
      rows.front().startsWith("\xEF\xBB\xBF"
                              "Bean,Date,Roast master,Brewing method,Ambient temperature,"));
  EXPECT_TRUE(rows.front().endsWith(",Yellowing start time,Path\r"));
  bool found = false;
  for (const QByteArray& row : rows) {
    if (!row.endsWith("/real-04.json\r")) continue;
    found = true;
    // 64 °F room, 428 °F preheat, 722 s, 28.2 oz, no weight loss (empty), unrated (0).
    EXPECT_TRUE(row.startsWith("Peru Union y Fe Medium Roast,2021-01-21 ")) << row.toStdString();
    // The empty brewing method is followed by an ambient of 64, and the preheat by the rating of
    // 0.
    EXPECT_TRUE(row.contains(",,64,")) << row.toStdString();
    EXPECT_TRUE(row.contains(",428,0,")) << row.toStdString();
    EXPECT_TRUE(row.contains(",722,")) << row.toStdString();
    EXPECT_TRUE(row.contains(",28.2,,")) << row.toStdString();
  }
  EXPECT_TRUE(found);
}

// Small profiles of known names, weights and ratings; the rows come out in file-name order.
TEST(CliAnalyse, FiltersAndNamedFilesChooseTheRows) {
  QTemporaryDir dir;
  struct TFile {
    const char* name;
    const char* text;
  };
  // b stores its weight and rating as text; c-KVP is a playback copy; d has no name, so its Bean
  // cell is empty and a joined list ends in "|".
  const TFile files[] = {
      {"a.json",
       R"({"sampleRate": 2, "roastName": "Kenya", "weightGreen": 250, "rating": 3,
           "roastMasterName": "Ana", "dateTime": "2024-03-05T09:07:00"})"},
      {"b.json",
       R"({"sampleRate": 2, "roastName": "kenya", "weightGreen": "453.592", "rating": "10",
           "brewingMethod": "Espresso"})"},
      {"c.json", R"({"sampleRate": 2, "roastName": "Brazil", "weightGreen": 90, "rating": 2})"},
      {"c-KVP.json", R"({"sampleRate": 2, "roastName": "Brazil", "weightGreen": 90})"},
      {"d.json", R"({"sampleRate": 2, "weightGreen": 800, "rating": 0})"},
  };
  for (const TFile& file : files) {
    QFile f(dir.filePath(QString::fromLatin1(file.name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(file.text);
  }
  struct TCase {
    QStringList args;
    const char* names;  // the Bean cells, joined by "|"
    int status;
  };
  // The weight filters match after rounding: 453.592 g is 454g, a bare 90 is in grams, and 250 g /
  // 28.35 ≈ 8.8 oz. A minimum rating of 3 keeps the ratings 3 and 10 and drops 2 and 0.
  const TCase cases[] = {
      {{}, "Kenya|kenya|Brazil|", 0},
      {{"--bean", "Kenya"}, "Kenya|kenya", 0},  // the list holds one entry for both
      {{"--bean", "Sumatra"}, "", 0},
      {{"--weight", "454g"}, "kenya", 0},
      {{"--weight", "90"}, "Brazil", 0},
      {{"--weight-unit", "oz", "--weight", "8.8oz"}, "Kenya", 0},
      {{"--min-rating", "3"}, "Kenya|kenya", 0},
      {{"--min-rating", "3", "--weight", "250g"}, "Kenya", 0},
      {{"--roast-master", "Ana"}, "Kenya", 0},
      {{"--brewing-method", "Espresso"}, "kenya", 0},
      {{"--ignore-data-secs", "0"}, "Kenya|kenya|Brazil|", 0},
      // Named files are a selection, shown in list order; a playback profile is no roast.
      {{"FOLDER", "d.json", "a.json", "c-KVP.json"}, "Kenya|", 0},
      {{"FOLDER", "a.json", "gone.json"}, "Kenya", 1},
  };
  for (const TCase& c : cases) {
    QStringList args = {QStringLiteral("analyse")};
    // FOLDER marks where the folder path goes, with the named files after it; otherwise the folder
    // is appended last.
    for (const QString& a : c.args) args << (a == QLatin1String("FOLDER") ? dir.path() : a);
    if (!c.args.contains(QStringLiteral("FOLDER"))) args << dir.path();
    SCOPED_TRACE(args.join(u' ').toStdString());
    const TRun run = Cli(args);
    EXPECT_EQ(run.status, c.status) << run.err.toStdString();
    // Standard error must be empty exactly when the status is 0: the missing gone.json prints an
    // error and sets 1, while Kenya is still listed.
    EXPECT_EQ(run.err.isEmpty(), c.status == 0) << run.err.toStdString();
    QList<QByteArray> lines = run.out.split('\n');
    // Even with no matching rows there is a header, an Average line and the empty piece after the
    // last line break.
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines.front().startsWith("Bean\t"));
    EXPECT_TRUE(lines.back().isEmpty());
    EXPECT_TRUE(lines[lines.size() - 2].startsWith("Average\t"));
    QStringList names;
    // Rows lie between the header and the Average line, and each Bean cell is the text before the
    // first tab.
    for (qsizetype i = 1; i + 2 < lines.size(); ++i)
      names.append(QString::fromUtf8(lines[i].left(lines[i].indexOf('\t'))));
    EXPECT_EQ(names.join(u'|'), QString::fromLatin1(c.names));
  }
  // The export of the same rows, as a spreadsheet wants it: byte-order mark, CRLF.
  const TRun csv = Cli({QStringLiteral("analyse"), QStringLiteral("--csv"),
                        QStringLiteral("--min-rating"), QStringLiteral("10"), dir.path()});
  ASSERT_EQ(csv.status, 0);
  EXPECT_TRUE(
      csv.out.startsWith("\xEF\xBB\xBF"
                         "Bean,Date,"));
  // Only b is rated 10, so two CRLFs end the header and its single row; the CSV again has no
  // Average row.
  EXPECT_EQ(csv.out.count("\r\n"), 2);
  const QList<QByteArray> rows = csv.out.split('\n');
  ASSERT_EQ(rows.size(), 3);
  // chopped(1) drops the '\r'. The 38 cells are the table's 37 columns plus the path, and 453.592
  // g is written as 454.
  const QList<QByteArray> cells = rows[1].chopped(1).split(',');
  ASSERT_EQ(cells.size(), 38);
  EXPECT_EQ(cells[0], "kenya");
  EXPECT_EQ(cells[3], "Espresso");
  EXPECT_EQ(cells[4 + 16], "10");
  EXPECT_EQ(cells[4 + 29], "454");
  EXPECT_EQ(cells[4 + 30], "");
  EXPECT_EQ(cells[37], QFile::encodeName(dir.filePath(QStringLiteral("b.json"))));
}

TEST(CliAnalyse, SkipsPlaybackProfilesAndRefusesBadArguments) {
  QTemporaryDir dir;
  kavrilo::samplegen::TSampleOptions options;
  options.roastName = "Say \"hi\", then roast";
  // The same generated text is written as a normal profile and as a -KVP playback copy, so the
  // table has three lines: header, one roast and the average.
  const std::string text = kavrilo::samplegen::GenerateProfileText(options);
  for (const char* name : {"a.json", "a-KVP.json"}) {
    QFile f(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), static_cast<qint64>(text.size()));
  }
  const TRun table = Cli({QStringLiteral("analyse"), dir.path()});
  ASSERT_EQ(table.status, 0) << table.err.toStdString();
  EXPECT_EQ(table.out.count('\n'), 3);
  const TRun csv = Cli({QStringLiteral("analyse"), QStringLiteral("--csv"), dir.path()});
  // A name holding quotes and a comma is wrapped in quotes with each inner quote doubled, the
  // usual CSV escaping.
  EXPECT_TRUE(csv.out.contains("\r\n\"Say \"\"hi\"\", then roast\",")) << csv.out.toStdString();
  for (const QStringList& args :
       {QStringList{"analyse"}, QStringList{"analyse", "--unit", "K", dir.path()},
        QStringList{"analyse", "--weight-unit", "lb", dir.path()},
        QStringList{"analyse", dir.path(), dir.path()}}) {
    SCOPED_TRACE(args.join(u' ').toStdString());
    const TRun run = Cli(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(run.err.count('\n'), 1);
  }
  // An absent folder is a failure to read (1), not a usage error.
  EXPECT_EQ(Cli({QStringLiteral("analyse"), dir.filePath(QStringLiteral("absent"))}).status, 1);
}

}  // namespace
