/*
 * Turns the raw text of an FTP folder listing into TFindData entries, and judges and shows the
 * names those entries carry. ParseListing splits a listing at LF and hands each line to
 * ParseMlsdLine or ParseUnixListLine. Both strip trailing CR and LF, refuse over-long lines, and
 * return nothing for any line they cannot read, so a bad line drops only itself. MLSD times go
 * through ParseFtpTime and count as exact; LIST dates are to the minute or the day, and a date
 * without a year is placed against the caller's current UTC time. UnsafeNameReason and
 * PrintableName work on names after parsing, whichever parser produced them.
 */
#include "exchange/ftp_listing.h"

#include <QList>
#include <array>

namespace kavrilo::exchange {

namespace {

// English month abbreviations in calendar order, so index + 1 is the month number.
constexpr std::array<const char*, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                 "jul", "aug", "sep", "oct", "nov", "dec"};

// Compares in lower case, so "Dec", "DEC" and "dec" all give 12; anything else gives 0, which
// callers read as "not a month".
int MonthNumber(const QByteArray& token) {
  const QByteArray lower = token.toLower();
  for (std::size_t i = 0; i < kMonths.size(); ++i)
    if (lower == kMonths[i]) return static_cast<int>(i) + 1;
  return 0;
}

// Only ASCII digits count: "-5" and "1.2" fail. An empty token fails too, so a missing field never
// passes as a number.
bool AllDigits(const QByteArray& token) {
  if (token.isEmpty()) return false;
  for (char c : token)
    if (c < '0' || c > '9') return false;
  return true;
}

// The end offset lets the name after the date be cut from the original line with its own inner
// blanks intact.
struct TToken {
  QByteArray text;
  qsizetype end = 0;  // one past its last character in the line
};

// The first count blank-separated tokens, each with where it ends.
std::vector<TToken> Tokens(const QByteArray& line, int count) {
  std::vector<TToken> tokens;
  qsizetype i = 0;
  // Spaces and tabs both separate, and a run of them counts as one, so "a  b" gives tokens ending
  // at 1 and 4. Scanning stops once count tokens are found and leaves the rest of the line unread.
  while (i < line.size() && static_cast<int>(tokens.size()) < count) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const qsizetype start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // A trailing run of blanks produces an empty span, which is not kept.
    if (i > start) tokens.push_back({line.mid(start, i - start), i});
  }
  return tokens;
}

QString NameText(const QByteArray& bytes) {
  // Names are UTF-8 on every server this meets; anything else becomes replacement
  // characters, which the name check then sees.
  return QString::fromUtf8(bytes);
}

}  // namespace

// Needs exactly fourteen digits before any dot. A fraction is cut or zero-padded to three digits:
// ".5" gives 500 ms and ".12345" gives 123 ms. A value Qt rejects, such as month 13 or hour 24,
// yields nothing.
std::optional<QDateTime> ParseFtpTime(const QByteArray& text) {
  const QByteArray whole = text.trimmed();
  const qsizetype dot = whole.indexOf('.');
  const QByteArray digits = dot < 0 ? whole : whole.left(dot);
  if (digits.size() != 14 || !AllDigits(digits)) return std::nullopt;
  int msecs = 0;
  if (dot >= 0) {
    QByteArray fraction = whole.mid(dot + 1);
    // A dot with nothing after it fails here as well, because AllDigits rejects an empty fraction.
    if (!AllDigits(fraction)) return std::nullopt;
    fraction = fraction.left(3).leftJustified(3, '0');
    msecs = fraction.toInt();
  }
  const QDate date(digits.mid(0, 4).toInt(), digits.mid(4, 2).toInt(), digits.mid(6, 2).toInt());
  const QTime time(digits.mid(8, 2).toInt(), digits.mid(10, 2).toInt(), digits.mid(12, 2).toInt(),
                   msecs);
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  return QDateTime(date, time, Qt::UTC);
}

std::optional<TFindData> ParseUnixListLine(const QByteArray& rawLine, const QDateTime& nowUtc) {
  if (rawLine.size() > kMaxListingLine) return std::nullopt;
  QByteArray line = rawLine;
  while (line.endsWith('\r') || line.endsWith('\n')) line.chop(1);
  // Nine tokens are enough to reach the year or time even when owner and group are present. Fewer
  // than six cannot hold mode, links, size, month, day and year or time.
  const std::vector<TToken> tokens = Tokens(line, 9);
  if (tokens.size() < 6) return std::nullopt;
  const QByteArray& mode = tokens[0].text;
  // The first character must be a file-type letter and the mode at least ten characters long,
  // which turns away "total 12" and other non-entry lines.
  if (mode.size() < 10 || QByteArray("-dlcbps").indexOf(mode[0]) < 0) return std::nullopt;
  // Owner or group may be missing: the month follows the size wherever it stands.
  for (std::size_t m = 3; m + 2 < tokens.size(); ++m) {
    const int month = MonthNumber(tokens[m].text);
    if (month == 0 || !AllDigits(tokens[m - 1].text) || !AllDigits(tokens[m + 1].text)) continue;
    const int day = tokens[m + 1].text.toInt();
    const QByteArray& yearOrTime = tokens[m + 2].text;
    QDate date;
    QTime time(0, 0);
    // With a four-digit year the time stays at midnight, so such entries are only accurate to the
    // day.
    if (AllDigits(yearOrTime) && yearOrTime.size() == 4) {
      date = QDate(yearOrTime.toInt(), month, day);
    } else {
      const QList<QByteArray> parts = yearOrTime.split(':');
      if (parts.size() != 2 || !AllDigits(parts[0]) || !AllDigits(parts[1])) return std::nullopt;
      time = QTime(parts[0].toInt(), parts[1].toInt());
      const int year = nowUtc.date().year();
      date = QDate(year, month, day);
      if (date.isValid() && QDateTime(date, time, Qt::UTC) > nowUtc.addDays(1))
        date = QDate(year - 1, month, day);
    }
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    // One blank separates the date from the name; the name keeps any further blanks.
    const qsizetype nameStart = tokens[m + 2].end + 1;
    // Nothing after the date means there is no name, so the line is dropped.
    if (nameStart >= line.size()) return std::nullopt;
    QByteArray name = line.mid(nameStart);
    // For a link only the part before " -> " is kept, so "a.json -> b.json" gives "a.json". Other
    // entry types keep an arrow as part of the name.
    if (mode[0] == 'l') {
      const qsizetype arrow = name.indexOf(" -> ");
      if (arrow >= 0) name.truncate(arrow);
    }
    // Only "." and ".." are dropped here; names holding "/" or ".." still come back as they are,
    // for UnsafeNameReason to judge.
    if (name == "." || name == "..") return std::nullopt;
    bool sizeOk = false;
    TFindData entry;
    // The size is the token just before the month. toLongLong fails on values beyond qint64, so an
    // overflowing size drops the line.
    entry.size = tokens[m - 1].text.toLongLong(&sizeOk);
    if (!sizeOk || entry.size < 0) return std::nullopt;
    entry.name = NameText(name);
    entry.lastWrite = QDateTime(date, time, Qt::UTC);
    // Every type except 'd' counts as a file, links included.
    entry.isDirectory = mode[0] == 'd';
    return entry;
  }
  return std::nullopt;
}

