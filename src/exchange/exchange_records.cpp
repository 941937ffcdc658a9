/*
 * Keeps two JSON records in the data folder between exchanges: the upload record, which holds each
 * local profile's size, modification time and server name at its last upload, and the download
 * record, which holds each downloaded file's server name and SHA-256. Both read and write through
 * the same "files" array helpers and key their entries by cleaned absolute path. The upload side
 * answers whether a file changed since its upload and which server names are this user's. The
 * download side picks where a new download goes. It hashes files on disk again only when their
 * size or time moved.
 */
#include "exchange/exchange_records.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace kavrilo::exchange {

namespace {

// The key form for both records: a cleaned absolute path, so "a/../b.json" and "b.json" find the
// same entry. A relative path resolves against the current working directory.
QString Absolute(const QString& path) {
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Reads at most 64 MiB. A larger or malformed file does not parse to an object and is treated like
// a missing one, so Load returns an empty record. A document without a "files" array gives an
// empty array.
std::optional<QJsonArray> LoadArray(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QJsonDocument doc = QJsonDocument::fromJson(file.read(64LL * 1024 * 1024));
  if (!doc.isObject()) return std::nullopt;
  return doc.object().value(QStringLiteral("files")).toArray();
}

// Creates the data folder if needed. QSaveFile replaces the old record only on commit, so a failed
// write leaves the previous record in place. The error text is prefixed with the file name.
std::optional<QString> SaveArray(const QString& fileName, const QJsonArray& files) {
  QDir().mkpath(QFileInfo(fileName).absolutePath());
  QSaveFile file(fileName);
  QJsonObject root;
  root.insert(QStringLiteral("files"), files);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(QJsonDocument(root).toJson(QJsonDocument::Indented)) < 0 || !file.commit())
    return QStringLiteral("%1: %2").arg(fileName, file.errorString());
  return std::nullopt;
}

}  // namespace

// The number goes before a ".json" in any case, and the extension keeps its own case. For example,
// ("Roast.JSON", 2) gives "Roast (2).JSON" and ("Roast", 3) gives "Roast (3)".
QString NumberedName(const QString& name, int number) {
  const QString suffix = QStringLiteral(" (%1)").arg(number);
  if (name.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive))
    return name.left(name.size() - 5) + suffix + name.right(5);
  return name + suffix;
}

// Reads the whole file through the hash. Both an open failure and a read failure give an empty
// array, which Target treats as unknown content.
QByteArray FileDigest(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&file)) return {};
  return hash.result().toHex();
}

// ---- uploads --------------------------------------------------------------------------------

QString TUploadRecord::FileName(const QString& dataFolder) {
  return QDir(dataFolder).filePath(QStringLiteral("exchange-uploads.json"));
}

// Entries without a path are dropped, and a repeated path keeps its last entry. A missing size or
// time loads as -1, which never equals a real file's size, so IsNewOrChanged reports such a file
// as changed.
TUploadRecord TUploadRecord::Load(const QString& dataFolder) {
  TUploadRecord record;
  const std::optional<QJsonArray> files = LoadArray(FileName(dataFolder));
  if (!files) return record;
  for (const QJsonValue& item : *files) {
    const QJsonObject o = item.toObject();
    const QString path = o.value(QStringLiteral("path")).toString();
    if (path.isEmpty()) continue;
    TUploadRecordEntry entry;
    entry.size = o.value(QStringLiteral("size")).toInteger(-1);
    entry.modifiedMs = o.value(QStringLiteral("modified")).toInteger(-1);
    entry.serverName = o.value(QStringLiteral("server")).toString();
    record.m_entries[path] = entry;
  }
  return record;
}

std::optional<QString> TUploadRecord::Save(const QString& dataFolder) const {
  QJsonArray files;
  for (const auto& [path, entry] : m_entries) {
    QJsonObject o;
    o.insert(QStringLiteral("path"), path);
    o.insert(QStringLiteral("size"), entry.size);
    o.insert(QStringLiteral("modified"), entry.modifiedMs);
    o.insert(QStringLiteral("server"), entry.serverName);
    files.append(o);
  }
  return SaveArray(FileName(dataFolder), files);
}

// Looks up the entry by absolute path but reads size and time from the path as given. A file whose
// size or millisecond time differs from the record counts as changed, even when its content is the
// same.
bool TUploadRecord::IsNewOrChanged(const QString& path) const {
  const auto found = m_entries.find(Absolute(path));
  if (found == m_entries.end()) return true;
  const QFileInfo info(path);
  return info.size() != found->second.size ||
         info.lastModified().toMSecsSinceEpoch() != found->second.modifiedMs;
}

std::optional<TUploadRecordEntry> TUploadRecord::Find(const QString& path) const {
  const auto found = m_entries.find(Absolute(path));
  if (found == m_entries.end()) return std::nullopt;
  return found->second;
}

