// Reading an FTP server's folder listing: the Unix-style lines of LIST ("-rw-r--r-- 1 owner
// group 1234 Dec 12 10:00 name") and the fact lines of MLSD ("type=file;size=1234;
// modify=20261212100000; name"). A listing is untrusted input: a line that does not parse is
// skipped, names come back verbatim for the caller to judge (IsSafeProfileName).
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace kavrilo::exchange {

// One folder entry, in place of the find-data record.
struct TFindData {
  QString name;
  qint64 size = 0;
  QDateTime lastWrite;     // UTC
  bool exactTime = false;  // to the second (MLSD, MDTM); else to the minute or the day
  bool isDirectory = false;
};

// Lines longer than this, and listings of more entries, are cut off.
inline constexpr int kMaxListingLine = 4096;
inline constexpr int kMaxListingEntries = 100000;

// A LIST line; none for "total 12", a malformed line, "." and "..". A date without a year
// lies in the year before now when it would otherwise be more than a day ahead of now.
std::optional<TFindData> ParseUnixListLine(const QByteArray& line, const QDateTime& nowUtc);
// An MLSD line; none for the folder itself, its parent, and malformed lines.
std::optional<TFindData> ParseMlsdLine(const QByteArray& line);
// "YYYYMMDDHHMMSS" with optional ".fff", UTC.
std::optional<QDateTime> ParseFtpTime(const QByteArray& text);

// Every entry of a whole listing in order; lines end in CR LF or LF.
std::vector<TFindData> ParseListing(const QByteArray& listing, bool mlsd, const QDateTime& nowUtc);

// Why a name from a server may not become a local file: it holds "/", "\\", "..", a
// control character, is empty or too long, or does not end in ".json". Empty when safe.
QString UnsafeNameReason(const QString& name);
inline bool IsSafeProfileName(const QString& name) {
  return UnsafeNameReason(name).isEmpty();
}
// The name with control characters shown as \xNN, so a hostile name cannot disturb a log or
// a terminal.
QString PrintableName(const QString& name);

}  // namespace kavrilo::exchange
