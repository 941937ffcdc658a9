#include "browser/profile_import.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cerrno>

#include "profile/file_access.h"
#include "profile/profile.h"
#include "profile/profile_file.h"
#include "profile/profile_routines.h"

namespace kavrilo::browser {

namespace {

using profile::TProfileFileProblem;

// Characters that no file system of a desktop or memory card takes in a name, or that
// scripts and file managers stumble over.
bool UnsafeInFileName(QChar c) {
  return c.category() == QChar::Other_Control || QStringView(u"/\\:*?\"<>|").contains(c);
}

int Utf8Bytes(const QString& text) {
  return static_cast<int>(text.toUtf8().size());
}

// The longest start of text, ending between two characters as the reader sees them, that
// takes at most budget bytes.
QString CutToBytes(const QString& text, int budget) {
  if (Utf8Bytes(text) <= budget) return text;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype keep = 0;
  for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
    if (Utf8Bytes(text.left(at)) > budget) break;
    keep = at;
  }
  return text.left(keep);
}

// What the destination folder holds already, to know a roast that is there.
struct TKnownRoasts {
  QHash<QString, QString> uids;
  QHash<QString, QString> guids;
  QHash<QByteArray, QString> contents;  // SHA-256 of the bytes

  static QByteArray Digest(std::string_view bytes) {
    return QCryptographicHash::hash(
        QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
        QCryptographicHash::Sha256);
  }
  static QString Id(const profile::TqsJSONobject& doc, std::string_view name) {
    return profile::ReadText(doc, name).trimmed();
  }

  // The file that holds the roast already, empty when none does.
  QString Find(const profile::TqsJSONobject& doc, const QByteArray& digest) const {
    const QString uid = Id(doc, "uid");
    if (!uid.isEmpty() && uids.contains(uid)) return uids.value(uid);
    const QString guid = Id(doc, "guid");
    if (!guid.isEmpty() && guids.contains(guid)) return guids.value(guid);
    return contents.value(digest);
  }

