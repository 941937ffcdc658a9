// The per-user settings store: sections of named values in one INI file, the home of every
// value the program keeps between runs. Reads never fail; a missing or malformed value gives
// the caller's default.
#pragma once

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

class QSettings;

namespace kavrilo::settings {

struct TIntegerValue;
struct TBoolValue;
struct TStringValue;

class TSettingsStore {
 public:
  // The user's own store, $XDG_CONFIG_HOME/Kavril/Kavrilo.ini.
  static QString UserStorePath();

  // Opens the store in fileName; the file and its folder are created on the first write.
  explicit TSettingsStore(const QString& fileName);
  // Writes pending changes.
  ~TSettingsStore();
  TSettingsStore(const TSettingsStore&) = delete;
  TSettingsStore& operator=(const TSettingsStore&) = delete;

  QString FileName() const;

  // An integer is stored as its decimal text; text that is not a whole number in the int
  // range reads as the default.
  int ReadInteger(const QString& section, const QString& name, int defaultValue) const;
  // A boolean is the integer 0 or 1; any other whole number reads as true.
  bool ReadBool(const QString& section, const QString& name, bool defaultValue) const;
  QString ReadString(const QString& section, const QString& name,
                     const QString& defaultValue) const;
  void WriteInteger(const QString& section, const QString& name, int value);
  void WriteBool(const QString& section, const QString& name, bool value);
  void WriteString(const QString& section, const QString& name, const QString& value);
  void DeleteValue(const QString& section, const QString& name);

  int ReadInteger(const TIntegerValue& value) const;
  bool ReadBool(const TBoolValue& value) const;
  void WriteInteger(const TIntegerValue& value, int number);
  void WriteBool(const TBoolValue& value, bool flag);
  // A text value has no fixed default: folders default to where the caller stands.
  QString ReadString(const TStringValue& value, const QString& defaultValue) const;
  void WriteString(const TStringValue& value, const QString& text);

  // The one binary value: a date and time at the top level of the store, kept as the eight
  // bytes of a little-endian double counting days since 30 December 1899 (the fraction is
  // the time of day, local time). None when the value is missing, not eight bytes or not a
  // date.
  std::optional<QDateTime> ReadDateTime(const QString& name) const;
  void WriteDateTime(const QString& name, const QDateTime& when);

  // Writes pending changes now, atomically: the file is replaced by a complete new one or
  // left as it was. False when it could not be written.
  bool Flush();

 private:
  QString Key(const QString& section, const QString& name) const;
  void PrepareFile();

  std::unique_ptr<QSettings> m_settings;
  bool m_filePrepared = false;
};

// Days since 30 December 1899 with the time of day as fraction, and back; a date before
// that day keeps its time as a positive fraction of a negative day number.
double DateTimeToDays(const QDateTime& when);
std::optional<QDateTime> DaysToDateTime(double days);

}  // namespace kavrilo::settings
