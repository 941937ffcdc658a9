/*
 * Reads and writes program settings in an INI file through QSettings, each value addressed as
 * section/name, with integers and flags kept as decimal text and date-times as eight little-endian
 * bytes of a day count. A missing, binary or unparsable value yields the caller's default. Every
 * write first calls PrepareFile, which creates the file once with owner-only mode before QSettings
 * replaces it; changes are written by Flush, which the destructor also calls.
 */
#include "settings/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QtEndian>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "settings/settings_values.h"

namespace kavrilo::settings {

namespace {

// The day that day number 0 stands for.
constexpr qint64 kDayZero = 2415019;  // QDate(1899, 12, 30).toJulianDay()
constexpr double kMsecsPerDay = 86400000.0;

// The text of a stored value. QSettings reads an unquoted value with commas as a list; its
// parts are joined again so that hand-edited text still reads as what it says.
std::optional<QString> StoredText(const QVariant& value) {
  if (!value.isValid()) return std::nullopt;
  if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(u", ");
  if (value.typeId() == QMetaType::QByteArray) return std::nullopt;
  if (!value.canConvert<QString>()) return std::nullopt;
  return value.toString();
}

}  // namespace

// Whole days since day zero plus the part of the day in local time; before day zero the part is
// subtracted, so 06:00 on the day before day zero is -1 - 0.25 = -1.25, and DaysToDateTime reads
// it back as day -1 at 06:00.
double DateTimeToDays(const QDateTime& when) {
  const QDateTime local = when.toLocalTime();
  const double day = static_cast<double>(local.date().toJulianDay() - kDayZero);
  const double fraction = local.time().msecsSinceStartOfDay() / kMsecsPerDay;
  return day < 0 ? day - fraction : day + fraction;
}

std::optional<QDateTime> DaysToDateTime(double days) {
  // Beyond these the calendar of QDate ends; nothing the program writes comes near.
  if (!std::isfinite(days) || std::fabs(days) > 1e8) return std::nullopt;
  const double whole = std::trunc(days);
  const double fraction = std::fabs(days - whole);
  const QDate date = QDate::fromJulianDay(kDayZero + static_cast<qint64>(whole));
  int msecs = static_cast<int>(std::llround(fraction * kMsecsPerDay));
  // Rounding can reach a whole day: a fraction of 0.9999999999 gives 86400000 ms, which the cap
  // turns into 23:59:59.999 of the same date.
  msecs = std::min(msecs, static_cast<int>(kMsecsPerDay) - 1);
  const QDateTime result(date, QTime::fromMSecsSinceStartOfDay(msecs));
  if (!result.isValid()) return std::nullopt;
  return result;
}

QString TSettingsStore::UserStorePath() {
  const QSettings probe(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kavril"),
                        QStringLiteral("Kavrilo"));
  return probe.fileName();
}

TSettingsStore::TSettingsStore(const QString& fileName)
    : m_settings(std::make_unique<QSettings>(fileName, QSettings::IniFormat)) {
  // QSettings writes through a temporary file renamed over the old one; a store that may
  // only be replaced whole must not fall back to writing in place.
  m_settings->setAtomicSyncRequired(true);
}

TSettingsStore::~TSettingsStore() {
  Flush();
}

QString TSettingsStore::FileName() const {
  return m_settings->fileName();
}

// An empty section puts the name at the top level of the file.
QString TSettingsStore::Key(const QString& section, const QString& name) const {
  return section.isEmpty() ? name : section + u'/' + name;
}

void TSettingsStore::PrepareFile() {
  // Only the first write of this store's life checks the file; later writes skip the check.
  if (m_filePrepared) return;
  m_filePrepared = true;
  // The rename keeps the mode of the file it replaces, so the file is made once with the
  // mode it must have: the exchange section holds an account's password.
  const QString fileName = m_settings->fileName();
  QDir().mkpath(QFileInfo(fileName).absolutePath());
  const QByteArray path = QFile::encodeName(fileName);
  // O_EXCL makes the open fail on an existing file, so a new file is created empty with mode 0600
  // and an existing one goes to the check below.
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    return;
  }
  struct stat info {};
  // An existing regular file with any group or other permission bit loses those bits; the owner's
  // bits stay.
  if (errno == EEXIST && ::stat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) &&
      (info.st_mode & 077) != 0)
    ::chmod(path.constData(), info.st_mode & 0700);
}