// Stores the file's size and time as they are at this moment, so the next IsNewOrChanged is false
// until the file is edited again.
void TUploadRecord::Record(const QString& path, const QString& serverName) {
  const QFileInfo info(path);
  m_entries[Absolute(path)] = {info.size(), info.lastModified().toMSecsSinceEpoch(), serverName};
}

// Entries without a server name are left out. Upload uses this set to avoid taking a name that one
// of this user's other uploads already has.
std::set<QString> TUploadRecord::ServerNames() const {
  std::set<QString> names;
  for (const auto& [path, entry] : m_entries)
    if (!entry.serverName.isEmpty()) names.insert(entry.serverName);
  return names;
}

// ---- downloads ------------------------------------------------------------------------------

QString TDownloadRecord::FileName(const QString& dataFolder) {
  return QDir(dataFolder).filePath(QStringLiteral("exchange-downloads.json"));
}

// The stored hex text becomes Latin-1 bytes, the same form FileDigest returns, so Target can
// compare the two directly.
TDownloadRecord TDownloadRecord::Load(const QString& dataFolder) {
  TDownloadRecord record;
  const std::optional<QJsonArray> files = LoadArray(FileName(dataFolder));
  if (!files) return record;
  for (const QJsonValue& item : *files) {
    const QJsonObject o = item.toObject();
    const QString path = o.value(QStringLiteral("path")).toString();
    if (path.isEmpty()) continue;
    record.m_entries[path] = {o.value(QStringLiteral("server")).toString(),
                              o.value(QStringLiteral("sha256")).toString().toLatin1()};
  }
  return record;
}

std::optional<QString> TDownloadRecord::Save(const QString& dataFolder) const {
  QJsonArray files;
  for (const auto& [path, entry] : m_entries) {
    QJsonObject o;
    o.insert(QStringLiteral("path"), path);
    o.insert(QStringLiteral("server"), entry.serverName);
    o.insert(QStringLiteral("sha256"), QString::fromLatin1(entry.sha256));
    files.append(o);
  }
  return SaveArray(FileName(dataFolder), files);
}

// Looks only at recorded files that lie directly in the folder and still exist. An entry whose
// current digest differs from the recorded one was changed after it was downloaded and is ignored.
std::optional<QString> TDownloadRecord::Target(const QString& folder, const QString& serverName,
                                               const QByteArray& sha256) const {
  const QString dir = Absolute(folder);
  std::optional<QString> ownEarlier;
  for (const auto& [path, entry] : m_entries) {
    if (QFileInfo(path).absolutePath() != dir || !QFileInfo(path).isFile()) continue;
    const QByteArray now = CurrentDigest(path);
    // Only a file still as the exchange wrote it is the exchange's to skip or replace.
    if (now.isEmpty() || now != entry.sha256) continue;
    // The same content is already here from an exchange, so the download is not written at all.
    if (now == sha256) return std::nullopt;
    // The loop keeps going after a match, because a later entry may still hold the same content.
    // If several entries qualify, the path that sorts first in the map is replaced.
    if (entry.serverName == serverName && !ownEarlier) ownEarlier = path;
  }
  if (ownEarlier) return ownEarlier;
  const QString plain = QDir(dir).filePath(serverName);
  // exists() follows links and is false for a dangling symlink, so the link test keeps a broken
  // link from being written through.
  if (!QFileInfo::exists(plain) && !QFileInfo(plain).isSymLink()) return plain;
  // Tries "NAME (2)", "NAME (3)" and so on until a free name is found.
  for (int n = 2;; ++n) {
    const QString numbered = QDir(dir).filePath(NumberedName(serverName, n));
    if (!QFileInfo::exists(numbered) && !QFileInfo(numbered).isSymLink()) return numbered;
  }
}

// Caches the digest per path in the mutable m_current. A fresh entry has size -1, which forces the
// first read. An empty cached digest, for a file that could not be read, is computed again on
// every call.
QByteArray TDownloadRecord::CurrentDigest(const QString& path) const {
  const QFileInfo info(path);
  TKnownContent& known = m_current[path];
  const qint64 modified = info.lastModified().toMSecsSinceEpoch();
  if (known.size != info.size() || known.modifiedMs != modified || known.sha256.isEmpty())
    known = {info.size(), modified, FileDigest(path)};
  return known.sha256;
}

// Fills the content cache with the digest just computed, so the next Target does not hash this
// file again.
void TDownloadRecord::Record(const QString& path, const QString& serverName,
                             const QByteArray& sha256) {
  m_entries[Absolute(path)] = {serverName, sha256};
  const QFileInfo info(path);
  m_current[Absolute(path)] = {info.size(), info.lastModified().toMSecsSinceEpoch(), sha256};
}

}  // namespace kavrilo::exchange