std::optional<TFindData> ParseMlsdLine(const QByteArray& rawLine) {
  if (rawLine.size() > kMaxListingLine) return std::nullopt;
  QByteArray line = rawLine;
  while (line.endsWith('\r') || line.endsWith('\n')) line.chop(1);
  // The facts end at the first space; everything after it, spaces and semicolons included, is the
  // name.
  const qsizetype space = line.indexOf(' ');
  if (space < 0) return std::nullopt;
  const QByteArray name = line.mid(space + 1);
  if (name.isEmpty() || name == "." || name == "..") return std::nullopt;
  TFindData entry;
  entry.name = NameText(name);
  bool typed = false;
  // Keys are compared case-insensitively. A fact without '=' or with an empty key is skipped,
  // unknown keys are ignored, and a repeated key overwrites the earlier value.
  for (const QByteArray& fact : line.left(space).split(';')) {
    const qsizetype equals = fact.indexOf('=');
    if (equals <= 0) continue;
    const QByteArray key = fact.left(equals).toLower();
    const QByteArray value = fact.mid(equals + 1);
    if (key == "type") {
      const QByteArray type = value.toLower();
      // cdir and pdir describe the listed folder and its parent, so they give no entry.
      if (type == "cdir" || type == "pdir") return std::nullopt;
      entry.isDirectory = type == "dir";
      typed = true;
    } else if (key == "size") {
      bool ok = false;
      entry.size = value.toLongLong(&ok);
      if (!ok || entry.size < 0) return std::nullopt;
    } else if (key == "modify") {
      const std::optional<QDateTime> when = ParseFtpTime(value);
      if (!when) return std::nullopt;
      entry.lastWrite = *when;
      entry.exactTime = true;
    }
  }
  // A line needs both a type fact and a readable modify fact. Size may be missing, and then it
  // stays 0.
  if (!typed || !entry.lastWrite.isValid()) return std::nullopt;
  return entry;
}

// Only kept entries count toward kMaxListingEntries, so unreadable lines do not use up the cap. A
// final line without LF is still read, and an empty listing gives no entries.
std::vector<TFindData> ParseListing(const QByteArray& listing, bool mlsd, const QDateTime& nowUtc) {
  std::vector<TFindData> entries;
  qsizetype start = 0;
  while (start < listing.size() && static_cast<int>(entries.size()) < kMaxListingEntries) {
    qsizetype end = listing.indexOf('\n', start);
    if (end < 0) end = listing.size();
    const QByteArray line = listing.mid(start, end - start);
    start = end + 1;
    const std::optional<TFindData> entry =
        mlsd ? ParseMlsdLine(line) : ParseUnixListLine(line, nowUtc);
    if (entry) entries.push_back(*entry);
  }
  return entries;
}

QString UnsafeNameReason(const QString& name) {
  if (name.isEmpty()) return QStringLiteral("empty name");
  // The limit counts UTF-8 bytes, not characters: 128 two-byte characters make 256 bytes and are
  // refused.
  if (name.toUtf8().size() > 255) return QStringLiteral("name too long");
  if (name.contains(u'/') || name.contains(u'\\')) return QStringLiteral("name holds a folder");
  // Any ".." anywhere is refused, even inside a name such as "a..json", not only a whole path
  // segment.
  if (name.contains(QStringLiteral(".."))) return QStringLiteral("name holds \"..\"");
  // NameText turns bytes that were not UTF-8 into replacement characters, so such names are
  // refused here along with control characters.
  for (QChar c : name)
    if (c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter)
      return QStringLiteral("name holds a control character");
  // The checks run in order and the first failure gives the reason, so a name with a slash and the
  // wrong ending reports the slash.
  if (!name.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive))
    return QStringLiteral("not a profile (.json)");
  return {};
}

QString PrintableName(const QString& name) {
  QString shown;
  // Each control character becomes \x and two lowercase hex digits, so a tab shows as "\x09";
  // replacement characters and all other characters pass unchanged.
  for (QChar c : name) {
    if (c.category() == QChar::Other_Control)
      shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    else
      shown += c;
  }
  return shown;
}

}  // namespace kavrilo::exchange