  void Add(const profile::TqsJSONobject* doc, const QByteArray& digest, const QString& path) {
    contents.insert(digest, path);
    if (!doc) return;
    if (const QString uid = Id(*doc, "uid"); !uid.isEmpty()) uids.insert(uid, path);
    if (const QString guid = Id(*doc, "guid"); !guid.isEmpty()) guids.insert(guid, path);
  }
};

QString FolderProblem(const QString& folder) {
  const QFileInfo info(folder);
  if (!info.exists()) return QStringLiteral("\"%1\" does not exist.").arg(folder);
  if (!info.isDir()) return QStringLiteral("\"%1\" is not a folder.").arg(folder);
  if (!info.isReadable()) return QStringLiteral("The folder \"%1\" cannot be read.").arg(folder);
  return {};
}

QFileInfoList FilesOf(const QString& folder) {
  // System brings pipes, devices and dangling links: they are counted, never opened.
  return QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The title of a roast in its file name: the roast's name, else its number.
QString RoastTitle(const profile::TqsJSONobject& doc) {
  const QString name = profile::ReadText(doc, profile::key::roastName).trimmed();
  if (!name.isEmpty()) return name;
  const int number = profile::ReadInt(doc, profile::key::roastNumber);
  return number > 0 ? QStringLiteral("Roast %1").arg(number) : QString();
}

QDateTime RoastStart(const profile::TqsJSONobject& doc, const QFileInfo& source) {
  // Without a date in the file, the recorder wrote the file when the roast ended.
  if (!profile::HasField(doc, profile::key::dateTime)) return source.lastModified();
  return profile::ParseProfileDateTime(profile::ReadProfileDateTime(doc));
}

// Writes bytes as a new file in folder under the roast's name, numbering the name while it
// is taken. The new file's path, or the reason of a failure.
struct TWritten {
  QString path;
  QString reason;
};
TWritten WriteUnderFreeName(const QString& folder, const QDateTime& start, const QString& title,
                            std::string_view bytes) {
  constexpr int kMaxCopies = 10000;
  for (int copy = 1; copy <= kMaxCopies; ++copy) {
    const QString path = QDir(folder).filePath(ImportFileName(start, title, copy));
    const files::TWriteResult written =
        files::WriteNewFile(QFile::encodeName(path).toStdString(), bytes);
    if (written.Ok()) return {path, {}};
    if (written.error != EEXIST)
      return {{},
              QString::fromLocal8Bit(written.message.data(),
                                     static_cast<qsizetype>(written.message.size()))};
  }
  return {{},
          QStringLiteral("No free name for \"%1\" in \"%2\".")
              .arg(ImportFileName(start, title), folder)};
}

}  // namespace

QString ImportFileName(const QDateTime& start, const QString& title, int copy) {
  QString safe;
  for (const QChar c : title.trimmed()) safe += UnsafeInFileName(c) ? QChar(u'_') : c;
  const QString stem = start.toString(QStringLiteral("yyyy-MM-dd hhmm"));
  const QString ending =
      (copy > 1 ? QStringLiteral(" (%1)").arg(copy) : QString()) + QStringLiteral(".json");
  const int budget = kImportNameMaxBytes - Utf8Bytes(stem + u' ' + ending);
  safe = CutToBytes(safe, std::max(0, budget)).trimmed();
  return safe.isEmpty() ? stem + ending : stem + u' ' + safe + ending;
}

int TImportReport::Count(TImportOutcome outcome) const {
  return static_cast<int>(
      std::count_if(results.begin(), results.end(),
                    [&](const TImportResult& r) { return r.outcome == outcome; }));
}

QString TImportReport::Summary() const {
  return QStringLiteral("%1 imported, %2 already there, %3 not roast profiles")
      .arg(Count(TImportOutcome::Imported))
      .arg(Count(TImportOutcome::AlreadyThere))
      .arg(Count(TImportOutcome::NotAProfile));
}

bool TImportReport::Ok() const {
  return folderProblem.isEmpty() && Count(TImportOutcome::Failed) == 0;
}

profile::TUserMessage TImportReport::Message() const {
  using Icon = profile::TUserMessage::Icon;
  const QString caption = QStringLiteral("Import recordings");
  if (!folderProblem.isEmpty()) return {folderProblem, caption, Icon::Error};
  QString text = Summary();
  QStringList failures;
  for (const TImportResult& r : results)
    if (r.outcome == TImportOutcome::Failed) failures << r.reason;
  if (!failures.isEmpty())
    text += QStringLiteral("\n\n%1 file(s) could not be imported:\n").arg(failures.size()) +
            failures.join(u'\n');
  if (cancelled)
    text += QStringLiteral("\n\nThe import was cancelled; %1 file(s) were not looked at.")
                .arg(Count(TImportOutcome::NotStarted));
  return {text, caption, failures.isEmpty() && !cancelled ? Icon::Information : Icon::Warning};
}

TImportReport ImportRecordings(const QString& sourceFolder, const QString& destFolder,
                               const profile::TFileOperationHooks& hooks) {
  TImportReport report;
  report.folderProblem = FolderProblem(sourceFolder);
  if (report.folderProblem.isEmpty()) report.folderProblem = FolderProblem(destFolder);
  if (!report.folderProblem.isEmpty()) return report;

  const QFileInfoList sources = FilesOf(sourceFolder);
  const QFileInfoList present = FilesOf(destFolder);
  const int total = static_cast<int>(present.size() + sources.size());
  int done = 0;
  auto goOn = [&] { return !hooks.progress || hooks.progress(done++, total); };

  files::TFileBuffer buffer;
  TKnownRoasts known;
  for (const QFileInfo& file : present) {
    if (!goOn()) {
      report.cancelled = true;
      break;
    }
    const profile::TLoadedProfile loaded = profile::LoadProfile(file.filePath(), buffer);
    if (loaded.Ok())
      known.Add(loaded.document.get(), TKnownRoasts::Digest(buffer.View()), file.filePath());
  }

  for (const QFileInfo& file : sources) {
    TImportResult& result = report.results.emplace_back();
    result.source = file.filePath();
    if (report.cancelled || !goOn()) {
      report.cancelled = true;
      continue;
    }
    const profile::TLoadedProfile loaded = profile::LoadProfile(file.filePath(), buffer);
    if (!loaded.Ok()) {
      // Only a file that is there and cannot be read is a failure; a pipe, a dangling link
      // or a giant holds no roast.
      result.outcome = loaded.problem == TProfileFileProblem::Unreadable
                           ? TImportOutcome::Failed
                           : TImportOutcome::NotAProfile;
      result.reason = loaded.message;
      continue;
    }
    const QByteArray digest = TKnownRoasts::Digest(buffer.View());
    result.target = known.Find(*loaded.document, digest);
    if (!result.target.isEmpty()) {
      result.outcome = TImportOutcome::AlreadyThere;
      continue;
    }
    const TWritten written = WriteUnderFreeName(destFolder, RoastStart(*loaded.document, file),
                                                RoastTitle(*loaded.document), buffer.View());
    if (!written.reason.isEmpty()) {
      result.outcome = TImportOutcome::Failed;
      result.reason = written.reason;
      continue;
    }
    result.outcome = TImportOutcome::Imported;
    result.target = written.path;
    // A second copy of the roast in the recorder's folder is then there already.
    known.Add(loaded.document.get(), digest, written.path);
  }
  if (hooks.progress && !report.cancelled) hooks.progress(total, total);
  return report;
}

}  // namespace kavrilo::browser
