// What the exchange remembers between runs, in the program's data folder: which files were
// uploaded (size and modification time then, and the name used on the server) and which
// files an exchange downloaded (where to, from which server name, their content's digest).
// The upload record stands in for an archive attribute, which Linux files do not have.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace kavrilo::exchange {

struct TUploadRecordEntry {
  qint64 size = 0;
  qint64 modifiedMs = 0;  // the file's modification time, ms since 1970
  QString serverName;     // the name the reduced copy has on the server
};

class TUploadRecord {
 public:
  static QString FileName(const QString& dataFolder);  // exchange-uploads.json
  // A missing or unreadable record is empty: every file then counts as new.
  static TUploadRecord Load(const QString& dataFolder);
  // None, or why the record could not be written.
  std::optional<QString> Save(const QString& dataFolder) const;

  // New or changed since its last upload: no entry, or another size or time.
  bool IsNewOrChanged(const QString& path) const;
  std::optional<TUploadRecordEntry> Find(const QString& path) const;
  // Records path as it is now on disk, uploaded as serverName.
  void Record(const QString& path, const QString& serverName);
  // Every name this user's uploads have on the server.
  std::set<QString> ServerNames() const;

 private:
  std::map<QString, TUploadRecordEntry> m_entries;  // by absolute path
};

struct TDownloadRecordEntry {
  QString serverName;
  QByteArray sha256;  // hex digest of the content as downloaded
};

class TDownloadRecord {
 public:
  static QString FileName(const QString& dataFolder);  // exchange-downloads.json
  static TDownloadRecord Load(const QString& dataFolder);
  std::optional<QString> Save(const QString& dataFolder) const;

  // Where a download of serverName with this content goes in folder: none when the folder
  // holds this content already from an earlier download; else an earlier download of the
  // same server file that nobody changed since (replaced), else NAME itself when free, else
  // the first free "NAME (2).json", ... . A file the exchange did not write is never named.
  std::optional<QString> Target(const QString& folder, const QString& serverName,
                                const QByteArray& sha256) const;
  void Record(const QString& path, const QString& serverName, const QByteArray& sha256);

 private:
  std::map<QString, TDownloadRecordEntry> m_entries;  // by absolute path
  // What each recorded file holds now, read again only when its size or time changed: a
  // folder of thousands of downloads is not read for every new file.
  struct TKnownContent {
    qint64 size = -1;
    qint64 modifiedMs = -1;
    QByteArray sha256;
  };
  QByteArray CurrentDigest(const QString& path) const;
  mutable std::map<QString, TKnownContent> m_current;
};

// The hex SHA-256 of a file's content; empty when it cannot be read.
QByteArray FileDigest(const QString& path);
// "NAME (n).json" for n of 2 or more; the number goes at the end of a name without ".json".
QString NumberedName(const QString& name, int number);

}  // namespace kavrilo::exchange