int TSettingsStore::ReadInteger(const QString& section, const QString& name,
                                int defaultValue) const {
  // A value QSettings split at commas arrives joined with ", ", which toInt rejects, so it yields
  // the default.
  const std::optional<QString> text = StoredText(m_settings->value(Key(section, name)));
  if (!text) return defaultValue;
  bool ok = false;
  const int value = text->trimmed().toInt(&ok, 10);
  return ok ? value : defaultValue;
}

bool TSettingsStore::ReadBool(const QString& section, const QString& name,
                              bool defaultValue) const {
  // Any stored integer other than 0 reads as true; text that is no integer gives the default.
  return ReadInteger(section, name, defaultValue ? 1 : 0) != 0;
}

QString TSettingsStore::ReadString(const QString& section, const QString& name,
                                   const QString& defaultValue) const {
  return StoredText(m_settings->value(Key(section, name))).value_or(defaultValue);
}

void TSettingsStore::WriteInteger(const QString& section, const QString& name, int value) {
  PrepareFile();
  m_settings->setValue(Key(section, name), QString::number(value));
}

void TSettingsStore::WriteBool(const QString& section, const QString& name, bool value) {
  PrepareFile();
  m_settings->setValue(Key(section, name), value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TSettingsStore::WriteString(const QString& section, const QString& name,
                                 const QString& value) {
  PrepareFile();
  m_settings->setValue(Key(section, name), value);
}

void TSettingsStore::DeleteValue(const QString& section, const QString& name) {
  PrepareFile();
  m_settings->remove(Key(section, name));
}

int TSettingsStore::ReadInteger(const TIntegerValue& value) const {
  return ReadInteger(QLatin1String(value.section), QLatin1String(value.name), value.defaultValue);
}

bool TSettingsStore::ReadBool(const TBoolValue& value) const {
  return ReadBool(QLatin1String(value.section), QLatin1String(value.name), value.defaultValue);
}

void TSettingsStore::WriteInteger(const TIntegerValue& value, int number) {
  WriteInteger(QLatin1String(value.section), QLatin1String(value.name), number);
}

void TSettingsStore::WriteBool(const TBoolValue& value, bool flag) {
  WriteBool(QLatin1String(value.section), QLatin1String(value.name), flag);
}

QString TSettingsStore::ReadString(const TStringValue& value, const QString& defaultValue) const {
  return ReadString(QLatin1String(value.section), QLatin1String(value.name), defaultValue);
}

void TSettingsStore::WriteString(const TStringValue& value, const QString& text) {
  WriteString(QLatin1String(value.section), QLatin1String(value.name), text);
}

std::optional<QDateTime> TSettingsStore::ReadDateTime(const QString& name) const {
  const QVariant value = m_settings->value(name);
  // Only the byte array WriteDateTime stores is read; a text value, or any length other than the
  // eight bytes of a double, gives no date.
  if (value.typeId() != QMetaType::QByteArray) return std::nullopt;
  const QByteArray bytes = value.toByteArray();
  if (bytes.size() != 8) return std::nullopt;
  return DaysToDateTime(qFromLittleEndian<double>(bytes.constData()));
}

void TSettingsStore::WriteDateTime(const QString& name, const QDateTime& when) {
  PrepareFile();
  QByteArray bytes(8, '\0');
  qToLittleEndian<double>(DateTimeToDays(when), bytes.data());
  // The name is the whole key, without the section prefix the other accessors add.
  m_settings->setValue(name, bytes);
}

bool TSettingsStore::Flush() {
  // The status after sync tells whether writing or rereading the file failed.
  m_settings->sync();
  return m_settings->status() == QSettings::NoError;
}

}  // namespace kavrilo::settings
